// Runs of Quendle2's About window driven by filterhost's UI scripts end to end.
#include <png.h>

#include "Quendle2Dialog.h"
#include "support/FileContents.h"
#include "support/ShotFolder.h"
#include "tools/filterhost/ImageFiles.h"

using namespace curltest;

namespace {

// Width and height of a PNG file, or 0 x 0.
std::pair<int, int> PngSize(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return {0, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::pair<int, int> size{0, 0};
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_read_info(png, info);
        size = {int(png_get_image_width(png, info)), int(png_get_image_height(png, info))};
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return size;
}

class UiScriptRun : public Quendle2Dialog {};

TEST_F(UiScriptRun, AboutRunWritesItsPicturesAndEndsOnTheScriptsKey)
{
    const std::filesystem::path shots = ShotFolder();
    const std::string shot = (shots / "quendle2-about.png").string();
    const std::string last = Path("about-last.png");
    const std::string script = WriteScript("key Shift\nkey Ctrl\nshot " + shot + "\nwait 100\nkey Space\n");
    EXPECT_EQ(Run({"--about", "--ui-script", script, "--screenshot", last, "--progress"}), 0) << err.str();
    EXPECT_NE(out.str().find("About: 0"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("closing the window"), std::string::npos) << "the script's Space closed it";
    const std::pair<int, int> size = PngSize(shot);
    EXPECT_GT(size.first, 100);
    EXPECT_GT(size.second, 100);
    EXPECT_EQ(PngSize(last), size);
}

TEST_F(UiScriptRun, WithoutAScriptTheWindowIsPicturedAndClosed)
{
    const std::string last = Path("about.png");
    EXPECT_EQ(Run({"--about", "--screenshot", last, "--progress"}), 0) << err.str();
    EXPECT_NE(out.str().find("ui: the script has run out: closing the window"), std::string::npos) << out.str();
    EXPECT_GT(PngSize(last).first, 100);
}

TEST_F(UiScriptRun, ScriptFaultsFailTheRun)
{
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"click Nowhere\n", "line 1 (click Nowhere): no element 'Nowhere' in the program's windows"},
        {"key Enter\nkey Enter\nwait 5\n", "windows closed with 2 actions of the UI script left"},
        {"wait 10\nclick\n", "line 2: click takes NAME"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(Run({"--about", "--ui-script", WriteScript(c.script)}), 0) << c.script;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.script << " -> " << err.str();
    }
    EXPECT_NE(Run({"--about", "--ui-script", Path("missing.txt")}), 0);
    EXPECT_NE(err.str().find("cannot open the UI script"), std::string::npos) << err.str();
    EXPECT_NE(Run({"--in", "a.png", "--out", "b.png", "--screenshot", "c.png"}), 0);
    EXPECT_NE(err.str().find("--ui-script and --screenshot need --dialog, --parameters, --play display or --about"),
              std::string::npos)
        << err.str();
}

// A layer of one colour written as PNG.
void SolidPng(const std::string& path, int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b)
{
    HostImage image;
    ASSERT_TRUE(image.Create(kHostModeRGB, width, height, false));
    const uint8_t colour[3] = {r, g, b};
    for (int k = 0; k < 3; ++k)
        std::fill_n(image.Plane(k), size_t(width) * size_t(height), colour[k]);
    std::string error;
    ASSERT_TRUE(ImageFiles::SavePng(path, image, error)) << error;
}

// A descriptor played back with its dialog shown opens the main window
// without --dialog: with no UI script it is closed at once and the run is
// cancelled; a UI script works it, and Apply gives what the recording gave.
TEST_F(UiScriptRun, APlayedBackDialogIsClosedAtOnceOrWorkedByTheScript)
{
    SolidPng(Path("page.png"), 120, 90, 0, 160, 0);
    const std::string descriptor = Path("descriptor.txt");
    const std::string apply = WriteScript("click Main_Apply\n");
    ASSERT_EQ(Run({"--in", Path("page.png"), "--out", Path("recorded.png"), "--dialog", "--ui-script", apply,
                   "--script", descriptor}),
              0)
        << err.str();

    const std::vector<std::string> played = {"--in",     Path("page.png"), "--out",  Path("out.png"),
                                             "--script", descriptor,       "--play", "display"};
    std::vector<std::string> closed = played;
    closed.push_back("--progress");
    EXPECT_EQ(Run(closed), 1) << err.str();
    EXPECT_NE(out.str().find("ui: the script has run out: closing the window"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Start: -128 (cancelled)"), std::string::npos) << out.str();
    EXPECT_FALSE(std::filesystem::exists(Path("out.png")));

    std::vector<std::string> worked = played;
    worked.insert(worked.end(), {"--ui-script", apply});
    EXPECT_EQ(Run(worked), 0) << err.str();
    EXPECT_EQ(FileBytes(Path("out.png")), FileBytes(Path("recorded.png")));
}

// The main window's front side takes a document layer chosen in the Layers
// window, and Apply writes the sheet with it.
TEST_F(UiScriptRun, DialogChoosesADocumentLayerThroughTheLayersWindow)
{
    SolidPng(Path("page.png"), 120, 90, 0, 160, 0);
    SolidPng(Path("texture.png"), 40, 30, 0, 0, 250);
    const std::string layers = Path("layers.png");
    const std::string script = WriteScript(
        "# the front side from a document layer\n"
        "click Main_DefineFS\n"
        "menu From Document Layer - Trim by Transparency and Resize to Fit...\n"
        "shot " +
        layers +
        "\n"
        "click Layers_List\n"
        "key Home\n"
        "key Down\n"
        "click Layers_Ok\n"
        "wait 200\n"
        "click Main_Apply\n");
    EXPECT_EQ(Run({"--in", Path("page.png"), "--out", Path("out.png"), "--layer", Path("texture.png"), "--name",
                   "Texture", "--dialog", "--ui-script", script, "--progress"}),
              0)
        << err.str() << out.str();
    EXPECT_NE(out.str().find("Start: 0"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("closing the window"), std::string::npos) << out.str();
    EXPECT_EQ(PngSize(layers), (std::pair<int, int>{384, 272}));

    HostImage result;
    std::string error;
    ASSERT_TRUE(ImageFiles::Load(Path("out.png"), kHostModeRGB, result, error)) << error;
    size_t blue = 0;
    size_t green = 0;
    for (size_t i = 0; i < size_t(120 * 90); ++i) {
        blue += result.Plane(2)[i] > 200 && result.Plane(1)[i] < 40 ? 1 : 0;
        green += result.Plane(1)[i] > 120 && result.Plane(2)[i] < 40 ? 1 : 0;
    }
    EXPECT_GT(blue, size_t(120 * 90 / 4)) << "the page's face shows the chosen layer";
    EXPECT_EQ(green, 0u) << "the layer's own pixels are covered by the chosen content";

    ResourceContainer conf;
    ASSERT_TRUE(conf.Open(String((folder.WindowsFolder() + "plugin.conf").c_str()), kReadOnly));
    int32_t left = 0;
    EXPECT_TRUE(conf.GetInt(String("Windows Positions>DOCUMENTLAYERS>MAIN>Left"), left));
}

// A host whose buffer space cannot hold one row of the page: the run ends
// with the host's lack of memory, not a cancel, with or without the dialog,
// on a flat image (refused when the window reads the page) and on a layer
// (refused before the window is made).
TEST_F(UiScriptRun, ABufferSpaceBelowOneRowIsTheHostsLackOfMemory)
{
    SolidPng(Path("page.png"), 120, 90, 0, 160, 0);
    for (const char* filterCase : {"1", "4"}) {
        for (const char* space : {"1", "100"}) {
            for (bool dialog : {false, true}) {
                SCOPED_TRACE(std::string("case ") + filterCase + ", space " + space + (dialog ? ", dialog" : ""));
                std::vector<std::string> args = {"--in",   Path("page.png"), "--out",       Path("out.png"),
                                                 "--case", filterCase,       "--max-space", space};
                if (dialog)
                    args.push_back("--dialog");
                EXPECT_NE(Run(args), 0);
                EXPECT_NE(out.str().find("Start: -30100"), std::string::npos) << out.str() << err.str();
            }
        }
    }
}

// Dragging a slider, an accelerator with a queued file answer, and a menu
// item by its text, in one run that ends with Cancel.
TEST_F(UiScriptRun, DragKeysAnswersAndMenusReachTheMainWindow)
{
    SolidPng(Path("page.png"), 80, 60, 30, 90, 150);
    const std::string before = Path("before.qdst");
    const std::string after = Path("after.qdst");
    const std::string script = WriteScript("answer save " + before +
                                           "\n"
                                           "key Ctrl+S\n"
                                           "drag Main_Opacity@slider -60 +0\n"
                                           "answer save " +
                                           after +
                                           "\n"
                                           "key Ctrl+S\n"
                                           "click Main_MnMain\n"
                                           "menu Cancel\n");
    EXPECT_NE(Run({"--in", Path("page.png"), "--out", Path("out.png"), "--dialog", "--ui-script", script}), 0);
    EXPECT_NE(out.str().find("Start: -128 (cancelled)"), std::string::npos) << out.str() << err.str();
    EXPECT_FALSE(std::filesystem::exists(Path("out.png")));
    ASSERT_TRUE(std::filesystem::exists(before)) << err.str();
    ASSERT_TRUE(std::filesystem::exists(after));
    EXPECT_EQ(std::filesystem::file_size(before), 602u);
    std::ifstream a(before, std::ios::binary), b(after, std::ios::binary);
    const std::string first((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string second((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    EXPECT_NE(first, second) << "the drags moved the opacity slider";
    EXPECT_EQ(qx::driver::JournalOf(qx::driver::kSaveFile).size(), 2u);
}

// The colour bytes of the preview area (its rectangle in the main window's
// skin) in a shot of the main window.
std::vector<uint8_t> PreviewArea(const std::string& shot)
{
    HostImage image;
    std::string error;
    EXPECT_TRUE(ImageFiles::Load(shot, kHostModeRGB, image, error)) << error;
    std::vector<uint8_t> bytes;
    for (int k = 0; k < 3 && !image.IsEmpty(); ++k) {
        for (int32_t y = 46; y < 412; ++y) {
            for (int32_t x = 42; x < 408; ++x)
                bytes.push_back(image.Pixel(k, x, y));
        }
    }
    return bytes;
}

// Escape pressed while the high-quality preview renders does not stop it:
// while the work runs the preview still shows the quick render, and once it
// is done the high-quality one; Apply then writes the page.
TEST_F(UiScriptRun, EscapeDuringTheHighQualityPreviewLetsItFinish)
{
    SolidPng(Path("page.png"), 120, 90, 0, 160, 0);
    const std::string script =
        WriteScript("wait 100\nshot " + Path("quick.png") + "\nclick Main_Preview\nbusy\nshot " + Path("during.png") +
                    "\nbusy\nkey Escape\nwait 100\nshot " + Path("after.png") + "\nclick Main_Apply\n");
    EXPECT_EQ(
        Run({"--in", Path("page.png"), "--out", Path("out.png"), "--dialog", "--ui-script", script, "--progress"}), 0)
        << err.str() << out.str();
    EXPECT_NE(out.str().find("ui: busy\nui: key Escape\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Start: 0"), std::string::npos) << out.str();
    EXPECT_TRUE(std::filesystem::exists(Path("out.png")));
    const std::vector<uint8_t> quick = PreviewArea(Path("quick.png"));
    ASSERT_FALSE(quick.empty());
    EXPECT_EQ(PreviewArea(Path("during.png")), quick) << "the shot was taken while the render ran";
    EXPECT_NE(PreviewArea(Path("after.png")), quick) << "the render ran to its end";
}

}  // namespace
