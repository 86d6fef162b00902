#pragma once

#include "framework/base/String.h"
#include "jigsaw-plugin/files/FolderFile.h"

// last.data in the plug-in folder: the layout of the last Apply, one layout
// blob, replaced whole.
class LastDataFile : public FolderFile {
public:
    static constexpr const char* kName = "last.data";

    // folder: the plug-in folder, ending in a backslash.
    explicit LastDataFile(const String& folder) : FolderFile(folder, kName) {}
};
