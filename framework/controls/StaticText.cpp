/*
 * Draws text by painting a skin image into a text sprite and letting the glyphs rewrite its alpha.
 * SetText and SetWrap store their values and call LayOut, which derives m_laidOut from m_text and
 * hands it to the sprite. ShowState draws the image of a new state, sets the same laid-out text
 * again and repaints by itself, while after SetText or SetWrap the caller has to call Redraw.
 */
#include "framework/controls/StaticText.h"

#include <cstring>

#include "framework/controls/ControlPaint.h"
#include "framework/controls/ControlRects.h"
#include "framework/controls/SkinKeys.h"

StaticText::StaticText()
{
    m_type = kControlStaticText;
}

StaticText::~StaticText() = default;

bool StaticText::Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin)
{
    ClearError();
    if (!SkinControl::Create(owner, id, name, skin))
        return false;
    m_area = SkinImageSlot::LoadNormalAndDisabled(*this, SkinKeys::Folder(*this), m_normal, m_disabled);
    if (!m_area.IsUnset()) {
        if (!m_textSprite.SetBox(int16_t(m_area.left), int16_t(m_area.top), true, uint16_t(m_area.right - m_area.left),
                                 uint16_t(m_area.bottom - m_area.top))) {
            SetError(m_textSprite.GetError());
            return false;
        }
        owner->AddSprite(&m_textSprite);
    }
    m_created = 1;
    ShowState(kStateNormal);
    return true;
}

void StaticText::ShowState(uint8_t state)
{
    if (!m_created || (state != kStateNormal && state != kStateDisabled))
        return;
    const bool borrowed = state == kStateDisabled && !m_disabled.IsPresent();
    const SkinImageSlot& image = state == kStateNormal || borrowed ? m_normal : m_disabled;
    // This comes before the check for an unchanged state, so even a repeated call replaces an
    // opacity given by SetTextOpacity.
    m_textSprite.SetOpacity(borrowed ? m_disabledOpacity : 255);
    if (state == m_shownState)
        return;
    m_shownState = state;
    if (m_textSprite.IsEmpty())
        return;
    image.DrawInto(m_textSprite, m_area);
    // Colour 0: the text keeps the image's colours and only the alpha is rewritten.
    m_textSprite.SetText(m_laidOut, 0, m_lineHeight, m_marginX, m_marginY);
    RepaintRect(m_owner, m_area);
}

void StaticText::SetFont(BitmapFont* font)
{
    // m_laidOut keeps the line breaks measured with the former font until SetText or SetWrap lays
    // the text out again.
    m_textSprite.SetFont(font);
}

void StaticText::SetText(const char* text, int16_t marginX, int16_t marginY, uint16_t lineHeight)
{
    if (!text)
        return;
    m_text.AssignText(text);
    m_marginX = marginX;
    m_marginY = marginY;
    m_lineHeight = lineHeight;
    LayOut();
}

void StaticText::SetWrap(bool wrap)
{
    m_wrap = wrap ? 1 : 0;
    LayOut();
}

void StaticText::LayOut()
{
    BitmapFont* font = m_textSprite.font;
    // The margin is taken off on both sides: a box 200 wide with m_marginX 10 leaves 180. With no
    // font or no width left the text stays unwrapped.
    const int32_t width = (m_area.right - m_area.left) - 2 * m_marginX;
    m_laidOut = m_wrap != 0 && font != nullptr && width > 0 ? WrapWords(*font, width) : m_text;
    if (!m_textSprite.IsEmpty())
        m_textSprite.SetText(m_laidOut, 0, m_lineHeight, m_marginX, m_marginY);
}

// Greedy: each line takes words while it fits. Existing line breaks stay;
// a text laid out by tab stops is left as it is.
String StaticText::WrapWords(BitmapFont& font, int32_t width) const
{
    const char* text = m_text.CStr();
    const uint32_t length = m_text.GetLength();
    if (std::strchr(text, '\t') != nullptr)
        return m_text;
    String out;
    uint32_t lineStart = 0;
    uint32_t lastBreak = 0;  // a space in the current line; 0: none yet
    for (uint32_t i = 0; i <= length; ++i) {
        // The loop runs one step past the last character, and the '\0' it sees there flushes the
        // final line.
        const char c = i < length ? text[i] : '\0';
        if (c != ' ' && c != '\n' && c != '\0')
            continue;
        int32_t w = 0;
        int32_t h = 0;
        // An unmeasurable run counts as 0 wide and does not break.
        (void)font.MeasureBytes(text + lineStart, i - lineStart, m_lineHeight, w, h);
        // With "aa bb cc" and room for five characters, "aa bb" still fits at i = 5 and lastBreak
        // becomes 5. At i = 8 the run is too wide, so "aa bb" goes out and the next line starts at
        // 6, behind the space. A single word that is too wide has no break after lineStart and is
        // left whole.
        if (w > width && lastBreak > lineStart) {
            out.AppendText(String(text + lineStart, lastBreak - lineStart).CStr());
            out.AppendChar('\n');
            lineStart = lastBreak + 1;
        }
        if (c == ' ') {
            lastBreak = i;
            continue;
        }
        out.AppendText(String(text + lineStart, i - lineStart).CStr());
        if (c == '\n')
            out.AppendChar('\n');
        lineStart = i + 1;
        lastBreak = lineStart;
    }
    return out;
}

bool StaticText::TextFits() const
{
    BitmapFont* font = m_textSprite.font;
    // Without a font only an empty text fits, and below, a text that cannot be measured counts as
    // not fitting.
    if (font == nullptr)
        return m_laidOut.GetLength() == 0;
    int32_t width = 0;
    int32_t height = 0;
    if (!font->MeasureText(m_laidOut, m_lineHeight, width, height))
        return false;
    return width <= (m_area.right - m_area.left) - 2 * m_marginX && height <= (m_area.bottom - m_area.top) - m_marginY;
}

void StaticText::UpdateText(const char* text)
{
    if (!text)
        return;
    SetText(text, m_marginX, m_marginY, m_lineHeight);
}

void StaticText::SetTextOpacity(uint8_t opacity)
{
    m_textSprite.SetOpacity(opacity);
    Redraw();
}

void StaticText::Redraw()
{
    if (m_created)
        RepaintRect(m_owner, m_area);
}

void StaticText::Enable(bool enable)
{
    SkinControl::Enable(enable);
    ShowState(enable ? kStateNormal : kStateDisabled);
}
