/*
 * Builds a fresh popup menu on each showing and leaves the choice to come back through the window,
 * whose notification handler passes the command number on to Handle.
 */
#include "framework/host/HelpMenu.h"

#include "framework/host/PluginApp.h"
#include "framework/windows/AboutWindow.h"
#include "framework/windows/PopupMenu.h"
#include "framework/windows/SkinControl.h"
#include "framework/windows/SkinWindow.h"

namespace {

constexpr int32_t kBelowButtonDx = 6;
constexpr int32_t kBelowButtonY = 47;

}  // namespace

void HelpMenu::Show(SkinWindow& window, int32_t x, int32_t y)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    (void)menu.AddItem("About Plug-in...", kAbout, false, false, nullptr);
    (void)menu.AddSeparator();
    (void)menu.AddItem("Help...", kHelp, false, false, nullptr);
    // The choice arrives as a command message; Track's own result is not needed.
    (void)menu.Track(&window, x, y, true);
}

void HelpMenu::ShowBelow(SkinWindow& window, int32_t helpButton)
{
    SkinControl* button = window.GetControl(helpButton);
    if (button == nullptr)
        return;
    ControlRect rect;
    button->GetRect(rect);
    // The menu follows the button sideways only, its height in the window being fixed: a button
    // with left 200 drops it at 206, 47 whatever its own top is.
    Show(window, rect.left + kBelowButtonDx, kBelowButtonY);
}

bool HelpMenu::Handle(SkinWindow& window, uint16_t command)
{
    if (command == kAbout) {
        AboutWindow::RunOver(&window);
        return true;
    }
    if (command == kHelp) {
        (void)PluginApp::ShowGlobalHelp();  // it tells the user itself when there is no help
        // Counts as handled whether or not help could be shown.
        return true;
    }
    return false;
}
