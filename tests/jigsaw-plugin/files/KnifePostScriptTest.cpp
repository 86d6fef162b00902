/*
 * Checks the knife drawings that KnifePostScript writes as EPS and Illustrator text, first by
 * their exact numbers and then by their look. The text tests build a small shape or layout and
 * search the output for coordinates worked out by hand; points count upwards from the bottom,
 * while image rows count downwards. The render tests pass the saved text through Ghostscript into
 * a Picture and compare it with what JigsawEngine draws for the same knives. A writer is used for
 * several builds in a row, and its text is that of the latest one, so it must be read before the
 * next build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "FilesTestSupport.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/engine/LayoutSamples.h"
#include "jigsaw-plugin/files/KnifePostScript.h"
#include "jigsaw-plugin/files/PostScriptText.h"
#include "platform/sys_control.h"
#include "support/RecordingSink.h"
#include "support/RunCommand.h"

using namespace jigsaw_files_test;
using Format = KnifePostScript::Format;

namespace {

// Copies by pointer and length, so the result stays valid when the writer builds again.
std::string Text(const KnifePostScript& writer)
{
    return std::string(writer.GetText().GetData(), writer.GetText().GetLength());
}

// The search goes on one character after each hit, so overlapping matches would count too: "aa" is
// found twice in "aaa". The patterns used in these tests cannot overlap themselves.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

KnifeShape OneAnchor(double u, double h)
{
    KnifeShape shape;
    shape.count = 1;
    // A point is stored as h, then u, the reverse of this function's parameters.
    shape.points[0] = {h, u};
    shape.s[0] = 0.5;
    return shape;
}

// The Illustrator frame around `paths`, as a reader of the format expects it.
std::string IllustratorFile(const std::string& box, const std::string& paths)
{
    // Lines end in a carriage return alone, and the box appears twice, as bounding box and as
    // template box. The terminate lines go through the procsets in the reverse order of the
    // initialize lines.
    return "%!PS-Adobe-3.0\r%%Creator: Tarnell Varnix 2.0\r%%BoundingBox: 0 0 " + box + "\r%%AI3_TemplateBox: 0 0 " +
           box +
           "\r%%DocumentNeededResources: procset Adobe_packedarray 2.0 0\r%%+ procset Adobe_cshow 1.1 0\r"
           "%%+ procset Adobe_customcolor 1.0 0\r%%+ procset Adobe_pattern_AI3 1.0 0\r"
           "%%+ procset Adobe_Illustrator_AI3 1.0 1\r%%DocumentProcessColors: Black\r%%EndComments\r"
           "%%BeginProlog\r%%IncludeResource: procset Adobe_packedarray 2.0 0\r"
           "%%IncludeResource: procset Adobe_cshow 1.1 0\r%%IncludeResource: procset Adobe_customcolor 1.0 0\r"
           "%%IncludeResource: procset Adobe_pattern_AI3 1.0 0\r"
           "%%IncludeResource: procset Adobe_Illustrator_AI3 1.0 1\r%%EndProlog\r%%BeginSetup\r"
           "Adobe_packedarray /initialize get exec\rAdobe_cshow /initialize get exec\r"
           "Adobe_customcolor /initialize get exec\rAdobe_pattern_AI3 /initialize get exec\r"
           "Adobe_Illustrator_AI3 /initialize get exec\r%%EndSetup\r" +
           paths +
           "%%PageTrailer\rgsave annotatepage grestore showpage\r%%Trailer\r"
           "Adobe_Illustrator_AI3 /terminate get exec\rAdobe_pattern_AI3 /terminate get exec\r"
           "Adobe_customcolor /terminate get exec\rAdobe_cshow /terminate get exec\r"
           "Adobe_packedarray /terminate get exec\r%%EOF\r";
}

// One vertical line on a 100 x 100 image, its knife with the given anchors.
KnifeLayout OneKnife(std::vector<float> u, std::vector<float> h, uint8_t flipU)
{
    // Two columns and one row leave a single vertical knife, at x = 50 of 100. `h` must have at
    // least as many entries as `u`, because the loop runs over the size of `u` for both.
    KnifeLayout layout = jigsaw_test::EvenLayout(2, 1, false);
    KnifeSegment& knife = layout.vSegments[0];
    knife.anchorCount = uint32_t(u.size());
    for (size_t i = 0; i < u.size(); ++i) {
        knife.u[i] = u[i];
        knife.h[i] = h[i];
        knife.s[i] = 0.5f;
    }
    knife.flipU = flipU;
    // The anchors have just been replaced, so the mean kept in the knife has to be worked out
    // again.
    knife.UpdateMeanU();
    return layout;
}

}  // namespace

TEST(KnifePostScriptTest, AStraightShapeIsOneLine)
{
    KnifePostScript writer;
    // The knife is 144 points long with a margin of 4 around it: the box is 4 + 4 = 8 wide and 4 +
    // 144 + 4 = 152 high, and the line runs from y = 4 to y = 148.
    ASSERT_TRUE(writer.BuildShape(KnifeShape{}, Format::kEps));
    EXPECT_EQ(Text(writer),
              "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Tarnell Varnix 2.0\n%%BoundingBox: 0 0 8.000000 152.000000\n"
              "%%LanguageLevel: 2\n%%Pages: 1\n%%DocumentData: Clean7Bit\n"
              "newpath\n4.000000 4.000000 moveto\n4.000000 148.000000 lineto\n"
              "2.000000 setlinewidth 1 setlinecap 1 setlinejoin\nstroke\n%%EOF\n");
    ASSERT_TRUE(writer.BuildShape(KnifeShape{}, Format::kIllustrator));
    // The same numbers as in the EPS, written with one-letter operators; kIllustratorProcsets
    // below shows what each of them does.
    EXPECT_EQ(Text(writer), IllustratorFile("8.000000 152.000000",
                                            "2.000000 w\r1 J\r1 j\r1.00 1.00 1.00 1.00 K\r4.000000 4.000000 m\r"
                                            "4.000000 148.000000 L\rS\r"));
}

TEST(KnifePostScriptTest, AShapeIsDrawnFromItsStartAtTheTop)
{
    KnifePostScript writer;
    ASSERT_TRUE(writer.BuildShape(OneAnchor(0.25, 0.5), Format::kEps));
    const std::string text = Text(writer);
    double w = 0.0, h = 0.0;
    // The doubled percent signs in the format each match one in the text. The box is read rather
    // than fixed, because the curve's bulge decides its width.
    ASSERT_EQ(std::sscanf(text.c_str() + text.find("%%BoundingBox: 0 0 "), "%%%%BoundingBox: 0 0 %lf %lf", &w, &h), 2);
    // The anchor lies at (-72, 108) before the shift, so the box reaches
    // at least 76 points left of the knife.
    EXPECT_GE(w, 80.0);
    // The anchor pushes the drawing to the left only, so the right margin of 4 is all that lies
    // between the knife and the box's edge.
    const double shift = w - 4.0;  // the knife's x in the drawing
    EXPECT_GE(shift, 76.0);
    char expectedMove[64], expectedEnd[64];
    std::snprintf(expectedMove, sizeof expectedMove, "newpath\n%.6f 4.000000 moveto\n", shift);
    // The anchor must be the end point of a curve. With U = 0.25 from the top it lies at 0.75 x
    // 144 = 108 points above the lower end, and H = 0.5 puts it 0.5 x 144 = 72 to the left.
    std::snprintf(expectedEnd, sizeof expectedEnd, " %.6f %.6f curveto\n", shift - 72.0, 4.0 + 108.0);
    EXPECT_NE(text.find(expectedMove), std::string::npos) << text;
    EXPECT_NE(text.find(expectedEnd), std::string::npos) << text;
    // One anchor splits the knife in two curves, one up to it and one away from it.
    EXPECT_EQ(Count(text, "curveto"), 2u);
    // EPS lines end in a line feed alone and Illustrator lines in a carriage return alone; neither
    // format may hold the other's line end.
    EXPECT_EQ(text.find('\r'), std::string::npos);

    ASSERT_TRUE(writer.BuildShape(OneAnchor(0.25, 0.5), Format::kIllustrator));
    EXPECT_EQ(Text(writer).find('\n'), std::string::npos);
    EXPECT_EQ(Count(Text(writer), " c\r"), 2u);

    KnifeShape bad = OneAnchor(0.5, 0.0);
    // A coordinate that is not a number cannot be written as PostScript, so the whole build must
    // fail.
    bad.points[0].h = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(writer.BuildShape(bad, Format::kEps));
}

TEST(KnifePostScriptTest, LayoutsArePlacedByTheResolution)
{
    // Three columns and two rows give 2 x 2 vertical and 3 x 1 horizontal knives, the 7 strokes
    // counted below.
    KnifeLayout layout = jigsaw_test::EvenLayout(3, 2, true);
    layout.knifeThickness = 2;
    KnifePostScript writer;
    struct Case {
        double resolution;
        const char* box;
        const char* width;
    };
    // Points are pixels x 72 / resolution. At 300 the image of 300 x 200 becomes 72 x 48 points,
    // and the thickness of 2 pixels becomes 0.48.
    for (const Case& c : {Case{72.0, "0 0 300.000000 200.000000\n", "2.000000 setlinewidth"},
                          Case{300.0, "0 0 72.000000 48.000000\n", "0.480000 setlinewidth"}}) {
        ASSERT_EQ(writer.BuildLayout(layout, 300, 200, c.resolution, Format::kEps, nullptr),
                  KnifePostScript::Result::kOk);
        const std::string text = Text(writer);
        EXPECT_NE(text.find(std::string("%%BoundingBox: ") + c.box), std::string::npos) << c.resolution;
        EXPECT_EQ(Count(text, c.width), 7u) << c.resolution;
    }
    ASSERT_EQ(writer.BuildLayout(layout, 300, 200, 72.0, Format::kIllustrator, nullptr), KnifePostScript::Result::kOk);
    EXPECT_NE(Text(writer).find("%%AI3_TemplateBox: 0 0 300.000000 200.000000\r"), std::string::npos);
    EXPECT_EQ(Count(Text(writer), "S\r"), 7u);
    EXPECT_EQ(Text(writer).find('\n'), std::string::npos);

    // Hairline knives are one pixel wide.
    layout.knifeThickness = 0;
    // At a resolution of 144 a pixel is 72 / 144 = 0.5 points.
    ASSERT_EQ(writer.BuildLayout(layout, 300, 200, 144.0, Format::kEps, nullptr), KnifePostScript::Result::kOk);
    EXPECT_EQ(Count(Text(writer), "0.500000 setlinewidth"), 7u);

    // NaN is in the list because it compares false with everything, so a test for "zero or less"
    // alone would let it through.
    for (double resolution : {0.0, -72.0, std::nan("")}) {
        EXPECT_EQ(writer.BuildLayout(layout, 300, 200, resolution, Format::kEps, nullptr),
                  KnifePostScript::Result::kNoResolution);
        // The text of the successful build before must be gone, or a caller could save a stale
        // drawing.
        EXPECT_EQ(writer.GetText().GetLength(), 0u);
    }
    // This result has no message although nothing was built, so a null message must not be taken
    // for success.
    EXPECT_EQ(KnifePostScript::MessageFor(KnifePostScript::Result::kNoResolution), nullptr);
    EXPECT_STREQ(KnifePostScript::MessageFor(KnifePostScript::Result::kFailed), "Cannot write file...");
    // Three vertical knives are left where the grid needs four, and such a layout is refused.
    layout.vSegments.pop_back();
    EXPECT_EQ(writer.BuildLayout(layout, 300, 200, 72.0, Format::kEps, nullptr), KnifePostScript::Result::kFailed);
}

TEST(KnifePostScriptTest, SelectedKnivesAloneAndNeverHiddenOnes)
{
    KnifeLayout layout = jigsaw_test::EvenLayout(5, 5, false);  // 20 + 20 knives
    KnifePostScript writer;
    // Takes the layout by reference and builds it afresh on each call, so it sees the flags
    // changed in between.
    const auto strokes = [&] {
        EXPECT_EQ(writer.BuildLayout(layout, 100, 100, 72.0, Format::kEps, nullptr), KnifePostScript::Result::kOk);
        return Count(Text(writer), "stroke\n");
    };
    EXPECT_EQ(strokes(), 40u);
    layout.hSegments[4].hidden = 1;
    EXPECT_EQ(strokes(), 39u);
    layout.vSegments[0].selected = 1;
    // A single selected knife is enough to leave out all those that are not selected.
    EXPECT_EQ(strokes(), 1u);
    layout.vSegments[0].hidden = 1;
    // Hidden wins over selected, yet the hidden knife still counts as the selection: the result is
    // 0 and not the other 38 visible knives.
    EXPECT_EQ(strokes(), 0u);
    // A drawing without knives is still a complete file and counts as kOk.
    EXPECT_NE(Text(writer).find("%%EOF\n"), std::string::npos);

    // The first vertical knife runs from the top edge to the first
    // horizontal line: x = 20, y from 100 down to 80 points.
    layout.vSegments[0].hidden = 0;
    EXPECT_EQ(strokes(), 1u);
    EXPECT_NE(Text(writer).find("newpath\n20.000000 100.000000 moveto\n20.000000 80.000000 lineto\n"),
              std::string::npos)
        << Text(writer);
}

TEST(KnifePostScriptTest, FlipsAndKnobSizeAreApplied)
{
    // Flip U: anchors U = 0.125, 0.625 go out as 0.375, 0.875, from the
    // top edge (y = 100 points) down.
    KnifePostScript writer;
    // On the knife of 100 points the flipped anchors lie at y = 100 - 37.5 = 62.5 and 100 - 87.5 =
    // 12.5.
    ASSERT_EQ(writer.BuildLayout(OneKnife({0.125f, 0.625f}, {0.0f, 0.0f}, 1), 100, 100, 72.0, Format::kEps, nullptr),
              KnifePostScript::Result::kOk);
    std::string text = Text(writer);
    const size_t first = text.find(" 50.000000 62.500000 curveto\n");
    const size_t second = text.find(" 50.000000 12.500000 curveto\n");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    // Flipping U turns the order of the anchors round as well: the stored second one goes out
    // first, so the path still runs down without doubling back.
    EXPECT_LT(first, second);

    // H to the right of the way down in the image is to the right in the
    // drawing too; flip H turns it over; a knob of 50 halves it.
    KnifeLayout layout = OneKnife({0.5f}, {0.25f}, 0);
    ASSERT_EQ(writer.BuildLayout(layout, 100, 100, 72.0, Format::kEps, nullptr), KnifePostScript::Result::kOk);
    // On the way down, right is towards smaller x: 50 - 0.25 x 100 = 25.
    EXPECT_NE(Text(writer).find(" 25.000000 50.000000 curveto\n"), std::string::npos) << Text(writer);
    layout.vSegments[0].flipH = 1;
    ASSERT_EQ(writer.BuildLayout(layout, 100, 100, 72.0, Format::kEps, nullptr), KnifePostScript::Result::kOk);
    // With flip H the same distance goes to the other side, 50 + 25 = 75.
    EXPECT_NE(Text(writer).find(" 75.000000 50.000000 curveto\n"), std::string::npos) << Text(writer);
    layout.knobSize = 50;
    ASSERT_EQ(writer.BuildLayout(layout, 100, 100, 72.0, Format::kEps, nullptr), KnifePostScript::Result::kOk);
    // Flip H is still on, and the knob size halves 25 to 12.5, which gives 62.5.
    EXPECT_NE(Text(writer).find(" 62.500000 50.000000 curveto\n"), std::string::npos) << Text(writer);
}

TEST(KnifePostScriptTest, NumbersKeepTheirPointInAnyLocale)
{
    // Kept as a copy, because a later setlocale call may overwrite the string that the returned
    // pointer leads to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // Systems spell the name in two ways. A failed call returns null and leaves the locale as it
    // was.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "de_DE.utf8") == nullptr) {
        GTEST_SKIP() << "no German locale here";
    }
    // Shows that the C library really prints a comma now; without that, output free of commas
    // would prove nothing.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    KnifePostScript writer;
    const bool built = writer.BuildShape(OneAnchor(0.3, -1.25), Format::kEps);
    const KnifePostScript::Result layout =
        writer.BuildLayout(jigsaw_test::VariedLayout(), 333, 222, 96.0, Format::kIllustrator, nullptr);
    // The locale belongs to the whole process, so it is put back before the first assertion that
    // could leave the test.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_STREQ(probe, "0,5");
    EXPECT_TRUE(built);
    ASSERT_EQ(layout, KnifePostScript::Result::kOk);
    // The writer holds the layout here, since the second build replaced the text of the shape.
    EXPECT_EQ(Text(writer).find(','), std::string::npos);
    // The box at 96 dots an inch: 333 x 72 / 96 = 249.75 and 222 x 72 / 96 = 166.5.
    EXPECT_NE(Text(writer).find("249.750000 166.500000\r"), std::string::npos);
}

TEST(KnifePostScriptTest, ProgressCountsTheKnivesVisited)
{
    KnifeLayout layout = jigsaw_test::EvenLayout(12, 10, false);  // 11 x 10 + 12 x 9 = 218 knives
    // The 110 vertical knives are visited but not drawn. Progress has to reach 100 all the same,
    // so it cannot depend on the strokes written.
    for (KnifeSegment& knife : layout.vSegments) {
        knife.hidden = 1;
    }
    RecordingSink sink;
    KnifePostScript writer;
    ASSERT_EQ(writer.BuildLayout(layout, 400, 300, 72.0, Format::kEps, &sink), KnifePostScript::Result::kOk);
    ASSERT_FALSE(sink.reports.empty());
    // There are 218 knives but at most 100 reports: a percent is passed on when it has risen, not
    // once for each knife.
    EXPECT_LE(sink.reports.size(), 100u);
    EXPECT_EQ(sink.reports.back(), 100);
    for (size_t i = 1; i < sink.reports.size(); ++i) {
        EXPECT_GT(sink.reports[i], sink.reports[i - 1]);
    }
}

TEST(KnifePostScriptTest, TheTextGrowsGeometrically)
{
    PostScriptText text;
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 200000; ++i) {
        text.Append("0.000000 1.000000 lineto\n");
        // A capacity is noted only when it differs from the last one, so the size of the list is
        // the number of times the buffer grew, the first allocation included.
        if (capacities.empty() || capacities.back() != text.GetCapacity()) {
            capacities.push_back(text.GetCapacity());
        }
    }
    // The line has 25 characters, so the text ends at 5,000,000 bytes.
    EXPECT_EQ(text.GetLength(), 200000u * 25u);
    EXPECT_GE(capacities.front(), PostScriptText::kMinimumGrowth);
    // Growth by a small fixed step would need far more than eight capacities, and would copy the
    // text again at each of them.
    EXPECT_LE(capacities.size(), 8u);
    EXPECT_TRUE(text.IsGood());

    text.Clear();
    // The values cover a tiny negative that rounds to zero but keeps its sign, a large one that
    // must not turn to exponent form, one with more than six decimals, and a plain negative.
    const double values[] = {-0.0000004, 1e15, 123.4567891, -2.5};
    text.AppendNumbers(values, 4, "\n");
    EXPECT_EQ(std::string(text.GetData(), text.GetLength()),
              "-0.000000 1000000000000000.000000 123.456789 -2.500000\n");
    // Infinity has no PostScript form, so it marks the text as bad instead of being passed over in
    // silence. Clear lifts the mark.
    text.AppendNumber(std::numeric_limits<double>::infinity());
    EXPECT_FALSE(text.IsGood());
    text.Clear();
    EXPECT_TRUE(text.IsGood());
}

TEST(KnifePostScriptTest, AFailedWriteIsReported)
{
    TempFolder folder;
    // The text of 40 knives is longer than 1000 bytes, so the write breaks off part way and must
    // come back as kFailed.
    qx_sys_set_write_limit(1000);
    File file;
    ASSERT_TRUE(file.Open(String(folder.PathOf("layout.eps").c_str()), kFileWriteUpdate));
    EXPECT_EQ(
        KnifePostScript::WriteLayout(file, jigsaw_test::EvenLayout(5, 5, true), 500, 500, 72.0, Format::kEps, nullptr),
        KnifePostScript::Result::kFailed);
    // This test has no fixture to reset the switch, so the limit is lifted by hand before the
    // second file is written.
    qx_sys_set_write_limit(-1);
    File shape;
    ASSERT_TRUE(shape.Open(String(folder.PathOf("shape.ai").c_str()), kFileWriteUpdate));
    EXPECT_TRUE(KnifePostScript::WriteShape(shape, OneAnchor(0.5, 0.5), Format::kIllustrator));
    EXPECT_TRUE(shape.Close());
    EXPECT_EQ(ReadLinux(folder.LinuxPath("shape.ai")).front(), '%');
}

// Ghostscript reads what the export wrote; the picture it renders must show
// the knives the engine draws for the same layout, within the difference
// of their anti-aliasing and curve flattening.
namespace {

bool HasGhostscript()
{
    // The shell's complaint about a missing program is thrown away, so the output is then empty.
    // More than one character is asked for, so a bare line end does not count as a version.
    return RunCommand("gs --version 2>/dev/null").size() > 1;
}

// An 8-bit grey picture, 255 = ink.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    Bytes ink;
    // Outside the picture there is no ink, so Unmatched can look around a pixel at the edge
    // without checks of its own.
    uint8_t At(int32_t x, int32_t y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : ink[size_t(y) * size_t(width) + size_t(x)];
    }
};

// Ghostscript's grey rendering (at `dpi`) of the files, in ink.
Picture Render(const std::vector<std::string>& files, int dpi, const std::string& extra)
{
    // The output is named after the last file, the drawing itself. Files before it, such as the
    // procsets, run first in the same Ghostscript session, so their definitions are there when the
    // drawing needs them.
    const std::string out = files.back() + ".pgm";
    std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -dGraphicsAlphaBits=4 -r" +
                          std::to_string(dpi) + " " + extra + " -sOutputFile=" + out;
    for (const std::string& file : files) {
        command += " " + file;
    }
    RunCommand(command + " 2>&1");
    const Bytes bytes = ReadLinux(out);
    Picture picture;
    std::string text(bytes.begin(), bytes.end());
    std::istringstream in(text);
    std::string magic;
    in >> magic;
    std::vector<int32_t> numbers;
    // The header holds width, height and greatest value as text, with comment lines from '#' to
    // the line end allowed in between. The test of `in` ends the loop on a header that breaks off.
    while (numbers.size() < 3 && in) {
        in >> std::ws;
        if (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            continue;
        }
        int32_t n = 0;
        in >> n;
        numbers.push_back(n);
    }
    if (magic != "P5" || numbers.size() != 3) {
        // When Ghostscript fails, the picture stays at 0 x 0, and the caller's size check reports
        // it.
        return picture;
    }
    // Exactly one whitespace byte parts the header from the pixels. Skipping all whitespace would
    // also swallow first pixels that happen to have such a value.
    in.get();
    const size_t start = size_t(in.tellg());
    picture.width = numbers[0];
    picture.height = numbers[1];
    if (bytes.size() < start + size_t(picture.width) * size_t(picture.height)) {
        return Picture{};
    }
    for (size_t i = 0; i < size_t(picture.width) * size_t(picture.height); ++i) {
        // In the file 255 is white; turned over, 255 means full ink, as in the engine's buffer.
        picture.ink.push_back(uint8_t(255 - bytes[start + i]));
    }
    return picture;
}

// The share of `a`'s inked pixels with no ink in `b` within `radius`.
double Unmatched(const Picture& a, const Picture& b, int32_t radius)
{
    size_t inked = 0, unmatched = 0;
    for (int32_t y = 0; y < a.height; ++y) {
        for (int32_t x = 0; x < a.width; ++x) {
            // The limits differ on purpose of tolerance: a pixel of `a` counts from 160 up, but 64
            // is enough in `b`, so a line edge that the two renderers smooth differently still
            // matches.
            if (a.At(x, y) < 160) {
                continue;
            }
            ++inked;
            bool found = false;
            // With a radius of 2 this looks at up to 5 x 5 pixels and stops at the first one with
            // ink.
            for (int32_t dy = -radius; dy <= radius && !found; ++dy) {
                for (int32_t dx = -radius; dx <= radius && !found; ++dx) {
                    found = b.At(x + dx, y + dy) >= 64;
                }
            }
            unmatched += found ? 0 : 1;
        }
    }
    // A picture without ink counts as wholly unmatched; 0 would let a blank drawing pass.
    return inked == 0 ? 1.0 : double(unmatched) / double(inked);
}

size_t Inked(const Picture& picture)
{
    return size_t(std::count_if(picture.ink.begin(), picture.ink.end(), [](uint8_t v) { return v >= 128; }));
}

void ExpectSameKnives(const Picture& rendered, const Picture& drawn, const std::string& what)
{
    // The comparison goes pixel by pixel, so it makes sense for equal sizes only. A failed ASSERT
    // leaves this helper, not the test that called it.
    ASSERT_EQ(rendered.width, drawn.width) << what;
    ASSERT_EQ(rendered.height, drawn.height) << what;
    // Both directions are needed: the first finds ink that the engine did not draw, the second
    // finds knives missing from the file.
    EXPECT_LT(Unmatched(rendered, drawn, 2), 0.01) << what;
    EXPECT_LT(Unmatched(drawn, rendered, 2), 0.01) << what;
    // The search radius would forgive a line that is a little too thick or thin, but the amount of
    // ink shows it. The lower bound of 1 avoids a division by zero.
    const double ratio = double(Inked(rendered)) / double(std::max<size_t>(Inked(drawn), 1));
    EXPECT_GT(ratio, 0.8) << what;
    EXPECT_LT(ratio, 1.25) << what;
}

// What Illustrator's procsets give the file's operators, enough to draw
// its paths.
const char* const kIllustratorProcsets =
    "/Adobe_packedarray 2 dict dup /initialize {} put dup /terminate {} put def\n"
    "/Adobe_cshow Adobe_packedarray def /Adobe_customcolor Adobe_packedarray def\n"
    "/Adobe_pattern_AI3 Adobe_packedarray def /Adobe_Illustrator_AI3 Adobe_packedarray def\n"
    "/annotatepage {} def /m {moveto} def /c {curveto} def /L {lineto} def /S {stroke} def\n"
    "/w {setlinewidth} def /J {setlinecap} def /j {setlinejoin} def /K {setcmykcolor} def\n";

class KnifePostScriptRenderTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running at all.
    void SetUp() override
    {
        if (!HasGhostscript()) {
            GTEST_SKIP() << "ghostscript is not installed";
        }
    }

    // Returns the Linux path, which Render puts on Ghostscript's command line.
    std::string Save(const KnifePostScript& writer, const std::string& name)
    {
        WriteLinux(folder.LinuxPath(name),
                   Bytes(writer.GetText().GetData(), writer.GetText().GetData() + writer.GetText().GetLength()));
        return folder.LinuxPath(name);
    }

    TempFolder folder;
};

}  // namespace

TEST_F(KnifePostScriptRenderTest, LayoutFilesShowTheEnginesKnives)
{
    const std::string procsets = folder.LinuxPath("procsets.ps");
    // The Illustrator text uses operators it does not define, so this file is rendered ahead of
    // it.
    WriteLinux(procsets, Bytes(kIllustratorProcsets, kIllustratorProcsets + std::strlen(kIllustratorProcsets)));
    constexpr int32_t kWidth = 400, kHeight = 300;
    KnifeLayout layout = jigsaw_test::VariedLayout();  // flips, a hidden knife, knob 60, moved knots
    // If this knife were selected, BuildLayout would export it alone and the other visible knives
    // would be missing.
    layout.hSegments[0].selected = 0;
    layout.knifeThickness = 3;

    JigsawEngine engine;
    ASSERT_TRUE(engine.SetLayout(layout));
    // The ink starts at zero, and the engine's picture is drawn once because both resolutions must
    // lead to it.
    Picture drawn{kWidth, kHeight, Bytes(size_t(kWidth) * kHeight)};
    ASSERT_TRUE(engine.RasterizeKnives(kWidth, kHeight, drawn.ink.data(), kWidth, 0, 100));

    // At 72 dpi a pixel is a point; at 150 dpi the drawing is smaller and
    // Ghostscript renders it back at 150 dpi to the same pixels.
    for (int dpi : {72, 150}) {
        // At 150 the drawing measures 400 x 72 / 150 = 192 by 300 x 72 / 150 = 144 points, which
        // render to 400 x 300 pixels again.
        KnifePostScript writer;
        ASSERT_EQ(writer.BuildLayout(layout, kWidth, kHeight, dpi, Format::kEps, nullptr),
                  KnifePostScript::Result::kOk);
        const std::string eps = Save(writer, "layout" + std::to_string(dpi) + ".eps");
        ExpectSameKnives(Render({eps}, dpi, "-dEPSCrop"), drawn, "EPS at " + std::to_string(dpi));

        ASSERT_EQ(writer.BuildLayout(layout, kWidth, kHeight, dpi, Format::kIllustrator, nullptr),
                  KnifePostScript::Result::kOk);
        const std::string ai = Save(writer, "layout" + std::to_string(dpi) + ".ai");
        // The EPS is cropped to its bounding box, but here the page size is given outright. The
        // integer divisions are exact for both resolutions, so the picture gets its full size.
        const std::string page = "-dFIXEDMEDIA -dDEVICEWIDTHPOINTS=" + std::to_string(kWidth * 72 / dpi) +
                                 " -dDEVICEHEIGHTPOINTS=" + std::to_string(kHeight * 72 / dpi);
        ExpectSameKnives(Render({procsets, ai}, dpi, page), drawn, "Illustrator at " + std::to_string(dpi));
    }
}

TEST_F(KnifePostScriptRenderTest, ShapeFilesShowTheKnifeFromTopToBottom)
{
    constexpr int kDpi = 144;  // two pixels a point: the 2-point line is 4 pixels
    KnifeShape shape;
    shape.SetDefault();
    // Uneven anchors on both sides of the line, with `s` at both 0 and 1, so that a mirrored or
    // reversed shape could not match.
    KnifeShape odd;
    odd.count = 4;
    const double u[4] = {0.1, 0.35, 0.6, 0.95}, h[4] = {0.3, -0.6, 0.45, -0.1}, s[4] = {0.0, 1.0, 0.25, 0.8};
    for (int i = 0; i < 4; ++i) {
        odd.points[i] = {h[i], u[i]};
        odd.s[i] = s[i];
    }
    int n = 0;
    for (const KnifeShape* knife : {&shape, &odd}) {
        KnifePostScript writer;
        ASSERT_TRUE(writer.BuildShape(*knife, Format::kEps));
        const std::string text = Text(writer);
        double w = 0.0, hp = 0.0, minX = 0.0, minY = 0.0;
        ASSERT_EQ(std::sscanf(text.c_str() + text.find("%%BoundingBox"), "%%%%BoundingBox: 0 0 %lf %lf", &w, &hp), 2);
        // The path begins at the knife's lower end, so this gives its x and its lowest y in
        // points.
        ASSERT_EQ(std::sscanf(text.c_str() + text.find("newpath"), "newpath\n%lf %lf moveto", &minX, &minY), 2);
        const Picture rendered = Render({Save(writer, "shape" + std::to_string(n++) + ".eps")}, kDpi, "-dEPSCrop");
        ASSERT_GT(rendered.width, 0);

        // The engine's knife runs from the drawing's top (the shape's start)
        // down to its bottom, with the shape's anchors as they are.
        const double scale = kDpi / 72.0;
        const double x = minX * scale;
        // Picture rows count down from the top, so the heights are turned over. At 2 pixels a
        // point, a lower end at 4 points lies 8 pixels above the bottom edge.
        const double top = rendered.height - (minY + KnifePostScript::kShapeLength) * scale;
        const double bottom = rendered.height - minY * scale;
        KnifeCurve curve;
        curve.count = knife->count;
        for (int i = 0; i < knife->count; ++i) {
            curve.u[i] = float(knife->points[i].u);
            curve.h[i] = float(knife->points[i].h);
            curve.s[i] = float(knife->s[i]);
        }
        JigsawEngine engine;
        engine.SetKnifeThickness(4);
        Picture drawn{rendered.width, rendered.height, Bytes(size_t(rendered.width) * size_t(rendered.height))};
        // The engine draws straight into `drawn.ink`, so the vector must keep its storage until
        // the curve is done.
        ASSERT_TRUE(engine.Canvas().AttachBuffer(drawn.ink.data(), drawn.width, drawn.width, drawn.height));
        engine.Canvas().SetClipRect(kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord);
        engine.BuildKnifeCurve(&curve, x, top, x, bottom);
        // `n` has already moved on, so the message for shape0.eps says "shape 1".
        ExpectSameKnives(rendered, drawn, "shape " + std::to_string(n));
    }
}
