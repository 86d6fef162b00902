// The system's dialogs. Each shows a window of the dialog class while it
// waits (so the window list and screenshots show it), writes a journal
// entry, and takes its answer from the driver.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/NoMemory.h"
#include "platform/HexText.h"
#include "platform/UiDesktop.h"
#include "platform/win32.h"

using namespace qxui;
using qx::driver::Answer;
using qx::driver::JournalEntry;

namespace {

const char* kDialogClass = "#32770";

// A null handle is journalled as an empty string, which keeps "no owner" apart from a handle's hex
// value.
std::string HandleText(HWND hwnd)
{
    return hwnd == nullptr ? std::string() : qxsys::HexText(reinterpret_cast<uintptr_t>(hwnd));
}

// A pointer that is really a resource number must not be read as a string, so it gives an empty
// text just as null does.
std::string Text(LPCSTR text)
{
    return text == nullptr || IS_INTRESOURCE(text) ? std::string() : std::string(text);
}

// The look of a system dialog: a caption bar with its title, a face with
// the text, and a row of buttons.
void PaintDialogFace(HWND hwnd, const std::string& body, const std::vector<std::string>& buttons)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr) {
        return;
    }
    // Draws straight to the window's DC, outside WM_PAINT, so it has to run after the window is
    // shown.
    HDC dc = GetDC(hwnd);
    RECT all{0, 0, w->Width(), w->Height()};
    RECT caption{1, 1, all.right - 1, 20};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &all, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
    FillRect(dc, &caption, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    HFONT bold = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, nullptr);
    // The stock object selected first is kept in old and put back at the end, because the bold
    // font must not be selected in a DC when it is deleted.
    HGDIOBJ old = SelectObject(dc, bold);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    RECT titleBox{6, 1, all.right - 6, 20};
    DrawTextA(dc, w->title.c_str(), -1, &titleBox, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT text{14, 30, all.right - 14, all.bottom - 40};
    DrawTextA(dc, body.c_str(), -1, &text, DT_LEFT | DT_NOPREFIX);
    // Buttons are 72 wide on a pitch of 80 and lie against the right edge. In a box 360 wide with
    // two buttons x starts at 360 - 10 - 160 = 190, so they span 190 to 262 and 270 to 342.
    int x = all.right - 10 - static_cast<int>(buttons.size()) * 80;
    for (const std::string& label : buttons) {
        RECT button{x, all.bottom - 32, x + 72, all.bottom - 10};
        FrameRect(dc, &button, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
        DrawTextA(dc, label.c_str(), -1, &button, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        x += 80;
    }
    SelectObject(dc, old);
    DeleteObject(bold);
    ReleaseDC(hwnd, dc);
}

// Leaves all but WM_CLOSE to DefWindowProcA. Swallowing that one also stops SC_CLOSE and Alt+F4,
// since both end in WM_CLOSE; CloseDialogWindow calls DestroyWindow directly and is not held up.
LRESULT DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        return 0;  // closed only by its answer
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

namespace qxui {

// Shows a window standing for a system dialog, centred over its owner.
HWND OpenDialogWindow(HWND owner, const std::string& title, int width, int height, const std::string& body,
                      const std::vector<std::string>& buttons)
{
    // The class is registered by the first dialog that needs it and found by later ones.
    if (!FindClass(kDialogClass, nullptr)) {
        RegisterBuiltinClass(kDialogClass, DialogProc, CS_SAVEBITS, SystemCursor("arrow"));
    }
    // Without an owner the box is centred in the first monitor's work area.
    RECT area = Desk().monitors.front().work;
    if (owner != nullptr) {
        GetWindowRect(RootOf(owner), &area);
    }
    // Half the spare width goes on each side: over an owner spanning 100 to 700, a box 360 wide
    // starts at 100 + (600 - 360) / 2 = 220.
    int x = area.left + (area.right - area.left - width) / 2;
    int y = area.top + (area.bottom - area.top - height) / 2;
    HWND hwnd = CreateWindowExA(WS_EX_DLGMODALFRAME, kDialogClass, title.c_str(), WS_POPUP | WS_CAPTION, x, y, width,
                                height, owner != nullptr ? RootOf(owner) : nullptr, nullptr, nullptr, nullptr);
    if (hwnd != nullptr) {
        ShowWindow(hwnd, SW_SHOW);
        // Showing the window leaves it marked for painting. Validating first drops that mark, so
        // no WM_PAINT is due for the face drawn on the next line.
        ValidateRect(hwnd, nullptr);
        PaintDialogFace(hwnd, body, buttons);
    }
    return hwnd;
}

// Accepts a null handle from a failed OpenDialogWindow and a window that was destroyed during the
// wait; neither is destroyed again.
void CloseDialogWindow(HWND hwnd)
{
    if (IsWindow(hwnd)) {
        DestroyWindow(hwnd);
    }
}

}  // namespace qxui

namespace {

// The ids stand in the order the buttons are shown from left to right. ChooseButton indexes the
// same list for the default button, so the order affects answers as well as looks. The list has at
// least one entry.
struct ButtonSet {
    std::vector<int> ids;
};

ButtonSet ButtonsOf(UINT type)
{
    // The button set is a number in the low four bits, not separate flags. A value without a case
    // gets a lone OK button.
    switch (type & 0xF) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, IDRETRY, IDIGNORE}};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}};
    case MB_YESNO: return {{IDYES, IDNO}};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL}};
    default: return {{IDOK}};
    }
}

// These names serve as the painted labels, as the journal's button list and as the words
// ChooseButton matches an answer against, so changing one changes all three.
const char* ButtonName(int id)
{
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "";
    }
}

const char* IconName(UINT type)
{
    // The icon is likewise a number in bits 4 to 7: 0x30 is the warning, not a mix of 0x10 and
    // 0x20. No icon gives an empty name.
    switch (type & 0xF0) {
    case MB_ICONHAND: return "error";
    case MB_ICONQUESTION: return "question";
    case MB_ICONEXCLAMATION: return "warning";
    case MB_ICONASTERISK: return "information";
    default: return "";
    }
}

// Turns the driver's answer into a button id. A text wins over a number and is matched against the
// labels without regard to case; a number must be the id of a button in the set. An answer that
// fits no button goes to Fatal instead of being replaced by a guess.
int ChooseButton(const Answer& answer, const ButtonSet& buttons, UINT type, const std::string& what)
{
    if (!answer.text.empty()) {
        for (int id : buttons.ids) {
            if (strcasecmp(answer.text.c_str(), ButtonName(id)) == 0) {
                return id;
            }
        }
        Fatal("the answer \"" + answer.text + "\" names no button of " + what);
    }
    if (answer.result == 0) {
        // A result of 0 picks the default button, numbered from zero in bits 8 to 11. MB_YESNO |
        // MB_DEFBUTTON2 is 0x104, so index 1 gives IDNO. An index beyond the set is held to the
        // last button.
        size_t index = (type >> 8) & 0xF;
        return buttons.ids[std::min(index, buttons.ids.size() - 1)];
    }
    if (std::find(buttons.ids.begin(), buttons.ids.end(), answer.result) == buttons.ids.end()) {
        Fatal("the answer " + std::to_string(answer.result) + " is no button of " + what);
    }
    return answer.result;
}

std::string FilterText(LPCSTR filter)
{
    // Pairs of description and patterns, each NUL-terminated, ending in an empty string.
    std::string out;
    if (filter == nullptr) {
        return out;
    }
    // Steps over each part and its NUL until an empty part ends the list:
    // "Text\0*.txt\0All\0*.*\0\0" becomes "Text|*.txt|All|*.*".
    for (const char* p = filter; *p != 0;) {
        std::string part = p;
        out += (out.empty() ? "" : "|") + part;
        p += part.size() + 1;
    }
    return out;
}

// Shared by the open and save dialogs. The record is checked, journalled, shown and answered in
// that order, and its output members are written only once the answer is known. FALSE with
// dialogError still 0 means the user cancelled; any other FALSE leaves an error code there.
BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save)
{
    Desktop& d = Desk();
    d.dialogError = 0;
    if (ofn == nullptr ||
        (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A)) {
        d.dialogError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
        d.dialogError = CDERR_INITIALIZATION;
        return FALSE;
    }
    const char* kind = save ? qx::driver::kSaveFile : qx::driver::kOpenFile;
    JournalEntry e;
    e.kind = kind;
    e.Set("owner", HandleText(ofn->hwndOwner));
    e.Set("structSize", std::to_string(ofn->lStructSize));
    e.Set("filter", FilterText(ofn->lpstrFilter));
    e.Set("filterIndex", std::to_string(ofn->nFilterIndex));
    // The initial name is read no further than nMaxFile, so a buffer without a NUL is not overrun.
    e.Set("file", std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)));
    e.Set("maxFile", std::to_string(ofn->nMaxFile));
    e.Set("maxFileTitle", std::to_string(ofn->lpstrFileTitle != nullptr ? ofn->nMaxFileTitle : 0));
    e.Set("initialDir", Text(ofn->lpstrInitialDir));
    e.Set("title", Text(ofn->lpstrTitle));
    e.Set("flags", qxsys::HexText(ofn->Flags));
    e.Set("defExt", Text(ofn->lpstrDefExt));
    qx::driver::Record(e);

    std::string title = ofn->lpstrTitle != nullptr ? Text(ofn->lpstrTitle) : (save ? "Save As" : "Open");
    std::string body = "Look in: " + Text(ofn->lpstrInitialDir) + "\nFile name: " + e.Field("file") +
                       "\nFiles of type: " + e.Field("filter");
    HWND box = OpenDialogWindow(ofn->hwndOwner, title, 420, 300, body, {save ? "Save" : "Open", "Cancel"});
    Answer answer = qx::driver::WaitForAnswer(kind, ofn->hwndOwner, std::string(kind) + " \"" + title + "\"");
    CloseDialogWindow(box);
    if (answer.result == 0) {
        return FALSE;
    }
    std::string path = answer.text;
    if (path.empty()) {
        Fatal(std::string("an answer to ") + kind + " that accepts the dialog needs a path");
    }
    // Either slash ends the folder part. For "C:\docs\a" the last one is at 7, so the name starts
    // at 8; with no slash it starts at 0.
    size_t nameStart = path.find_last_of("\\/");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = path.find('.', nameStart);
    // The default extension is added only when saving a name without a dot. With "txt",
    // "C:\docs\a" becomes "C:\docs\a.txt" and the dot is found again at 9, which puts
    // nFileExtension at 10. This has to come before the size check, because it lengthens the path.
    if (save && dot == std::string::npos && ofn->lpstrDefExt != nullptr && ofn->lpstrDefExt[0] != 0) {
        path += std::string(".") + ofn->lpstrDefExt;
        dot = path.find('.', nameStart);
    }
    // The NUL needs room too: a path of 12 characters fails with nMaxFile 10. The caller then
    // finds the needed size, 13, in the first two bytes of lpstrFile, capped at 65535, and can
    // retry with a larger buffer.
    if (path.size() + 1 > ofn->nMaxFile) {
        d.dialogError = FNERR_BUFFERTOOSMALL;
        if (ofn->nMaxFile >= 2) {
            uint16_t needed = static_cast<uint16_t>(std::min<size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(ofn->lpstrFile, &needed, sizeof(needed));
        }
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    ofn->nFileOffset = static_cast<WORD>(nameStart);
    ofn->nFileExtension = static_cast<WORD>(dot == std::string::npos ? path.size() : dot + 1);
    if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0) {
        std::string name = path.substr(nameStart);
        // A short title buffer gets a cut name and is no error, unlike a short path buffer.
        size_t n = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, name.data(), n);
        ofn->lpstrFileTitle[n] = 0;
    }
    // A value of 0 keeps the filter index the caller passed in.
    if (answer.value != 0) {
        ofn->nFilterIndex = answer.value;
    }
    return TRUE;
}

}  // namespace

// Journals the request, shows the box, waits for the driver and returns the id of the chosen
// button. A null caption reads "Error", as in Windows.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return OrNoMemory<int>(0, [&]() -> int {
        std::string title = caption != nullptr ? Text(caption) : "Error";
        JournalEntry e;
        e.kind = qx::driver::kMessageBox;
        e.Set("text", Text(text));
        e.Set("caption", title);
        e.Set("type", qxsys::HexText(type));
        ButtonSet buttons = ButtonsOf(type);
        std::string names;
        for (int id : buttons.ids) {
            names += (names.empty() ? "" : ",") + std::string(ButtonName(id));
        }
        e.Set("buttons", names);
        e.Set("icon", IconName(type));
        e.Set("owner", HandleText(owner));
        qx::driver::Record(e);

        // The owner is dropped after the journal entry is made, so the entry still shows the
        // handle the caller passed, while the box and the wait go on without a dead window.
        if (owner != nullptr && !IsWindow(owner)) {
            owner = nullptr;
        }
        std::vector<std::string> labels;
        for (int id : buttons.ids) {
            labels.push_back(ButtonName(id));
        }
        std::string body = Text(text);
        // Each line of text adds 14 to the height: two lines give 90 + 28 = 118.
        int lines = 1 + static_cast<int>(std::count(body.begin(), body.end(), '\n'));
        HWND box = OpenDialogWindow(owner, title, 360, 90 + 14 * lines, body, labels);
        std::string what = "the message box \"" + title + "\"";
        Answer answer = qx::driver::WaitForAnswer(qx::driver::kMessageBox, owner, what);
        CloseDialogWindow(box);
        // When the wait ends because of a quit no button was chosen, so the 0 returned is none of
        // the ids.
        if (answer.quit) {
            return 0;
        }
        return ChooseButton(answer, buttons, type, what);
    });
}

// Only leaves a journal entry; no window is shown and no answer is awaited, so it can be called
// from within message handling.
BOOL MessageBeep(UINT type)
{
    JournalEntry e;
    e.kind = qx::driver::kMessageBeep;
    e.Set("type", qxsys::HexText(type));
    qx::driver::Record(e);
    return TRUE;
}

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        return RunFileDialog(ofn, false);
    });
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        return RunFileDialog(ofn, true);
    });
}

// Follows the same steps as the file dialogs: dialogError is cleared, the size checked, the call
// journalled and the answer awaited. A cancel leaves rgbResult untouched.
BOOL ChooseColorA(LPCHOOSECOLORA cc)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        Desktop& d = Desk();
        d.dialogError = 0;
        if (cc == nullptr || cc->lStructSize != sizeof(CHOOSECOLORA)) {
            d.dialogError = CDERR_STRUCTSIZE;
            return FALSE;
        }
        JournalEntry e;
        e.kind = qx::driver::kChooseColor;
        e.Set("owner", HandleText(cc->hwndOwner));
        e.Set("color", qxsys::HexText(cc->rgbResult));
        e.Set("flags", qxsys::HexText(cc->Flags));
        std::string custom;
        // The custom colours are an array of 16. A null pointer ends the loop at once and journals
        // an empty list.
        for (int i = 0; cc->lpCustColors != nullptr && i < 16; ++i) {
            custom += (i == 0 ? "" : ",") + qxsys::HexText(cc->lpCustColors[i]);
        }
        e.Set("custom", custom);
        qx::driver::Record(e);
        HWND box = OpenDialogWindow(cc->hwndOwner, "Color", 230, 330, "Color: " + e.Field("color"));
        Answer answer = qx::driver::WaitForAnswer(qx::driver::kChooseColor, cc->hwndOwner, "the colour dialog");
        CloseDialogWindow(box);
        if (answer.result == 0) {
            return FALSE;
        }
        // A COLORREF uses the low 24 bits, so 0xFF102030 is stored as 0x102030.
        cc->rgbResult = answer.value & 0xFFFFFF;
        return TRUE;
    });
}

// Reading does not clear the code. It lasts until the next file or colour dialog starts, so it has
// to be asked for before another one is opened.
DWORD CommDlgExtendedError()
{
    return Desk().dialogError;
}
