/*
 * Turns the name of a skin element into a rectangle, first by asking the window's controls and
 * then by reading the skin. FindClientRect and FindTypedControlRect work in window coordinates,
 * and the screen variants add the window's top left corner to their results. The two Answer
 * functions unpack message parameters and hand over to the same lookups, so a script gets the same
 * answers as code that calls them directly. Nothing is kept between calls: each lookup reads the
 * window and the application's skin container afresh.
 */
#include "framework/windows/SkinElementLocator.h"

#include <cstring>
#include <string>

#include "framework/imaging/CompressedRecord.h"
#include "framework/windows/ControlFactory.h"
#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinImageBlob.h"
#include "framework/windows/SkinWindow.h"

namespace {

struct TypeName {
    const char* name;
    uint8_t type;
};

// Read in both directions, by TypeOfSuffix and SuffixOfType. A type without a row here cannot be
// asked for with "@type", and ElementNames can list such a control under its plain name alone.
const TypeName kTypeNames[] = {
    {"slider", kControlSlider},        {"image", kControlStaticImage}, {"text", kControlStaticText},
    {"progress", kControlProgressBar}, {"button", kControlButton},     {"radio", kControlRadioButton},
    {"check", kControlCheckBox},       {"edit", kControlEdit},         {"scrollbar", kControlScrollBar},
    {"list", kControlListBox},         {"view", kControlImageView},    {"ruler", kControlRuler},
};

}  // namespace

bool SkinElementLocator::FindClientRect(SkinWindow& window, const char* name, RECT& rect)
{
    if (!name)
        return false;
    // FindControl gives -1 for an unknown name and GetControl turns that into null, so the two
    // calls can be chained.
    if (SkinControl* control = window.GetControl(window.FindControl(name))) {
        ControlRect r;
        control->GetRect(r);
        // A control without a usable rectangle does not end the search: the skin's named rectangle
        // of the same name is tried next.
        if (r.left != kUnsetCoord && r.right > r.left && r.bottom > r.top) {
            rect = RECT{r.left, r.top, r.right, r.bottom};
            return true;
        }
    }
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (!window.GetSkinRect(name, left, top, right, bottom))
        return false;
    rect = RECT{left, top, right, bottom};
    return true;
}

bool SkinElementLocator::FindScreenRect(SkinWindow& window, const char* name, RECT& rect)
{
    RECT frame{};
    if (!window.GetScreenRect(frame) || !FindClientRect(window, name, rect))
        return false;
    rect.left += frame.left;
    rect.right += frame.left;
    rect.top += frame.top;
    rect.bottom += frame.top;
    return true;
}

bool SkinElementLocator::FindScreenCentre(SkinWindow& window, const char* name, POINT& point)
{
    RECT rect{};
    if (!FindScreenRect(window, name, rect))
        return false;
    // The rectangle's right and bottom are exclusive and the division drops the half: left 10 and
    // right 31 give x = 20.
    point = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    return true;
}

uint8_t SkinElementLocator::TypeOfSuffix(const char* suffix)
{
    for (const TypeName& entry : kTypeNames)
        if (suffix && std::strcmp(entry.name, suffix) == 0)
            return entry.type;
    return kControlNone;
}

// The first control that matches both name and type decides the answer; later ones with the same
// pair are not looked at, even when this one yields no rectangle.
bool SkinElementLocator::FindTypedControlRect(SkinWindow& window, const char* name, uint8_t type, RECT& rect)
{
    for (int32_t i = 0; i < window.GetControlCount(); ++i) {
        SkinControl* control = window.GetControl(i);
        if (!control || control->GetType() != type || std::strcmp(control->GetName(), name) != 0)
            continue;
        ControlRect r;
        control->GetRect(r);
        if (r.left != kUnsetCoord && r.right > r.left && r.bottom > r.top) {
            rect = RECT{r.left, r.top, r.right, r.bottom};
            return true;
        }
        // Sliders and scroll bars report no rectangle: their normal
        // background image in the skin tells where they lie.
        return FindSkinImageRect(type, name, rect);
    }
    return false;
}

bool SkinElementLocator::FindSkinImageRect(uint8_t type, const char* name, RECT& rect)
{
    SkinApp* app = SkinApp::GetGlobal();
    ResourceContainer* skin = app ? app->GetSkinContainer() : nullptr;
    const char* folder = ControlFactory::GetSkinFolder(type);
    if (!skin || !folder)
        return false;
    String path;
    path.Format(folder, name);
    path += ">Background_Normal";
    MemoryBuffer data;
    uint16_t error = 0;
    PixelRect header;
    // One plane and no exact size are asked for because just the head matters here, so a
    // four-plane picture passes as well. An empty rectangle counts as not found.
    const bool found = CompressedRecord::Read(*skin, path, data, error) &&
                       SkinImageBlob::Parse(data.GetData(), data.GetSize(), 1, false, header) && header.Width() > 0 &&
                       header.Height() > 0;
    // The container is shared by the whole application, so a failed probe must not leave its error
    // behind.
    skin->ClearError();
    if (!found)
        return false;
    rect = RECT{header.left, header.top, header.right, header.bottom};
    return true;
}

LRESULT SkinElementLocator::AnswerLocateMessage(SkinWindow& window, WPARAM wParam, LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(wParam);
    RECT* rect = reinterpret_cast<RECT*>(lParam);
    if (rect == nullptr || text == nullptr)
        return 0;
    // The first '@' splits the text: "Volume@slider" gives the name "Volume" and the suffix
    // "slider". An unknown suffix is answered with 0 and does not fall back to the plain name.
    const char* at = std::strchr(text, '@');
    if (at == nullptr)
        return FindScreenRect(window, text, *rect) ? 1 : 0;
    const uint8_t type = TypeOfSuffix(at + 1);
    const std::string name(text, size_t(at - text));
    return type != kControlNone && FindControlScreenRect(window, name.c_str(), type, *rect) ? 1 : 0;
}

const char* SkinElementLocator::SuffixOfType(uint8_t type)
{
    for (const TypeName& entry : kTypeNames)
        if (entry.type == type)
            return entry.name;
    return nullptr;
}

std::string SkinElementLocator::ElementNames(SkinWindow& window)
{
    std::string names;
    RECT rect{};
    for (int32_t i = 0; i < window.GetControlCount(); ++i) {
        SkinControl* control = window.GetControl(i);
        if (!control || *control->GetName() == '\0')
            continue;
        const char* name = control->GetName();
        const char* suffix = SuffixOfType(control->GetType());
        // A plain name is listed only for the control that FindControl reaches. A second control
        // with the same name needs its suffix, or a script would be sent to the first one.
        if (window.FindControl(name) == i && FindClientRect(window, name, rect))
            names += std::string(name) + "\n";
        else if (suffix && FindTypedControlRect(window, name, control->GetType(), rect))
            names += std::string(name) + "@" + suffix + "\n";
    }
    // The skin's named rectangles of this window carry its name before an underscore.
    ResourceContainer* skin = SkinApp::GetGlobal() ? SkinApp::GetGlobal()->GetSkinContainer() : nullptr;
    const std::string folder = "UIResources>Rects>";
    const std::string prefix = std::string(window.GetName().CStr()) + "_";
    const std::string leaf = ">Rect Left";
    String path;
    uint32_t offset = 0;
    for (uint32_t i = 0; skin && i < skin->GetPathCount(); ++i) {
        if (!skin->GetPathAt(i, path, offset))
            continue;
        const std::string text = path.CStr();
        // Path entries are recognised by their "Rect Left" value, so a rectangle with four values
        // is listed once. The length test keeps the name at one character or more and the
        // subtraction below from wrapping: "UIResources>Rects>Main_Apply>Rect Left" leaves
        // "Main_Apply".
        if (text.size() <= folder.size() + leaf.size() || text.compare(0, folder.size(), folder) != 0 ||
            text.compare(text.size() - leaf.size(), leaf.size(), leaf) != 0)
            continue;
        const std::string name = text.substr(folder.size(), text.size() - folder.size() - leaf.size());
        // A name that a control bears was dealt with in the loop above and is not repeated.
        if (name.compare(0, prefix.size(), prefix) == 0 && window.FindControl(name.c_str()) < 0 &&
            FindClientRect(window, name.c_str(), rect))
            names += name + "\n";
    }
    return names;
}

LRESULT SkinElementLocator::AnswerListMessage(SkinWindow& window, WPARAM wParam, LPARAM lParam)
{
    const std::string names = ElementNames(window);
    char* buffer = reinterpret_cast<char*>(lParam);
    // Strictly greater leaves room for the terminating zero: 20 characters need a buffer of 21. A
    // smaller buffer is left untouched, and the caller learns the needed length from the result.
    if (buffer != nullptr && wParam > names.size())
        std::memcpy(buffer, names.c_str(), names.size() + 1);
    return LRESULT(names.size());
}

bool SkinElementLocator::FindControlScreenRect(SkinWindow& window, const char* name, uint8_t type, RECT& rect)
{
    RECT frame{};
    if (name == nullptr || !window.GetScreenRect(frame) || !FindTypedControlRect(window, name, type, rect))
        return false;
    rect.left += frame.left;
    rect.right += frame.left;
    rect.top += frame.top;
    rect.bottom += frame.top;
    return true;
}
