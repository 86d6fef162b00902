/*
 * Holds the items, the scroll position and the visual state of a list, and draws them in two
 * layers. Create should come before Configure, since the number of visible rows is worked out only
 * once the item area is loaded. After that, methods that change items or the selection repaint
 * only when asked, so a caller can group several changes into one redraw. m_firstVisible ties the
 * parts together: drawing, clicks and the scroll bar all work from it.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/String.h"
#include "framework/base/StringArray.h"
#include "framework/controls/HoverTracker.h"
#include "framework/controls/SkinImageSlot.h"
#include "framework/controls/StateLayer.h"
#include "framework/imaging/BitmapFont.h"
#include "framework/imaging/TextSprite.h"
#include "framework/windows/ControlRef.h"
#include "framework/windows/SkinControl.h"

class ScrollBar;

// A vertical list of one-line items, each with a selected flag and a value,
// drawn as a background layer with the bands of selected rows and a text
// layer whose colours come from foreground images. Single or multiple
// selection with Shift and Ctrl, keys while focused, and a linked scroll
// bar that reports to the list.
class ListBox : public SkinControl {
public:
    // Redraw requests given where a VisualState goes.
    enum Repaint : uint8_t {
        kRepaintChanging = 253,  // repaint in the last state, the bar being dragged
        kRepaintLast = 254,  // repaint in the last state
    };

    ListBox();
    ~ListBox() override;

    void Enable(bool enable) override;
    void SetFocus(bool gain) override;
    [[nodiscard]] bool Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin) override;
    void GetRect(ControlRect& rect) override { rect = m_background.Area(); }
    void Redraw() override;
    bool OnTimer(uint16_t timer) override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonUp(int16_t, int16_t, uint8_t) override { return true; }
    bool OnMouseWheel(int16_t x, int16_t y, uint8_t flags, int16_t notches) override;
    bool OnKeyDown(uint8_t key, uint8_t flags) override;
    bool HitTestShape(int16_t x, int16_t y) override;
    bool OnChildNotify(uint16_t code, int32_t childId, const char* childName, uint8_t childType, void* extra) override;

    void SetFont(BitmapFont* font);
    void Configure(bool multiple, bool showSelectionUnfocused, uint16_t itemHeight, int16_t textX, int16_t textY,
                   int32_t scrollBarId);
    // Returns the new item's index, or -1 when its text could not be stored. A null text is stored
    // as an empty one.
    int32_t AddItem(const char* text, uint8_t selected, int32_t value, bool noRedraw);
    // Null output pointers are skipped. False means there is no such item or its text could not be
    // copied.
    [[nodiscard]] bool GetItem(int32_t index, String* text, uint8_t* selected, int32_t* value) const;
    // Null arguments leave that part of the item as it is.
    [[nodiscard]] bool SetItem(int32_t index, const char* text, const uint8_t* selected, const int32_t* value,
                               bool redraw);
    int32_t GetFirstSelected() const;
    void Select(int32_t from, int32_t to, bool clearFirst, bool toggle, bool ensureVisible, bool redraw, bool notify);
    void ClearSelection(bool redraw, bool notify);
    void RemoveAll(bool redraw, bool notify);
    void ShowState(uint8_t state);

    int32_t GetCount() const { return int32_t(m_records.size()); }
    int32_t GetCurrent() const { return m_current; }
    uint32_t GetFirstVisible() const { return m_firstVisible; }
    uint32_t GetVisibleRows() const { return m_visibleRows; }
    uint8_t GetLastState() const { return m_lastState; }
    const Sprite& GetListLayer() const { return m_background.sprite; }
    const TextSprite& GetTextLayer() const { return m_textLayer; }
    const String& GetJoinedText() const { return m_joined; }

private:
    struct ItemRecord {
        uint8_t selected = 0;
        int32_t value = 0;
    };
    ItemRecord* Record(int32_t index);
    const ItemRecord* Record(int32_t index) const;
    // Never 0, because row counts and click positions are divided by it.
    uint16_t ItemHeight() const { return m_itemHeight ? m_itemHeight : 1; }
    void DrawSelectedRow(int32_t index);
    void JoinVisibleTexts();
    void UpdateBarRange(uint32_t total);

    StateLayer m_background;
    StateLayer m_foreground;
    SkinImageSlot m_backgroundSelected;
    SkinImageSlot m_foregroundSelected;
    ControlRect m_itemArea;
    TextSprite m_textLayer;
    // 255 means that nothing has been drawn yet.
    uint8_t m_lastState = 255;
    String m_joined;
    int16_t m_textX = 5;
    int16_t m_textY = 5;
    uint16_t m_itemHeight = 20;
    HoverTracker m_hover;
    // The row last handled by Select, from which keys and range clicks go on; -1 when there is
    // none. It is separate from the selected flags, so ClearSelection leaves it in place.
    int32_t m_current = -1;
    StringArray m_texts;
    // In the order of adding; a text's tag is an index into this vector.
    std::vector<ItemRecord> m_records;
    uint32_t m_firstVisible = 0;
    bool m_multiple = false;
    bool m_showSelectionUnfocused = true;
    // Includes the row cut off at the bottom, so the whole rows are one fewer.
    uint32_t m_visibleRows = 1;
    uint8_t m_rangeModifier = kModShift;
    uint8_t m_toggleModifier = kModCtrl;
    ControlRef<ScrollBar> m_scrollBar;
    // The first row last recorded for the bar. It is wider than m_firstVisible so that -1 differs
    // from every real row.
    int64_t m_firstGivenToBar = -1;
};
