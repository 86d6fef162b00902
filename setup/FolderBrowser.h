#pragma once
// The folder picker as the setup shows it: it opens on the initial folder
// and shows the selected folder's path as its status text.
#include "setup/FolderBrowserBase.h"

class FolderBrowser : public FolderBrowserBase {
public:
    using FolderBrowserBase::FolderBrowserBase;
    ~FolderBrowser() override = default;

protected:
    void OnInitialized() override;
    void OnSelChanged(LPCITEMIDLIST item) override;
};
