// The skin builder's reading of descriptions: malformed ones are refused with
// a message that names the line and the fault; a small valid one builds
// records in the skin formats.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/base/BlobCodec.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/container/ContainerFormat.h"
#include "framework/container/ResourceContainer.h"
#include "tools/skinbuilder/PngFile.h"
#include "tools/skinbuilder/SkinBuilder.h"
#include "tools/skinbuilder/SkinDescription.h"
#include "tools/skinbuilder/SliderTrack.h"
#include "tools/skinbuilder_blob.h"

namespace {

// Palette and art fonts every description needs: 2 + 18 + 4 lines.
const char kPrelude[] =
    "# test skin\n"
    "\n"
    "color paper #efe9dc\ncolor paperLight #f8f5ee\ncolor paperDark #e3dbc8\ncolor edge #8f8166\n"
    "color ink #3a3129\ncolor muted #7a6d5a\ncolor faint #b3a78f\ncolor accent #ad2a31\n"
    "color accentLight #cf4a50\ncolor accentDark #84191f\ncolor face #fdfbf6\ncolor faceShade #ebe4d4\n"
    "color faceBorder #b5a789\ncolor well #e6ddc2\ncolor wellBorder #a2957a\ncolor groove #d9cfb9\n"
    "color white #ffffff\ncolor shadow #1e1408\n"
    "artfont label file=DejaVuSans.ttf size=11\nartfont strong file=DejaVuSans-Bold.ttf size=11\n"
    "artfont small file=DejaVuSans-Bold.ttf size=9\nartfont title file=DejaVuSans-Bold.ttf size=14\n";
// Has to change together with the prelude, or every expected line number in the tests is off.
constexpr int kPreludeLines = 24;

std::string Line(int n)
{
    return "line " + std::to_string(kPreludeLines + n) + ": ";
}

// Each test gets its own folder and builder. Build joins the prelude and the test's text, then
// parses and builds, and m_error holds the message of the step that failed, so a case need not
// know which step finds its fault.
class SkinBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in this array, so it has to be writable.
        char pattern[] = "/tmp/qx-skin-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Builds the prelude plus `body`; the error of whichever step failed.
    bool Build(const std::string& body)
    {
        SkinDescription description;
        // The folder is passed because text given directly has no file of its own beside which
        // names could be looked up.
        if (!description.Parse(kPrelude + body, m_folder)) {
            m_error = description.Error();
            return false;
        }
        // Reached only with a description that parsed; on success m_builder keeps the result for
        // Write, WritePreview and WindowNames.
        bool ok = m_builder.Build(description);
        m_error = m_builder.Error();
        return ok;
    }

    std::vector<uint8_t> Raw(ResourceContainer& skin, const std::string& path) { return DecompressedBlob(skin, path); }

    std::string m_folder;
    // A member and not a local of Build, since tests go on to write files from it after Build
    // returns.
    SkinBuilder m_builder;
    std::string m_error;
};

TEST_F(SkinBuilderTest, RefusesMalformedDescriptionsWithTheLineAndTheFault)
{
    // Messages with Line(n) also pin the line; the others check only the wording. A window without
    // its end is reported at the line that opened it, not at the end of the text. Boxes are left,
    // top, right, bottom, so a button from 40 to 5 is empty. Slider keys are point:value pairs,
    // and with points=10 the last valid point is 9, which is why 10:5 is refused.
    const struct {
        const char* body;
        std::string message;
    } cases[] = {
        {"window W 100 50\n  text 5 20 \"open\n end\n", Line(2) + "unterminated quote"},
        {"window W 100 50\n  box 1 1 20 20\n", Line(1) + "window 'W' has no 'end'"},
        {"end\n", Line(1) + "'end' without a window"},
        {"mark coin\nwindow W 100 50\nend\n", Line(1) + "mark: 'coin' is not a mark (page or piece)"},
        {"window W 100 50\n  frobnicate 1 2\nend\n", Line(2) + "frobnicate: unknown statement"},
        {"window W 100 50\n  button B 5 5 40 25 lable=\"Go\"\nend\n", Line(2) + "button: unknown attribute 'lable'"},
        {"window W 100 50\n  button B 40 5 5 25\nend\n", "is empty"},
        {"window W 100 50\n  button B 5 5 40\nend\n", Line(2) + "button: takes 5 values, found 4"},
        {"window W 100 50\n  button B 5 5 40 25 style=fancy\nend\n", "unknown style 'fancy'"},
        {"window W 100 50\n  button B 5 5 40 25 icon=rocket\nend\n", "unknown icon 'rocket'"},
        {"window W 100 50\n  button B 5 5 40 25\n  button B 50 5 90 25\nend\n",
         Line(3) + "button: 'B' is defined twice"},
        {"window W 100 50\n  radio R 5 5 40 25\nend\n", "needs group=1..255"},
        {"window W 100 50\n  radio R 5 5 40 25 group=0\nend\n", "group=0 is not a whole number in 1..255"},
        {"window W 100 50\n  box 1 1 20 20 fill=sky\nend\n", Line(2) + "box: bad colour or paint 'sky'"},
        {"window W 100 50\n  slider S track=line:5,20,90,20 points=10 range=0,9 keys=5:5,3:3\nend\n", "ascending"},
        {"window W 100 50\n  slider S track=line:5,20,90,20 points=10 range=0,9 keys=10:5\nend\n", "lies outside 0..9"},
        {"window W 100 50\n  slider S track=line:5,20,90,20 range=0,9\nend\n", "needs points=N and range=first,last"},
        {"window W 100 50\n  slider S track=zigzag:1,2 points=3 range=0,2\nend\n", "needs track=line"},
        {"window W 100 50\n  scrollbar V 5 5 20 12 vertical=1\nend\n", "longer than the track"},
        {"accelerator 1 Ctrl+F12 NAME\nwindow W 10 10\nend\n", "must end in one letter, digit or key sign"},
        {"accelerator 1 Hyper+K NAME\nwindow W 10 10\nend\n", "unknown modifier 'Hyper'"},
        {"font \"Status Font\" file=DejaVuSans.ttf\nwindow W 10 10\nend\n", "needs file=FONT.ttf and size=PIXELS"},
        {"font F file=NoSuchFont.ttf size=11\nwindow W 10 10\nend\n", "cannot open font file"},
        {"", "the description has no window"},
        {"window W 100 50\n  caption 0 0 200 20\nend\n", "reaches outside the window"},
    };
    for (const auto& c : cases) {
        SkinBuilder fresh;
        // Swapping in a new builder keeps one case from seeing what an earlier one left behind;
        // the used one is destroyed at the end of the pass.
        std::swap(m_builder, fresh);
        EXPECT_FALSE(Build(c.body)) << c.body;
        // The text may stand anywhere in the error, as some entries hold only its middle or end.
        EXPECT_NE(m_error.find(c.message), std::string::npos) << "got: " << m_error << "\nfor: " << c.body;
    }
}

// Writes a file into the test's folder (sub-folders made as needed).
void WriteText(const std::string& path, const std::string& text)
{
    // Folders that exist already are no error, so the helper can be called again for the same
    // folder, and an existing file is overwritten.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(SkinBuilderTest, IncludedFilesAddTheirStatementsAndWindowsInPlace)
{
    // The palette in one file, each window in a file of its own; a nested
    // include resolves beside the file that names it.
    WriteText(m_folder + "/palette.skin", kPrelude);
    // The include names second.skin without a folder, yet the file lies in windows/, so the name
    // can be found only relative to first.skin.
    WriteText(m_folder + "/windows/first.skin", "window First 40 30\n  fill paper\nend\ninclude second.skin\n");
    WriteText(m_folder + "/windows/second.skin", "window Second 50 20\n  fill ink\nend\n");
    SkinDescription description;
    // The same object parses successfully further down, so a failed read must not spoil it for the
    // next call.
    EXPECT_FALSE(description.ParseFile(m_folder + "/main.skin"));  // not there yet
    WriteText(m_folder + "/main.skin", "include palette.skin\ncolor extra #102030\ninclude windows/first.skin\n");
    ASSERT_TRUE(description.ParseFile(m_folder + "/main.skin")) << description.Error();
    ASSERT_EQ(description.Windows().size(), 2u);
    EXPECT_EQ(description.Windows()[0].head.args[0], "First");
    // Windows keep the order in which the includes bring them in, with the nested file after the
    // one that names it.
    EXPECT_EQ(description.Windows()[1].head.args[0], "Second");
    // The palette's lines first, then the main file's own colour.
    EXPECT_EQ(description.Globals().back().args[0], "extra");
    // The palette and the two window files; main.skin itself is not counted.
    EXPECT_EQ(description.IncludedFiles().size(), 3u);
    ASSERT_TRUE(m_builder.Build(description)) << m_builder.Error();
    const std::vector<std::string> names = m_builder.WindowNames();
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Second"}));
}

TEST_F(SkinBuilderTest, IncludeFaultsNameTheFileAndLine)
{
    const struct {
        const char* main;
        const char* included;  // the text of part.skin
        std::string message;
    } cases[] = {
        {"include missing.skin\n", "", "line 1: cannot read included file"},
        {"include\n", "", "line 1: include takes one file name"},
        {"window W 10 10\n  include part.skin\nend\n", "", "line 2: include inside window 'W'"},
        {"\ninclude part.skin\n", "\n\nend\n", "part.skin: " + Line(3) + "'end' without a window"},
        {"include part.skin\n", "include part.skin\n", "part.skin: " + Line(1) + "includes nested too deep"},
        {"include part.skin\n", "window W 10 10\n  frobnicate\nend\n", "part.skin: " + Line(2) + "frobnicate: unknown"},
    };
    for (const auto& c : cases) {
        WriteText(m_folder + "/part.skin", std::string(kPrelude) + c.included);
        WriteText(m_folder + "/main.skin", c.main);
        SkinDescription description;
        SkinBuilder builder;
        // The builder runs only when parsing succeeded.
        const bool ok = description.ParseFile(m_folder + "/main.skin") && builder.Build(description);
        EXPECT_FALSE(ok) << c.main;
        // The description's error is empty after a good parse, and then the message has to come
        // from the builder.
        const std::string error = description.Error().empty() ? builder.Error() : description.Error();
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

TEST_F(SkinBuilderTest, RefusesAPaletteWithoutTheColoursThePaintersUse)
{
    SkinDescription description;
    // A short palette is no fault of syntax, so the parse succeeds; the missing colour is noticed
    // when the builder needs it. Its message has no line, as there is no statement to point at.
    ASSERT_TRUE(description.Parse("color ink #000000\nwindow W 10 10\nend\n", m_folder));
    EXPECT_FALSE(m_builder.Build(description));
    EXPECT_EQ(m_builder.Error(), "the palette has no colour 'paper'");
}

TEST_F(SkinBuilderTest, WritesRecordsInTheSkinFormats)
{
    ASSERT_TRUE(
        Build("accelerator 258 Ctrl+Shift+e DO_IT\n"
              "accelerator 3 Ctrl+Plus ZOOM_PAD\n"
              "accelerator 4 Ctrl+[ RANDOM\n"
              "font \"Tiny Font\" file=DejaVuSans.ttf size=9 first=32 last=126\n"
              "window W 120 60 radius=4\n"
              "  fill paper\n"
              "  button B 10 10 50 30 label=\"Go\" hit=6,6,54,34\n"
              "  slider S track=line:10,45,12,45 points=3 range=4,8 keys=1:7\n"
              "  rect Spot 1 2 3 4\n"
              "  edit E 60 10 110 28\n"
              "  caption 0 0 60 8 title=\"T\" logo=0\n"
              "  drag 0 0 120 8\n"
              "end\n"))
        << m_error;
    const std::string path = m_folder + "/skin.qxs4";
    // The second argument asks for the indexed form, which is checked after opening.
    ASSERT_TRUE(m_builder.Write(path, true)) << m_builder.Error();
    ResourceContainer skin;
    ASSERT_TRUE(skin.Open(path.c_str(), kReadOnly));
    EXPECT_TRUE(skin.IsIndexed());

    std::vector<uint8_t> accelerator = Raw(skin, "UIResources>Accelerators");
    // Three entries of 108 bytes each, in the order of the description, so the second starts at
    // 108 and the third at 216.
    ASSERT_EQ(accelerator.size(), 3 * 108u);
    // Key signs as the framework names the keys: the pad's plus, a bracket.
    EXPECT_EQ(accelerator[108 + 4], '+');
    EXPECT_EQ(accelerator[216 + 4], '[');
    // Bytes 0 and 2 are both set for Ctrl+Shift, and the small e of the description is stored as a
    // capital.
    EXPECT_EQ(accelerator[0], 1);
    EXPECT_EQ(accelerator[2], 1);
    EXPECT_EQ(accelerator[4], 'E');
    // 258 is 1 * 256 + 2, so the low byte 2 comes first.
    EXPECT_EQ(accelerator[6], 2);  // 258, little-endian
    EXPECT_EQ(accelerator[7], 1);

    std::vector<uint8_t> normal = Raw(skin, "UIResources>Buttons>B>Normal");
    // The button spans 10 to 50 and 10 to 30, which gives 40 * 20 pixels of four bytes after an
    // 8-byte header. The header holds left, top, right and bottom as 16-bit numbers with the high
    // byte first, unlike the accelerator's number.
    ASSERT_EQ(normal.size(), 8 + 4 * 40 * 20u);
    EXPECT_EQ(std::vector<uint8_t>(normal.begin(), normal.begin() + 8),
              (std::vector<uint8_t>{0, 10, 0, 10, 0, 50, 0, 30}));
    std::vector<uint8_t> mask = Raw(skin, "UIResources>Buttons>B>Data");
    // The mask follows hit=6,6,54,34 and not the button's own box: 48 * 28 pixels, one byte each.
    ASSERT_EQ(mask.size(), 8 + 48 * 28u);
    // Row 14 of 28 and column 24 of 48, counted after the header.
    EXPECT_EQ(mask[8 + 14 * 48 + 24], 255);  // the middle takes the mouse
    EXPECT_EQ(mask[8], 0);  // the rounded corner does not

    MemoryBuffer coors;
    ASSERT_TRUE(skin.GetBlob("UIResources>Sliders>S>Data_Coors", coors));
    // Five bytes per point: x and y with the high byte first, then a mark. The track runs from x
    // 10 to 12 in three points, so the middle one is at 11; it alone has the mark 1, as keys=1:7
    // names point 1.
    const std::vector<uint8_t> expected = {0, 10, 0, 45, 0, 0, 11, 0, 45, 1, 0, 12, 0, 45, 0};
    EXPECT_EQ(std::vector<uint8_t>(coors.GetData(), coors.GetData() + coors.GetSize()), expected);
    int16_t count = 0;
    int32_t value = 0;
    EXPECT_TRUE(skin.GetShort("UIResources>Sliders>S>Data_NumPoints", count));
    EXPECT_EQ(count, 3);
    // Values are numbered by key and not by point: the only key sits at point 1 but is stored as
    // value 0, and so there is no value 1.
    EXPECT_TRUE(skin.GetInt("UIResources>Sliders>S>Data_Value_0", value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(skin.GetType("UIResources>Sliders>S>Data_Value_1"), kNoRecord);
    EXPECT_EQ(skin.GetType("UIResources>Sliders>S>Background_Disabled"), kNoRecord);

    int16_t bottom = 0;
    EXPECT_TRUE(skin.GetShort("UIResources>Rects>Spot>Rect Bottom", bottom));
    EXPECT_EQ(bottom, 4);
    // The variable is reused for the right edge here, so the 110 below is the third number of the
    // edit line.
    EXPECT_TRUE(skin.GetShort("UIResources>Edits>E>Rect Right", bottom));
    EXPECT_EQ(bottom, 110);
    EXPECT_EQ(skin.GetType("UIResources>Fonts>Tiny Font"), kBlob);

    // The drag area leaves the button's hit area out.
    std::vector<uint8_t> drag = Raw(skin, "UIResources>Windows>W>Drag_Area");
    // The drag strip is 120 wide and 8 high, with one byte per pixel after the header.
    ASSERT_EQ(drag.size(), 8 + 120 * 8u);
    // Column 30, row 7 lies inside the button's hit box, which starts at 6,6, though above the
    // button itself, which starts at row 10. Column 80, row 4 is clear of it and can be dragged.
    EXPECT_EQ(drag[8 + 7 * 120 + 30], 0);
    EXPECT_EQ(drag[8 + 4 * 120 + 80], 255);

    Canvas preview;
    std::string error;
    ASSERT_TRUE(m_builder.WritePreview("W", m_folder + "/w.png"));
    ASSERT_TRUE(PngFile::Read(m_folder + "/w.png", 0, 0, preview, error)) << error;
    // The preview picture is wider than the 120 pixels of the window it shows.
    EXPECT_GT(preview.Width(), 120);
    // A name that no window has is refused.
    EXPECT_FALSE(m_builder.WritePreview("Nope", m_folder + "/n.png"));
}

// The values between key points, as the slider computes them.
TEST(SliderTrackTest, InterpolatesLikeTheSlider)
{
    SliderTrack path;
    std::string error;
    // 101 points over the values 0 to 200, with point 1 fixed at 1 and point 50 at 44. Between
    // them each step adds 43 / 49, so point 2 comes to 1 + 0.8775.
    ASSERT_TRUE(path.SetPoints(101, 0, 200, {{1, 1}, {50, 44}}, error));
    EXPECT_EQ(path.ValueAt(1), 1);
    EXPECT_EQ(path.ValueAt(2), 2);  // 1.8775... rounds up
    EXPECT_EQ(path.ValueAt(50), 44);
    // Without keys the values run straight from the first to the last of the range: the middle of
    // three points from 0 to 1 is 0.5.
    ASSERT_TRUE(path.SetPoints(3, 0, 1, {}, error));
    EXPECT_EQ(path.ValueAt(1), 0);  // an exact half rounds down
    // Two keys for the same point are refused, so key points have to rise strictly; a track
    // without points is refused as well.
    EXPECT_FALSE(path.SetPoints(3, 0, 1, {{0, 1}, {0, 2}}, error));
    EXPECT_FALSE(path.SetPoints(0, 0, 1, {}, error));
}

}  // namespace
