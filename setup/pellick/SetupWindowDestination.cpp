// Where the wizard proposes to install: the settings text, the hosts'
// plug-in folders in the registry, Program Files, the folder browser, and
// the space line under the path.
#include <cstdlib>

#include "framework/controls/StaticText.h"
#include "setup/FolderBrowser.h"
#include "setup/PathUtils.h"
#include "setup/RegistryAccess.h"
#include "setup/pellick/SetupApp.h"
#include "setup/pellick/SetupWindow.h"

namespace {

constexpr size_t kValueLength = 1000;  // registry texts of at most 999 characters

// The last part is the value's name, the rest its key: ReadString takes both in one string.
const char kProgramFilesValue[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ProgramFilesDir";

// The highest numbered version of Photoshop or Elements whose plug-in folder
// exists; a version name that is no number (atof gives 0) never wins.
bool FindAdobePlugins(const char* hostKey, String& destination)
{
    RegistryAccess registry;
    PathUtils paths;
    double best = 0;
    bool found = false;
    char version[RegistryAccess::kMaxSubkeyName + 1];
    // The versions come in registry order, so the loop runs through all of them and does not stop
    // at the first hit.
    for (uint32_t index = 0; registry.EnumSubkey(kRegistryLocalMachine, hostKey, index, version, sizeof version);
         ++index) {
        String path;
        // The trailing backslash leaves the value name empty, which asks for the key's default
        // value.
        path.Format("%s\\%s\\PluginPath\\", hostKey, version);
        char folder[kValueLength];
        if (!registry.ReadString(kRegistryLocalMachine, path.CStr(), folder, sizeof folder) || !paths.Exists(folder))
            continue;
        const double number = std::atof(version);
        // Compared as numbers, not as text: with "7.0" and "10.0", 10 beats 7, though "10.0" sorts
        // first as a string. An equal number keeps the folder found earlier, and without a winner
        // `destination` stays untouched.
        if (number > best) {
            best = number;
            destination = folder;
            found = true;
        }
    }
    return found;
}

// The first existing folder among Directory1 .. Directory9 of any Jasc product.
bool FindJascPlugins(String& destination)
{
    RegistryAccess registry;
    PathUtils paths;
    char product[RegistryAccess::kMaxSubkeyName + 1];
    // Products are taken in the order the registry lists them; the first folder that exists ends
    // the search, with no comparison of versions.
    for (uint32_t index = 0;
         registry.EnumSubkey(kRegistryCurrentUser, "Software\\Jasc", index, product, sizeof product); ++index) {
        for (int n = 1; n <= 9; ++n) {
            String path;
            path.Format("Software\\Jasc\\%s\\ImageProcessingFilter\\Directory%d", product, n);
            char folder[kValueLength];
            if (registry.ReadString(kRegistryCurrentUser, path.CStr(), folder, sizeof folder) && paths.Exists(folder)) {
                destination = folder;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void SetupWindow::ReadDefaults()
{
    // Resetting first means that a missing skin container or settings text leaves the reset
    // defaults, not values from an earlier call.
    m_defaults.Reset();
    m_groupName = "Tarnell";
    ResourceContainer* skin = m_app.GetSkinContainer();
    if (!skin)
        return;
    (void)skin->GetString("Product>DefaultShortcutGroupName", m_groupName);  // a missing key keeps the value set before
    String text;
    if (skin->GetString("Product>Defaults", text))
        m_defaults.Parse(text);
}

// Sets m_destination in either case, from the registry or the fixed fallback; the result tells
// whether that folder exists, so on false the path is still replaced.
bool SetupWindow::GetProgramFilesFolder()
{
    RegistryAccess registry;
    char folder[kValueLength];
    if (registry.ReadString(kRegistryLocalMachine, kProgramFilesValue, folder, sizeof folder))
        m_destination = folder;
    else
        m_destination = "C:\\Program Files";
    PathUtils paths;
    return paths.Exists(m_destination.CStr());
}

// Tries the hosts in the order of hostPriority and stops at the first with an existing plug-in
// folder. On false m_destination is as it was before the call; an unknown host number is passed
// over.
bool SetupWindow::DetectHostPluginFolder()
{
    for (uint8_t host : m_defaults.hostPriority) {
        bool found = false;
        switch (host) {
        case kHostPhotoshop: found = FindAdobePlugins("SOFTWARE\\Adobe\\Photoshop", m_destination); break;
        case kHostElements: found = FindAdobePlugins("SOFTWARE\\Adobe\\Photoshop Elements", m_destination); break;
        case kHostJasc: found = FindJascPlugins(m_destination); break;
        default: break;
        }
        if (found)
            return true;
    }
    return false;
}

// The result ends in a backslash, and `additional` is not doubled: with "Foo", both "C:\Plug" and
// "C:\Plug\foo" end up inside one such folder, "C:\Plug\Foo\" and "C:\Plug\foo\".
String SetupWindow::JoinDestination(const String& base, const String& additional)
{
    String result(base);
    if (result.IsEmpty() || result.CharAt(result.GetLength() - 1) != '\\')
        result += "\\";
    if (additional.IsEmpty())
        return result;
    // Searching backwards from 1 skips the trailing backslash and measures
    // the last folder name.
    const int32_t nameLength = result.FindText("\\", 1, false);
    String name;
    // For "C:\Plug\" the length is 8 and nameLength 4, so Mid starts at 8 - 1 - 4 = 3 and yields
    // "Plug".
    if (nameLength >= 0)
        name = result.Mid(result.GetLength() - 1 - uint32_t(nameLength), uint32_t(nameLength), true);
    // A negative nameLength means no backslash but the trailing one, as in "D:\": there is no
    // folder name to compare, so `additional` is appended.
    if (nameLength < 0 || name.CompareNoCase(additional) != 0) {
        result += additional;
        result += "\\";
    }
    return result;
}

void SetupWindow::OnBrowse()
{
    FolderBrowser browser(GetHwnd(), "Please, choose destination folder...");
    browser.SetFlags(BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_STATUSTEXT);
    String current = GetEditText();
    // Cut to MAX_PATH - 1 characters, which leaves room for the terminating null.
    browser.SetInitialFolder(current.Left(MAX_PATH - 1).CStr());
    if (!browser.Run())
        return;
    char chosen[MAX_PATH];
    if (!browser.GetPath(chosen, sizeof chosen))
        return;
    // The choice goes into the edit, not m_destination; a cancelled dialog or a failed GetPath
    // returns earlier and keeps the old text.
    SetEditText(JoinDestination(chosen, m_additionalFolder));
}

String SetupWindow::FormatAvailable(int32_t freeMegabytes)
{
    String text;
    // -1 stands for an unknown amount. Up to 9999 the figure stays in MB; 10000 becomes "9.8 GB".
    if (freeMegabytes == -1)
        text = "???";
    else if (freeMegabytes <= 9999)
        text.Format("%d MB", freeMegabytes);
    else
        text.Format("%.1f GB", double(freeMegabytes) / 1024.0);
    return text;
}

String SetupWindow::FormatRequired(uint32_t kilobytes)
{
    String text;
    if (kilobytes <= 9999)
        text.Format("%u KB", kilobytes);
    else
        text.Format("%.1f MB", double(kilobytes) / 1024.0);
    return text;
}

// Also decides whether Install can be clicked: it is greyed when free space is unknown or too
// small.
void SetupWindow::UpdateSpaceInfo()
{
    auto* space = ControlAs<StaticText>(kSetupTxtSpace);
    // Returning here keeps m_spaceDirty set, so a change made while the text is disabled is picked
    // up by a later call once it is enabled.
    if (!m_spaceDirty || !space || !space->IsEnabled())
        return;
    PathUtils paths;
    const int32_t freeMegabytes = paths.FreeSpaceMB(GetEditText().CStr());
    String text;
    text.Format("Space Required: %s\nSpace Available: %s", FormatRequired(m_requiredKb).CStr(),
                FormatAvailable(freeMegabytes).CStr());
    space->SetText(text.CStr(), 5, 3, 15);
    space->Redraw();
    m_spaceDirty = 0;
    // In 64 bits: megabytes times 1024 passes 32 bits at 2 TiB free.
    if (freeMegabytes == -1 || int64_t(freeMegabytes) * 1024 < int64_t(m_requiredKb))
        GreyControl(kInstall);
    else
        ShowControl(kInstall);
}
