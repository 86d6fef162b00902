/*
 * Plays a parsed UI script against the program from the driver's idle hook. Parse fills the action
 * list, Install hooks OnIdle in, and from then on a hook call does one small piece of work: it
 * passes a step of a wait, performs an action, answers a system dialog, or asks a window to close.
 * The position in the list, the wait still left and the answers held for later live in members,
 * because control goes back to the program between calls. The first error stops further actions
 * from the list, and the run then moves on to closing windows or ending message loops. Finish
 * unhooks the script, writes the final screenshot and reports whether the run failed.
 */
#include "framework/driver/UiScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "framework/driver/UiScriptParser.h"
#include "framework/driver/WindowShot.h"
#include "framework/windows/SkinElementLocator.h"
#include "framework/windows/SkinWindow.h"
#include "platform/win32.h"

namespace {

// A wait passes in steps of this size, one for each hook call, so that the program gets control
// back in between. A wait of 25 ms takes three calls: 10, 10 and 5.
constexpr uint32_t kWaitStepMs = 10;
// After asking a window to close, the script gives it this long (its exit
// animation, a beep while it is busy) before it asks again.
constexpr uint32_t kCloseWaitMs = 2500;
// Requests in a row that close no window before the script gives up on them.
constexpr int kMaxCloseRequests = 3;
// WM_QUIT ends one message loop; a program runs a few inside one another.
constexpr int kMaxQuits = 64;
// Pointer moves sent for each leg of a drag, so the program sees a path and not one jump.
constexpr int kDragSteps = 8;

// A Linux path becomes its Windows name on drive Z:; Windows paths stay.
std::string WindowsPath(const std::string& path)
{
    // An empty path and one that does not start with a slash come back unchanged. "/tmp/a.png"
    // becomes "Z:\tmp\a.png".
    if (path.empty() || path[0] != '/')
        return path;
    std::string text = "Z:" + path;
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

bool IsModifier(int virtualKey)
{
    return virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU;
}

// Presses the action's modifier keys before its mouse input, or releases them after.
void HoldModifiers(const UiAction& action, bool down)
{
    // A zero stands for a modifier the action does not use and is skipped below. Each call with
    // down true needs its partner with down false, or the key stays held for the actions that
    // follow.
    const int keys[] = {action.ctrl ? VK_CONTROL : 0, action.alt ? VK_MENU : 0, action.shift ? VK_SHIFT : 0};
    for (int key : keys) {
        if (key != 0 && down)
            qx::driver::KeyDown(key);
        else if (key != 0)
            qx::driver::KeyUp(key);
    }
}

// The system dialog an answer is for.
const char* AnswerKind(const UiAction& action)
{
    // The result is compared with WaitingUi to see whether this answer fits the dialog on screen.
    // A menu line has no kind word, so it is settled before words[0] is read. Call this for menu
    // and answer lines only, as another verb may have no words at all. Any kind not tested below
    // counts as the folder browser, which is right because the parser lets only five kinds
    // through.
    if (action.verb == "menu")
        return qx::driver::kPopupMenu;
    const std::string kind = UiScriptParser::Lower(action.words[0]);
    return kind == "message" ? qx::driver::kMessageBox
           : kind == "open"  ? qx::driver::kOpenFile
           : kind == "save"  ? qx::driver::kSaveFile
           : kind == "color" ? qx::driver::kChooseColor
                             : qx::driver::kBrowseFolder;
}

// What a person would call the system dialog that waits.
std::string DialogText(const std::string& kind)
{
    if (kind == qx::driver::kMessageBox) {
        // The newest journal entry of this kind is taken as the box that waits. Its caption and
        // text go into the error, so a failed run shows which question was left open.
        const std::vector<qx::driver::JournalEntry> boxes = qx::driver::JournalOf(kind);
        return boxes.empty()
                   ? "a message box"
                   : "the message box \"" + boxes.back().Field("caption") + "\" (" + boxes.back().Field("text") + ")";
    }
    return kind == qx::driver::kOpenFile      ? "an Open dialog"
           : kind == qx::driver::kSaveFile    ? "a Save dialog"
           : kind == qx::driver::kChooseColor ? "a colour dialog"
           : kind == qx::driver::kPopupMenu   ? "a popup menu"
                                              : "a folder browser";
}

struct ButtonId {
    const char* name;
    int id;
};
// Ties the button names found in the journal to the Win32 ids, so that a script may give either
// one. A name missing from this table cannot be matched, even if the box lists it.
const ButtonId kButtons[] = {{"OK", IDOK},         {"Cancel", IDCANCEL}, {"Abort", IDABORT}, {"Retry", IDRETRY},
                             {"Ignore", IDIGNORE}, {"Yes", IDYES},       {"No", IDNO}};

// Whether the message box that waits has the button, by its name or its id.
bool BoxHasButton(const std::string& value, std::string& buttons)
{
    // The button list comes back through `buttons` as well, for the caller's error message. With
    // "Yes,No" in the journal, the values yes and 6 (IDYES) match, while OK does not, since only
    // buttons the box really has are tried.
    const std::vector<qx::driver::JournalEntry> boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
    buttons = boxes.empty() ? std::string() : boxes.back().Field("buttons");
    std::istringstream list(buttons);
    for (std::string name; std::getline(list, name, ',');) {
        for (const ButtonId& button : kButtons) {
            if (name == button.name &&
                (UiScriptParser::Lower(value) == UiScriptParser::Lower(name) || value == std::to_string(button.id)))
                return true;
        }
    }
    return false;
}

// Whether the popup menu that waits has the item, by its text (before a tab) or its place from 1.
bool MenuHasItem(const std::string& value, std::string& items)
{
    // `items` collects the labels for an error message. It is filled only when the value is not a
    // valid place, so read it only after a false result.
    const std::vector<qx::driver::JournalEntry> menus = qx::driver::JournalOf(qx::driver::kPopupMenu);
    if (menus.empty())
        return false;
    const std::vector<qx::driver::JournalItem>& entries = menus.back().items;
    long long place = 0;
    // Places run over all entries, separators included. In a menu of five entries, 3 is accepted
    // here, while 7 goes on to be compared with the labels.
    if (UiScriptParser::ToInt(value, 1, static_cast<long long>(entries.size()), place))
        return true;
    bool found = false;
    for (const qx::driver::JournalItem& item : entries) {
        if (item.separator)
            continue;
        // The part after a tab is usually the shortcut, so "Copy\tCtrl+C" is found by "copy".
        // Without a tab, find gives npos and substr keeps the whole text.
        const std::string label = item.text.substr(0, item.text.find('\t'));
        items += (items.empty() ? "" : ", ") + label;
        found = found || UiScriptParser::Lower(label) == UiScriptParser::Lower(value) || item.text == value;
    }
    return found;
}

std::string WindowList(const std::vector<HWND>& windows)
{
    std::string text;
    for (HWND hwnd : windows)
        text += (text.empty() ? "\"" : ", \"") + UiScript::WindowName(hwnd) + "\"";
    return text;
}

}  // namespace

// The hook's lambda holds a pointer to this object, so it must be gone before the object is. This
// covers a run that never reached Finish.
UiScript::~UiScript()
{
    if (m_installed)
        qx::driver::SetIdleHook(nullptr);
}

const char* UiScript::Help()
{
    return UiScriptParser::Help();
}

// Reads the file as raw bytes; ParseLine takes off the carriage return of a Windows line ending.
// Errors from Parse already name the line, and here the path is put before them.
bool UiScript::Load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the UI script '" + path + "'";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!Parse(text.str(), error)) {
        error = "UI script '" + path + "' " + error;
        return false;
    }
    return true;
}

// Replaces the earlier actions and held answers. The list is kept only if every line passes, so a
// script with a mistake in its last line performs nothing. Judge by the result and not by `error`,
// which may hold a usage text even after success.
bool UiScript::Parse(const std::string& text, std::string& error)
{
    m_actions.clear();
    m_next = 0;
    m_held.clear();
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines count too, so the number matches what an editor shows. For those
    // lines ParseLine returns false with an empty error, which is why a false result alone is not
    // a failure.
    for (int number = 1; std::getline(in, line); ++number) {
        Action action;
        if (UiScriptParser::ParseLine(line, number, action, error)) {
            m_actions.push_back(std::move(action));
        } else if (!error.empty()) {
            m_actions.clear();
            return false;
        }
    }
    // This needs the complete list, because a busy line is judged by the action after it.
    if (!UiScriptParser::CheckOrder(m_actions, error)) {
        m_actions.clear();
        return false;
    }
    return true;
}

void UiScript::Install()
{
    m_installed = true;
    qx::driver::SetIdleHook([this](qx::driver::IdleContext context) { return OnIdle(context); });
}

// Removes the hook first, then writes the picture kept during the run, since the program's windows
// may be gone by now. A screenshot error is recorded only if the script has no error of its own,
// so the first cause stays visible.
bool UiScript::Finish()
{
    if (m_installed) {
        qx::driver::SetIdleHook(nullptr);
        m_installed = false;
    }
    if (!m_screenshot.empty()) {
        std::string error;
        // A width of zero means that KeepLastPicture never found a window to capture.
        if (m_lastPicture.width == 0) {
            error = "no skinned window was shown, so there is no screenshot for '" + m_screenshot + "'";
        } else {
            (void)WindowShot::WritePng(m_screenshot, m_lastPicture, error);  // a failure is in error
        }
        if (!error.empty() && m_error.empty())
            m_error = error;
    }
    return m_error.empty();
}

std::vector<HWND> UiScript::ProgramWindows()
{
    std::vector<HWND> windows;
    for (const qx::driver::WindowInfo& info : qx::driver::ListWindows()) {
        if (info.visible && info.parent == nullptr && info.className == SkinWindow::kWindowClass)
            windows.push_back(info.hwnd);
    }
    return windows;
}

std::string UiScript::WindowName(HWND window)
{
    char title[256] = {};
    GetWindowTextA(window, title, sizeof title);
    return title;
}

// Asks in two steps: the first message returns the length of the list, the second fills a buffer
// with one byte more for the terminator. If the second length differs from the first, the list is
// not used and the result is empty. Names are separated by line breaks.
std::vector<std::string> UiScript::ElementsOf(HWND window)
{
    const LRESULT length = SendMessageA(window, SkinElementLocator::kListMessage, 0, 0);
    std::string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
    if (length <= 0 || SendMessageA(window, SkinElementLocator::kListMessage, text.size(),
                                    reinterpret_cast<LPARAM>(text.data())) != length)
        return {};
    std::vector<std::string> names;
    std::istringstream lines(text.substr(0, static_cast<size_t>(length)));
    for (std::string name; std::getline(lines, name);)
        names.push_back(name);
    return names;
}

bool UiScript::FindElement(const std::string& name, RECT& rect, HWND& window)
{
    const std::vector<HWND> windows = ProgramWindows();
    // The second pass asks every window again. A disabled window is therefore chosen only when no
    // enabled one has the element.
    for (int pass = 0; pass < 2; ++pass) {
        for (HWND hwnd : windows) {
            // Enabled windows first: a modal window disables the ones below.
            if (pass == 0 && !IsWindowEnabled(hwnd))
                continue;
            // Each window starts with an empty rectangle, so nothing is carried over from a window
            // that was asked before.
            rect = RECT{};
            if (SendMessageA(hwnd, SkinElementLocator::kLocateMessage, reinterpret_cast<WPARAM>(name.c_str()),
                             reinterpret_cast<LPARAM>(&rect)) == 1) {
                window = hwnd;
                return true;
            }
        }
    }
    return false;
}

bool UiScript::Fail(const Action& action, const std::string& why)
{
    m_error = "UI script line " + std::to_string(action.line) + " (" + action.verb +
              (action.rest.empty() ? "" : " " + action.rest) + "): " + why;
    m_log.push_back("failed: " + m_error);
    return false;
}

// True tells the driver that the hook did something, false that it has nothing to do. The order
// matters: a running wait comes before everything else, an ending run comes before new actions,
// and windows are closed only when no action is left or one has failed.
bool UiScript::OnIdle(qx::driver::IdleContext context)
{
    if (context == qx::driver::IdleContext::SystemUi)
        return OnSystemUi();
    if (context == qx::driver::IdleContext::PeekMessage)
        return OnBusy();
    if (context != qx::driver::IdleContext::GetMessage)
        return false;
    if (m_waitLeft > 0) {
        const uint32_t step = std::min(m_waitLeft, kWaitStepMs);
        qx::driver::AdvanceClock(step);
        m_waitLeft -= step;
        return true;
    }
    // One WM_QUIT ends one message loop. If an outer loop then waits for input, this call posts
    // the next one.
    if (m_ending)
        return EndRun(std::string());
    // Taken before the action, because that action may close the window. The picture thus shows
    // the last state in which a window was still open.
    KeepLastPicture();
    // The index moves on before the action runs, so an action is never tried twice, even when it
    // fails.
    if (!Failed() && m_next < m_actions.size()) {
        (void)Perform(m_actions[m_next++]);  // a failed action leaves its message (Failed)
        return true;
    }
    return CloseLeftWindows();
}

// Called when the program looks at its queue during work and finds nothing. Only a busy line lets
// the script act here; otherwise false leaves the work undisturbed, and the next action waits
// until the program asks for input.
bool UiScript::OnBusy()
{
    if (m_ending || m_waitLeft > 0 || Failed() || m_next >= m_actions.size() || m_actions[m_next].verb != "busy")
        return false;
    m_log.push_back("busy");
    // Skips the busy line and performs its successor in the same call. CheckOrder has made sure
    // that there is one, so the index needs no second test.
    ++m_next;
    (void)Perform(m_actions[m_next++]);  // a failed action leaves its message (Failed)
    return true;
}

// Answers the system dialog that waits. Held answers go first, then the next line if it fits this
// kind of dialog. Anything else ends the run, since a dialog without an answer would keep the
// program waiting.
bool UiScript::OnSystemUi()
{
    if (m_ending)
        return EndRun(std::string());
    if (m_waitLeft > 0) {
        // The user takes a while before answering; the program's timers run.
        const uint32_t step = std::min(m_waitLeft, kWaitStepMs);
        qx::driver::AdvanceClock(step);
        m_waitLeft -= step;
        return true;
    }
    const std::string waiting = qx::driver::WaitingUi();
    // The search runs from the oldest answer, so two held for the same kind of dialog are used in
    // script order. Answers for other kinds stay where they are.
    for (auto held = m_held.begin(); held != m_held.end(); ++held) {
        if (waiting == AnswerKind(*held)) {
            // Copied before the erase, which destroys the element the iterator points to.
            const Action answer = *held;
            m_held.erase(held);
            return (answer.verb == "menu" ? Menu(answer) : Answer(answer)) || EndRun(std::string());
        }
    }
    const bool more = !Failed() && m_next < m_actions.size();
    const Action* next = more ? &m_actions[m_next] : nullptr;
    // The verb is tested before AnswerKind, which reads words[0] and may be called only for these
    // two verbs.
    if (next != nullptr && (next->verb == "answer" || next->verb == "menu") && waiting == AnswerKind(*next))
        return Perform(m_actions[m_next++]) || EndRun(std::string());
    if (next != nullptr) {
        Fail(*next, DialogText(waiting) + " waits for an answer that this line does not give");
    } else if (!Failed()) {
        m_error = "the UI script has run out while " + DialogText(waiting) + " waits for an answer";
    }
    return EndRun(std::string());
}

// Logs the action before carrying it out, so a failing line appears in the log ahead of its error.
// The result is false only after Fail has stored a message. A wait merely sets the time here;
// later hook calls let it pass.
bool UiScript::Perform(const Action& action)
{
    m_log.push_back(action.verb + (action.rest.empty() ? "" : " " + action.rest));
    const std::string& verb = action.verb;
    if (verb == "click")
        return Click(action);
    if (verb == "move")
        return Move(action);
    if (verb == "drag")
        return Drag(action);
    if (verb == "key") {
        Key(action);
        return true;
    }
    if (verb == "type") {
        qx::driver::Type(action.text);
        return true;
    }
    if (verb == "menu" || verb == "answer") {
        // Given before its dialog opens, an answer is held until that
        // dialog waits, and is checked against it then.
        if (qx::driver::WaitingUi() != AnswerKind(action)) {
            m_held.push_back(action);
            return true;
        }
        return verb == "menu" ? Menu(action) : Answer(action);
    }
    if (verb == "wait") {
        m_waitLeft = action.milliseconds;
        return true;
    }
    if (verb == "shot")
        return Shot(action);
    // OnBusy consumes busy lines itself, so reaching one here means the program already waits for
    // input again.
    if (verb == "busy")
        return Fail(action,
                    "the program waits for input: the line before started no work that lets messages "
                    "through while it runs");
    return Fail(action, "unknown action");
}

// Finds the element named by the first word. If there is none, the error lists each open window
// with the names it answers, which is how "click ?" serves as a query.
bool UiScript::Locate(const Action& action, RECT& rect, HWND& window)
{
    if (FindElement(action.words[0], rect, window))
        return true;
    std::string known;
    for (HWND hwnd : ProgramWindows()) {
        known += "\n  \"" + WindowName(hwnd) + "\" answers:";
        for (const std::string& name : ElementsOf(hwnd))
            known += " " + name;
    }
    return Fail(action, "no element '" + action.words[0] + "' in the program's windows" +
                            (known.empty() ? std::string(" (none is open)") : known));
}

bool UiScript::Click(const Action& action)
{
    RECT rect{};
    HWND window = nullptr;
    if (!Locate(action, rect, window))
        return false;
    HoldModifiers(action, true);
    // The click lands in the middle of the element: edges at 10 and 50 give 30.
    qx::driver::Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2,
                      action.right ? qx::driver::Button::Right : qx::driver::Button::Left);
    HoldModifiers(action, false);
    return true;
}

bool UiScript::Move(const Action& action)
{
    RECT rect{};
    HWND window = nullptr;
    if (!Locate(action, rect, window))
        return false;
    qx::driver::MouseMove((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    return true;
}

// Presses on the middle of the element, visits the points in order and releases at the last one.
// The modifiers go down before the press and up after the release, so they are held for the whole
// drag.
bool UiScript::Drag(const Action& action)
{
    RECT rect{};
    HWND window = nullptr;
    if (!Locate(action, rect, window))
        return false;
    RECT frame{};
    GetWindowRect(window, &frame);
    const POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // Each word is window pixels, or +N/-N from the element's middle.
    auto place = [](const std::string& word, LONG origin, LONG centre) {
        const LONG value = static_cast<LONG>(std::strtol(word.c_str(), nullptr, 10));
        // The sign decides, not the value. With the window's left edge at 100 and the element's
        // middle at 150, the word 20 gives 120, +20 gives 170 and -20 gives 130. The words must
        // therefore arrive as written.
        return word[0] == '+' || word[0] == '-' ? centre + value : origin + value;
    };
    HoldModifiers(action, true);
    qx::driver::MouseMove(middle.x, middle.y);
    qx::driver::MouseDown(middle.x, middle.y);
    POINT from = middle;
    for (size_t i = 0; i + 1 < action.points.size(); i += 2) {
        const POINT to{place(action.points[i], frame.left, middle.x), place(action.points[i + 1], frame.top, middle.y)};
        // Multiplying before dividing makes the last step land exactly on the point. A leg of 5
        // pixels goes through 0, 1, 1, 2, 3, 3, 4 and 5.
        for (int step = 1; step <= kDragSteps; ++step)
            qx::driver::MouseMove(from.x + (to.x - from.x) * step / kDragSteps,
                                  from.y + (to.y - from.y) * step / kDragSteps);
        from = to;
    }
    qx::driver::MouseUp(from.x, from.y);
    HoldModifiers(action, false);
    return true;
}

void UiScript::Key(const Action& action)
{
    // A modifier alone, as in "key Shift", is itself the key to press, so it is sent as a plain
    // press and release.
    if (IsModifier(action.virtualKey) && !action.shift && !action.ctrl && !action.alt) {
        qx::driver::KeyDown(action.virtualKey);
        qx::driver::KeyUp(action.virtualKey);
        return;
    }
    qx::driver::Key(action.virtualKey, action.shift, action.ctrl, action.alt);
}

// Checks the choice against the menu that waits, so it must not run before the menu is open;
// Perform holds the line until then. For "none" the answer is queued with nothing set.
bool UiScript::Menu(const Action& action)
{
    qx::driver::Answer answer;
    long long number = 0;
    if (UiScriptParser::Lower(action.text) == "none") {
        // No item: the menu is dismissed.
    } else if (std::string items; !MenuHasItem(action.text, items)) {
        return Fail(action, "the popup menu has no item '" + action.text + "' (its items: " + items + ")");
    } else if (UiScriptParser::ToInt(action.text, 1, 10000, number)) {
        answer.value = static_cast<uint32_t>(number);
    } else {
        answer.text = action.text;
    }
    qx::driver::QueueAnswer(qx::driver::kPopupMenu, answer);
    return true;
}

// Queues the answer for the dialog that waits. Indexing words[0] and words[1] relies on
// PrepareAnswer, which refuses a line without both.
bool UiScript::Answer(const Action& action)
{
    const std::string kind = UiScriptParser::Lower(action.words[0]);
    const std::string& value = action.words[1];
    const bool cancel = UiScriptParser::Lower(value) == "cancel";
    qx::driver::Answer answer;
    // Here "cancel" is a button like any other, and the box must have it. For the other dialogs
    // below it means a result of 0.
    if (kind == "message") {
        if (std::string buttons; !BoxHasButton(value, buttons))
            return Fail(action, DialogText(qx::driver::kMessageBox) + " has no button '" + value +
                                    "' (its buttons: " + buttons + ")");
        long long button = 0;
        if (UiScriptParser::ToInt(value, 1, 100, button))
            answer.result = static_cast<int>(button);
        else
            answer.text = value;
        qx::driver::QueueAnswer(qx::driver::kMessageBox, answer);
        return true;
    }
    answer.result = cancel ? 0 : 1;
    if (kind == "color") {
        long long rgb[3] = {0, 0, 0};
        std::vector<std::string> parts;
        std::istringstream in(value);
        for (std::string part; std::getline(in, part, ',');)
            parts.push_back(part);
        const bool valid = parts.size() == 3 && UiScriptParser::ToInt(parts[0], 0, 255, rgb[0]) &&
                           UiScriptParser::ToInt(parts[1], 0, 255, rgb[1]) &&
                           UiScriptParser::ToInt(parts[2], 0, 255, rgb[2]);
        if (!cancel && !valid)
            return Fail(action, "a colour is R,G,B with each from 0 to 255");
        // Packs the colour as a Win32 COLORREF with red in the lowest byte: 255,128,0 gives 255 +
        // 128 * 256 = 33023. After cancel the parts are still zero.
        answer.value = static_cast<uint32_t>(rgb[0] | rgb[1] << 8 | rgb[2] << 16);
        qx::driver::QueueAnswer(qx::driver::kChooseColor, answer);
        return true;
    }
    if (!cancel)
        answer.text = WindowsPath(value);
    long long filter = 0;
    if (kind == "save" && action.words.size() == 3 && UiScriptParser::ToInt(action.words[2], 1, 100, filter))
        answer.value = static_cast<uint32_t>(filter);
    qx::driver::QueueAnswer(AnswerKind(action), answer);
    return true;
}

bool UiScript::Shot(const Action& action)
{
    const std::vector<HWND> windows = ProgramWindows();
    if (windows.empty())
        return Fail(action, "no skinned window to take a picture of");
    // Without a window name the first in the list is taken. Names are compared without regard to
    // case.
    HWND window = windows.front();
    if (action.words.size() == 2) {
        const auto named = std::find_if(windows.begin(), windows.end(), [&](HWND hwnd) {
            return UiScriptParser::Lower(WindowName(hwnd)) == UiScriptParser::Lower(action.words[1]);
        });
        if (named == windows.end())
            return Fail(action, "no window '" + action.words[1] + "' is open; the open ones: " + WindowList(windows));
        window = *named;
    }
    std::string error;
    if (!WindowShot::WritePng(action.words[0], qx::driver::CaptureWindow(window), error))
        return Fail(action, error);
    return true;
}

// Works only when a final screenshot was asked for. With no window open the earlier picture stays,
// so it outlives the window it shows.
void UiScript::KeepLastPicture()
{
    if (m_screenshot.empty())
        return;
    const std::vector<HWND> windows = ProgramWindows();
    if (!windows.empty())
        m_lastPicture = qx::driver::CaptureWindow(windows.front());
}

// Asks one window at a time to close and then lets up to 2500 ms pass. Three requests in a row
// after which the number of windows has not dropped end the run; each drop starts the count again.
bool UiScript::CloseLeftWindows()
{
    const std::vector<HWND> windows = ProgramWindows();
    if (windows.empty())
        return false;  // the program's own timers take it on
    if (windows.size() < m_windowsWhenAsked)
        m_closeRequests = 0;  // the last request closed a window
    m_windowsWhenAsked = windows.size();
    if (m_closeRequests >= kMaxCloseRequests)
        return EndRun("the program's windows " + WindowList(windows) + " did not close when asked to");
    // Counted even if no window is enabled to receive the request, so a program whose windows all
    // stay disabled still comes to an end.
    ++m_closeRequests;
    // A window disabled under another of the program's is asked once it is enabled again.
    const auto enabled = std::find_if(windows.begin(), windows.end(), [](HWND hwnd) { return IsWindowEnabled(hwnd); });
    if (enabled != windows.end()) {
        m_log.push_back("the script has run out: closing the window");
        // Posted, not sent: the program handles it in its own message loop after this hook has
        // returned.
        PostMessageA(*enabled, WM_CLOSE, 0, 0);
    }
    m_waitLeft = kCloseWaitMs;
    return true;
}

// The first call fixes the error text, and later calls only post another WM_QUIT. An empty `why`
// is for callers that have already set m_error. An earlier error is kept and the reason is added
// below it in brackets.
bool UiScript::EndRun(const std::string& why)
{
    if (!m_ending) {
        m_ending = true;
        const std::string ended = why.empty() ? std::string() : why + ", so the run was ended";
        if (m_error.empty())
            m_error = "the UI script ended but " + ended;
        else if (!ended.empty())
            m_error += "\n(" + ended + ")";
        m_log.push_back("ending the run: " + (why.empty() ? m_error : why));
    }
    // After 64 quits the hook gives up and returns false, so a loop that ignores WM_QUIT is not
    // fed forever.
    if (m_quits >= kMaxQuits)
        return false;
    ++m_quits;
    PostQuitMessage(1);
    return true;
}
