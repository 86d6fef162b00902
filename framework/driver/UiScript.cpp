#include "framework/driver/UiScript.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "framework/driver/WindowShot.h"
#include "framework/windows/SkinElementLocator.h"
#include "framework/windows/SkinWindow.h"
#include "platform/win32.h"

namespace {

constexpr uint32_t kWaitStepMs = 10;
// After asking a window to close, the script gives it this long (its exit
// animation, a beep while it is busy) before it asks again.
constexpr uint32_t kCloseWaitMs = 2500;
constexpr int kDragSteps = 8;

struct NamedKey {
    const char* name;
    int virtualKey;
};

const NamedKey kNamedKeys[] = {
    {"enter", VK_RETURN},    {"return", VK_RETURN},     {"escape", VK_ESCAPE},  {"esc", VK_ESCAPE},
    {"tab", VK_TAB},         {"space", VK_SPACE},       {"backspace", VK_BACK}, {"delete", VK_DELETE},
    {"del", VK_DELETE},      {"insert", VK_INSERT},     {"home", VK_HOME},      {"end", VK_END},
    {"pageup", VK_PRIOR},    {"pagedown", VK_NEXT},     {"up", VK_UP},          {"down", VK_DOWN},
    {"left", VK_LEFT},       {"right", VK_RIGHT},       {"shift", VK_SHIFT},    {"ctrl", VK_CONTROL},
    {"control", VK_CONTROL}, {"alt", VK_MENU},          {"plus", VK_OEM_PLUS},  {"minus", VK_OEM_MINUS},
    {"comma", VK_OEM_COMMA}, {"period", VK_OEM_PERIOD},
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

bool ToInt(const std::string& text, long long low, long long high, long long& value)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && value >= low && value <= high;
}

// The virtual key of a key name, a letter or a digit; 0 when unknown.
int VirtualKeyOf(const std::string& name)
{
    const std::string lower = Lower(name);
    for (const NamedKey& key : kNamedKeys) {
        if (lower == key.name) {
            return key.virtualKey;
        }
    }
    if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0]))) {
        return std::toupper(static_cast<unsigned char>(lower[0]));
    }
    if (lower.size() >= 2 && lower[0] == 'f') {
        long long number = 0;
        if (ToInt(lower.substr(1), 1, 12, number)) {
            return VK_F1 + static_cast<int>(number) - 1;
        }
    }
    return 0;
}

struct KeySpec {
    int virtualKey = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

bool ParseKey(const std::string& text, KeySpec& chord)
{
    if (text.empty() || text.back() == '+') {
        return false;
    }
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, '+')) {
        parts.push_back(part);
    }
    if (parts.empty() || parts.back().empty()) {
        return false;
    }
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string modifier = Lower(parts[i]);
        if (modifier == "shift") {
            chord.shift = true;
        } else if (modifier == "ctrl" || modifier == "control") {
            chord.ctrl = true;
        } else if (modifier == "alt") {
            chord.alt = true;
        } else {
            return false;
        }
    }
    chord.virtualKey = VirtualKeyOf(parts.back());
    return chord.virtualKey != 0;
}

// A Linux path becomes its Windows name on drive Z:; Windows paths stay.
std::string WindowsPath(const std::string& path)
{
    if (path.empty() || path[0] != '/') {
        return path;
    }
    std::string text = "Z:" + path;
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

bool IsModifier(int virtualKey)
{
    return virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU;
}

}  // namespace

UiScript::~UiScript()
{
    if (m_installed) {
        qx::driver::SetIdleHook(nullptr);
    }
}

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

bool UiScript::Parse(const std::string& text, std::string& error)
{
    m_actions.clear();
    m_next = 0;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        Action action;
        action.line = number;
        const size_t verbEnd = line.find_first_of(" \t", start);
        action.verb = Lower(line.substr(start, verbEnd == std::string::npos ? std::string::npos : verbEnd - start));
        if (verbEnd != std::string::npos) {
            const size_t restStart = line.find_first_not_of(" \t", verbEnd);
            action.rest = restStart == std::string::npos ? std::string() : line.substr(restStart);
        }
        action.words = Words(action.rest);
        std::string why;
        if (!CheckAction(action, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            m_actions.clear();
            return false;
        }
        m_actions.push_back(std::move(action));
    }
    return true;
}

bool UiScript::CheckAction(const Action& action, std::string& why)
{
    const std::string& verb = action.verb;
    const size_t count = action.words.size();
    long long number = 0;
    if (verb == "click") {
        if (count == 1 || (count == 2 && Lower(action.words[1]) == "right")) {
            return true;
        }
        why = "click takes NAME [right]";
        return false;
    }
    if (verb == "move") {
        why = "move takes NAME";
        return count == 1;
    }
    if (verb == "drag") {
        if (count == 3 && ToInt(action.words[1], -30000, 30000, number) &&
            ToInt(action.words[2], -30000, 30000, number)) {
            return true;
        }
        why = "drag takes NAME X Y (window pixels, or +N/-N from the element's middle)";
        return false;
    }
    if (verb == "key") {
        KeySpec chord;
        if (count == 1 && ParseKey(action.words[0], chord)) {
            return true;
        }
        why = "key takes one key with its modifiers (Enter, Ctrl+H, Ctrl+Shift+S), not '" + action.rest + "'";
        return false;
    }
    if (verb == "type") {
        why = "type takes the text to type";
        return !action.rest.empty();
    }
    if (verb == "menu") {
        why = "menu takes an item number, an item's text or none";
        return count >= 1;
    }
    if (verb == "answer") {
        const std::string kind = count > 0 ? Lower(action.words[0]) : std::string();
        if ((kind == "message" || kind == "open" || kind == "folder") && count == 2) {
            return true;
        }
        if (kind == "save" && (count == 2 || (count == 3 && ToInt(action.words[2], 1, 100, number)))) {
            return true;
        }
        if (kind == "color" && count == 2) {
            return true;
        }
        why =
            "answer takes message BUTTON, open PATH, save PATH [FILTER], color R,G,B or folder PATH "
            "(each also 'cancel')";
        return false;
    }
    if (verb == "wait") {
        why = "wait takes milliseconds";
        return count == 1 && ToInt(action.words[0], 0, 86400000, number);
    }
    if (verb == "shot") {
        why = "shot takes a file name";
        return !action.rest.empty();
    }
    why = "unknown action '" + verb + "' (click, move, drag, key, type, menu, answer, wait, shot)";
    return false;
}

void UiScript::Install()
{
    m_installed = true;
    qx::driver::SetIdleHook([this](qx::driver::IdleContext context) { return OnIdle(context); });
}

bool UiScript::Finish()
{
    if (m_installed) {
        qx::driver::SetIdleHook(nullptr);
        m_installed = false;
    }
    if (!m_screenshot.empty()) {
        std::string error;
        if (m_lastPicture.width == 0) {
            error = "no skinned window was shown, so there is no screenshot for '" + m_screenshot + "'";
        } else {
            (void)WindowShot::WritePng(m_screenshot, m_lastPicture, error);  // a failure is in error
        }
        if (!error.empty() && m_error.empty()) {
            m_error = error;
        }
    }
    return m_error.empty();
}

std::vector<HWND> UiScript::ProgramWindows()
{
    std::vector<HWND> windows;
    for (const qx::driver::WindowInfo& info : qx::driver::ListWindows()) {
        if (info.visible && info.parent == nullptr && info.className == SkinWindow::kWindowClass) {
            windows.push_back(info.hwnd);
        }
    }
    return windows;
}

bool UiScript::FindElement(const std::string& name, RECT& rect, HWND& window)
{
    const std::vector<HWND> windows = ProgramWindows();
    for (int pass = 0; pass < 2; ++pass) {
        for (HWND hwnd : windows) {
            // Enabled windows first: a modal window disables the ones below.
            if (pass == 0 && !IsWindowEnabled(hwnd)) {
                continue;
            }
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
    m_error = "UI script line " + std::to_string(action.line) + " (" + action.verb + " " + action.rest + "): " + why;
    m_log.push_back("failed: " + m_error);
    return false;
}

bool UiScript::OnIdle(qx::driver::IdleContext context)
{
    const bool answering = m_next < m_actions.size() && m_waitLeft == 0 &&
                           (m_actions[m_next].verb == "answer" || m_actions[m_next].verb == "menu");
    if (context == qx::driver::IdleContext::SystemUi && answering && !Failed()) {
        (void)Perform(m_actions[m_next++]);  // a failed action leaves its message (Failed)
        return true;
    }
    if (context != qx::driver::IdleContext::GetMessage) {
        return false;
    }
    if (m_waitLeft == 0) {
        KeepLastPicture();
    }
    if (m_waitLeft > 0) {
        const uint32_t step = std::min(m_waitLeft, kWaitStepMs);
        qx::driver::AdvanceClock(step);
        m_waitLeft -= step;
        return true;
    }
    if (!Failed() && m_next < m_actions.size()) {
        (void)Perform(m_actions[m_next++]);  // a failed action leaves its message (Failed)
        return true;
    }
    return CloseLeftWindows();
}

bool UiScript::Perform(const Action& action)
{
    m_log.push_back(action.verb + (action.rest.empty() ? "" : " " + action.rest));
    const std::string& verb = action.verb;
    if (verb == "click") {
        return Click(action);
    }
    if (verb == "move") {
        return Move(action);
    }
    if (verb == "drag") {
        return Drag(action);
    }
    if (verb == "key") {
        return Key(action);
    }
    if (verb == "type") {
        qx::driver::Type(action.rest);
        return true;
    }
    if (verb == "menu") {
        return Menu(action);
    }
    if (verb == "answer") {
        return Answer(action);
    }
    if (verb == "wait") {
        long long ms = 0;
        ToInt(action.words[0], 0, 86400000, ms);
        m_waitLeft = static_cast<uint32_t>(ms);
        return true;
    }
    if (verb == "shot") {
        return Shot(action.rest) || Fail(action, m_error);
    }
    return Fail(action, "unknown action");
}

bool UiScript::Locate(const Action& action, RECT& rect, HWND& window)
{
    return FindElement(action.words[0], rect, window) ||
           Fail(action, "no element '" + action.words[0] + "' in the program's windows");
}

bool UiScript::Click(const Action& action)
{
    RECT rect{};
    HWND window = nullptr;
    if (!Locate(action, rect, window)) {
        return false;
    }
    const bool right = action.words.size() == 2;
    qx::driver::Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2,
                      right ? qx::driver::Button::Right : qx::driver::Button::Left);
    return true;
}

bool UiScript::Move(const Action& action)
{
    RECT rect{};
    HWND window = nullptr;
    if (!Locate(action, rect, window)) {
        return false;
    }
    qx::driver::MouseMove((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    return true;
}

bool UiScript::Drag(const Action& action)
{
    RECT rect{};
    HWND window = nullptr;
    if (!Locate(action, rect, window)) {
        return false;
    }
    RECT frame{};
    GetWindowRect(window, &frame);
    const int x0 = (rect.left + rect.right) / 2;
    const int y0 = (rect.top + rect.bottom) / 2;
    long long x = 0;
    long long y = 0;
    ToInt(action.words[1], -30000, 30000, x);
    ToInt(action.words[2], -30000, 30000, y);
    const bool relativeX = action.words[1][0] == '+' || action.words[1][0] == '-';
    const bool relativeY = action.words[2][0] == '+' || action.words[2][0] == '-';
    const int x1 = relativeX ? x0 + static_cast<int>(x) : frame.left + static_cast<int>(x);
    const int y1 = relativeY ? y0 + static_cast<int>(y) : frame.top + static_cast<int>(y);
    qx::driver::Drag(x0, y0, x1, y1, kDragSteps);
    return true;
}

bool UiScript::Key(const Action& action)
{
    KeySpec chord;
    ParseKey(action.words[0], chord);
    if (IsModifier(chord.virtualKey) && !chord.shift && !chord.ctrl && !chord.alt) {
        qx::driver::KeyDown(chord.virtualKey);
        qx::driver::KeyUp(chord.virtualKey);
        return true;
    }
    qx::driver::Key(chord.virtualKey, chord.shift, chord.ctrl, chord.alt);
    return true;
}

bool UiScript::Menu(const Action& action)
{
    qx::driver::Answer answer;
    long long number = 0;
    if (Lower(action.rest) == "none") {
        // No item: the menu is dismissed.
    } else if (action.words.size() == 1 && ToInt(action.words[0], 1, 10000, number)) {
        answer.value = static_cast<uint32_t>(number);
    } else {
        answer.text = action.rest;
    }
    qx::driver::QueueAnswer(qx::driver::kPopupMenu, answer);
    return true;
}

bool UiScript::Answer(const Action& action)
{
    const std::string kind = Lower(action.words[0]);
    const std::string& value = action.words[1];
    const bool cancel = Lower(value) == "cancel";
    qx::driver::Answer answer;
    if (kind == "message") {
        long long button = 0;
        if (ToInt(value, 1, 100, button)) {
            answer.result = static_cast<int>(button);
        } else {
            answer.text = value;
        }
        qx::driver::QueueAnswer(qx::driver::kMessageBox, answer);
        return true;
    }
    answer.result = cancel ? 0 : 1;
    if (kind == "color") {
        long long r = 0, g = 0, b = 0;
        std::string spaced = value;
        std::replace(spaced.begin(), spaced.end(), ',', ' ');
        const std::vector<std::string> parts = Words(spaced);
        if (!cancel && (parts.size() != 3 || !ToInt(parts[0], 0, 255, r) || !ToInt(parts[1], 0, 255, g) ||
                        !ToInt(parts[2], 0, 255, b))) {
            return Fail(action, "a colour is R,G,B with each from 0 to 255");
        }
        answer.value = static_cast<uint32_t>(r | g << 8 | b << 16);
        qx::driver::QueueAnswer(qx::driver::kChooseColor, answer);
        return true;
    }
    if (!cancel) {
        answer.text = WindowsPath(action.words[1]);
    }
    if (kind == "save" && action.words.size() == 3) {
        long long filter = 0;
        ToInt(action.words[2], 1, 100, filter);
        answer.value = static_cast<uint32_t>(filter);
    }
    const char* dialog = kind == "open"   ? qx::driver::kOpenFile
                         : kind == "save" ? qx::driver::kSaveFile
                                          : qx::driver::kBrowseFolder;
    qx::driver::QueueAnswer(dialog, answer);
    return true;
}

bool UiScript::Shot(const std::string& path)
{
    const std::vector<HWND> windows = ProgramWindows();
    if (windows.empty()) {
        m_error = "no skinned window to take a picture of";
        return false;
    }
    std::string error;
    if (!WindowShot::WritePng(path, qx::driver::CaptureWindow(windows.front()), error)) {
        m_error = error;
        return false;
    }
    return true;
}

void UiScript::KeepLastPicture()
{
    if (m_screenshot.empty()) {
        return;
    }
    const std::vector<HWND> windows = ProgramWindows();
    if (!windows.empty()) {
        m_lastPicture = qx::driver::CaptureWindow(windows.front());
    }
}

bool UiScript::CloseLeftWindows()
{
    // A window that stays after this many requests will not close: the run
    // is given up rather than asked forever.
    constexpr int kMaxCloseRequests = 32;
    if (++m_closeRequests > kMaxCloseRequests) {
        if (m_error.empty()) {
            m_error = "the program's window does not close when asked to";
        }
        return false;
    }
    const std::vector<HWND> windows = ProgramWindows();
    for (HWND hwnd : windows) {
        if (IsWindowEnabled(hwnd)) {
            m_log.push_back("the script has run out: closing the window");
            PostMessageA(hwnd, WM_CLOSE, 0, 0);
            m_waitLeft = kCloseWaitMs;
            return true;
        }
    }
    return false;
}
