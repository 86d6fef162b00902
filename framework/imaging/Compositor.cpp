/*
 * Keeps a back-buffer and an ordered list of sprites, and redraws rectangles of the buffer from
 * them. Resize comes first and forgets the sprites; AddSprite then also reserves the working
 * storage that Compose needs. Compose clips the rectangle, lists the visible sprites that touch it
 * and, for each row, gathers their spans for BlendRow, which copies the lowest and blends the
 * others over it plane by plane. List order is drawing order throughout.
 */
#include "framework/imaging/Compositor.h"

#include <algorithm>
#include <cstring>

bool Compositor::Resize(uint16_t width, uint16_t height)
{
    ClearError();
    m_sprites.Clear();
    m_composeList.Clear();
    m_spans.Free();
    m_spanCount = 0;
    m_backbuffer.Clear();
    m_width = 0;
    m_height = 0;
    if (!m_backbuffer.Create(width, height, kRgb)) {
        SetError(m_backbuffer.GetError() ? m_backbuffer.GetError() : uint16_t(kErrorBadArgument));
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

int32_t Compositor::AddSprite(Sprite* sprite)
{
    ClearError();
    const int32_t index = m_sprites.Append(sprite);
    if (index < 0) {
        SetError(m_sprites.GetError());
        return -1;
    }
    // Room for one span per sprite, so that composing allocates nothing.
    const uint32_t bytes = uint32_t(m_sprites.GetCount()) * sizeof(RowSpan);
    const uint32_t listRoom = std::max(m_sprites.GetCount(), m_composeList.GetCount());
    if (!m_spans.Allocate(bytes) || !m_composeList.Reserve(listRoom)) {
        SetError(kErrorOutOfMemory);
        // Taken out again, so that a failed call leaves no sprite without room for its span.
        m_sprites.RemoveAt(uint32_t(index));
        m_spanCount = 0;
        return -1;
    }
    m_spanCount = int32_t(m_sprites.GetCount());
    return index;
}

Sprite* Compositor::GetSprite(int32_t index) const
{
    if (index < 0 || uint32_t(index) >= m_sprites.GetCount())
        return nullptr;
    return static_cast<Sprite*>(m_sprites.GetAt(uint32_t(index)));
}

// The remaining sprites keep their indices, and the span room stays as it is, being more than
// enough for fewer sprites. A negative count removes nothing.
void Compositor::TruncateSprites(int32_t count)
{
    while (count >= 0 && m_sprites.GetCount() > uint32_t(count))
        m_sprites.RemoveAt(m_sprites.GetCount() - 1);
}

// Redraws only where the sprite stands now; after a move, the place it left needs a Compose of its
// own. A hidden sprite's rectangle is redrawn from the others.
bool Compositor::ComposeSprite(int32_t index)
{
    const Sprite* sprite = GetSprite(index);
    if (!sprite)
        return false;
    const PixelRect rect = sprite->GetRect();
    return Compose(rect.left, rect.top, rect.right, rect.bottom);
}

bool Compositor::Compose(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    ClearError();
    if (m_backbuffer.IsEmpty()) {
        SetError(kErrorEmpty);
        return false;
    }
    if (m_sprites.GetCount() == 0)
        return true;
    if (left == kUnsetCoord && top == kUnsetCoord && right == kUnsetCoord && bottom == kUnsetCoord) {
        left = 0;
        top = 0;
        right = m_width;
        bottom = m_height;
    }
    // Right and bottom are exclusive. In a 200 x 100 buffer, (-10, 20, 50, 300) becomes columns 0
    // to 49 and rows 20 to 99.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, int32_t(m_width));
    bottom = std::min(bottom, int32_t(m_height));
    if (left >= right || top >= bottom)
        return true;

    // The compose list keeps its storage between calls: composing allocates nothing.
    uint32_t listCount = 0;
    // Entries past listCount may be left from an earlier call, even for sprites since removed, so
    // only the first listCount are read below.
    for (uint32_t i = 0; i < m_sprites.GetCount(); ++i) {
        Sprite* sprite = static_cast<Sprite*>(m_sprites.GetAt(i));
        if (!sprite || !sprite->IsVisible() || sprite->GetOpacity() == 0)
            continue;
        const PixelRect r = sprite->GetRect();
        if (r.left < right && r.right > left && r.top < bottom && r.bottom > top) {
            if (!m_composeList.SetAt(listCount, sprite)) {
                SetError(kErrorOutOfMemory);
                return false;
            }
            ++listCount;
        }
    }

    RowSpan* spans = reinterpret_cast<RowSpan*>(m_spans.GetData());
    // Each listed sprite can add one span to a row; with less room than that the row loop would
    // write past the array, so nothing is drawn.
    if (!spans || int32_t(listCount) > m_spanCount)
        return true;
    const int32_t length = right - left;
    for (int32_t row = top; row < bottom; ++row) {
        int32_t count = 0;
        for (uint32_t i = 0; i < listCount; ++i) {
            const Sprite* sprite = static_cast<const Sprite*>(m_composeList.GetAt(i));
            // Span positions count from left, not from the buffer's edge; BlendRow adds them to
            // the row's offset without checking them again.
            const RowSpan span = sprite->GetRowSpan(left, row, length);
            if (!span.empty)
                spans[count++] = span;
        }
        if (count > 0)
            BlendRow(left, row, spans, count);
    }
    return true;
}

void Compositor::BlendRow(int32_t left, int32_t row, const RowSpan* spans, int32_t count)
{
    const size_t rowOffset = size_t(row) * m_width + size_t(left);
    uint8_t* planes[3] = {m_backbuffer.GetPlane(0) + rowOffset, m_backbuffer.GetPlane(1) + rowOffset,
                          m_backbuffer.GetPlane(2) + rowOffset};
    // The lowest sprite (normally the opaque background) is copied as it is.
    const RowSpan& first = spans[0];
    // Alpha and opacity are not consulted here: whichever sprite is lowest on this row replaces
    // the old pixels, even a translucent one.
    const size_t firstLength = size_t(first.end - first.start);
    std::memcpy(planes[0] + first.start, first.red, firstLength);
    std::memcpy(planes[1] + first.start, first.green, firstLength);
    std::memcpy(planes[2] + first.start, first.blue, firstLength);
    for (int32_t i = 1; i < count; ++i) {
        const RowSpan& span = spans[i];
        const int32_t n = span.end - span.start;
        BlendPlane(planes[0] + span.start, span.red, span.alpha, n, span.opacity);
        BlendPlane(planes[1] + span.start, span.green, span.alpha, n, span.opacity);
        BlendPlane(planes[2] + span.start, span.blue, span.alpha, n, span.opacity);
    }
}

// Signed products and arithmetic shifts: the results round toward minus
// infinity (255 under black at full alpha gives 1), which the skins rely on.
void Compositor::BlendPlane(uint8_t* d, const uint8_t* s, const uint8_t* a, int32_t count, uint8_t opacity)
{
    // More than a shortcut: 0 over 255 at alpha 255 gives 1 here, but the general form below would
    // give 2 (255 x 65025 >> 16 is 253).
    if (a && opacity == 255) {
        for (int32_t i = 0; i < count; ++i) {
            const int32_t dv = d[i];
            d[i] = uint8_t(dv - (((dv - int32_t(s[i])) * int32_t(a[i])) >> 8));
        }
        return;
    }
    if (a) {
        const int32_t o = opacity;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t dv = d[i];
            // Opacity 128 and alpha 255 move 200 towards 100 by 100 x 32640 >> 16 = 49, to 151.
            // The largest product, 255 x 255 x 255, fits an int32_t.
            d[i] = uint8_t(dv - (((dv - int32_t(s[i])) * (o * int32_t(a[i]))) >> 16));
        }
        return;
    }
    // Copied because the weighted form below would turn 255 into 254.
    if (opacity == 255) {
        std::memcpy(d, s, size_t(count));
        return;
    }
    // The weights add up to 255 but the shift divides by 256, so 200 over 200 comes out as 199.
    const int32_t o = opacity;
    for (int32_t i = 0; i < count; ++i)
        d[i] = uint8_t((int32_t(d[i]) * (255 - o) + int32_t(s[i]) * o) >> 8);
}
