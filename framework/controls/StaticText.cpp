#include "framework/controls/StaticText.h"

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
        if (!m_textSprite.SetBox(int16_t(m_area.left), int16_t(m_area.top), true,
                                 uint16_t(m_area.right - m_area.left), uint16_t(m_area.bottom - m_area.top))) {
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
    m_textSprite.SetOpacity(borrowed ? m_disabledOpacity : 255);
    if (state == m_shownState)
        return;
    m_shownState = state;
    if (m_textSprite.IsEmpty())
        return;
    image.DrawInto(m_textSprite, m_area);
    // Colour 0: the text keeps the image's colours and only the alpha is rewritten.
    m_textSprite.SetText(m_text, 0, m_lineHeight, m_marginX, m_marginY);
    RepaintRect(m_owner, m_area);
}

void StaticText::SetFont(BitmapFont* font)
{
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
    if (!m_textSprite.IsEmpty())
        m_textSprite.SetText(m_text, 0, m_lineHeight, m_marginX, m_marginY);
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
