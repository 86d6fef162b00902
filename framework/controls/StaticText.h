#pragma once
#include <cstdint>

#include "framework/base/String.h"
#include "framework/controls/SkinImageSlot.h"
#include "framework/imaging/TextSprite.h"
#include "framework/windows/SkinControl.h"

// A text in a bitmap font whose colours come from a skin image: the image
// is the paint and the glyphs cut it out. Tab stops, and an opacity for fades.
class StaticText : public SkinControl {
public:
    StaticText();
    ~StaticText() override;

    void Enable(bool enable) override;
    [[nodiscard]] bool Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin) override;
    void GetRect(ControlRect& rect) override { rect = m_area; }
    void Redraw() override;

    void ShowState(uint8_t state);
    void SetFont(BitmapFont* font);
    // A null text does nothing. No repaint.
    void SetText(const char* text, int16_t marginX, int16_t marginY, uint16_t lineHeight);
    void UpdateText(const char* text);
    void AddTabStop(uint16_t x) { m_textSprite.tabStops.Append(x); }
    void ClearTabStops() { m_textSprite.tabStops.Clear(); }
    // Breaks the text at spaces so that every line fits the box's width
    // inside its margins (a word wider than that stands alone; a text with
    // tabs keeps its tab-stop layout). GetText
    // still answers the text as it was set.
    void SetWrap(bool wrap);
    // Whether the text as laid out fits the box inside its margins.
    bool TextFits() const;
    void SetTextOpacity(uint8_t opacity);
    uint8_t GetTextOpacity() const { return m_textSprite.GetOpacity(); }

    const String& GetText() const { return m_text; }
    uint8_t GetShownState() const { return m_shownState; }
    const TextSprite& GetSprite() const { return m_textSprite; }

private:
    void LayOut();
    String WrapWords(BitmapFont& font, int32_t width) const;

    SkinImageSlot m_normal;
    SkinImageSlot m_disabled;
    TextSprite m_textSprite;
    ControlRect m_area;
    uint8_t m_shownState = 255;
    String m_text;
    String m_laidOut;
    uint8_t m_wrap = 0;
    int16_t m_marginX = 0;
    int16_t m_marginY = 0;
    uint16_t m_lineHeight = 15;
};
