// The shape name dialog through the driver: the initial name selected and
// replaced by typing, Enter and Escape in the field and in the dialog, an
// empty name, and the position remembered per opener.
#include "jigsaw-plugin/ui/ShapeNameDialog.h"
#include "LibraryDialogTestSupport.h"

using namespace librarytest;

namespace {

constexpr const char* kShapeNameSkin = ShapeNameDialog::kSkinName;

// The defaults match a cancelled dialog, so an accepted case passes only if the dialog reported
// it.
struct ShapeNameOutcome {
    bool accepted = false;
    std::string name;
};

class ShapeNameDialogTest : public LibraryDialogTest {
protected:
    // The steps must be filled before this call, since they act on the dialog while it is open.
    // The outcome can be read once Ask returns.
    ShapeNameOutcome Ask(IdleSteps& steps, const char* initial, const char* opener = "Pres Mng")
    {
        ShapeNameOutcome outcome;
        Run(steps, [&](JigsawFilter& f) {
            // The name goes in as the initial text and comes out as the result; after a cancel it
            // still holds what went in.
            String name(initial);
            outcome.accepted = ShapeNameDialog::Run(nullptr, f, opener, name);
            outcome.name = name.CStr();
        });
        return outcome;
    }

    // Looks the dialog up anew at each call, so it is meant for use inside a step, while the
    // dialog is open.
    static ShapeNameDialog* Dialog() { return Top<ShapeNameDialog>(kShapeNameSkin); }
};

TEST_F(ShapeNameDialogTest, KeysAndButtonsEndTheDialogAsAUserExpects)
{
    struct Case {
        const char* how;
        std::vector<std::function<void()>> actions;
        bool accepted;
        std::string name;
    };
    // Both helpers only build an action. The key or text is captured by value and sent later, when
    // the step runs inside Ask.
    const auto key = [](int vk) { return [vk] { qx::driver::Key(vk); }; };
    const auto type = [](const char* text) { return [text] { qx::driver::Type(text); }; };
    const Case cases[] = {
        {"typing replaces the selected name, OK accepts at once",
         {type("Hook"), [] { ClickIn(kShapeNameSkin, "ShapeName_Ok"); }},
         true,
         "Hook"},
        {"the first Enter leaves the field, the second accepts",
         {type("Tab"), key(VK_RETURN), key(VK_RETURN)},
         true,
         "Tab"},
        {"the first Escape restores the name, the second cancels",
         {type("Tab"), key(VK_ESCAPE), key(VK_ESCAPE)},
         false,
         "Knob"},
        {"an empty field is a name too", {key(VK_BACK), [] { ClickIn(kShapeNameSkin, "ShapeName_Ok"); }}, true, ""},
        {"Cancel", {type("Tab"), [] { ClickIn(kShapeNameSkin, "ShapeName_Cancel"); }}, false, "Knob"},
        {"the close box", {[] { ClickIn(kShapeNameSkin, "ShapeName_CloseX"); }}, false, "Knob"},
    };
    for (const Case& c : cases) {
        // Declared outside the step that fills it, because that step holds a reference to it and
        // runs only during Ask.
        std::string shownAfterEscape;
        IdleSteps steps;
        for (size_t i = 0; i < c.actions.size(); ++i) {
            steps.Add(c.actions[i]);
            // Picks out the Escape case alone: it has three actions and ends unaccepted. The extra
            // step falls between the two Escapes, when the field should be back to "Knob" and the
            // dialog is still open to be read.
            if (i == 1 && !c.accepted && c.actions.size() == 3)
                steps.Add([&] { shownAfterEscape = TextOf(*Dialog(), "ShapeName_Name"); });
        }
        const ShapeNameOutcome outcome = Ask(steps, "Knob");
        EXPECT_EQ(outcome.accepted, c.accepted) << c.how;
        EXPECT_EQ(outcome.name, c.name) << c.how;
        // Stays empty in the cases that add no reading step, so they skip this check.
        if (!shownAfterEscape.empty()) {
            EXPECT_EQ(shownAfterEscape, "Knob") << c.how;
        }
    }
}

TEST_F(ShapeNameDialogTest, OpensWithTheWholeNameSelectedInTheField)
{
    // Starting values that the checks below reject, so a step that stops early at its assertion
    // still fails the test.
    int32_t caret = -1;
    bool focused = false;
    IdleSteps steps;
    steps.Add([&] {
        ShapeNameDialog* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        focused = dialog->GetFocusedControl() == dialog->FindControl("ShapeName_Name");
        // Focus and caret are read before the key is typed, because typing changes the text and
        // moves the caret. A caret at 0 goes with the whole name being selected.
        caret = dialog->GetEdit()->GetCaret();
        Shot(*dialog, "varnix2-shape-name.png");
        qx::driver::Type("x");
    });
    steps.Add([] { ClickIn(kShapeNameSkin, "ShapeName_Ok"); });
    const ShapeNameOutcome outcome = Ask(steps, "Round head");
    EXPECT_TRUE(focused);
    EXPECT_EQ(caret, 0);
    EXPECT_EQ(outcome.name, "x") << "one key replaced the whole selected name";
}

TEST_F(ShapeNameDialogTest, ThePlaceIsKeptPerOpenerAndOnlyByOk)
{
    // Grabs the window 60 across and 20 down from its corner and drops that point at 90, 60. The
    // corner therefore lands at 30, 40 wherever the dialog opened.
    const auto move = [] {
        RECT rect{};
        GetWindowRect(FindVisible(kShapeNameSkin), &rect);
        qx::driver::Drag(rect.left + 60, rect.top + 20, 60 + 30, 20 + 40);
    };
    IdleSteps fromCutter;
    fromCutter.Add(move);
    fromCutter.Add([] { ClickIn(kShapeNameSkin, "ShapeName_Ok"); });
    Ask(fromCutter, "", "Cutter");
    // The same move under the other opener, but ended by Cancel, so it must leave nothing behind
    // for "Pres Mng".
    IdleSteps cancelled;
    cancelled.Add(move);
    cancelled.Add([] { ClickIn(kShapeNameSkin, "ShapeName_Cancel"); });
    Ask(cancelled, "", "Pres Mng");

    RECT fromManager{}, again{};
    IdleSteps reopened;
    // The place is read before the click, while the window still exists to be found.
    reopened.Add([&] {
        GetWindowRect(FindVisible(kShapeNameSkin), &fromManager);
        ClickIn(kShapeNameSkin, "ShapeName_Cancel");
    });
    Ask(reopened, "", "Pres Mng");
    // The Cutter is asked again last, after two dialogs of the other opener, which shows that they
    // did not overwrite its place.
    IdleSteps cutterAgain;
    cutterAgain.Add([&] {
        GetWindowRect(FindVisible(kShapeNameSkin), &again);
        ClickIn(kShapeNameSkin, "ShapeName_CloseX");
    });
    Ask(cutterAgain, "", "Cutter");

    EXPECT_EQ(again.left, 30);
    EXPECT_EQ(again.top, 40);
    EXPECT_NE(fromManager.left, 30) << "a cancelled dialog stores no place, and the Cutter's is its own";
}

}  // namespace
