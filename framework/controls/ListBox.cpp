/*
 * Turns mouse, key, focus and scroll bar events into changes of the selection, the first visible
 * row or the visual state, and repaints the list through ShowState. A click or key works out row
 * indexes and calls Select, which sets the flags in m_records, moves m_current, scrolls that row
 * into view and sends the notification. A move of the linked bar arrives in OnChildNotify and sets
 * m_firstVisible directly. Texts and records are separate stores joined by the text's tag, so they
 * have to grow and empty together.
 */
#include "framework/controls/ListBox.h"

#include <algorithm>

#include "framework/base/ErrorCode.h"
#include "framework/controls/ControlPaint.h"
#include "framework/controls/ControlRects.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/SkinKeys.h"

namespace {

const char* const kBackgroundNames[StateLayer::kImageCount] = {"Background_Normal", "Background_Highlighted",
                                                               "Background_Working", "Background_Disabled"};
const char* const kForegroundNames[StateLayer::kImageCount] = {"Foreground_Normal", "Foreground_Highlighted",
                                                               "Foreground_Working", "Foreground_Disabled"};

}  // namespace

ListBox::ListBox()
{
    m_type = kControlListBox;
}

ListBox::~ListBox() = default;

bool ListBox::Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin)
{
    ClearError();
    if (!SkinControl::Create(owner, id, name, skin))
        return false;
    const String path = SkinKeys::Folder(*this);
    m_background.Load(*this, path, kBackgroundNames);
    const bool backgroundSelected = m_backgroundSelected.Load(*this, path, "Background_Selected");
    m_foreground.Load(*this, path, kForegroundNames);
    const bool foregroundSelected = m_foregroundSelected.Load(*this, path, "Foreground_Selected");
    // Both normal images, both selected images and a non-empty item area are required. The images
    // of the other states are not checked here.
    if (!m_background.GetImage(StateLayer::kNormal).IsPresent() ||
        !m_foreground.GetImage(StateLayer::kNormal).IsPresent() || !backgroundSelected || !foregroundSelected ||
        !SkinKeys::ReadRect(*this, path, m_itemArea) || m_itemArea.IsEmpty()) {
        SetError(SkinFailure());
        return false;
    }
    if (!m_textLayer.SetBox(int16_t(m_itemArea.left), int16_t(m_itemArea.top), true,
                            uint16_t(m_itemArea.right - m_itemArea.left),
                            uint16_t(m_itemArea.bottom - m_itemArea.top)) ||
        !m_background.CreateSprite(owner)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    owner->AddSprite(&m_textLayer);
    // Has to be set before the first ShowState, which returns at once while it is 0. That first
    // call does draw, because m_lastState starts at 255 and so differs from the normal state.
    m_created = 1;
    ShowState(kStateNormal);
    return true;
}

// Finds the record through the text's tag, which holds an index into m_records, and not through
// the row number. An index or a tag outside the list gives nullptr. The pointer must not be kept
// across AddItem or RemoveAll, since the vector may move or drop its elements.
ListBox::ItemRecord* ListBox::Record(int32_t index)
{
    const String* text = index >= 0 ? m_texts.GetItem(uint32_t(index)) : nullptr;
    if (!text || index >= GetCount() || text->GetTag() < 0 || text->GetTag() >= GetCount())
        return nullptr;
    return &m_records[size_t(text->GetTag())];
}

const ListBox::ItemRecord* ListBox::Record(int32_t index) const
{
    return const_cast<ListBox*>(this)->Record(index);
}

void ListBox::SetFont(BitmapFont* font)
{
    m_textLayer.SetFont(font);
}

void ListBox::Configure(bool multiple, bool showSelectionUnfocused, uint16_t itemHeight, int16_t textX, int16_t textY,
                        int32_t scrollBarId)
{
    m_multiple = multiple;
    m_showSelectionUnfocused = showSelectionUnfocused;
    m_itemHeight = itemHeight;
    m_textX = textX;
    m_textY = textY;
    if (m_scrollBar.Bind(FindSibling(scrollBarId))) {
        m_scrollBar->SetParentControl(this);
        m_scrollBar->SetNotifyParent(true);
    }
    // The extra row is the one cut off at the bottom: an area 100 high with items of 20 gives 100
    // / 20 + 1 = 6. Before Create the area is not known, so the count is left alone.
    if (m_created)
        m_visibleRows = uint32_t(m_itemArea.bottom - m_itemArea.top) / ItemHeight() + 1;
}

void ListBox::UpdateBarRange(uint32_t total)
{
    // The bar is given the whole rows only, 5 when m_visibleRows is 6.
    if (m_scrollBar.IsBound())
        m_scrollBar->SetRange(total, m_visibleRows - 1);
}

int32_t ListBox::AddItem(const char* text, uint8_t selected, int32_t value, bool noRedraw)
{
    const int32_t index = GetCount();
    m_records.push_back(ItemRecord{selected, value});
    // The count taken before the push is the new record's index and becomes the text's tag. If the
    // text cannot be stored, the record is taken off again, because GetCount counts records and
    // would otherwise report a row without a text.
    if (m_texts.Append(String(text ? text : ""), index) < 0) {
        m_records.pop_back();
        SetError(kErrorOutOfMemory);
        return -1;
    }
    // With noRedraw the bar's range is not updated either, so a batch of items should end with a
    // call that redraws.
    if (!noRedraw) {
        ShowState(kRepaintLast);
        UpdateBarRange(uint32_t(GetCount()));
    }
    return index;
}

bool ListBox::GetItem(int32_t index, String* text, uint8_t* selected, int32_t* value) const
{
    const ItemRecord* record = Record(index);
    if (!record)
        return false;
    if (text && !m_texts.GetText(uint32_t(index), *text))
        return false;
    if (selected)
        *selected = record->selected;
    if (value)
        *value = record->value;
    return true;
}

bool ListBox::SetItem(int32_t index, const char* text, const uint8_t* selected, const int32_t* value, bool redraw)
{
    ItemRecord* record = Record(index);
    if (!record)
        return false;
    // The old tag goes along with the new text, or the row would lose its record. This comes
    // before the flag and value are written, so a text that cannot be stored leaves both
    // unchanged.
    if (text && !m_texts.SetAt(uint32_t(index), String(text), m_texts.GetItem(uint32_t(index))->GetTag()))
        return false;
    if (selected)
        record->selected = *selected;
    if (value)
        record->value = *value;
    if (redraw)
        ShowState(kRepaintLast);
    return true;
}

int32_t ListBox::GetFirstSelected() const
{
    for (int32_t i = 0; i < GetCount(); ++i)
        if (Record(i)->selected)
            return i;
    return -1;
}

// Handles the rows from `from` to `to`, both included and in that order, so m_current ends on the
// last one handled. When just one of the two is negative, or the list is empty, no row is handled,
// yet clearFirst, redraw and notify still take effect.
void ListBox::Select(int32_t from, int32_t to, bool clearFirst, bool toggle, bool ensureVisible, bool redraw,
                     bool notify)
{
    if (clearFirst)
        for (ItemRecord& r : m_records)
            r.selected = 0;
    bool handled = false;
    const int32_t count = GetCount();
    if ((from < 0) == (to < 0) && count > 0) {
        // Only indexes inside the list are handled; walk just those, in the asked direction.
        const bool up = from < to;
        // Each end is clamped on one side only, so that a range wholly outside the list stays
        // empty: 10 to 10 with 5 items gives first 4 and last 10, and the downward loop ends at
        // once.
        const int32_t first = up ? std::max(from, 0) : std::min(from, count - 1);
        const int32_t last = up ? std::min(to, count - 1) : std::max(to, 0);
        for (int32_t i = first; up ? i <= last : i >= last; i += up ? 1 : -1) {
            ItemRecord* record = Record(i);
            if (!record)
                continue;
            record->selected = toggle ? uint8_t(record->selected ? 0 : 1) : 1;
            m_current = i;
            handled = true;
        }
    }
    if (ensureVisible && handled) {
        const int64_t current = m_current;
        // The last visible row may be cut off, so it does not count as in view. With 6 visible
        // rows from row 0, row 7 is past the limit of 5 and the first row becomes 7 - 6 + 2 = 3,
        // which makes 7 the fifth and last whole row. The clamp stops the list from scrolling past
        // the row itself when m_visibleRows is 1.
        if (current >= int64_t(m_firstVisible) + m_visibleRows - 1)
            m_firstVisible = uint32_t(std::clamp<int64_t>(current - m_visibleRows + 2, 0, current));
        else if (current < int64_t(m_firstVisible))
            m_firstVisible = uint32_t(current);
    }
    if (redraw)
        ShowState(kRepaintLast);
    if (notify)
        Notify(kNotifySelectionChanged, nullptr);
}

void ListBox::ClearSelection(bool redraw, bool notify)
{
    for (ItemRecord& r : m_records)
        r.selected = 0;
    if (redraw)
        ShowState(kRepaintLast);
    if (notify)
        Notify(kNotifySelectionChanged, nullptr);
}

void ListBox::RemoveAll(bool redraw, bool notify)
{
    m_texts.Clear();
    m_records.clear();
    m_current = -1;
    if (redraw) {
        ShowState(kRepaintLast);
        UpdateBarRange(0);
    }
    if (notify)
        Notify(kNotifySelectionChanged, nullptr);
}

void ListBox::DrawSelectedRow(int32_t index)
{
    // y counts from the top of the item area. With items of 20, m_textY 5 and an area 100 high,
    // the fifth row shown starts at 4 * 20 + 5 = 85 and gets only 15 pixels.
    const int32_t y = (index - int32_t(m_firstVisible)) * ItemHeight() + m_textY;
    // Both copies stop at the item area's bottom.
    const int32_t h = std::min<int32_t>(ItemHeight(), m_itemArea.bottom - m_itemArea.top - y);
    if (h <= 0 || y < 0 || y > 0x7FFF)
        return;
    const ControlRect& fg = m_foregroundSelected.GetRect();
    SkinControl::BlitSkinImage(m_textLayer, 0, int16_t(y), m_foregroundSelected.GetPlanes(), fg.left, fg.top, fg.right,
                               fg.bottom, int16_t(y), int16_t(h));
    const ControlRect& area = m_background.Area();
    const ControlRect& bg = m_backgroundSelected.GetRect();
    // The background has its own origin, so y is shifted by the distance between the two tops: an
    // item area at 30 over a background at 10 adds 20.
    const int32_t row = (m_itemArea.top - area.top) + y;
    const int32_t column = bg.left - area.left;
    if (row < 0 || column < 0 || row > 0x7FFF || column > 0x7FFF || !m_background.HasSprite())
        return;
    SkinControl::BlitSkinImage(m_background.sprite, int16_t(column), int16_t(row), m_backgroundSelected.GetPlanes(),
                               bg.left, bg.top, bg.right, bg.bottom, int16_t(y), int16_t(h));
}

void ListBox::JoinVisibleTexts()
{
    m_joined = "";
    for (int64_t i = m_firstVisible; i < GetCount() && i <= int64_t(m_firstVisible) + m_visibleRows; ++i) {
        String text;
        m_texts.GetText(uint32_t(i), text);  // a text that cannot be copied shows as an empty row
        m_joined += text;
        // Added for an empty text too, so that the rows below it stay on their own lines.
        m_joined += "\n";
    }
}

// A visual state is drawn only when it differs from m_lastState. The two repaint codes draw
// m_lastState again and are not stored in it.
void ListBox::ShowState(uint8_t state)
{
    if (!m_created)
        return;
    const bool repaint = state == kRepaintLast || state == kRepaintChanging;
    const uint8_t shown = repaint ? m_lastState : state;
    // Set ahead of the early return, so that the opacity is brought up to date even when the state
    // has not changed.
    m_background.sprite.SetOpacity(m_background.BorrowsNormal(shown) ? m_disabledOpacity : 255);
    m_textLayer.SetOpacity(m_foreground.BorrowsNormal(shown) ? m_disabledOpacity : 255);
    if (state == m_lastState && !repaint)
        return;
    const SkinImageSlot* background = m_background.Choose(shown, false);
    const SkinImageSlot* foreground = m_foreground.Choose(shown, false);
    if (m_background.HasSprite() && background)
        background->DrawInto(m_background.sprite, m_background.Area());
    if (!repaint)
        m_lastState = state;
    if (foreground) {
        // The layer is cleared and coloured afresh before the bands are drawn; otherwise the
        // colours of rows no longer selected, or scrolled away, would remain.
        m_textLayer.Fill(0, kAllPlanes);
        SkinControl::BlitSkinImage(m_textLayer, 0, 0, foreground->GetPlanes(), foreground->GetRect().left,
                                   foreground->GetRect().top, foreground->GetRect().right, foreground->GetRect().bottom,
                                   0, 0x7FFF);
    }
    if (m_focused || m_showSelectionUnfocused) {
        for (int64_t i = m_firstVisible; i < GetCount() && i < int64_t(m_firstVisible) + m_visibleRows; ++i) {
            if (!Record(int32_t(i))->selected)
                continue;
            DrawSelectedRow(int32_t(i));
            if (!m_multiple)
                break;
        }
    }
    JoinVisibleTexts();
    m_textLayer.SetText(m_joined, 0, ItemHeight(), m_textX, m_textY);
    Redraw();
    if (int64_t(m_firstVisible) != m_firstGivenToBar) {
        // Stored before the bar is called, so a notification coming back from SetPosition finds
        // nothing new to pass on. During a drag the row is stored but not sent, which keeps the
        // list from moving the bar being dragged.
        m_firstGivenToBar = m_firstVisible;
        if (m_scrollBar.IsBound() && state != kRepaintChanging)
            m_scrollBar->SetPosition(m_firstVisible);
    }
}

void ListBox::Redraw()
{
    if (!m_created)
        return;
    ControlRect area = m_itemArea;
    if (m_background.HasSprite())
        ControlRects::Widen(area, ControlRects::FromSprite(m_background.sprite));
    RepaintRect(m_owner, area);
}

bool ListBox::OnChildNotify(uint16_t code, int32_t childId, const char* /*childName*/, uint8_t /*childType*/,
                            void* extra)
{
    if ((code != kNotifyValueChanged && code != kNotifyValueChanging) || !m_scrollBar.Is(childId) || !extra)
        return false;
    m_firstVisible = *static_cast<const uint32_t*>(extra);
    ShowState(code == kNotifyValueChanged ? kRepaintLast : kRepaintChanging);
    return true;
}

bool ListBox::OnMouseWheel(int16_t x, int16_t y, uint8_t flags, int16_t notches)
{
    return m_scrollBar.IsBound() ? m_scrollBar->OnMouseWheel(x, y, flags, notches) : false;
}

bool ListBox::OnLButtonDown(int16_t x, int16_t y, uint8_t flags)
{
    const int16_t rx = int16_t(x - m_textX - m_itemArea.left);
    const int16_t ry = int16_t(y - m_textY - m_itemArea.top);
    if (rx <= 0 || x >= m_itemArea.right || ry <= 0 || y >= m_itemArea.bottom)
        return true;
    // Rows are counted from the text origin: 45 pixels below it with items of 20 is 45 / 20 = 2,
    // and with m_firstVisible 3 that is item 5. The result can lie past the last item; a plain
    // click there clears the selection and selects nothing.
    const int32_t index = ry / ItemHeight() + int32_t(m_firstVisible);
    const bool range = (flags & m_rangeModifier) != 0;
    const bool toggle = (flags & m_toggleModifier) != 0;
    if (!m_multiple || (!range && !toggle))
        Select(index, index, true, false, true, true, true);
    else if (!range)
        Select(index, index, false, true, true, true, true);
    else
        Select(std::min(index, m_current), std::max(index, m_current), !toggle, false, true, true, true);
    return true;
}

bool ListBox::OnKeyDown(uint8_t key, uint8_t flags)
{
    if (!m_focused)
        return false;
    const int32_t last = GetCount() - 1;
    // A page is one less than the whole rows, so one row stays in view as context: 6 visible rows
    // give a step of 4. The minimum of 1 keeps the key working in a very low list.
    const int32_t page = std::max<int32_t>(int32_t(m_visibleRows) - 2, 1);
    const bool none = m_current < 0;
    int32_t target = 0;
    switch (key) {
    case kKeyUp: target = none ? 0 : std::max(m_current - 1, 0); break;
    case kKeyDown: target = none ? 0 : std::min(m_current + 1, last); break;
    case kKeyHome: target = 0; break;
    case kKeyEnd: target = last; break;
    case kKeyPageUp: target = none ? 0 : std::max(m_current - page, 0); break;
    case kKeyPageDown: target = none ? 0 : std::min(m_current + page, last); break;
    default: return false;
    }
    if (m_multiple && (flags & m_rangeModifier)) {
        const bool ends = key == kKeyHome || key == kKeyEnd;
        // Not sorted as for a click: the walk has to end on the target, which becomes current and
        // is where the next key press goes on from.
        Select(none && ends ? 0 : m_current, target, false, false, true, true, true);
    } else {
        Select(target, target, true, false, true, true, true);
    }
    return true;
}

bool ListBox::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (m_focused)
        return true;
    ShowState(m_hover.Follow(*this, x, y) ? kStateHighlighted : kStateNormal);
    return true;
}

bool ListBox::OnTimer(uint16_t timer)
{
    if (timer == kTimerHoverCheck && !m_hover.Tick(*this))
        ShowState(kStateNormal);
    return true;
}

void ListBox::SetFocus(bool gain)
{
    if (gain && !m_focused) {
        NotifyFocusGained();
        m_focused = 1;
        // OnMouseMove ignores the mouse while focused, so a check left running could only replace
        // the focused look with the normal one.
        m_hover.Stop(*this);
        ShowState(kStateFocused);
    } else if (!gain && m_focused) {
        NotifyFocusLost();
        // Has to be cleared before the replay, because OnMouseMove changes nothing while it is
        // set.
        m_focused = 0;
        HoverTracker::ReplayCursor(*this);
    }
}

void ListBox::Enable(bool enable)
{
    SkinControl::Enable(enable);
    ShowState(enable ? kStateNormal : kStateDisabled);
}

bool ListBox::HitTestShape(int16_t x, int16_t y)
{
    return m_created && m_itemArea.Contains(x, y);
}
