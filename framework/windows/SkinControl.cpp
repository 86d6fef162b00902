/*
 * What controls have in common: identity, focus, notifications, timers, and loading and copying
 * skin images. Most calls are passed to the owner window and do nothing or return false without
 * one. Controls can be nested; the focus flag is then kept by the topmost parent, which SetFocus
 * and IsChainFocused reach by following m_parent. LoadSkinImage returns planar pixels of the kind
 * BlitSkinImage copies.
 */
#include "framework/windows/SkinControl.h"

#include <algorithm>
#include <cstring>

#include "framework/imaging/CompressedRecord.h"
#include "framework/windows/SkinImageBlob.h"
#include "framework/windows/SkinWindow.h"

bool SkinControl::Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin)
{
    m_owner = owner;
    m_name.Assign(name);
    m_skin = skin;
    // The fields are set before the check, so a failed Create leaves the owner and id in place.
    m_id = id;
    // A name that memory could not be found for would read another skin folder.
    if (name.GetError() == kErrorOutOfMemory || m_name.HasError()) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    return true;
}

bool SkinControl::HitTest(int16_t x, int16_t y)
{
    if (!m_enabled)
        return false;
    return HitTestShape(x, y);
}

void SkinControl::SetFocus(bool gain)
{
    // A nested control never sets its own flag: a gain is handed up until the topmost parent takes
    // it, and a loss is ignored. If the topmost parent already has the focus, the window isn't
    // told again.
    if (m_parent) {
        if (!gain)
            return;
        const SkinControl* root = m_parent;
        while (root->m_parent)
            root = root->m_parent;
        if (!root->m_focused)
            m_parent->SetFocus(true);
        return;
    }
    if (gain && m_owner)
        m_owner->SetFocusedControl(m_id);
    // Set after the window's broadcast, so that the broadcast cannot clear it.
    m_focused = gain ? 1 : 0;
}

bool SkinControl::Notify(uint16_t code, void* extra)
{
    // A control that reports to its parent doesn't fall back to the window; with no parent the
    // notification is dropped.
    if (m_notifyParent) {
        if (!m_parent)
            return false;
        return m_parent->OnChildNotify(code, m_id, m_name.CStr(), m_type, extra);
    }
    if (!m_owner)
        return false;
    return m_owner->OnControlNotify(code, m_id, m_name.CStr(), m_type, extra);
}

SkinControl* SkinControl::FindSibling(int32_t id) const
{
    return m_owner ? m_owner->GetControl(id) : nullptr;
}

bool SkinControl::IsChainFocused() const
{
    const SkinControl* root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root->m_focused != 0;
}

// Tells the window only; unlike SetFocus, it leaves m_focused as it is.
void SkinControl::NotifyFocusGained()
{
    if (m_owner)
        m_owner->SetFocusedControl(m_id);
}

void SkinControl::NotifyFocusLost()
{
    if (m_owner)
        m_owner->ClearFocusedControl(m_id);
}

void SkinControl::NotifyRadioSelected()
{
    if (m_owner)
        m_owner->UncheckRadioGroup(m_id, m_group);
}

bool SkinControl::StartTimer(uint32_t milliseconds, uint16_t timer)
{
    return m_owner && m_owner->StartControlTimer(milliseconds, timer, this);
}

bool SkinControl::StopTimer(uint16_t timer)
{
    return m_owner && m_owner->StopControlTimer(timer, this);
}

bool SkinControl::GetCursorPosition(int32_t& x, int32_t& y) const
{
    if (!m_owner)
        return false;
    return m_owner->GetCursorPosition(x, y);
}

void SkinControl::SetDisabledOpacity(uint8_t opacity)
{
    m_disabledOpacity = opacity;
    Redraw();
}

// The result points into buffer, just past the header, so it is valid only while the caller keeps
// that buffer unchanged. Null means no image; an error is set here only when memory ran out. rect
// is written only on success.
const uint8_t* SkinControl::LoadSkinImage(const String& path, ControlRect& rect, MemoryBuffer& buffer, uint32_t planes)
{
    if (!m_skin)
        return nullptr;
    uint16_t error = 0;
    if (path.GetError() == kErrorOutOfMemory || !CompressedRecord::Read(*m_skin, path, buffer, error)) {
        if (path.GetError() == kErrorOutOfMemory || error == kErrorOutOfMemory)
            SetError(kErrorOutOfMemory);
        return nullptr;
    }
    PixelRect header;
    if (!SkinImageBlob::Parse(buffer.GetData(), buffer.GetSize(), planes, false, header)) {
        // Data that fails the check is released, so the caller isn't left holding a rejected
        // image.
        buffer.Free();
        return nullptr;
    }
    rect.left = header.left;
    rect.top = header.top;
    rect.right = header.right;
    rect.bottom = header.bottom;
    return buffer.GetData() + SkinImageBlob::kHeaderSize;
}

// Copies rows of a four-plane image without scaling or blending. Having nothing to draw counts as
// success, so each path returns true.
bool SkinControl::BlitSkinImage(PlanarImage& destination, int16_t x, int16_t y, const uint8_t* source, int32_t left,
                                int32_t top, int32_t right, int32_t bottom, int16_t firstRow, int16_t rowCount)
{
    const int32_t w = right - left;
    const int32_t h = bottom - top;
    const int32_t W = destination.GetWidth();
    const int32_t H = destination.GetHeight();
    if (destination.GetFormat() != kRgba || !source || w <= 0 || h <= 0)
        return true;
    // Zero for both values asks for the whole image: the destination is cleared first, and the row
    // count is capped at what int16_t can hold.
    if (firstRow == 0 && rowCount == 0) {
        destination.Fill(0, kAllPlanes);
        rowCount = int16_t(std::min<int32_t>(h, 0x7FFF));
    }
    const size_t sourcePlane = size_t(w) * size_t(h);
    const size_t destinationPlane = size_t(W) * size_t(H);
    uint8_t* out = destination.GetPixels();
    // With equal sizes and no offset the planes line up, so one copy moves all four.
    if (w == W && h == H && x == 0 && y == 0) {
        std::memcpy(out, source, 4 * destinationPlane);
        return true;
    }
    if (x < 0 || y < 0 || firstRow < 0)
        return true;
    // Clips to the source, the destination and the requested band. With h 20, firstRow 5, H 30, y
    // 22 and rowCount 10, the least of 15, 8 and 10 leaves 8 rows.
    const int32_t rows = std::min({h - int32_t(firstRow), H - int32_t(y), int32_t(rowCount)});
    const int32_t columns = std::min(W - int32_t(x), w);
    if (rows <= 0 || columns <= 0)
        return true;
    for (int32_t p = 0; p < 4; ++p) {
        for (int32_t r = 0; r < rows; ++r) {
            // Planes follow one another, each with its own image's size. For w 10 and h 4, row 1
            // of plane 2 starts at 2 * 40 + 10 = 90.
            const uint8_t* from = source + size_t(p) * sourcePlane + size_t(firstRow + r) * size_t(w);
            uint8_t* to = out + size_t(p) * destinationPlane + size_t(y + r) * size_t(W) + size_t(x);
            std::memcpy(to, from, size_t(columns));
        }
    }
    return true;
}
