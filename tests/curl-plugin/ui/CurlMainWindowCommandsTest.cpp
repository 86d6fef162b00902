// The main window's buttons, menus and accelerators and the commands behind
// them: content of the sides, flips, swaps and copies, backdrop, quality,
// mode and direction, resets.
#include <cstring>

#include "CurlMainWindowTestSupport.h"
#include "curl-plugin/ui/CurlMenuCommand.h"
#include "tools/filterhost/ImageFiles.h"

using namespace mainwin;

namespace {

using Items = std::vector<std::string>;

// One button and the menu it must open. In the items "|" is a separator, a trailing "*" a tick and
// a trailing "-" a greyed entry; the mark comes after the accelerator text, as in "Show Clipping
// Zone\tCtrl+'H'*".
struct MenuCase {
    const char* button;
    int x;  // where the menu opens in the window
    int y;
    Items items;
};

// Each case takes two steps, one that clicks the button and one that reads what was opened. The
// menus are cancelled, so no command runs and the ticks of later menus still show the initial
// settings.
TEST_F(MainWindowTest, EveryButtonMenuListsItsItemsWithTheirTicks)
{
    const MenuCase cases[] = {
        {"Main_Help", 650, 48, {"About Plug-in...", "|", "Help..."}},
        {"Main_MnMain",
         502,
         35,
         {"Reset Settings to Last Used", "Reset Settings to Defaults", "|", "Save Settings...\tCtrl+'S'",
          "Load Settings...\tCtrl+'L'", "|", "Export Render Result as PSD...\tCtrl+Shift+'S'", "|",
          "Render Quality - AUTO*", "Render Quality - DRAFT", "Render Quality - LOW", "Render Quality - NORMAL",
          "Render Quality - HIGH", "|", "Apply", "Cancel"}},
        {"Main_MnAdjust",
         568,
         35,
         {"Quendle Mode*", "Page Fold Mode", "|", "Curl or Fold Page Upward*", "Curl or Fold Page Downward", "|",
          "Swap Sides Content", "Copy Front Side Content to Back Side", "Copy Back Side Content to Front Side", "|",
          "Flip Horizontal Both Sides", "Flip Vertical Both Sides"}},
        {"Main_MnQuality", 591, 491, {"Auto*", "|", "Draft", "Low", "Normal", "High"}},
        {"Main_DefineFS",
         138,
         583,
         {"From Active Layer*", "|", "Foreground Color", "Background Color", "Custom Color...", "|",
          "From File - Tile...", "From File - Resize To Fit...", "|", "From Document Layer...",
          "From Document Layer - Trim by Transparency and Tile...",
          "From Document Layer - Trim by Transparency and Resize to Fit...", "|", "Flip Horizontal", "Flip Vertical"}},
        // The back shows a colour: its flips are greyed and not ticked.
        {"Main_DefineBS",
         414,
         583,
         {"From Active Layer", "|", "Foreground Color", "Background Color*", "Custom Color...", "|",
          "From File - Tile...", "From File - Resize To Fit...", "|", "From Document Layer...",
          "From Document Layer - Trim by Transparency and Tile...",
          "From Document Layer - Trim by Transparency and Resize to Fit...", "|", "Flip Horizontal-",
          "Flip Vertical-"}},
        {"Main_Options",
         115,
         422,
         {"Real-Time Preview", "|", "Show Clipping Zone\tCtrl+'H'*", "Choose Cliping Zone Color...", "|",
          "Use Solid Color as Backdrop", "Choose Solid Color for Backdrop...", "|", "Use Active Layer as Backdrop", "|",
          "Use Document Layer as Backdrop", "Choose Document Layer for Backdrop..."}},
    };
    MainWindowSteps steps;
    // The steps run later, inside Run, so what they capture by reference must still exist then.
    // Here c refers to an element of cases, which lasts for the whole test.
    for (const MenuCase& c : cases) {
        steps.Add([&c](CurlMainWindow& w) {
            // The answer has to be set before the click, because the click is what opens the menu.
            CancelMenu();
            ClickControl(w, c.button);
        });
        steps.Add([&c](CurlMainWindow& w) {
            SCOPED_TRACE(c.button);
            EXPECT_EQ(LastMenu(), c.items);
            const auto menus = qx::driver::JournalOf(qx::driver::kPopupMenu);
            // back() needs a non-empty journal. A failed ASSERT leaves only this step's lambda,
            // not the whole test.
            ASSERT_FALSE(menus.empty());
            // The table gives window coordinates and the journal holds screen coordinates as text,
            // so the point is converted first; the check then holds wherever the window stands.
            const POINT at = ToScreen(w, c.x, c.y);
            EXPECT_EQ(menus.back().Field("x"), std::to_string(at.x));
            EXPECT_EQ(menus.back().Field("y"), std::to_string(at.y));
        });
    }
    // A right click in the preview opens the preview menu where it was made.
    steps.Add([](CurlMainWindow& w) {
        CancelMenu();
        const POINT p = ToScreen(w, 200, 150);
        qx::driver::Click(p.x, p.y, qx::driver::Button::Right);
    });
    steps.Add([](CurlMainWindow& w) {
        const auto menus = qx::driver::JournalOf(qx::driver::kPopupMenu);
        ASSERT_FALSE(menus.empty());
        // The menu of Main_Options also begins with "Real-Time Preview", so the place, x 200 in
        // the window against 115 there, is what tells the two apart.
        EXPECT_EQ(menus.back().Field("x"), std::to_string(ToScreen(w, 200, 150).x));
        EXPECT_EQ(LastMenu().front(), "Real-Time Preview");
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    // Expectations in a step that never ran would pass unnoticed; zero steps left shows that the
    // whole sequence was carried out.
    EXPECT_EQ(stepsLeft, 0u);
}

// The clipping option is checked inside the steps, the dialogs afterwards from the journal, which
// can still be read once the window has closed.
TEST_F(MainWindowTest, AcceleratorsToggleTheClippingZoneAndOpenTheFileDialogs)
{
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) {
        EXPECT_TRUE(w.GetOptions().showClipping);
        // The second argument is Shift and the third Ctrl: this is Ctrl+H, and the last key of the
        // next step is Ctrl+Shift+S.
        qx::driver::Key('H', false, true);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_FALSE(w.GetOptions().showClipping);
        // An empty Answer cancels a dialog. The three keys below go out in one step, so the
        // answers for two save dialogs and one open dialog must be queued beforehand.
        for (const char* kind : {qx::driver::kSaveFile, qx::driver::kOpenFile, qx::driver::kSaveFile})
            qx::driver::QueueAnswer(kind, qx::driver::Answer{});
        qx::driver::Key('S', false, true);
        qx::driver::Key('L', false, true);
        qx::driver::Key('S', true, true);
    });
    steps.Add([](CurlMainWindow& w) { ClickControl(w, "Main_Cancel"); });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
    const auto saves = qx::driver::JournalOf(qx::driver::kSaveFile);
    const auto opens = qx::driver::JournalOf(qx::driver::kOpenFile);
    ASSERT_EQ(saves.size(), 2u);
    ASSERT_EQ(opens.size(), 1u);
    // Saving settings and exporting use the same kind of dialog, so the order of the keys and the
    // titles and file names tell them apart.
    EXPECT_EQ(saves[0].Field("title"), "Save Quendle Settings...");
    EXPECT_EQ(saves[0].Field("file"), "Untitled.qdst");
    EXPECT_EQ(opens[0].Field("title"), "Load Quendle Settings...");
    EXPECT_EQ(saves[1].Field("title"), "Export to PSD...");
    EXPECT_EQ(saves[1].Field("file"), "Untitled.psd");
}

// Each step first checks the command chosen in the step before and then queues the next one.
// Main_DefineBS changes the back and Main_DefineFS the front.
TEST_F(MainWindowTest, ContentMenuSetsColoursLayerAndFiles)
{
    // The page at half size in the preview.
    MakeTarget(kHostModeRGB, 600, 400);
    // This answers the colour picker that "Custom Color..." opens; its green of 200 is looked for
    // in the back content.
    host.settings.pickAnswers.push_back(ColorPickAnswer{false, 10, 200, 30});
    // A file for the front, and one too small to tile at preview scale.
    HostImage picture;
    // At half size this picture comes to 20 by 15 pixels, while the 1 by 1 dot below comes to half
    // a pixel a side.
    ASSERT_TRUE(picture.Create(kHostModeRGB, 40, 30, false));
    HostImage dot;
    ASSERT_TRUE(dot.Create(kHostModeRGB, 1, 1, false));
    std::string error;
    ASSERT_TRUE(ImageFiles::SavePng((Folder() / "picture.png").string(), picture, error)) << error;
    ASSERT_TRUE(ImageFiles::SavePng((Folder() / "dot.png").string(), dot, error)) << error;

    MainWindowSteps steps;
    // Declared outside the steps because one step stores the count and the next compares with it.
    uint32_t renders = 0;
    steps.Add([](CurlMainWindow& w) {
        ChooseFromMenu("Foreground Color");
        ClickControl(w, "Main_DefineBS");
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(w.GetPlugin()->GetParams().backContent.kind, kContentForeground);
        ChooseFromMenu("Custom Color...");
        ClickControl(w, "Main_DefineBS");
    });
    const std::filesystem::path folder = Folder();
    steps.Add([&](CurlMainWindow& w) {
        const PageContent& back = w.GetPlugin()->GetParams().backContent;
        EXPECT_EQ(back.kind, kContentCustomColor);
        EXPECT_EQ(back.color.green, 200);
        // The file answer is queued before the menu command, since the command opens the file
        // dialog at once.
        AnswerFile(qx::driver::kOpenFile, folder / "picture.png");
        ChooseFromMenu("From File - Tile...");
        ClickControl(w, "Main_DefineFS");
    });
    steps.Add([&](CurlMainWindow& w) {
        const PageContent& front = w.GetPlugin()->GetParams().frontContent;
        EXPECT_EQ(front.kind, kContentFileTile);
        // The side keeps the file's Windows name, so the host path is converted before the
        // comparison.
        EXPECT_EQ(std::string(front.path), WindowsName(folder / "picture.png"));
        const auto opens = qx::driver::JournalOf(qx::driver::kOpenFile);
        ASSERT_FALSE(opens.empty());
        EXPECT_EQ(opens.back().Field("title"), "Load Image File...");
        // A cancelled dialog leaves the side and renders anew.
        renders = w.GetLivePreview().GetRenderCount();
        qx::driver::QueueAnswer(qx::driver::kOpenFile, qx::driver::Answer{});
        ChooseFromMenu("From File - Resize To Fit...");
        ClickControl(w, "Main_DefineFS");
    });
    steps.Add([&](CurlMainWindow& w) {
        EXPECT_EQ(w.GetPlugin()->GetParams().frontContent.kind, kContentFileTile);
        EXPECT_GT(w.GetLivePreview().GetRenderCount(), renders);
        // Two answers are needed here: the file for the dialog, and one for the message that
        // reports it as too small.
        AnswerFile(qx::driver::kOpenFile, folder / "dot.png");
        AnswerMessage();
        ChooseFromMenu("From File - Tile...");
        ClickControl(w, "Main_DefineFS");
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(LastMessage(), "Image too small...");
        // Unlike a cancelled dialog, a refused file does not leave the earlier tile in place: the
        // side falls back to the background colour.
        EXPECT_EQ(w.GetPlugin()->GetParams().frontContent.kind, kContentBackground);
        ChooseFromMenu("From Active Layer");
        ClickControl(w, "Main_DefineFS");
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(w.GetPlugin()->GetParams().frontContent.kind, kContentActiveLayer);
        ClickControl(w, "Main_Apply");
    });
    EXPECT_EQ(Run(steps), kHostNoError);
    EXPECT_EQ(stepsLeft, 0u);
}

// The file must really exist under its long name, so that the refusal can come only from the
// length and not from a missing file.
TEST_F(MainWindowTest, AFilePathLongerThanASideKeepsIsRefused)
{
    // A file whose Windows name has 258 characters.
    std::filesystem::path path = Folder();
    // Each turn adds seven characters, a separator and "nested", so a short base folder ends at
    // 240 to 246.
    while (WindowsName(path).size() < 240)
        path /= "nested";
    // The 1 is for the separator before the file name. With 243 characters so far, 14 letters are
    // added: 243 + 1 + 14 = 258. The folder's name must be shorter than 257 characters, or no room
    // is left for a file name.
    path /= std::string(258 - WindowsName(path).size() - 1, 'p');
    ASSERT_EQ(WindowsName(path).size(), 258u);
    std::filesystem::create_directories(path.parent_path());
    HostImage picture;
    ASSERT_TRUE(picture.Create(kHostModeRGB, 40, 30, false));
    std::string error;
    ASSERT_TRUE(ImageFiles::SavePng(path.string(), picture, error)) << error;

    MainWindowSteps steps;
    steps.Add([&](CurlMainWindow& w) {
        AnswerFile(qx::driver::kOpenFile, path);
        AnswerMessage();
        ChooseFromMenu("From File - Tile...");
        ClickControl(w, "Main_DefineFS");
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_NE(LastMessage().find("too long"), std::string::npos);
        const PageContent& front = w.GetPlugin()->GetParams().frontContent;
        EXPECT_EQ(front.kind, kContentActiveLayer);
        // The refused path leaves no part of itself behind: the front still shows the active layer
        // and its path is empty.
        EXPECT_EQ(front.path[0], '\0');
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

// The solid colour and the active layer exclude each other as backdrop, and the opacity slider is
// enabled only while a layer is the backdrop.
TEST_F(MainWindowTest, BackdropCommandsSwitchTheBackdropAndItsOpacitySlider)
{
    host.settings.pickAnswers.push_back(ColorPickAnswer{false, 0, 0, 255});
    MainWindowSteps steps;
    qx::driver::Image plain;
    steps.Add([&](CurlMainWindow& w) {
        // Taken before any backdrop is set, as the reference for the pixel compared further down.
        plain = qx::driver::CaptureWindow(w.GetHwnd());
        EXPECT_FALSE(SliderOf(w, "Main_BDOpacity")->IsEnabled());
        ChooseFromMenu("Use Active Layer as Backdrop");
        ClickControl(w, "Main_Options");
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_TRUE(w.GetOptions().activeLayerBackdrop);
        EXPECT_TRUE(SliderOf(w, "Main_BDOpacity")->IsEnabled());
        DragSlider(w, "Main_BDOpacity", 100);
    });
    steps.Add([&](CurlMainWindow& w) {
        EXPECT_EQ(w.GetOptions().backdropOpacity, 100);
        ChooseFromMenu("Choose Solid Color for Backdrop...");
        ClickControl(w, "Main_Options");
    });
    steps.Add([&](CurlMainWindow& w) {
        // Choosing the colour also switches the solid backdrop on, which turns the layer backdrop
        // and its slider off.
        EXPECT_TRUE(w.GetOptions().solidBackdrop);
        EXPECT_FALSE(w.GetOptions().activeLayerBackdrop);
        EXPECT_FALSE(SliderOf(w, "Main_BDOpacity")->IsEnabled());
        // The last component of the picked colour, 255, lands in bits 16 to 23, and the top byte
        // is 0xFF.
        EXPECT_EQ(w.GetOptions().solidColor, 0xFFFF0000u);
        // The clipping zone around the layer stays.
        const qx::driver::Image shot = qx::driver::CaptureWindow(w.GetHwnd());
        // The mask drops the top byte, so only the three colour bytes are compared.
        EXPECT_EQ(shot.Pixel(46, 50) & 0xFFFFFF, plain.Pixel(46, 50) & 0xFFFFFF);
        // The solid backdrop is already on, so choosing this entry switches it off.
        ChooseFromMenu("Use Solid Color as Backdrop");
        ClickControl(w, "Main_Options");
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_FALSE(w.GetOptions().solidBackdrop);
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

// Goes to fold mode and back, through menus and radio buttons, and checks that parameters, radio
// buttons and enabled controls follow together.
TEST_F(MainWindowTest, QualityModeAndDirectionCommands)
{
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) {
        ChooseFromMenu("High");
        ClickControl(w, "Main_MnQuality");
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(w.GetPlugin()->GetParams().quality, kQualityHigh);
        // The cast relies on Find being asked for a static text. The label is in capitals, while
        // the menu entry is "High".
        EXPECT_STREQ(static_cast<StaticText*>(Find(w, "Main_Quality", kControlStaticText))->GetText().CStr(), "HIGH");
        ChooseFromMenu("Page Fold Mode");
        ClickControl(w, "Main_MnAdjust");
    });
    steps.Add([](CurlMainWindow& w) {
        const CurlParams& p = w.GetPlugin()->GetParams();
        EXPECT_EQ(p.curlMode, kCurlModeFold);
        EXPECT_EQ(Find(w, "Main_Fold", kControlRadioButton)->GetCheck(), 1);
        EXPECT_EQ(Find(w, "Main_Curl", kControlRadioButton)->GetCheck(), 0);
        // One edit field serves both modes: it shows the fold angle here, 45, and the radius in
        // curl mode, 35.
        EXPECT_EQ(TextOf(w, "Main_RadAngle"), "45");
        EXPECT_TRUE(SliderOf(w, "Main_FoldAngle")->IsEnabled());
        EXPECT_FALSE(SliderOf(w, "Main_Radius")->IsEnabled());
        EXPECT_FALSE(EditOf(w, "Main_Torsion")->IsEnabled());
        // The hidden radius lies over the fold angle but does not take the pointer.
        const POINT thumb = SliderPointOnScreen(w, "Main_FoldAngle", 45);
        // The hint in the status line, read in the next step, shows which of the two overlapping
        // sliders got the pointer.
        qx::driver::MouseMove(thumb.x, thumb.y);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(std::string(w.GetStatusLine().GetText().CStr()),
                  "Click and drag to specify the desired value of the folding angle. The greater the value, the "
                  "greater the fold is obtained.");
        // In fold mode the typed value goes to the fold angle; Return is pressed before the
        // direction is changed.
        TypeInto(w, "Main_RadAngle", "170");
        qx::driver::Key(VK_RETURN);
        ClickControl(w, "Main_Down", kControlRadioButton);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(w.GetPlugin()->GetParams().foldAngle, 170.0f);
        EXPECT_EQ(w.GetPlugin()->GetParams().upward, 0);
        ChooseFromMenu("Quendle Mode");
        ClickControl(w, "Main_MnAdjust");
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(w.GetPlugin()->GetParams().curlMode, kCurlModeCurl);
        EXPECT_EQ(TextOf(w, "Main_RadAngle"), "35");
        EXPECT_TRUE(SliderOf(w, "Main_Radius")->IsEnabled());
        EXPECT_FALSE(SliderOf(w, "Main_FoldAngle")->IsEnabled());
        // The fold angle survives the change of mode even though the field now shows the radius.
        EXPECT_EQ(w.GetPlugin()->GetParams().foldAngle, 170.0f);
        ChooseFromMenu("Curl or Fold Page Upward");
        ClickControl(w, "Main_MnAdjust");
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(w.GetPlugin()->GetParams().upward, 1);
        EXPECT_EQ(Find(w, "Main_Down", kControlRadioButton)->GetCheck(), 0);
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

// Follows one horizontal flip, set on the front, through a swap to the back and through a copy to
// the front again.
TEST_F(MainWindowTest, SwapCopyAndFlipTheSides)
{
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) { ClickControl(w, "Main_FlipHF", kControlCheckBox); });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(w.GetPlugin()->GetParams().frontContent.flipHorizontal, 1);
        // The back is a colour: its flip boxes are disabled.
        EXPECT_FALSE(Find(w, "Main_FlipHB", kControlCheckBox)->IsEnabled());
        ClickControl(w, "Main_Swap");
    });
    steps.Add([](CurlMainWindow& w) {
        const CurlParams& p = w.GetPlugin()->GetParams();
        EXPECT_EQ(p.frontContent.kind, kContentBackground);
        EXPECT_EQ(p.backContent.kind, kContentActiveLayer);
        // The swap moves the whole content, flip included, and not just its kind. The check boxes
        // follow: the front is now a colour, so its own box is disabled.
        EXPECT_EQ(p.backContent.flipHorizontal, 1);
        EXPECT_EQ(Find(w, "Main_FlipHB", kControlCheckBox)->GetCheck(), 1);
        EXPECT_FALSE(Find(w, "Main_FlipHF", kControlCheckBox)->IsEnabled());
        ChooseFromMenu("Flip Vertical Both Sides");
        ClickControl(w, "Main_MnAdjust");
    });
    steps.Add([](CurlMainWindow& w) {
        const CurlParams& p = w.GetPlugin()->GetParams();
        // The command for both sides sets the flip on the colour side too, although that side's
        // check boxes are disabled.
        EXPECT_EQ(p.frontContent.flipVertical, 1);
        EXPECT_EQ(p.backContent.flipVertical, 1);
        ChooseFromMenu("Copy Back Side Content to Front Side");
        ClickControl(w, "Main_MnAdjust");
    });
    steps.Add([](CurlMainWindow& w) {
        const CurlParams& p = w.GetPlugin()->GetParams();
        EXPECT_EQ(p.frontContent.kind, kContentActiveLayer);
        // The horizontal flip was carried by the back, so finding it here shows that the copy
        // takes the flips along with the kind.
        EXPECT_EQ(p.frontContent.flipHorizontal, 1);
        EXPECT_EQ(p.frontContent.flipVertical, 1);
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

// The values 100 and 20 differ from the defaults 330 and 75, so each reset can be recognised by
// what it brings back.
TEST_F(MainWindowTest, ResetsGoToTheLastUsedAndToTheDefaults)
{
    CurlParams last;
    last.SetDefaults();
    last.angle = 100;
    last.shading = 20;
    {
        // The stored settings have to be written and the container closed before Run opens the
        // window, which starts from them.
        ResourceContainer conf;
        ASSERT_TRUE(conf.Open(String(WindowsName(ConfPath()).c_str()), kCreate));
        uint8_t block[CurlParams::kStoredSize];
        last.Store(block);
        // The folder is created before the blob that goes into it; ">" separates the two names in
        // the blob's path.
        ASSERT_TRUE(conf.CreateFolder(String("Values")));
        ASSERT_TRUE(conf.SetBlob(String("Values>AllCurlParams"), block, sizeof block));
        ASSERT_TRUE(conf.Close());
    }
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(TextOf(w, "Main_Angle"), "100");
        ClickControl(w, "Main_Defaults");
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(TextOf(w, "Main_Angle"), "330");
        EXPECT_EQ(TextOf(w, "Main_Shading"), "75");
        EXPECT_EQ(w.GetPlugin()->GetParams().angle, 330.0f);
        EXPECT_TRUE(w.IsReady());
        ClickControl(w, "Main_Reset");
    });
    steps.Add([](CurlMainWindow& w) {
        // The reset must reach the edit field, the parameters and the slider alike, so one value
        // is read from each place.
        EXPECT_EQ(TextOf(w, "Main_Angle"), "100");
        EXPECT_EQ(w.GetPlugin()->GetParams().shading, 20.0f);
        EXPECT_EQ(SliderOf(w, "Main_Shading")->GetValue(), 20);
        // A menu value beyond the commands does nothing.
        uint8_t before[CurlParams::kStoredSize];
        // Both states are compared in their stored form, which covers all that Store writes
        // without naming the fields.
        w.GetPlugin()->GetParams().Store(before);
        uint16_t value = 100;
        // The notification still returns true, although the value 100 matches no command.
        EXPECT_TRUE(w.OnControlNotify(kNotifyMenuCommand, -1, "Menu", kControlMenu, &value));
        uint8_t after[CurlParams::kStoredSize];
        w.GetPlugin()->GetParams().Store(after);
        EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

// Looks through the driver's window list by title. A window that exists but is hidden does not
// count as shown.
bool LayersWindowShown()
{
    for (const qx::driver::WindowInfo& info : qx::driver::ListWindows())
        if (info.title == "Layers" && info.visible)
            return true;
    return false;
}

// The steps go on while the chooser is open, so one step opens it, the next answers it and a third
// checks the result.
TEST_F(MainWindowTest, DocumentLayersComeThroughTheLayersWindow)
{
    DocumentLayer below;
    below.name = "Paper";
    below.sheetId = 7;
    ASSERT_TRUE(below.image.Create(kHostModeRGB, kWidth, kHeight, true));
    // push_back stores a copy, so the layer must be complete, image included, before this line.
    host.document.layers.push_back(below);
    host.document.targetIndex = 1;
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) {
        ChooseFromMenu("From Document Layer...");
        ClickControl(w, "Main_DefineBS");
    });
    // The chooser is up: Enter takes its first entry, the merged document.
    steps.Add([](CurlMainWindow&) {
        EXPECT_TRUE(LayersWindowShown());
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_FALSE(LayersWindowShown());
        const PageContent& back = w.GetPlugin()->GetParams().backContent;
        EXPECT_EQ(back.kind, kContentLayerInPlace);
        // A key of -1 stands for the merged document; the added layer has the sheet id 7.
        EXPECT_EQ(back.layerKey, -1);
        ChooseFromMenu("Use Document Layer as Backdrop");
        ClickControl(w, "Main_Options");
    });
    steps.Add([](CurlMainWindow&) {
        EXPECT_TRUE(LayersWindowShown());
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_TRUE(w.GetOptions().documentLayerBackdrop);
        EXPECT_TRUE(SliderOf(w, "Main_BDOpacity")->IsEnabled());
        // The layer backdrop is on, so the same command now switches it off without opening the
        // chooser; the step after this one switches it on again.
        ChooseFromMenu("Use Document Layer as Backdrop");
        ClickControl(w, "Main_Options");
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_FALSE(w.GetOptions().documentLayerBackdrop);
        EXPECT_FALSE(SliderOf(w, "Main_BDOpacity")->IsEnabled());
        ChooseFromMenu("Use Document Layer as Backdrop");
        ClickControl(w, "Main_Options");
    });
    // The layer chosen before is used again without asking.
    steps.Add([](CurlMainWindow& w) {
        EXPECT_FALSE(LayersWindowShown());
        EXPECT_TRUE(w.GetOptions().documentLayerBackdrop);
        ClickControl(w, "Main_Apply");
    });
    // This run ends with Apply, hence no error instead of the cancelled result.
    EXPECT_EQ(Run(steps), kHostNoError);
    EXPECT_EQ(stepsLeft, 0u);
}

// The About window is modal: the main window is disabled while it is up and enabled again once
// Space has closed it.
TEST_F(MainWindowTest, HelpMenuShowsTheAboutWindowAndTheHelpFile)
{
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) {
        ChooseFromMenu("About Plug-in...");
        ClickControl(w, "Main_Help");
    });
    steps.Add([](CurlMainWindow& w) {
        const HWND about = qx::driver::FindWindowByTitle("About");
        ASSERT_NE(about, nullptr);
        EXPECT_TRUE(IsWindowVisible(about));
        EXPECT_FALSE(IsWindowEnabled(w.GetHwnd()));
        qx::driver::Key(VK_SPACE);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_TRUE(IsWindowEnabled(w.GetHwnd()));
        // No help.pdf beside the plug-in.
        AnswerMessage();
        ChooseFromMenu("Help...");
        ClickControl(w, "Main_Help");
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(LastMessage(), "Cannot show 'help.pdf' file.");
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

}  // namespace
