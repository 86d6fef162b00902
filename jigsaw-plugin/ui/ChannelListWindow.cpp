/*
 * Lets the user choose one channel of the host image and hands it back at full size with a
 * selection mode and an invert flag. OnCreate builds the controls, the preview sprite and the
 * channel buffer, then fills the list and selects its first row. Each list item carries a value
 * that ReadChannel turns into a host read, and DrawPreview scales the bytes read into the sprite's
 * alpha plane. The outcome of the last read decides whether OnOk may close the window. After that
 * Run moves the buffer to the caller through TakeChoice.
 */
#include "jigsaw-plugin/ui/ChannelListWindow.h"

#include <algorithm>

#include "framework/controls/Button.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/RadioButton.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/StaticText.h"
#include "framework/host/HostBridge.h"
#include "framework/host/HostImageInfo.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/windows/ControlCodes.h"
#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/ui/ListRowLayout.h"

namespace {

// Ties a host colour mode to the names of its colour planes. The position of a name is also its
// plane number, so the order of the names matters: Blue is plane 2.
struct ModeNames {
    uint8_t mode;
    const char* const* names;
    uint8_t count;
};
const char* const kGreyNames[] = {"Gray"};
const char* const kRgbNames[] = {"Red", "Green", "Blue"};
const char* const kCmykNames[] = {"Cyan", "Magenta", "Yellow", "Black"};
const ModeNames kModeNames[] = {
    {kHostColorGrey, kGreyNames, 1}, {kHostColorRgb, kRgbNames, 3}, {kHostColorCmyk, kCmykNames, 4}};

}  // namespace

bool ChannelListWindow::Run(SkinWindow* owner, HostBridge& bridge, bool modesAllowed, ChannelChoice& choice)
{
    ChannelListWindow window;
    window.SetBridge(&bridge, modesAllowed);
    // Only the 1 that OnOk passes to EndModal counts as a choice; on any other result the caller's
    // choice is left untouched.
    if (window.RunFromSkin(kSkinName, owner) != 1)
        return false;
    window.TakeChoice(choice);
    return true;
}

void ChannelListWindow::SetBridge(HostBridge* bridge, bool modesAllowed)
{
    m_modesAllowed = modesAllowed ? 1 : 0;
    KeepPosition(bridge, kPositionName, kOpenerName);
}

void ChannelListWindow::TakeChoice(ChannelChoice& choice)
{
    choice.mode = m_mode;
    // The invert box travels as a flag only. The channel bytes are handed over as they were read,
    // so the caller has to apply the inversion.
    choice.invert = m_inverted != 0;
    choice.width = m_width;
    choice.height = m_height;
    // The swap hands the pixels over without copying them. The window then holds whatever buffer
    // the caller had, which is freed at once, so the choice can be taken only once.
    choice.channel.Swap(m_channel);
    m_channel.Free();
}

bool ChannelListWindow::OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/)
{
    if (Bridge() == nullptr ||
        !GetSkinRect("ChannelList_Preview", m_previewRect.left, m_previewRect.top, m_previewRect.right,
                     m_previewRect.bottom) ||
        m_previewRect.IsEmpty())
        return false;
    m_listFont = LoadFont("List Font");
    m_infoFont = LoadFont("Info Font");
    if (m_listFont < 0 || m_infoFont < 0 || !BuildControls())
        return false;
    const PixelRect& r = m_previewRect;
    if (!m_preview.CreateRect(r.left, r.top, r.right, r.bottom, kRgba))
        return false;
    // All planes start at zero, which makes the sprite black and fully transparent. DrawPreview
    // later writes the alpha plane alone, and that is why the channel appears as a dark mask.
    m_preview.Fill(0, kAllPlanes);
    if (AddSprite(&m_preview) < 0)
        return false;
    const HostRect& rect = Bridge()->GetImageInfo()->filterRect;
    // A rectangle with swapped edges gives 0 here and is then refused by the size check.
    m_width = std::max(rect.right - rect.left, 0);
    m_height = std::max(rect.bottom - rect.top, 0);
    // The product is taken in 64 bits because the buffer size is a 32-bit number: 70000 by 70000
    // is 4,900,000,000 and would wrap to a far too small buffer.
    const uint64_t size = uint64_t(m_width) * uint64_t(m_height);
    if (size == 0 || size > UINT32_MAX || m_channel.Allocate(uint32_t(size)) == nullptr)
        return false;
    m_channel.Fill(255);
    if (!FillList())
        return false;
    // The first row is selected only now, because a list notification leads to DrawPreview, which
    // needs both the sprite and the channel buffer.
    m_list->Select(0, 0, true, false, true, true, true);
    StartStatus(m_statusText.Get());
    return true;
}

bool ChannelListWindow::BuildControls()
{
    // The skin names its scroll parts differently for the two arrow layouts. Without a global app
    // object the split layout is used.
    const bool split = SkinApp::GetGlobal() == nullptr || SkinApp::GetGlobal()->UseSplitScrollArrows();
    // The arrow buttons need no members: only their ids are used, to link them to the scroll bar
    // below.
    ControlRef<Button> down;
    ControlRef<Button> up;
    const ControlEntry slots[] = {
        {"ChannelList_CloseX", kControlButton, m_close},
        {"ChannelList_Cancel", kControlButton, m_cancel},
        {"ChannelList_Ok", kControlButton, m_ok},
        {"ChannelList_Help", kControlButton, m_help},
        {"ChannelList_List", kControlListBox, m_list},
        {"ChannelList_ScrollV_Bottom", kControlButton, down},
        {split ? "ChannelList_ScrollV_TopNR" : "ChannelList_ScrollV_TopMAC", kControlButton, up},
        {split ? "ChannelList_ScrollV_NR" : "ChannelList_ScrollV_MA", kControlScrollBar, m_bar},
        {"ChannelList_SelNew", kControlRadioButton, m_new},
        {"ChannelList_SelAdd", kControlRadioButton, m_add},
        {"ChannelList_SelSub", kControlRadioButton, m_sub},
        {"ChannelList_SelInter", kControlRadioButton, m_inter},
        {"ChannelList_Status", kControlStaticText, m_statusText},
        {"ChannelList_Invert", kControlCheckBox, m_invert},
    };
    if (!AddControls(slots))
        return false;
    SetRole(m_ok, Role::kOk);
    SetRole(m_cancel, Role::kCancel);
    SetRole(m_close, Role::kClose);
    SetRole(m_help, Role::kHelp);
    m_list->SetFont(GetFont(m_listFont));
    m_list->Configure(false, true, kListItemHeight, kListTextX, kListTextY, m_bar.Id());
    m_bar->LinkArrowButtons(up.Id(), down.Id());
    auto* status = m_statusText.Get();
    status->SetFont(GetFont(m_infoFont));
    status->SetText("", 1, -1, 11);
    m_invert->SetCheck(m_inverted, true);
    m_new->SetCheck(1, false);
    // Without a current selection there is nothing to combine with, so New, checked above, stays
    // the only mode on offer.
    if (!m_modesAllowed)
        for (RadioButton* radio : {m_add.Get(), m_sub.Get(), m_inter.Get()})
            radio->Enable(false);
    return true;
}

bool ChannelListWindow::FillList()
{
    // The value stored with each item is what ReadChannel receives later: -1 for the selection,
    // the name's tag for a host channel, otherwise a plane number.
    const HostImageInfo* info = Bridge()->GetImageInfo();
    if (info->hasSelection && m_list->AddItem(kSelectionItem, 0, kSelectionValue, true) < 0)
        return false;
    if (info->channelNamesKnown && info->channelCount > 0) {
        // Tells ReadChannel that the values are the host's absolute channel numbers and not plane
        // numbers. The host's names replace both the fixed names and the transparency item below.
        m_hostNames = 1;
        for (uint32_t i = 0; i < info->channelNames.GetCount(); ++i) {
            const String* name = info->channelNames.GetItem(i);
            if (name != nullptr && m_list->AddItem(name->CStr(), 0, name->GetTag(), true) < 0)
                return false;
        }
        return true;
    }
    // A colour mode that is not in the table adds no colour channels.
    for (const ModeNames& mode : kModeNames) {
        if (mode.mode != info->colorMode)
            continue;
        for (uint8_t k = 0; k < mode.count; ++k)
            if (m_list->AddItem(mode.names[k], 0, k, true) < 0)
                return false;
    }
    // Transparency is taken from the last plane: an RGB layer with 4 planes gets the value 3.
    if (info->hasTransparency && info->planeCount > 0 &&
        m_list->AddItem("Layer Transparency", 0, info->planeCount - 1, true) < 0)
        return false;
    return true;
}

bool ChannelListWindow::ReadChannel(int32_t value)
{
    const HostImageInfo* info = Bridge()->GetImageInfo();
    const HostRect& r = info->filterRect;
    // Negative corners are refused before the casts below, where -1 would become 4294967295.
    if (r.left < 0 || r.top < 0)
        return false;
    const uint32_t left = uint32_t(r.left), top = uint32_t(r.top), right = uint32_t(r.right),
                   bottom = uint32_t(r.bottom);
    uint8_t* out = m_channel.GetData();
    const uint32_t stride = uint32_t(m_width);
    if (value == kSelectionValue) {
        // With no mask from the host the whole rectangle counts as selected, so the channel is
        // filled with 255.
        if (!info->hostMask)
            return m_channel.Fill(255);
        return Bridge()->ReadPlane(HostBridge::kMaskPlane, left, top, right, bottom, out, stride);
    }
    if (value < 0)
        return false;
    if (m_hostNames)
        return Bridge()->ReadAbsoluteChannel(uint32_t(value), left, top, right, bottom, out, stride);
    if (value >= info->planeCount)
        return false;
    return Bridge()->ReadPlane(uint8_t(value), left, top, right, bottom, out, stride);
}

void ChannelListWindow::DrawPreview()
{
    const int32_t selected = m_list->GetFirstSelected();
    int32_t value = 0;
    // With no row selected the buffer and the OK button stay as they are and the preview area is
    // merely repainted.
    const bool read = selected >= 0 && m_list->GetItem(selected, nullptr, nullptr, &value);
    bool draw = read;
    if (read) {
        m_channelReady = ReadChannel(value) ? 1 : 0;
        draw = m_channelReady != 0;
        // OK is refused, and shown as such, until a read succeeds.
        m_ok->Enable(m_channelReady != 0);
    }
    if (draw) {
        m_inverted = m_invert->GetCheck();
        ImageResampler resampler;
        // The fill value is chosen to end as alpha 0 either way: 255 is flipped to 0 by the loop
        // below, while 0 is kept when the box is checked.
        resampler.SetFillValue(m_inverted ? 0 : 255);
        uint8_t* source[PlaneSet::kMaxPlanes] = {m_channel.GetData()};
        uint8_t* target[PlaneSet::kMaxPlanes] = {m_preview.GetPlane(kAlphaPlaneIndex)};
        if (!resampler.SetSource(source, m_width, 1, 0, m_width, m_height) ||
            !resampler.SetDestination(target, m_preview.GetWidth(), 1, 0, int32_t(m_preview.GetWidth()),
                                      int32_t(m_preview.GetHeight())) ||
            !resampler.Resize(true))
            return;
        // A high channel value must leave the preview clear, so the alpha is its complement: 200
        // becomes 55. With the invert box checked the scaled values serve as alpha directly, and
        // 200 stays 200.
        if (!m_inverted) {
            uint8_t* alpha = m_preview.GetPlane(kAlphaPlaneIndex);
            for (size_t i = 0; i < m_preview.GetPlaneSize(); ++i)
                alpha[i] = uint8_t(255 - alpha[i]);
        }
    }
    const PixelRect& r = m_previewRect;
    ComposeRect(r.left, r.top, r.right, r.bottom);
    PaintRect(r.left, r.top, r.right, r.bottom);
}

void ChannelListWindow::OnOk()
{
    if (!m_channelReady || !m_ok->IsEnabled())
        return;
    // The position is stored while the window is still running; the 1 is the result Run waits for.
    StorePosition();
    EndModal(1);
}

bool ChannelListWindow::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (GetHoveredControl() >= 0) {
        // Forgetting the preview here makes its hint appear again when the mouse comes back from a
        // control.
        m_inPreview = 0;
        return false;
    }
    const uint8_t inside = m_previewRect.Contains(x, y) ? 1 : 0;
    // The hint changes only when the mouse crosses the edge of the preview, not on every move
    // inside it.
    if (inside != m_inPreview) {
        m_inPreview = inside;
        m_status.ShowHint(inside ? "Zone_Preview" : "", 0, HintStatusLine::kZoneType);
    }
    return false;
}

bool ChannelListWindow::OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra)
{
    if (HintedDialog::OnControlNotify(code, id, name, type, extra))
        return true;
    if (type == kControlRadioButton) {
        // The mode is worked out afresh from all the buttons on each radio notification, with New
        // as the result when none is checked.
        m_mode = ChannelSelectMode::kNew;
        if (!m_new->GetCheck()) {
            if (m_add->GetCheck())
                m_mode = ChannelSelectMode::kAdd;
            else if (m_sub->GetCheck())
                m_mode = ChannelSelectMode::kSubtract;
            else if (m_inter->GetCheck())
                m_mode = ChannelSelectMode::kIntersect;
        }
        return true;
    }
    if ((type == kControlCheckBox && m_invert.Is(id)) || (type == kControlListBox && m_list.Is(id))) {
        // Controls can notify before the preview sprite has been created; such a call counts as
        // handled but draws nothing.
        if (m_list && m_preview.GetWidth() > 0)
            DrawPreview();
        return true;
    }
    return false;
}
