// The native EDIT control, single-line: text, caret and selection, typing,
// the clipboard keys, EN_CHANGE to the parent, and painting in the colours
// the parent answers to WM_CTLCOLOREDIT or WM_CTLCOLORSTATIC.
#include <algorithm>
#include <cstring>

#include "platform/UiDesktop.h"
#include "platform/win32.h"

namespace qxui {
namespace {

// Pixels kept free at the left and right. Painting, hit testing and scrolling all use it, so that
// a click lands on the character drawn there.
const int kMargin = 1;

// What one edit control knows beyond its Window, which holds it in builtin. Positions are byte
// offsets between characters, from 0 to text.size(). Input moves anchor and caret,
// KeepCaretVisible then adjusts scroll, and Paint draws from these three.
struct EditState {
    std::string text;
    size_t anchor = 0;  // selection start (where it was begun)
    size_t caret = 0;  // selection end, where the caret is
    size_t scroll = 0;  // first character shown
    // Applied when text is typed, pasted, replaced or set; text given at creation is not cut to
    // it.
    size_t limit = 30000;
    bool focused = false;
    bool modified = false;
    bool dragging = false;
};

// The pointer belongs to the window. After a call that may run other handlers and destroy the
// window, fetch it again and test for null.
EditState* StateOf(HWND hwnd)
{
    Window* w = FindWindowPtr(hwnd);
    return w != nullptr ? static_cast<EditState*>(w->builtin.get()) : nullptr;
}

// The anchor lies after the caret when a selection was made backwards, so code that needs an
// ordered range goes through this and SelEnd.
size_t SelStart(const EditState& s)
{
    return std::min(s.anchor, s.caret);
}

size_t SelEnd(const EditState& s)
{
    return std::max(s.anchor, s.caret);
}

// Tells the parent through WM_COMMAND, with the control's id in the low word and the code in the
// high word. The parent's handler runs before this returns and may change or destroy the control.
// A window without a parent tells nobody.
void Notify(HWND hwnd, WORD code)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr || !w->IsChild()) {
        return;
    }
    Send(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code), reinterpret_cast<LPARAM>(hwnd));
}

// Width of text in the edit's font.
int TextWidth(HWND hwnd, const std::string& text, size_t from, size_t to)
{
    // An empty or reversed range has no width. This also keeps to - from, which is unsigned, from
    // wrapping.
    if (to <= from) {
        return 0;
    }
    HDC dc = GetDC(hwnd);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data() + from, static_cast<int>(to - from), &size);
    ReleaseDC(hwnd, dc);
    return size.cx;
}

int ClientWidth(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    return rc.right - rc.left;
}

// Scrolls as little as needed: back to the caret if it lies to the left, otherwise forward one
// character at a time until the caret fits.
void KeepCaretVisible(HWND hwnd, EditState& s)
{
    if (s.scroll > s.caret) {
        s.scroll = s.caret;
    }
    // One more pixel is kept for the caret itself. A client 52 wide has room for 49; with
    // characters 8 wide and the caret at 10, scroll goes from 0 to 4, where six characters take
    // 48.
    int room = ClientWidth(hwnd) - 2 * kMargin - 1;
    while (s.scroll < s.caret && TextWidth(hwnd, s.text, s.scroll, s.caret) > room) {
        ++s.scroll;
    }
    s.scroll = std::min(s.scroll, s.text.size());
}

void Redraw(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Run after an edit by the user or EM_REPLACESEL. The state is brought up to date before the
// parent hears of it, and s is not touched after the first notice, since the handler may read,
// reset or destroy the control.
void Changed(HWND hwnd, EditState& s)
{
    s.modified = true;
    KeepCaretVisible(hwnd, s);
    Redraw(hwnd);
    Notify(hwnd, EN_UPDATE);
    Notify(hwnd, EN_CHANGE);
}

bool IsReadOnly(HWND hwnd)
{
    return (GetWindowLongPtrA(hwnd, GWL_STYLE) & ES_READONLY) != 0;
}

// Puts text in place of the selection; false when nothing could go in.
bool ReplaceSelection(HWND hwnd, EditState& s, std::string insert)
{
    // Read-only is not tested in this function; callers acting for the user test it first.
    DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    // A single-line edit holds no line breaks, so pasted lines run together.
    insert.erase(std::remove_if(insert.begin(), insert.end(), [](char c) { return c == '\r' || c == '\n'; }),
                 insert.end());
    if (style & ES_UPPERCASE) {
        std::transform(insert.begin(), insert.end(), insert.begin(),
                       [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
    } else if (style & ES_LOWERCASE) {
        std::transform(insert.begin(), insert.end(), insert.begin(),
                       [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
    }
    size_t start = SelStart(s);
    size_t end = SelEnd(s);
    // The selected text makes way first: with a limit of 10, 8 characters and 3 of them selected,
    // 5 stay and 5 may come in. The comparison guards against wrapping when the text is already
    // longer than the limit.
    size_t room = s.limit > s.text.size() - (end - start) ? s.limit - (s.text.size() - (end - start)) : 0;
    bool truncated = insert.size() > room;
    insert.resize(std::min(insert.size(), room));
    std::string next = s.text.substr(0, start) + insert + s.text.substr(end);
    // The test is made on the finished text before anything is stored, so a refusal leaves text
    // and selection as they were.
    if ((style & ES_AUTOHSCROLL) == 0 && TextWidth(hwnd, next, 0, next.size()) > ClientWidth(hwnd) - 2 * kMargin) {
        MessageBeep(0);
        return false;  // without horizontal scrolling the text must fit
    }
    if (truncated) {
        Notify(hwnd, EN_MAXTEXT);
    }
    // With no selection and nothing to insert there is no change to report. An empty insert over a
    // selection goes on, because that is how deleting works.
    if (insert.empty() && start == end) {
        return false;
    }
    s.text = std::move(next);
    s.anchor = s.caret = start + insert.size();
    return true;
}

// Finds the gap between characters nearest to x. With characters 8 wide and scroll 0, x = 12 gives
// offset 11, which is 3 past the first gap and 5 short of the second, so 1 is returned; x = 14
// gives 2. Left of the text it returns scroll, and past the end the text's length.
size_t CharAt(HWND hwnd, const EditState& s, int x)
{
    size_t best = s.scroll;
    int offset = x - kMargin;
    for (size_t i = s.scroll; i <= s.text.size(); ++i) {
        int width = TextWidth(hwnd, s.text, s.scroll, i);
        if (width > offset) {
            int previous = i > s.scroll ? TextWidth(hwnd, s.text, s.scroll, i - 1) : 0;
            return (offset - previous < width - offset) && i > s.scroll ? i - 1 : i;
        }
        best = i;
    }
    return best;
}

void Copy(HWND hwnd, const EditState& s)
{
    // Hidden text must not reach the clipboard, so a password field copies nothing. An empty
    // selection leaves the clipboard's content alone.
    if (SelStart(s) == SelEnd(s) || (GetWindowLongPtrA(hwnd, GWL_STYLE) & ES_PASSWORD) != 0) {
        return;
    }
    std::string text = s.text.substr(SelStart(s), SelEnd(s) - SelStart(s));
    if (!OpenClipboard(hwnd)) {
        return;
    }
    EmptyClipboard();
    // CF_TEXT ends with a NUL, hence the extra byte. Once SetClipboardData has taken the block the
    // system owns it, so it is not freed here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (block != nullptr) {
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
}

void Paste(HWND hwnd, EditState& s)
{
    if (IsReadOnly(hwnd) || !OpenClipboard(hwnd)) {
        return;
    }
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        const char* p = static_cast<const char*>(GlobalLock(data));
        if (p != nullptr) {
            // The block comes from another program and may lack its NUL, so reading stops at the
            // block's size.
            text.assign(p, strnlen(p, GlobalSize(data)));
        }
        GlobalUnlock(data);
    }
    // The clipboard is closed before the text goes in, because the parent's EN_CHANGE handler may
    // want to open it.
    CloseClipboard();
    if (ReplaceSelection(hwnd, s, text)) {
        Changed(hwnd, s);
    }
}

void DeleteSelection(HWND hwnd, EditState& s)
{
    if (!IsReadOnly(hwnd) && SelStart(s) != SelEnd(s) && ReplaceSelection(hwnd, s, std::string())) {
        Changed(hwnd, s);
    }
}

// Takes the character codes that keys produce, which include Ctrl+C as 3, Ctrl+V as 22, Ctrl+X as
// 24 and Backspace as 8.
void OnChar(HWND hwnd, EditState& s, unsigned char c)
{
    switch (c) {
    case 3: Copy(hwnd, s); return;
    case 22: Paste(hwnd, s); return;
    case 24:
        Copy(hwnd, s);
        DeleteSelection(hwnd, s);
        return;
    case 8:
        // Tested before the anchor moves, or a read-only field would end up with a character
        // selected.
        if (IsReadOnly(hwnd)) {
            return;
        }
        // Backspace without a selection first selects the character to the left: in "abc" with the
        // caret at 3 the anchor becomes 2, and deleting leaves "ab" with the caret at 2.
        if (SelStart(s) == SelEnd(s) && s.caret > 0) {
            s.anchor = s.caret - 1;
        }
        DeleteSelection(hwnd, s);
        return;
    default: break;
    }
    if (c < 32 || c == 127 || IsReadOnly(hwnd)) {
        return;  // other control codes, Enter and Tab do nothing in a single-line edit
    }
    if ((GetWindowLongPtrA(hwnd, GWL_STYLE) & ES_NUMBER) != 0 && (c < '0' || c > '9')) {
        MessageBeep(0);
        return;
    }
    if (ReplaceSelection(hwnd, s, std::string(1, static_cast<char>(c)))) {
        Changed(hwnd, s);
    }
}

// Callers may pass a position past the end, as the right arrow does on the last one; it is held to
// the text's length. With extend the anchor stays, so the selection grows or shrinks.
void MoveCaret(HWND hwnd, EditState& s, size_t to, bool extend)
{
    s.caret = std::min(to, s.text.size());
    if (!extend) {
        s.anchor = s.caret;
    }
    KeepCaretVisible(hwnd, s);
    Redraw(hwnd);
}

// Returns true when the key was used up; EditProc gives the others to DefWindowProcA.
bool OnKeyDown(HWND hwnd, EditState& s, WPARAM key)
{
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_LEFT:
        // Without Shift an arrow key first collapses a selection to the side it points to: from 2
        // to 5, left goes to 2 and right to 5.
        MoveCaret(hwnd, s, (!shift && SelStart(s) != SelEnd(s)) ? SelStart(s) : (s.caret > 0 ? s.caret - 1 : 0), shift);
        return true;
    case VK_RIGHT:
        MoveCaret(hwnd, s, (!shift && SelStart(s) != SelEnd(s)) ? SelEnd(s) : s.caret + 1, shift);
        return true;
    case VK_HOME: MoveCaret(hwnd, s, 0, shift); return true;
    case VK_END: MoveCaret(hwnd, s, s.text.size(), shift); return true;
    case VK_DELETE:
        if (shift) {
            Copy(hwnd, s);
        }
        if (SelStart(s) == SelEnd(s) && s.caret < s.text.size()) {
            s.anchor = s.caret + 1;
        }
        DeleteSelection(hwnd, s);
        return true;
    case VK_INSERT:
        if (ctrl) {
            Copy(hwnd, s);
        } else if (shift) {
            Paste(hwnd, s);
        }
        return true;
    default: return false;
    }
}

void Paint(HWND hwnd, EditState& s)
{
    Window* w = FindWindowPtr(hwnd);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // A disabled or read-only edit asks for the static colours, which DefWindowProcA answers with
    // the button face.
    bool grey = !w->Enabled() || IsReadOnly(hwnd);
    HBRUSH brush = nullptr;
    if (w->IsChild()) {
        brush = reinterpret_cast<HBRUSH>(Send(w->parent, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                              reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    }
    // Reached without a parent, or when the parent gave no brush. The default also sets the text
    // and background colours in dc.
    if (brush == nullptr) {
        brush = reinterpret_cast<HBRUSH>(DefWindowProcA(hwnd, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                                        reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    }
    RECT client{0, 0, w->Width(), w->Height()};
    FillRect(dc, &client, brush);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int y = std::max(0, (client.bottom - tm.tmHeight) / 2);
    std::string shown = s.text;
    // One star for each byte, so offsets into shown match those into the real text.
    if ((w->style & ES_PASSWORD) != 0) {
        shown.assign(shown.size(), '*');
    }
    SetBkMode(dc, TRANSPARENT);
    RECT inside{kMargin, 0, client.right - kMargin, client.bottom};
    // The part of the selection scrolled out on the left is not drawn: with scroll 3 and a
    // selection from 1 to 6 the highlight covers 3 to 6.
    size_t selStart = std::max(SelStart(s), s.scroll);
    size_t selEnd = SelEnd(s);
    bool showSelection = s.focused && selEnd > selStart;
    int x = kMargin;
    // Draws one stretch and moves x on by its width, so the calls have to go from left to right
    // without gaps.
    auto run = [&](size_t from, size_t to, bool selected) {
        if (to <= from) {
            return;
        }
        int width = TextWidth(hwnd, shown, from, to);
        // The colour is put back after each stretch, so the highlight does not spill into later
        // text or the caret, which uses the current text colour.
        COLORREF saved = GetTextColor(dc);
        if (selected) {
            RECT band{x, y, x + width, y + tm.tmHeight};
            IntersectRect(&band, &band, &inside);
            FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        ExtTextOutA(dc, x, y, ETO_CLIPPED, &inside, shown.data() + from, static_cast<UINT>(to - from), nullptr);
        SetTextColor(dc, saved);
        x += width;
    };
    if (showSelection) {
        run(s.scroll, selStart, false);
        run(selStart, selEnd, true);
        run(selEnd, shown.size(), false);
    } else {
        run(s.scroll, shown.size(), false);
    }
    if (s.focused && w->Enabled()) {
        int caretX = kMargin + TextWidth(hwnd, shown, s.scroll, s.caret);
        RECT caret{caretX, y, caretX + 1, y + tm.tmHeight};
        IntersectRect(&caret, &caret, &inside);
        HBRUSH pen = CreateSolidBrush(GetTextColor(dc));
        FillRect(dc, &caret, pen);
        DeleteObject(pen);
    }
    EndPaint(hwnd, &ps);
}

// The text lives in EditState and not in the window's title, so the text messages are answered
// here. Messages that arrive before WM_NCCREATE has made the state go to the default.
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr) {
        return 0;
    }
    if (message == WM_NCCREATE) {
        auto state = std::make_shared<EditState>();
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) {
            state->text = cs->lpszName;
        }
        w->builtin = state;
        return TRUE;
    }
    EditState* s = StateOf(hwnd);
    if (s == nullptr) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_SETTEXT:
        s->text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        if (s->text.size() > s->limit) {
            s->text.resize(s->limit);
        }
        s->anchor = s->caret = 0;
        s->scroll = 0;
        s->modified = false;
        Redraw(hwnd);
        Notify(hwnd, EN_UPDATE);
        Notify(hwnd, EN_CHANGE);
        return TRUE;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (buffer == nullptr || wParam == 0) {
            return 0;
        }
        size_t n = std::min(static_cast<size_t>(wParam) - 1, s->text.size());
        std::memcpy(buffer, s->text.data(), n);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s->text.size());
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) {
            Redraw(hwnd);
        }
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CHAR: OnChar(hwnd, *s, static_cast<unsigned char>(wParam)); return 0;
    case WM_KEYDOWN:
        if (OnKeyDown(hwnd, *s, wParam)) {
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        // Changing the focus runs handlers of other windows, among them the parent's for
        // EN_SETFOCUS, and one of them may have destroyed this control.
        if ((s = StateOf(hwnd)) == nullptr) {
            return 0;
        }
        MoveCaret(hwnd, *s, CharAt(hwnd, *s, GET_X_LPARAM(lParam)), (wParam & MK_SHIFT) != 0);
        s->dragging = true;
        // With the capture, a drag that leaves the control still sends its moves and the button's
        // release here.
        SetCapture(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        if (s->dragging) {
            MoveCaret(hwnd, *s, CharAt(hwnd, *s, GET_X_LPARAM(lParam)), true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->dragging) {
            s->dragging = false;
            if (GetCapture() == hwnd) {
                ReleaseCapture();
            }
        }
        return 0;
    // If another window takes the capture no WM_LBUTTONUP comes, so the drag has to end here.
    case WM_CAPTURECHANGED: s->dragging = false; return 0;
    case WM_SETFOCUS:
        s->focused = true;
        Redraw(hwnd);
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // The selection is kept; Paint merely hides it until the focus returns.
        s->focused = false;
        Redraw(hwnd);
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE: Redraw(hwnd); return 0;
    // Claims the background is done, because Paint fills the whole client area itself; erasing
    // first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, *s); return 0;
    case WM_COPY: Copy(hwnd, *s); return 0;
    case WM_CUT:
        Copy(hwnd, *s);
        DeleteSelection(hwnd, *s);
        return 0;
    case WM_PASTE: Paste(hwnd, *s); return 0;
    case WM_CLEAR: DeleteSelection(hwnd, *s); return 0;
    case EM_GETSEL:
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelStart(*s));
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelEnd(*s));
        // Each half of the result holds 16 bits, so positions above 65535 are capped. The two
        // pointers receive them uncapped.
        return MAKELONG(std::min<size_t>(SelStart(*s), 0xFFFF), std::min<size_t>(SelEnd(*s), 0xFFFF));
    case EM_SETSEL: {
        // -1 as the start removes the selection; -1 as the end means the end.
        long start = static_cast<long>(static_cast<int>(wParam));
        long end = static_cast<long>(static_cast<int>(lParam));
        size_t size = s->text.size();
        if (start < 0) {
            s->anchor = s->caret;
        } else {
            s->anchor = std::min<size_t>(static_cast<size_t>(start), size);
            // A start of 0 with an end of -1 selects everything: in "hello" the anchor is 0 and
            // the caret 5. A start beyond the end is allowed and puts the caret in front.
            s->caret = end < 0 ? size : std::min<size_t>(static_cast<size_t>(end), size);
        }
        KeepCaretVisible(hwnd, *s);
        Redraw(hwnd);
        return 0;
    }
    case EM_REPLACESEL:
        // The program's own replacement goes in even when the control is read-only.
        if (ReplaceSelection(hwnd, *s, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "")) {
            Changed(hwnd, *s);
        }
        return 0;
    // Zero asks for the largest limit. Text already longer is not cut; it just takes no more.
    case EM_LIMITTEXT: s->limit = wParam == 0 ? 0x7FFFFFFE : static_cast<size_t>(wParam); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(s->limit);
    case EM_SETREADONLY:
        w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~static_cast<DWORD>(ES_READONLY));
        Redraw(hwnd);
        return TRUE;
    case EM_GETMODIFY: return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterEditClass()
{
    RegisterBuiltinClass("EDIT", EditProc, CS_DBLCLKS, SystemCursor("ibeam"));
}

}  // namespace qxui
