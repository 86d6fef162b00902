#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/String.h"
#include "framework/controls/EditText.h"
#include "framework/controls/HoverTracker.h"
#include "framework/controls/TimerSwitch.h"
#include "framework/imaging/BitmapFont.h"
#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinControl.h"

// A single-line text field drawn by the framework: background, text in a
// bitmap font, a blinking caret made by inverting pixels and a selection
// band. Caret keys, word moves, selection by Shift and by dragging, double
// and triple clicks, the clipboard, one step of undo, Escape to restore the
// text of focus time, and a numeric mode that steps with keys and wheel.
// Every change of the text is reported with kNotifyTextChanged.
class Edit : public SkinControl {
public:
    enum Colour : uint8_t {
        kBackNormal,
        kBackHighlighted,
        kBackFocused,
        kSelectionBack,
        kBackDisabled,
        kTextNormal,
        kTextHighlighted,
        kTextFocused,
        kTextSelected,
        kTextDisabled,
        kColourCount,
    };

    Edit();
    ~Edit() override;

    void Enable(bool enable) override;
    void SetFocus(bool gain) override;
    [[nodiscard]] bool Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin) override;
    void GetRect(ControlRect& rect) override { rect = m_skinRect; }
    void Redraw() override;
    bool OnTimer(uint16_t timer) override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t flags) override;
    bool OnMouseWheel(int16_t x, int16_t y, uint8_t flags, int16_t notches) override;
    bool OnKeyDown(uint8_t key, uint8_t flags) override;
    bool OnKeyUp(uint8_t key, uint8_t flags) override;
    bool OnChar(uint8_t character, uint8_t flags) override;
    bool OnDoubleClick(int16_t x, int16_t y, uint8_t flags) override;
    bool OnTripleClick(int16_t x, int16_t y, uint8_t flags) override;
    bool HitTestShape(int16_t x, int16_t y) override;

    void SetFont(BitmapFont* font);
    // Ten colours 0xAABBGGRR in the order of Colour; a value with alpha 0
    // and red 1 leaves its colour as it is.
    void SetColors(uint32_t backNormal, uint32_t backHighlighted, uint32_t backFocused, uint32_t selectionBack,
                   uint32_t backDisabled, uint32_t textNormal, uint32_t textHighlighted, uint32_t textFocused,
                   uint32_t textSelected, uint32_t textDisabled);
    void SetInputMode(bool numeric, bool allowNegative, bool allowDecimals, bool readOnly, int16_t textOffset);
    // The numeric step; 0 keeps the arrow, page and wheel keys from stepping
    // the value. SetInputMode sets 1, or 0.1 with decimals.
    void SetStep(double step) { m_step = step; }
    void SetText(const char* text, bool notify);
    String GetText() const { return String(m_model.GetText()); }
    void SelectAll();
    // The next change takes a fresh undo copy instead of joining the current run.
    void ResetUndoSnapshot() { m_model.ResetUndoSnapshot(); }
    // Moves the caret to the start of the text; answers where it stood.
    int32_t CaretToStart() { return m_model.CaretToStart(); }
    void StepValue(int32_t n);
    void ShowState(uint8_t state);
    // The caret blink period from the system's blink time; a time that does
    // not fit 16 bits (the system's "never") or 0 keeps the caret steady.
    void SetBlinkTime(uint32_t systemMilliseconds);

    uint8_t GetVisualState() const { return m_visualState; }
    int32_t GetCaret() const { return m_model.GetCaret(); }
    int32_t GetSelectionStart() const { return m_model.GetSelectionStart(); }
    int32_t GetSelectionEnd() const { return m_model.GetSelectionEnd(); }
    int32_t GetFirstVisible() const { return m_firstVisible; }
    int32_t GetVisibleCount() const { return m_visibleCount; }
    uint16_t GetBlinkInterval() const { return m_blinkInterval; }
    bool IsCaretShown() const { return m_caretShown != 0; }
    uint32_t GetColor(uint8_t which) const { return which < kColourCount ? m_colors[which] : 0; }
    const Sprite& GetSprite() const { return m_sprite; }
    // Window x of the left edge of visible character i (i = visible count: the end).
    int32_t GetPosition(int32_t i) const;

private:
    int32_t Length() const { return m_model.GetLength(); }
    [[nodiscard]] bool Stepping() const { return m_numeric && m_step != 0.0; }
    bool Accepts(uint8_t c) const;

    [[nodiscard]] bool Layout();
    void Render();
    void FillBackground();
    void DrawGlyphs();
    void DrawCaret();
    int32_t CharIndexAtX(int32_t x) const;
    void ApplyTextChange(bool notify);
    // After a caret move from `old`: Shift extends the selection, else it goes.
    void UpdateSelection(int32_t old, uint8_t flags);
    void RenderAndRedraw();
    void CopySelection();
    void CutSelection();
    void Paste();
    void DeleteSelection();
    void Undo();
    void EraseBeside(bool before, bool word);
    void RepaintSprite();

    ControlRect m_skinRect;
    Sprite m_sprite;
    uint8_t m_visualState = 255;
    uint32_t m_colors[kColourCount];
    EditText m_model;
    uint8_t m_editable = 1;
    uint8_t m_numeric = 0;
    uint8_t m_allowNegative = 1;
    uint8_t m_allowDecimals = 0;
    double m_step = 0.0;
    uint8_t m_firstClickPending = 0;
    uint8_t m_dragging = 0;
    uint16_t m_blinkInterval = 0;
    uint8_t m_caretShown = 0;
    uint8_t m_caretWidth = 1;
    int32_t m_firstVisible = 0;
    int32_t m_visibleCount = 0;
    int16_t m_marginLeft = 1;
    int16_t m_marginTop = 1;
    int16_t m_marginRight = 1;
    int16_t m_marginBottom = 1;
    int16_t m_textOffset = 0;
    ControlRect m_textRect;
    BitmapFont* m_font = nullptr;
    // Glyph positions of the visible text and its end; room for this many
    // is made at creation.
    static constexpr size_t kReservedPositions = 64;
    std::vector<int32_t> m_positions;
    HoverTracker m_hover;
    TimerSwitch m_blink;
};
