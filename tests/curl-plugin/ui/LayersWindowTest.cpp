// The document-layer chooser over a filterhost document with layers served
// through the channel ports: its list, thumbnails, choosing and cancelling.
#include "curl-plugin/ui/LayersWindow.h"
#include "CurlUiTestSupport.h"
#include "framework/controls/ListBox.h"
#include "framework/driver/UiScript.h"
#include "framework/driver/WindowShot.h"
#include "support/ShellRun.h"
#include "support/ShotFolder.h"

using namespace curltest;

namespace {

constexpr int32_t kPreviewSide = 92;  // the skin's "Layers_Preview" is 92 x 92

// The chooser's outcome of the last Start.
struct Outcome {
    bool chosen = false;
    // A value no test layer has as its id, so an untouched key can be told from a chosen one.
    int32_t key = 12345;
    bool ran = false;
};
// Outlives the dialog, so the tests read it once RunFilter has returned. It must be reset before
// each Start whose result counts, or the previous choice would remain.
Outcome g_outcome;

// The filter object whose dialog is the layer chooser alone.
class ChooserPlugin : public FilterInFolder<CurlPlugin> {
protected:
    DialogOutcome RunDialog() override
    {
        CurlApp app;
        // Declared after the app, so it ends first and the global never points at a destroyed app.
        SkinApp::GlobalScope scope(&app);
        app.SetBridge(this);
        g_outcome.ran = app.OpenPluginSkin();
        // The chooser needs the skin, so it is tried only once that is open; a false "ran" tells a
        // skin failure from a cancelled choice.
        if (g_outcome.ran)
            g_outcome.chosen = LayersWindow::Choose(*this, nullptr, g_outcome.key);
        return DialogOutcome::kCancelled;
    }
};

// A layer of one colour, with or without transparency.
DocumentLayer SolidLayer(const std::string& name, int32_t id, int32_t width, int32_t height, uint8_t r, uint8_t g,
                         uint8_t b, int16_t mode = kHostModeRGB)
{
    DocumentLayer layer;
    layer.name = name;
    layer.sheetId = id;
    EXPECT_TRUE(layer.image.Create(mode, width, height, false));
    const uint8_t colour[3] = {r, g, b};
    // One entry of the colour for each plane, so the mode may have three colour planes at most. In
    // grey only r is used.
    for (int k = 0; k < layer.image.ColorPlanes(); ++k)
        std::fill_n(layer.image.Plane(k), size_t(width) * size_t(height), colour[k]);
    return layer;
}

// An opaque colour as the preview shows it: blended at full alpha, which
// divides by 256.
uint32_t Shown(uint8_t r, uint8_t g, uint8_t b)
{
    // Full intensity therefore does not survive: 255 * 255 >> 8 is 254, and 140 becomes 139.
    // Comparing with the raw colour would fail.
    auto c = [](uint8_t v) { return uint32_t(v * 255 >> 8); };
    return c(r) | c(g) << 8 | c(b) << 16 | 0xFF000000u;
}

class LayersWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qx::driver::Reset();
        ASSERT_TRUE(folder.CopyIn(QX_QUENDLE2_SKIN, PluginApp::kSkinFile));
        plugin.folder = folder.WindowsFolder();
        g_outcome = Outcome{};
        run.OpenHostWindow();
        host.settings.parameters = true;
        host.settings.filterCase = kFilterCaseEditableTransparencyNoSelection;
        ASSERT_TRUE(host.document.target.Create(kHostModeRGB, 60, 40, true));
        std::fill_n(host.document.target.Plane(1), 60 * 40, 200);
        host.document.targetName = "Bottom";
        // Layers are pushed from the bottom up, above the target. The extreme shapes, 2000 x 1000
        // here and 1 x 5000 for the top one, exercise the thumbnail scaling.
        host.document.layers.push_back(SolidLayer("Middle", 7, 2000, 1000, 255, 0, 0));
        DocumentLayer adjust;
        adjust.name = "Adjust";
        adjust.sheetId = 8;
        // Keeps this layer out of the chooser's list, so list rows and document layers do not run
        // in step.
        adjust.pixelBased = false;
        host.document.layers.push_back(std::move(adjust));
        host.document.layers.push_back(SolidLayer("Top", 9, 1, 5000, 0, 0, 255));
    }
    void TearDown() override
    {
        SkinApp::SetGlobal(nullptr);
        qx::driver::Reset();
    }

    // Null while the chooser is not visible, and also if the window found is of another class. The
    // pointer is valid only while the window is up, so each step fetches it anew.
    static LayersWindow* Layers()
    {
        const HWND hwnd = FindVisible("Layers");
        if (hwnd == nullptr)
            return nullptr;
        return dynamic_cast<LayersWindow*>(reinterpret_cast<SkinWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
    }
    static void Click(const char* name)
    {
        RECT rect{};
        HWND window = nullptr;
        // The element is looked up at the moment of the click, so the click still lands after the
        // window has moved.
        ASSERT_TRUE(UiScript::FindElement(name, rect, window)) << name;
        qx::driver::Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // The preview's pixel at (x, y) of the preview rectangle, 0xAABBGGRR.
    static uint32_t PreviewPixel(const LayersWindow& window, int x, int y)
    {
        const Sprite& preview = window.GetPreview();
        const uint8_t* p = const_cast<Sprite&>(preview).PixelAt(uint16_t(x), uint16_t(y));
        // The sprite stores its colours in separate planes of equal size, one after the other; the
        // same offset in each gives red, green and blue. Alpha is set to full so that the result
        // compares directly with Shown().
        const size_t plane = preview.GetPlaneSize();
        return uint32_t(p[0]) | uint32_t(p[plane]) << 8 | uint32_t(p[2 * plane]) << 16 | 0xFF000000u;
    }
    std::vector<std::string> ListTexts(const LayersWindow& window)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < window.GetList()->GetCount(); ++i) {
            String text;
            EXPECT_TRUE(window.GetList()->GetItem(i, &text, nullptr, nullptr));
            texts.push_back(text.CStr());
        }
        return texts;
    }
    // Runs a Start whose dialog is the chooser; the steps work it.
    void Run(IdleSteps& steps)
    {
        host.RunFilter();
        // Counts the steps that never got their turn: above 0 means the window closed earlier than
        // the test expected, or did not open.
        stepsLeft = steps.Left();
    }
    // The position stored for the chooser in plugin.conf, or -1, -1.
    std::pair<int32_t, int32_t> StoredPosition() const
    {
        ResourceContainer conf;
        // Stay at -1 when plugin.conf cannot be opened, which no expected position equals.
        int32_t left = -1;
        int32_t top = -1;
        if (conf.Open(String((plugin.folder + "plugin.conf").c_str()), kReadOnly)) {
            EXPECT_TRUE(conf.GetInt(String("Windows Positions>DOCUMENTLAYERS>MAIN>Left"), left));
            EXPECT_TRUE(conf.GetInt(String("Windows Positions>DOCUMENTLAYERS>MAIN>Top"), top));
        }
        return {left, top};
    }

    TempFolder folder;
    ChooserPlugin plugin;
    // Has to follow the plugin it is built on and precede the two references taken from it, since
    // members are initialised in order of declaration.
    ShellRun run{plugin};
    FilterHost& host = run.host;
    HostWindow& hostWindow = run.hostWindow;
    size_t stepsLeft = 0;
};

TEST_F(LayersWindowTest, ListsTheCompositeThenThePixelLayersFromTheTopAndShowsTheFirstThumbnail)
{
    std::vector<std::string> texts;
    bool okEnabled = false;
    uint32_t corner = 0;
    IdleSteps steps;
    steps.Add([&] {
        LayersWindow* window = Layers();
        ASSERT_NE(window, nullptr);
        texts = ListTexts(*window);
        EXPECT_EQ(window->GetList()->GetFirstSelected(), 0);
        okEnabled = window->GetControl(window->GetOkId())->IsEnabled();
        corner = PreviewPixel(*window, 0, 0);
        Click("Layers_Cancel");
    });
    Run(steps);
    EXPECT_TRUE(g_outcome.ran);
    // Row 0 is the merged document, then come rows 1 Top, 2 Middle and 3 Bottom; the other tests
    // select by these numbers.
    EXPECT_EQ(texts, (std::vector<std::string>{"--COMPOSITE--", "Top", "Middle", "Bottom"}));
    EXPECT_TRUE(okEnabled) << "the composite has a thumbnail";
    EXPECT_FALSE(g_outcome.chosen);
    EXPECT_EQ(g_outcome.key, 12345) << "cancel leaves the key alone";
    EXPECT_EQ(stepsLeft, 0u);
}

TEST_F(LayersWindowTest, ThumbnailsKeepTheLayersAspectCentredInThePreview)
{
    uint32_t aboveMiddle = 0, insideMiddle = 0, besideTop = 0, insideTop = 0;
    IdleSteps steps;
    steps.Add([&] {
        LayersWindow* window = Layers();
        ASSERT_NE(window, nullptr);
        // Scaled to 92 x 46, it leaves (92 - 46) / 2 = 23 free rows above, so row 22 is still
        // background and row 23 is the first red one.
        window->GetList()->Select(2, 2, true, false, true, true, true);  // Middle, 2000 x 1000
        aboveMiddle = PreviewPixel(*window, 46, 22);
        insideMiddle = PreviewPixel(*window, 46, 23);
        // Scaled to the height of 92 its width would be far below one pixel, so it is held at one;
        // (92 - 1) / 2 puts that column at x 45, with background at 46.
        window->GetList()->Select(1, 1, true, false, true, true, true);  // Top, 1 x 5000
        besideTop = PreviewPixel(*window, 46, 50);
        insideTop = PreviewPixel(*window, 45, 50);
        qx::driver::Key(VK_ESCAPE);
    });
    Run(steps);
    const uint32_t box = LayersWindow::kBoxColor;
    EXPECT_EQ(aboveMiddle, box);
    EXPECT_EQ(insideMiddle, Shown(255, 0, 0)) << "red from the 23rd row of a 92 x 46 thumbnail";
    EXPECT_EQ(besideTop, box);
    EXPECT_EQ(insideTop, Shown(0, 0, 255)) << "a one-pixel column of blue at x 45";
    EXPECT_FALSE(g_outcome.chosen);
}

TEST_F(LayersWindowTest, ChoosingByOkOrEnterGivesTheLayersKeyAndThePositionIsKept)
{
    struct Case {
        const char* how;
        // Runs as a step of its own, one idle turn after the selection, and has to close the
        // window.
        std::function<void()> choose;
        int32_t key;
    };
    const Case cases[] = {
        {"OK", [] { Click("Layers_Ok"); }, 7},
        {"Enter", [] { qx::driver::Key(VK_RETURN); }, 7},
    };
    for (const Case& c : cases) {
        g_outcome = Outcome{};
        IdleSteps steps;
        steps.Add([] {
            LayersWindow* window = Layers();
            ASSERT_NE(window, nullptr);
            window->GetList()->Select(2, 2, true, false, true, true, true);
        });
        steps.Add(c.choose);
        Run(steps);
        EXPECT_TRUE(g_outcome.chosen) << c.how;
        EXPECT_EQ(g_outcome.key, c.key) << c.how;
        EXPECT_EQ(stepsLeft, 0u) << c.how;
    }
    const std::pair<int32_t, int32_t> stored = StoredPosition();
    // Half of the free space on each side, 320 and 233. Nothing dragged the window, so both rounds
    // leave it at its centred place.
    EXPECT_EQ(stored.first, (1024 - 384) / 2);
    EXPECT_EQ(stored.second, (738 - 272) / 2);
}

TEST_F(LayersWindowTest, ReopensWhereItWasLeftAndTheCloseBoxCancels)
{
    IdleSteps first;
    first.Add([] {
        RECT rect{};
        GetWindowRect(FindVisible("Layers"), &rect);
        // Dragged by its caption to the top-left corner.
        qx::driver::Drag(rect.left + 60, rect.top + 20, 60 + 40, 20 + 30);
    });
    first.Add([] { Click("Layers_CloseX"); });
    Run(first);
    EXPECT_FALSE(g_outcome.chosen);
    // The position is kept although the choice was cancelled.
    const std::pair<int32_t, int32_t> stored = StoredPosition();
    EXPECT_EQ(stored, (std::pair<int32_t, int32_t>{40, 30}));

    RECT reopened{};
    // This Start builds a new app over the same folder, so the window has to find its place again
    // from what the first one left.
    IdleSteps second;
    second.Add([&] {
        GetWindowRect(FindVisible("Layers"), &reopened);
        qx::driver::Key(VK_ESCAPE);
    });
    Run(second);
    EXPECT_EQ(reopened.left, 40);
    EXPECT_EQ(reopened.top, 30);
}

TEST_F(LayersWindowTest, AnEntryWithoutAThumbnailCannotBeChosen)
{
    // A layer whose pixels the host will not read: no thumbnail, OK disabled.
    host.document.layers[0].image = HostImage();
    bool okEnabled = true;
    IdleSteps steps;
    steps.Add([&] {
        LayersWindow* window = Layers();
        ASSERT_NE(window, nullptr);
        window->GetList()->Select(2, 2, true, false, true, true, true);
        okEnabled = window->GetControl(window->GetOkId())->IsEnabled();
        qx::driver::Key(VK_RETURN);
    });
    // This step and the next run only if the window survived the one before. Had Enter or OK
    // closed it, steps would be left over.
    steps.Add([] { Click("Layers_Ok"); });
    steps.Add([] { Click("Layers_Cancel"); });
    Run(steps);
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(g_outcome.chosen);
    EXPECT_EQ(stepsLeft, 0u) << "neither Enter nor OK closed it";
}

TEST_F(LayersWindowTest, GreyDocumentsShowGreyInEveryPlaneAndLayersWithoutTransparencyAreOpaque)
{
    host.document.layers.clear();
    ASSERT_TRUE(host.document.target.Create(kHostModeGrayScale, 30, 20, false));
    // Grey has one colour plane; the preview has to repeat its value in red, green and blue.
    std::fill_n(host.document.target.Plane(0), 30 * 20, 77);
    host.document.layers.push_back(SolidLayer("Grey", 5, 10, 10, 140, 0, 0, kHostModeGrayScale));
    uint32_t composite = 0, grey = 0;
    IdleSteps steps;
    steps.Add([&] {
        LayersWindow* window = Layers();
        ASSERT_NE(window, nullptr);
        // The 30 x 20 document is shown about three times enlarged with some 15 rows free above,
        // so this is roughly its pixel (15, 10), just outside the 10 x 10 layer.
        composite = PreviewPixel(*window, 46, 46);
        window->GetList()->Select(1, 1, true, false, true, true, true);
        grey = PreviewPixel(*window, 46, 46);
        qx::driver::Key(VK_ESCAPE);
    });
    Run(steps);
    EXPECT_EQ(composite, Shown(77, 77, 77)) << "the merged document where only the target lies";
    EXPECT_EQ(grey, Shown(140, 140, 140));
}

TEST_F(LayersWindowTest, AHostWithoutLayerAccessShowsNoChooser)
{
    host.settings.channelPorts = false;
    // No steps are queued because no window is expected; the chooser has to give up by itself and
    // leave the key untouched.
    IdleSteps steps;
    Run(steps);
    EXPECT_TRUE(g_outcome.ran);
    EXPECT_FALSE(g_outcome.chosen);
    EXPECT_EQ(g_outcome.key, 12345);
}

TEST_F(LayersWindowTest, HelpMenuOpensTheAboutWindowOverTheChooser)
{
    bool aboutOpen = false;
    bool layersDisabled = false;
    IdleSteps steps;
    steps.Add([] {
        // The answer must be queued before the click, because the menu opens, and takes it, while
        // the click is handled.
        qx::driver::QueueAnswer(qx::driver::kPopupMenu, {0, "About Plug-in...", 0, 0, false});
        Click("Layers_Help");
    });
    steps.Add([&] {
        aboutOpen = FindVisible("About") != nullptr;
        layersDisabled = !IsWindowEnabled(FindVisible("Layers"));
        // The release of the Enter that chose the item: the About window stays.
        qx::driver::KeyUp(VK_RETURN);
    });
    // Checked one turn later, when the key release has been handled; the flag stays true only if
    // About was open both times.
    steps.Add([&] {
        aboutOpen = aboutOpen && FindVisible("About") != nullptr;
        qx::driver::Key(VK_SPACE);
    });
    // Closing About has to enable the chooser again, or Escape could not end the run.
    steps.Add([] {
        EXPECT_EQ(FindVisible("About"), nullptr);
        EXPECT_TRUE(IsWindowEnabled(FindVisible("Layers")));
        qx::driver::Key(VK_ESCAPE);
    });
    Run(steps);
    EXPECT_TRUE(aboutOpen);
    EXPECT_TRUE(layersDisabled);
    const auto menus = qx::driver::JournalOf(qx::driver::kPopupMenu);
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(menus[0].items.size(), 3u);
    EXPECT_EQ(menus[0].items[0].text, "About Plug-in...");
    EXPECT_TRUE(menus[0].items[1].separator);
    EXPECT_EQ(menus[0].items[2].text, "Help...");
    EXPECT_EQ(stepsLeft, 0u);
}

TEST_F(LayersWindowTest, ScreenshotOfTheChooser)
{
    const std::filesystem::path shots = ShotFolder();
    std::string error;
    bool written = false;
    IdleSteps steps;
    steps.Add([] { Layers()->GetList()->Select(2, 2, true, false, true, true, true); });
    // Captured one turn after the selection, so the window has had a chance to paint the new
    // thumbnail.
    steps.Add([&] {
        written = WindowShot::WritePng((shots / "quendle2-layers.png").string(),
                                       qx::driver::CaptureWindow(FindVisible("Layers")), error);
        qx::driver::Key(VK_ESCAPE);
    });
    Run(steps);
    EXPECT_TRUE(written) << error;
}

}  // namespace
