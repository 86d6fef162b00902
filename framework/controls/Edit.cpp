/*
 * Runs a single-line text field: input handlers change the text, caret or selection in m_model,
 * Render turns that into pixels in m_sprite, and RepaintRect copies them to the window. Layout
 * fills m_positions and m_visibleCount, which the background, glyph and caret drawing and the
 * mouse hit lookup read, so it must run again after a text or scroll change. Typing, pasting,
 * erasing and SetText end in ApplyTextChange, which repairs caret and scroll, draws and notifies.
 * Create must succeed and SetFont must supply a font before Render draws. Focus switches the
 * control between hover tracking and editing with a blinking caret.
 */
#include "framework/controls/Edit.h"

#include <algorithm>
#include <cstdlib>

#include "framework/base/ErrorCode.h"
#include "framework/base/NumberText.h"
#include "framework/base/TryGrow.h"
#include "framework/controls/ControlPaint.h"
#include "framework/controls/SkinKeys.h"
#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinWindow.h"

namespace {

// Indexed by Edit::Colour, so the order must match that enum. The bytes run alpha, blue, green,
// red from the top: 0x82EB200B is alpha 0x82, blue 0xEB, green 0x20, red 0x0B.
constexpr uint32_t kDefaultColors[Edit::kColourCount] = {
    0x80D9D9D9,  // background normal
    0xFFEBC8DF,  // background highlighted
    0xFFFFFFFF,  // background focused
    0x82EB200B,  // selection background
    0x50AFAFAF,  // background disabled
    0xFF4D4D4D,  // text normal
    0xFF1E1E1E,  // text highlighted
    0xFF000000,  // text focused
    0xFFFFFFFF,  // text selected
    0x50000000,  // text disabled
};

// A colour given to SetColors with alpha 0 and red 1 leaves its colour as it is.
constexpr uint32_t kKeepColourMask = 0xFF0000FF;
// Green and blue are masked out of the test, so 0x00123401 also means "keep", while 0x00000000 is
// stored as a real, fully transparent colour.
constexpr uint32_t kKeepColour = 0x00000001;

// The characters that Ctrl with a letter types.
enum ControlChar : uint8_t {
    kCtrlA = 1,
    kCtrlC = 3,
    kCtrlV = 22,
    kCtrlX = 24,
    kCtrlZ = 26,
};

// Channel 0 is the low byte (red) and channel 3 the high byte (alpha), the same numbering as the
// sprite planes.
uint8_t Channel(uint32_t colour, int channel)
{
    return uint8_t(colour >> (8 * channel));
}

SkinApp* App()
{
    return SkinApp::GetGlobal();
}

}  // namespace

// The blink time comes from the application object when there is one, else straight from Windows.
Edit::Edit() : m_blink(kTimerRepeatDelay)
{
    m_type = kControlEdit;
    std::copy(std::begin(kDefaultColors), std::end(kDefaultColors), m_colors);
    SkinApp* app = App();
    SetBlinkTime(app ? app->GetCaretBlinkTime() : GetCaretBlinkTime());
}

Edit::~Edit()
{
    // The blink timer is started only on gaining focus and stopped on losing it, so it can be
    // running here only while the control still has the focus.
    if (m_created && m_focused)
        m_blink.Stop(*this);
}

void Edit::SetBlinkTime(uint32_t systemMilliseconds)
{
    // The value is dropped to 0 instead of being truncated: 530 stays 530, but 0xFFFFFFFF would
    // otherwise become a 65535 ms period.
    m_blinkInterval = systemMilliseconds > 0xFFFF ? 0 : uint16_t(systemMilliseconds);
}

// Each step that can fail comes before AddSprite, so a failed Create registers no sprite with the
// owner. The error code is set before each return of false that follows the base class call.
bool Edit::Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin)
{
    ClearError();
    if (!SkinControl::Create(owner, id, name, skin))
        return false;
    const String base = SkinKeys::Folder(*this);
    ControlRect r;
    if (!SkinKeys::ReadRect(*this, base, r)) {
        SetError(SkinFailure());
        return false;
    }
    m_skinRect = r;
    // Room for the glyph positions of short texts: laying them out later
    // needs no memory.
    if (!TryReserve(m_positions, kReservedPositions)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (!m_sprite.CreateRect(r.left, r.top, r.right, r.bottom, kRgba)) {
        // A sprite that fails without an error code of its own is reported as a bad skin, so the
        // caller never sees a failure with error 0.
        SetError(m_sprite.GetError() ? m_sprite.GetError() : uint16_t(kErrorBadSkin));
        return false;
    }
    owner->AddSprite(&m_sprite);
    // Text is laid out and clipped inside this inner rectangle. Like m_skinRect it is in window
    // coordinates; the drawing code subtracts the m_skinRect origin to reach sprite pixels.
    m_textRect =
        ControlRect{r.left + m_marginLeft, r.top + m_marginTop, r.right - m_marginRight, r.bottom - m_marginBottom};
    // Must be set before ShowState, which returns at once for a control that is not created.
    m_created = 1;
    ShowState(kStateNormal);
    return true;
}

int32_t Edit::GetPosition(int32_t i) const
{
    // An index outside the last layout, or a layout that failed, answers the left edge of the
    // text.
    if (i < 0 || size_t(i) >= m_positions.size())
        return m_textRect.left;
    return m_positions[size_t(i)];
}

// Judges one byte by itself, without regard to its place in the text. Outside numeric mode
// everything passes, and OnChar adds its own check against the font's range.
bool Edit::Accepts(uint8_t c) const
{
    if (!m_numeric)
        return true;
    return (c >= '0' && c <= '9') || (c == '.' && m_allowDecimals) || (c == '-' && m_allowNegative);
}

// --- drawing ---

bool Edit::Layout()
{
    // On success m_positions holds m_visibleCount + 1 entries: the left edge of each visible
    // character and then the end of the last one. On failure it is empty and the count is 0, which
    // the readers test for.
    m_positions.clear();
    m_visibleCount = 0;
    const int32_t length = Length();
    // Empty text still gets one position, so that the caret has a place to stand.
    if (m_firstVisible >= length)
        return TryPushBack(m_positions, m_textRect.left);
    int32_t x = m_textRect.left;
    int32_t i = 0;
    while (x < m_textRect.right && m_firstVisible + i < length) {
        const uint8_t c = uint8_t(m_model.CharAt(m_firstVisible + i));
        int16_t bearing = 0;
        int16_t spacing = 0;
        int16_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
        if (c < m_font->GetFirstChar() || c > m_font->GetLastChar() ||
            !m_font->GetGlyph(c, bearing, spacing, top, width, height)) {
            // A character the font lacks takes no width but still gets an entry, which keeps index
            // i in m_positions equal to character m_firstVisible + i.
            bearing = spacing = 0;
            width = 0;
        }
        x += bearing;
        // Only characters that fit whole are counted; one that would cross the right edge ends the
        // layout.
        if (x + width + spacing > m_textRect.right)
            break;
        if (!TryPushBack(m_positions, x)) {
            m_positions.clear();
            return false;
        }
        x += width + spacing;
        ++i;
    }
    // The end position lets the caret stand after the last visible character and lets a selection
    // band finish there.
    if (!TryPushBack(m_positions, x)) {
        m_positions.clear();
        return false;
    }
    m_visibleCount = i;
    return true;
}

// A text that memory runs out for keeps the picture it had.
void Edit::Render()
{
    if (!m_created || !m_font)
        return;
    bool laidOut = true;
    // Only the focused field scrolls; in the other states the text is shown from its first
    // character.
    if (m_visualState == kStateFocused) {
        const int32_t caret = m_model.GetCaret();
        if (caret < m_firstVisible)
            m_firstVisible = caret;
        laidOut = Layout();
        // Scrolls one character at a time until the caret fits, because glyph widths vary and the
        // visible count is known only after a new layout. It ends at the latest when
        // m_firstVisible reaches the caret.
        while (laidOut && caret > m_firstVisible + m_visibleCount) {
            ++m_firstVisible;
            laidOut = Layout();
        }
    } else {
        m_firstVisible = 0;
        laidOut = Layout();
    }
    // Returning before the background is filled leaves the old pixels whole instead of an empty
    // field.
    if (!laidOut) {
        SetError(kErrorOutOfMemory);
        return;
    }
    FillBackground();
    DrawGlyphs();
    // The fill has wiped out the old caret, so the flag must be cleared before DrawCaret toggles
    // it; otherwise it would say "hidden" for a caret just drawn.
    m_caretShown = 0;
    DrawCaret();
}

void Edit::FillBackground()
{
    switch (m_visualState) {
    case kStateHighlighted: m_sprite.Fill(m_colors[kBackHighlighted], kAllPlanes); return;
    case kStateDisabled: m_sprite.Fill(m_colors[kBackDisabled], kAllPlanes); return;
    case kStateFocused: break;
    default: m_sprite.Fill(m_colors[kBackNormal], kAllPlanes); return;
    }
    m_sprite.Fill(m_colors[kBackFocused], kAllPlanes);
    // The band goes over the background and under the glyphs, and only in the focused state.
    if (!m_model.HasSelection())
        return;
    const int32_t last = m_firstVisible + m_visibleCount;
    // A selection edge before the visible text starts the band at the left;
    // one past it ends the band at the right.
    const auto edge = [&](int32_t index) {
        if (index < m_firstVisible)
            return m_textRect.left;
        if (index > last)
            return m_textRect.right;
        // The index is at most m_visibleCount here, which is the end entry of m_positions. With
        // m_firstVisible 4, ten visible characters and a selection of 2 to 8, the band runs from
        // the left edge of the text to m_positions[4].
        return m_positions[size_t(index - m_firstVisible)];
    };
    const int32_t x0 = std::max(edge(m_model.GetSelectionStart()), m_textRect.left);
    const int32_t x1 = std::min(edge(m_model.GetSelectionEnd()), m_textRect.right);
    if (x0 >= x1)
        return;
    // Fill takes sprite coordinates, hence the subtraction of the skin origin from each edge.
    m_sprite.Fill(m_colors[kSelectionBack], kAllPlanes, x0 - m_skinRect.left, m_textRect.top - m_skinRect.top,
                  x1 - m_skinRect.left, m_textRect.bottom - m_skinRect.top);
}

// Blends each glyph's coverage mask into the sprite at the places Layout chose, clipped to the
// text rectangle.
void Edit::DrawGlyphs()
{
    int16_t ascent = 0;
    int16_t descent = 0;
    m_font->GetMetrics(ascent, descent);
    const int32_t baseline = m_textRect.top + ascent + m_textOffset;
    const int32_t width = m_sprite.GetWidth();
    uint8_t* planes[4] = {m_sprite.GetPlane(0), m_sprite.GetPlane(1), m_sprite.GetPlane(2), m_sprite.GetPlane(3)};
    for (int32_t i = 0; i < m_visibleCount; ++i) {
        const uint8_t c = uint8_t(m_model.CharAt(m_firstVisible + i));
        int16_t bearing = 0;
        int16_t spacing = 0;
        int16_t topOffset = 0;
        int32_t w = 0;
        int32_t h = 0;
        // Skipping is enough, since Layout gave this character an entry of its own and later
        // characters keep their places.
        if (c < m_font->GetFirstChar() || c > m_font->GetLastChar())
            continue;
        const uint8_t* coverage = m_font->GetGlyph(c, bearing, spacing, topOffset, w, h);
        if (!coverage || w == 0 || h == 0)
            continue;
        uint32_t colour = m_colors[kTextNormal];
        switch (m_visualState) {
        case kStateHighlighted: colour = m_colors[kTextHighlighted]; break;
        case kStateDisabled: colour = m_colors[kTextDisabled]; break;
        case kStateFocused:
            colour = m_colors[m_model.IsSelected(m_firstVisible + i) ? kTextSelected : kTextFocused];
            break;
        default: break;
        }
        const int32_t left = m_positions[size_t(i)];
        const int32_t top = baseline + topOffset;
        // Clipping narrows the loops only. The coverage index is still counted from the unclipped
        // left and top, so a cut glyph shows its proper part.
        const int32_t x0 = std::max(left, m_textRect.left);
        const int32_t y0 = std::max(top, m_textRect.top);
        const int32_t x1 = std::min(left + w, m_textRect.right);
        const int32_t y1 = std::min(top + h, m_textRect.bottom);
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                const uint32_t cov = coverage[size_t(y - top) * size_t(w) + size_t(x - left)];
                if (cov == 0)
                    continue;
                // The colour's alpha scales the coverage: alpha 255 with coverage 128 gives 127,
                // and alpha 0x50 with coverage 255 gives 79.
                const uint32_t a = (uint32_t(Channel(colour, 3)) * cov) >> 8;
                const size_t at = size_t(y - m_skinRect.top) * size_t(width) + size_t(x - m_skinRect.left);
                for (int p = 0; p < 3; ++p)
                    planes[p][at] = uint8_t((Channel(colour, p) * a + planes[p][at] * (255 - a)) >> 8);
                // Opacity builds up and never falls below what the background had: a plane value
                // of 128 under a = 128 becomes 255 - (127 * 127 >> 8) = 192.
                planes[3][at] = uint8_t(255 - (((255 - planes[3][at]) * (255 - a)) >> 8));
            }
        }
    }
}

// Inverts the colour planes under the caret and leaves alpha alone. Inverting twice restores the
// pixels, so the blink timer calls this to show and hide the caret without a new render;
// m_caretShown tracks which of the two is on the sprite.
void Edit::DrawCaret()
{
    if (!m_focused || m_visualState != kStateFocused || m_model.HasSelection())
        return;
    // Positions come from the last layout; without one there is nothing to mark.
    const int32_t caret = m_model.GetCaret();
    if (caret < m_firstVisible || caret > m_firstVisible + m_visibleCount ||
        size_t(caret - m_firstVisible) >= m_positions.size())
        return;
    // The caret stands just before the character edge: with width 1 and a position of 20 it covers
    // column 19, but never starts left of the text rectangle.
    const int32_t x0 = std::max(m_positions[size_t(caret - m_firstVisible)] - (m_caretWidth >> 1) - 1, m_textRect.left);
    const int32_t x1 = x0 + m_caretWidth;
    const int32_t left = std::max(x0 - m_skinRect.left, 0);
    const int32_t right = std::min(x1 - m_skinRect.left, int32_t(m_sprite.GetWidth()));
    const int32_t top = std::max(m_textRect.top - m_skinRect.top, 0);
    const int32_t bottom = std::min(m_textRect.bottom - m_skinRect.top, int32_t(m_sprite.GetHeight()));
    const size_t width = m_sprite.GetWidth();
    for (int p = 0; p < 3; ++p) {
        uint8_t* plane = m_sprite.GetPlane(p);
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                plane[size_t(y) * width + size_t(x)] = uint8_t(255 - plane[size_t(y) * width + size_t(x)]);
    }
    m_caretShown = m_caretShown ? 0 : 1;
}

void Edit::RepaintSprite()
{
    if (m_created)
        RepaintRect(m_owner, m_skinRect);
}

void Edit::Redraw()
{
    RepaintSprite();
}

// Renders only on a real change of state, so repeated mouse moves cost nothing. A change of text
// within the same state must go through RenderAndRedraw instead.
void Edit::ShowState(uint8_t state)
{
    if (!m_created || state == m_visualState)
        return;
    m_visualState = state;
    Render();
    RepaintSprite();
}

// --- text changes ---

int32_t Edit::CharIndexAtX(int32_t x) const
{
    int32_t best = 0;
    int32_t bestDistance = INT32_MAX;
    for (int32_t i = 0; i <= m_visibleCount && size_t(i) < m_positions.size(); ++i) {
        const int32_t d = std::abs(m_positions[size_t(i)] - x);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return m_firstVisible + best;
}

void Edit::RenderAndRedraw()
{
    Render();
    Redraw();
}

void Edit::ApplyTextChange(bool notify)
{
    // The text may have become shorter, so the caret is brought back into range before the scroll
    // position is compared with it.
    m_model.ClampCaret();
    // With the caret at the left edge, one more character is scrolled in, so that repeated
    // Backspace shows what it is about to erase.
    if (m_model.GetCaret() == m_firstVisible && m_firstVisible > 0)
        --m_firstVisible;
    // Keeps at least the last character in view when the text shrinks below the scroll position;
    // empty text gives 0.
    if (m_firstVisible >= Length())
        m_firstVisible = std::max(Length() - 1, 0);
    RenderAndRedraw();
    // Comes last, so the owner hears of the change when model and picture already agree.
    if (notify)
        Notify(kNotifyTextChanged, m_model.GetTextPointer());
}

void Edit::UpdateSelection(int32_t old, uint8_t flags)
{
    m_model.FollowCaret(old, (flags & kModShift) != 0);
    RenderAndRedraw();
}

void Edit::CopySelection()
{
    if (!m_model.HasSelection() || !App())
        return;
    // Nothing is lost when the clipboard refuses the text.
    (void)App()->SetClipboardText(m_model.GetSelectedText());
}

void Edit::CutSelection()
{
    // Copying comes before the m_editable test, so Cut in a read-only field still copies the text.
    CopySelection();
    if (!m_editable || !m_model.HasSelection())
        return;
    m_model.EraseSelection();
    m_model.ClearSelection();
    ApplyTextChange(true);
}

void Edit::Paste()
{
    SkinApp* app = App();
    if (!app || !app->HasClipboardText())
        return;
    if (!m_editable) {
        app->Beep();
        return;
    }
    String clip;
    if (!app->GetClipboardText(clip))
        return;
    // Characters the input mode refuses are dropped one by one and the rest is kept: "1,234"
    // pasted into a numeric field becomes "1234".
    String accepted;
    for (uint32_t i = 0; i < clip.GetLength(); ++i)
        if (Accepts(uint8_t(clip.CharAt(i))))
            accepted.AppendChar(clip.CharAt(i));
    m_model.InsertReplacingSelection(accepted);
    ApplyTextChange(true);
}

void Edit::DeleteSelection()
{
    if (!m_editable || !m_model.IsSelectionMarked())
        return;
    m_model.DeleteSelection();
    ApplyTextChange(true);
}

// Backspace (before the caret) and Delete (after it): the selection when one
// is marked, else a character or, with Ctrl, up to the word boundary.
void Edit::EraseBeside(bool before, bool word)
{
    if (!m_editable)
        return;
    if (m_model.IsSelectionMarked()) {
        DeleteSelection();
        return;
    }
    if (before) {
        // The move returns the old caret, so the range to erase lies between the new caret and the
        // old one. At the start of the text both are equal and the count is 0.
        const int32_t old = word ? m_model.PreviousWord() : m_model.CaretLeft();
        m_model.Erase(m_model.GetCaret(), old - m_model.GetCaret());
    } else {
        const int32_t old = word ? m_model.NextWord() : m_model.CaretRight();
        m_model.Erase(old, m_model.GetCaret() - old);
        // The caret was moved only to measure the range, so it goes back. Ctrl+Delete at 5 in
        // "hello world" moves to 11, erases 6 characters and returns to 5.
        m_model.SetCaret(old);
    }
    ApplyTextChange(true);
}

void Edit::Undo()
{
    if (!m_editable)
        return;
    m_model.Undo();
    ApplyTextChange(true);
}

// --- operations for the owner ---

void Edit::SetFont(BitmapFont* font)
{
    // The pointer is kept and read on each render, so the font must outlive its use here. Null
    // stops rendering and leaves the last picture.
    m_font = font;
    Render();
}

void Edit::SetColors(uint32_t backNormal, uint32_t backHighlighted, uint32_t backFocused, uint32_t selectionBack,
                     uint32_t backDisabled, uint32_t textNormal, uint32_t textHighlighted, uint32_t textFocused,
                     uint32_t textSelected, uint32_t textDisabled)
{
    const uint32_t given[kColourCount] = {backNormal, backHighlighted, backFocused, selectionBack, backDisabled,
                                          textNormal, textHighlighted, textFocused, textSelected,  textDisabled};
    for (int i = 0; i < kColourCount; ++i)
        if ((given[i] & kKeepColourMask) != kKeepColour)
            m_colors[i] = given[i];
    Redraw();
}

void Edit::SetInputMode(bool numeric, bool allowNegative, bool allowDecimals, bool readOnly, int16_t textOffset)
{
    m_numeric = numeric ? 1 : 0;
    m_allowNegative = allowNegative ? 1 : 0;
    m_allowDecimals = allowDecimals ? 1 : 0;
    m_editable = readOnly ? 0 : 1;
    m_textOffset = textOffset;
    // Overwrites the step each time, so a custom SetStep has to follow this call.
    m_step = numeric ? (allowDecimals ? 0.1 : 1.0) : 0.0;
}

void Edit::SetText(const char* text, bool notify)
{
    // Taken before the assignment so that Undo can bring the replaced text back; a run of changes
    // already in progress keeps its older copy.
    m_model.TakeUndoSnapshot();
    m_model.Assign(text ? text : "");
    m_model.ClearSelection();
    m_model.CaretToStart();
    ApplyTextChange(notify);
}

void Edit::SelectAll()
{
    m_model.SelectAll();
    RenderAndRedraw();
}

// Parses the text, adds n steps and writes it back through SetText, which notifies and puts the
// caret at the start even when the limits leave the value unchanged.
void Edit::StepValue(int32_t n)
{
    if (!Stepping())
        return;
    if (m_allowDecimals) {
        double v = NumberText::ParseDouble(m_model.GetText().CStr()) + double(n) * m_step;
        if (!m_allowNegative && v < 0)
            v = 0;
        // The size of the step picks the decimals shown: a step of 2 gives none, 0.1 gives one and
        // 0.05 gives two.
        const double k = std::abs(m_step) * 100.0;
        const int decimals = k >= 100.0 ? 0 : (k >= 10.0 ? 1 : 2);
        SetText(NumberText::FormatFixed(v, decimals).CStr(), true);
        return;
    }
    // The sum is made in 64 bits so the clamp can see an overflow: 2147483640 plus 10 ends at
    // 2147483647. The step loses its fraction here.
    int64_t v = int64_t(NumberText::ParseInt(m_model.GetText().CStr())) + int64_t(n) * int64_t(m_step);
    if (!m_allowNegative && v < 0)
        v = 0;
    v = std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
    SetText(NumberText::FormatInt(v).CStr(), true);
}

// --- input ---

bool Edit::OnKeyDown(uint8_t key, uint8_t flags)
{
    const bool shift = (flags & kModShift) != 0;
    const bool ctrl = (flags & kModCtrl) != 0;
    switch (key) {
    case kKeyUp:
        // Up and Down change the value in a stepping field; in others they move the caret like
        // Left and Right.
        if (Stepping()) {
            StepValue(shift ? 10 : 1);
            break;
        }
        UpdateSelection(ctrl ? m_model.PreviousWord() : m_model.CaretLeft(), flags);
        break;
    case kKeyDown:
        if (Stepping()) {
            StepValue(shift ? -10 : -1);
            break;
        }
        UpdateSelection(ctrl ? m_model.NextWord() : m_model.CaretRight(), flags);
        break;
    case kKeyPageUp: StepValue(10); break;
    case kKeyPageDown: StepValue(-10); break;
    case kKeyLeft: UpdateSelection(ctrl ? m_model.PreviousWord() : m_model.CaretLeft(), flags); break;
    case kKeyRight: UpdateSelection(ctrl ? m_model.NextWord() : m_model.CaretRight(), flags); break;
    case kKeyHome: UpdateSelection(m_model.CaretToStart(), flags); break;
    case kKeyEnd: UpdateSelection(m_model.CaretToEnd(), flags); break;
    case kKeyBackspace: EraseBeside(true, ctrl); break;
    case kKeyDelete: EraseBeside(false, ctrl); break;
    case kKeyEnter: SetFocus(false); break;
    case kKeyEscape:
        // The text is restored before the focus goes, so that the focus-lost notification and the
        // render in SetFocus both meet the restored text.
        m_model.RestoreFocusText();
        SetFocus(false);
        break;
    default: break;
    }
    return true;
}

bool Edit::OnKeyUp(uint8_t /*key*/, uint8_t /*flags*/)
{
    return true;
}

bool Edit::OnChar(uint8_t character, uint8_t flags)
{
    // Ctrl with a letter arrives as a control character, which is handled here and never inserted,
    // whatever the font's range.
    if (flags & kModCtrl) {
        switch (character) {
        case kCtrlA: SelectAll(); break;
        case kCtrlC: CopySelection(); break;
        case kCtrlV: Paste(); break;
        case kCtrlX: CutSelection(); break;
        case kCtrlZ: Undo(); break;
        default: break;
        }
        return true;
    }
    if (!m_editable || !m_font || character < m_font->GetFirstChar() || character > m_font->GetLastChar() ||
        !Accepts(character))
        return true;
    if (m_model.IsSelectionMarked())
        m_model.DeleteSelection();
    m_model.InsertAtCaret(char(character));
    ApplyTextChange(true);
    return true;
}

bool Edit::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (!m_focused) {
        ShowState(m_hover.Follow(*this, x, y) ? kStateHighlighted : kStateNormal);
        return true;
    }
    if (!m_dragging)
        return true;
    if (!HitTest(x, y)) {
        // Dragging past an edge scrolls one character per mouse move. The render renews
        // m_positions, which CharIndexAtX needs below.
        if (x < m_skinRect.left && m_firstVisible > 0) {
            --m_firstVisible;
            Render();
        } else if (x >= m_skinRect.right && m_firstVisible + m_visibleCount < Length()) {
            ++m_firstVisible;
            Render();
        }
    }
    m_model.SetCaret(CharIndexAtX(x));
    m_model.SelectFromAnchor();
    RenderAndRedraw();
    return true;
}

bool Edit::OnLButtonDown(int16_t x, int16_t /*y*/, uint8_t flags)
{
    const int32_t position = CharIndexAtX(x);
    // The flag stays up until the button is released. Setting the anchor here lets a drag from
    // this click start a new selection in OnMouseMove.
    if (m_firstClickPending) {
        // The first click after gaining the focus keeps the select-all of focus time.
        m_model.SetCaret(position);
        m_model.SetAnchor(position);
    } else if (flags & kModShift) {
        m_model.SetCaret(position);
        m_model.SelectFromAnchor();
    } else {
        m_model.ClearSelection();
        m_model.SetCaret(position);
        m_model.SetAnchor(position);
    }
    RenderAndRedraw();
    m_dragging = 1;
    return true;
}

bool Edit::OnLButtonUp(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    m_firstClickPending = 0;
    m_dragging = 0;
    return true;
}

bool Edit::OnDoubleClick(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    // Works from the caret, which the preceding button press placed at the click.
    m_model.SelectWordAt(m_model.GetCaret());
    RenderAndRedraw();
    return false;
}

bool Edit::OnTripleClick(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    m_model.SelectAll();
    RenderAndRedraw();
    return true;
}

bool Edit::OnMouseWheel(int16_t /*x*/, int16_t /*y*/, uint8_t flags, int16_t notches)
{
    if (!m_focused || !Stepping())
        return false;
    // Two notches with Shift make 20 steps; the sign of the notches gives the direction.
    StepValue(int32_t(notches) * ((flags & kModShift) ? 10 : 1));
    return true;
}

bool Edit::HitTestShape(int16_t x, int16_t y)
{
    // Right and bottom are outside: a field from 100 to 200 is hit at 199 but not at 200.
    return m_created && x >= m_skinRect.left && x < m_skinRect.right && y >= m_skinRect.top && y < m_skinRect.bottom;
}

bool Edit::OnTimer(uint16_t timer)
{
    if (timer == kTimerHoverCheck) {
        if (!m_hover.Tick(*this))
            ShowState(kStateNormal);
    } else if (timer == kTimerRepeatDelay) {
        // Toggles the caret pixels only; while a selection is shown this changes nothing.
        DrawCaret();
        Redraw();
    }
    return true;
}

void Edit::SetFocus(bool gain)
{
    if (gain && !m_focused) {
        NotifyFocusGained();
        // Must precede ShowState, whose render draws the caret only when m_focused is set. Hover
        // tracking stops because the focused look does not depend on the mouse.
        m_focused = 1;
        m_hover.Stop(*this);
        m_model.BeginFocus();
        m_firstVisible = 0;
        m_firstClickPending = 1;
        ShowState(kStateFocused);
        // A caret that never blinks is drawn once and stays.
        if (m_blinkInterval)
            m_blink.Start(*this, m_blinkInterval);
        return;
    }
    if (!gain && m_focused) {
        NotifyFocusLost();
        m_focused = 0;
        m_blink.Stop(*this);
        m_firstVisible = 0;
        int16_t x = 0;
        int16_t y = 0;
        // A pointer still over the field leaves it highlighted, and tracking starts so that its
        // departure is noticed.
        if (HoverTracker::CursorPosition(*this, x, y) && HitTest(x, y)) {
            ShowState(kStateHighlighted);
            m_hover.Start(*this);
        } else {
            ShowState(kStateNormal);
        }
    }
}

void Edit::Enable(bool enable)
{
    SkinControl::Enable(enable);
    if (!m_hover.FollowEnabled(*this, enable))
        ShowState(kStateDisabled);
}
