// A plug-in's modal dialog: its role buttons and keys end it with their
// codes, Help drops the help menu below itself, and the status line asks the
// plug-in's hints for what the pointer is over.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/controls/Button.h"
#include "framework/controls/StandardControls.h"
#include "framework/host/HintedDialog.h"
#include "framework/host/PluginApp.h"
#include "support/IdleSteps.h"
#include "support/TestSkin.h"
#include "support/UiDriving.h"

using namespace uitest;

namespace {

constexpr const char* kSkin = "Dlg";
// The order matters: OnCreate gives the first four their roles by index, and the last one stays
// without a role.
const char* const kButtons[] = {"Dlg_Ok", "Dlg_Cancel", "Dlg_CloseX", "Dlg_Help", "Dlg_Other"};

// Hints that name what they were asked for.
class HintApp : public PluginApp {
public:
    // The text is kept in a member because the caller gets a bare pointer. It stays valid only
    // until the next call, which overwrites it. The member is mutable because the method is const.
    const char* GetHint(const char* window, const char* element, uint8_t mode, uint8_t /*type*/) const override
    {
        m_hint = std::string(window) + ":" + element + ":" + std::to_string(mode);
        return m_hint.c_str();
    }

private:
    mutable std::string m_hint;
};

class Dialog : public HintedDialog {
public:
    Dialog() : HintedDialog("Dlg") {}

    bool OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/) override
    {
        ControlRef<Button> buttons[5];
        for (int k = 0; k < 5; ++k)
            if (!AddControl(kButtons[k], kControlButton, buttons[k]))
                return false;
        SetRole(buttons[0], Role::kOk);
        SetRole(buttons[1], Role::kCancel);
        SetRole(buttons[2], Role::kClose);
        SetRole(buttons[3], Role::kHelp);
        StartStatus(nullptr);
        return true;
    }
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override
    {
        // The base goes first and takes the buttons that have a role. Only what it leaves is
        // recorded, so a name in the list means the press was not handled there.
        if (HintedDialog::OnControlNotify(code, id, name, type, extra))
            return true;
        if (type == kControlButton)
            others.push_back(name);
        return false;
    }
    int32_t Run() { return RunFromSkin(kSkin, nullptr); }

    std::vector<std::string> others;
};

class HintedDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qx::driver::Reset();
        RegisterStandardControls();
        SkinApp::SetGlobal(&app);
        TestSkin skin(UniqueName("hinted_dialog"));
        ASSERT_TRUE(skin.Window(kSkin, 200, 100, [](int, int) { return Rgba(30, 30, 30); }));
        // The buttons are 24 wide and start 36 apart, at 10, 46, 82, 118 and 154. They do not
        // overlap, and the last ends at 178, inside the window's 200.
        for (int k = 0; k < 5; ++k) {
            const int16_t left = int16_t(10 + 36 * k);
            const PixelRect face{left, 40, int16_t(left + 24), 64};
            const std::string folder = std::string("UIResources>Buttons>") + kButtons[k];
            ASSERT_TRUE(skin.Image(folder + ">Normal", face, 4, [](int, int) { return Rgba(200, 40, 40); }));
            ASSERT_TRUE(skin.Image(folder + ">Data", face, 1, [](int, int) { return 255u << 24; }));
        }
        // The skin has to be closed before the application opens the same file.
        ASSERT_TRUE(skin.Close());
        ASSERT_TRUE(app.OpenSkinFromFile(String(skin.WindowsPath().c_str()), false));
    }
    void TearDown() override
    {
        SkinApp::SetGlobal(nullptr);
        qx::driver::Reset();
    }

    // Runs the dialog; the steps act while it is up, and a last one ends it
    // with -7 unless the test's own steps end it.
    int32_t Run(const std::vector<std::function<void()>>& acts, bool endsItself = false)
    {
        // The steps are queued before the dialog runs, because Run does not return until the
        // dialog has ended.
        IdleSteps steps;
        for (const auto& act : acts)
            steps.Add(act);
        if (!endsItself)
            steps.Add([this] { dialog->EndModal(-7); });
        const int32_t code = dialog->Run();
        // A dialog that ends too soon leaves steps behind. This catches a button that closes it
        // when it should not, even if the code returned looks right.
        EXPECT_EQ(steps.Left(), 0u);
        return code;
    }

    HintApp app;
    // Declared after the application, so it is destroyed first.
    std::unique_ptr<Dialog> dialog = std::make_unique<Dialog>();
};

TEST_F(HintedDialogTest, RoleButtonsAndKeysEndTheDialogWithTheirCodes)
{
    struct Case {
        // A code of -7 marks an action that must leave the dialog open. Real endings give 1 or 0,
        // so it cannot be mistaken for one.
        const char* what;
        std::function<void(Dialog&)> act;
        int32_t code;
    };
    const Case cases[] = {
        {"OK", [](Dialog& d) { ClickControl(d, "Dlg_Ok"); }, 1},
        {"Cancel", [](Dialog& d) { ClickControl(d, "Dlg_Cancel"); }, 0},
        {"close box", [](Dialog& d) { ClickControl(d, "Dlg_CloseX"); }, 0},
        {"Enter", [](Dialog&) { qx::driver::Key(VK_RETURN); }, 1},
        {"Escape", [](Dialog&) { qx::driver::Key(VK_ESCAPE); }, 0},
        {"a button without a role", [](Dialog& d) { ClickControl(d, "Dlg_Other"); }, -7},
    };
    for (const Case& c : cases) {
        // Each case gets a new dialog, so after the loop the recorded names are those of the last
        // case alone.
        dialog = std::make_unique<Dialog>();
        // Cases that end the dialog must not get the closing step as well, since it would never
        // run and would be counted as left over.
        EXPECT_EQ(Run({[&] { c.act(*dialog); }}, c.code != -7), c.code) << c.what;
    }
    EXPECT_EQ(dialog->others, (std::vector<std::string>{"Dlg_Other"})) << "left to the dialog itself";
}

TEST_F(HintedDialogTest, HelpDropsTheHelpMenuBelowItselfOnThePress)
{
    Run({[this] {
        CancelMenu();
        const POINT p = CentreOf(*dialog, "Dlg_Help", kControlButton);
        qx::driver::MouseMove(p.x, p.y);
        // The button is pressed and not released, so the menu can only come from the press itself.
        qx::driver::MouseDown(p.x, p.y);
    }});
    const std::vector<qx::driver::JournalEntry> menus = qx::driver::JournalOf(qx::driver::kPopupMenu);
    ASSERT_EQ(menus.size(), 1u) << "shown before the button is let go";
    EXPECT_EQ(LastMenu(), (std::vector<std::string>{"About Plug-in...", "|", "Help..."}));
}

TEST_F(HintedDialogTest, TheStatusLineAsksTheHintForWhatThePointerIsOver)
{
    std::string atStart;
    std::string overOk;
    // The move and the reading are separate steps, so the dialog can handle the pointer message in
    // between. Read in the same step, the line could still hold the earlier text.
    Run({[&] {
             atStart = dialog->GetStatus().GetPending().CStr();
             const POINT p = CentreOf(*dialog, "Dlg_Ok", kControlButton);
             qx::driver::MouseMove(p.x, p.y);
         },
         [&] { overOk = dialog->GetStatus().GetPending().CStr(); }});
    // The application answers with window, element and mode. Before the pointer is over a button
    // the element is empty, which leaves two colons side by side.
    EXPECT_EQ(atStart, "Dlg::0");
    EXPECT_EQ(overOk, "Dlg:Dlg_Ok:0");
}

}  // namespace
