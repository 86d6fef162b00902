#pragma once
#include <cstdint>

class SkinWindow;
struct CurlParams;
struct PageContent;
struct PreviewOptions;

// The main window's popup menus: what each lists and ticks for the state it
// is shown with, and where it opens, under its button or, for the preview's
// context menu, at the pointer. The choice comes back to the window as a menu
// command. The content menu remembers the side it was opened for; its
// commands act on that side.
class CurlMenus {
public:
    // Both coordinates at this value: the preview menu opens under its button.
    static constexpr int32_t kAtOptionsButton = INT32_MAX;

    explicit CurlMenus(SkinWindow& window) : m_window(window) {}

    void ShowMain(uint8_t quality);
    void ShowAdjust(const CurlParams& params);
    void ShowQuality(uint8_t quality);
    // documentLayers: the host lists the document's layers.
    void ShowContent(bool front, const PageContent& side, bool documentLayers);
    void ShowPreview(int32_t x, int32_t y, const PreviewOptions& options, bool documentLayers);

    bool IsContentFront() const { return m_contentFront; }

private:
    SkinWindow& m_window;
    bool m_contentFront = false;
};
