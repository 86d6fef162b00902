/*
 * Checks the export of selected puzzle pieces as PSD layers, above a composite layer of the shown
 * pieces that are not selected. The fixture cuts a small picture into six pieces and gives the
 * exporter a render hook that logs each call and redraws the preview. The exporter hides the
 * selected pieces, has the hook redraw their area, takes the composite from the preview, and then
 * shows the pieces and redraws again. The files are read back with psd_tools, ImageMagick and
 * PsdCodec, while other tests cover progress, the layer limit and failed writes. After changing a
 * piece's shown flag or opacity, a test must call Compose before it relies on the preview.
 */
#include "jigsaw-plugin/files/PiecePsdExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../engine/LayoutSamples.h"
#include "FilesTestSupport.h"
#include "support/HexText.h"
#include "support/RecordingSink.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"

using jigsaw_files_test::Bytes;
using jigsaw_files_test::ReadLinux;
using jigsaw_test::EvenLayout;

namespace {

// Arguments of one call to the render hook: the area to redraw, whether the view is refreshed, and
// the from and to values passed along. The defaulted comparison lets whole call lists be compared.
struct RenderCall {
    int32_t left, top, right, bottom;
    bool refresh;
    uint8_t from, to;
    bool operator==(const RenderCall&) const = default;
};

// A 60 x 40 picture cut into 3 x 2 rendered pieces (20 x 20 each), and the
// RGBA preview the main window would show, recomposed by the render hook.
class PiecePsdExportTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 60;
    static constexpr int32_t kHeight = 40;

    void SetUp() override
    {
        for (int p = 0; p < 3; ++p)
            source[p].resize(size_t(kWidth) * kHeight);
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const size_t i = size_t(y) * kWidth + x;
                // None of the three formulas wraps in a byte: x * 4 ends at 236, y * 6 at 234, and
                // 200 - x - y goes down to 102. Each column and each row has its own value, so a
                // shifted or swapped layer shows up in the pixels.
                source[0][i] = uint8_t(x * 4);
                source[1][i] = uint8_t(y * 6);
                source[2][i] = uint8_t(200 - x - y);
            }
        }
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can count on six
        // pieces and a composed preview.
        ASSERT_TRUE(engine.SetLayout(EvenLayout(3, 2, false)));
        const uint8_t* planes[3] = {source[0].data(), source[1].data(), source[2].data()};
        ASSERT_TRUE(engine.CutPieces(kWidth, kHeight, nullptr, 0, planes, kWidth, 3, 0, 100, false));
        ASSERT_EQ(engine.GetPieceCount(), 6u);
        for (uint32_t i = 0; i < 6; ++i)
            ASSERT_TRUE(engine.ApplyPieceEffects(i));
        ASSERT_TRUE(preview.Create(kWidth, kHeight, kRgba));
        // Unset coordinates on all four sides redraw the whole picture.
        Compose(kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord);
        document.width = kWidth;
        document.height = kHeight;
        // The two resolutions differ so that a test can tell which of them reached the file.
        document.horizontalResolution = 150;
        document.verticalResolution = 300;
    }
    // Draws straight into the preview's planes, limited to the given area. Pixels outside it keep
    // their old content, so a caller that changes pieces elsewhere has to pass an area that covers
    // them.
    void Compose(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        uint8_t* planes[4] = {preview.GetPlane(0), preview.GetPlane(1), preview.GetPlane(2), preview.GetPlane(3)};
        ASSERT_TRUE(
            engine.Composite(kWidth, kHeight, planes, kWidth, 4, nullptr, 0, left, top, right, bottom, 0, 0, 100));
    }
    // Only adds to the selection; a test that needs another one has to clear the flags itself.
    void Select(std::initializer_list<uint32_t> pieces)
    {
        for (uint32_t i : pieces)
            engine.GetPiece(i)->selected = 1;
    }
    // The hook redraws before it returns, so the exporter finds the preview already without the
    // pieces it has hidden. The hook captures this, so the exporter must not outlive the fixture.
    PiecePsdExport Export()
    {
        return PiecePsdExport(
            engine, preview, document,
            [this](int32_t l, int32_t t, int32_t r, int32_t b, bool refresh, uint8_t from, uint8_t to) {
                renders.push_back({l, t, r, b, refresh, from, to});
                Compose(l, t, r, b);
            });
    }
    // Writes the export into the temporary folder; the file's Linux path.
    std::string Write(bool expected, ProgressSink* progress = nullptr)
    {
        // The file is closed before the path is returned, because callers read it or pass it to
        // another program at once.
        File file;
        EXPECT_TRUE(file.Open(folder.PathOf("pieces.psd").c_str(), kFileWriteUpdate));
        PiecePsdExport exporter = Export();
        EXPECT_EQ(exporter.Write(file, progress), expected) << exporter.GetError();
        error = exporter.GetError();
        (void)file.Close();  // a write expected to fail may leave the close failing too
        return folder.LinuxPath("pieces.psd");
    }
    std::vector<uint8_t> PlanesOf(uint32_t index) const
    {
        // The cast is needed because this method is const and GetPiece is called on a non-const
        // engine; the piece is only read.
        const PieceRecord& piece = *const_cast<JigsawEngine&>(engine).GetPiece(index);
        std::vector<uint8_t> rgba;
        // Interleaves the four planes into R, G, B, A order, the layout in which the outside tools
        // return pixels. Rows have no padding, so a 20 x 20 piece gives 1600 bytes.
        for (int32_t i = 0; i < piece.Width() * piece.Height(); ++i)
            for (int p = 0; p < 4; ++p)
                rgba.push_back(piece.imagePlanes[p][i]);
        return rgba;
    }
    // A snapshot in the same byte order as PlanesOf, used both as the expected composite and to
    // show that an export puts the preview back.
    std::vector<uint8_t> PreviewRgba() const
    {
        std::vector<uint8_t> rgba;
        for (size_t i = 0; i < preview.GetPlaneSize(); ++i)
            for (int p = 0; p < 4; ++p)
                rgba.push_back(preview.GetPlane(p)[i]);
        return rgba;
    }
    // Returns the names in the order PsdCodec holds the layers, with the composite, where there is
    // one, first.
    std::vector<std::string> LayerNames(const std::string& path)
    {
        const Bytes bytes = ReadLinux(path);
        PsdCodec reader;
        EXPECT_TRUE(reader.ReadLayers(bytes.data(), uint32_t(bytes.size())));
        std::vector<std::string> names;
        for (int32_t i = 0; i < reader.GetLayerCount(); ++i)
            names.push_back(reader.GetLayer(i)->name);
        return names;
    }

    std::vector<uint8_t> source[3];
    JigsawEngine engine;
    PlanarImage preview;
    PiecePsdDocument document;
    std::vector<RenderCall> renders;
    TempFolder folder;
    uint16_t error = 0;
};

}  // namespace

TEST_F(PiecePsdExportTest, PsdToolsReadsPieceLayersOverTheCompositeOfTheRest)
{
    if (!HasPsdTools())
        GTEST_SKIP() << "python3 psd_tools is not installed";
    engine.GetPiece(2)->shown = 0;  // in neither layer
    Select({1, 4, 5});
    engine.GetPiece(5)->shown = 0;  // selected but hidden: not written
    // The first member switches the opacity on. Piece 4 must therefore get a layer opacity of 128,
    // while piece 1 ignores its 40 and gets 255.
    engine.GetPiece(4)->rendered.opacity = OpacityParams{1, 128};
    engine.GetPiece(1)->rendered.opacity = OpacityParams{0, 40};  // off: full opacity
    // The opacities have just changed, so the preview is redrawn before it is saved as the state
    // the export must restore.
    Compose(kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord);
    const std::vector<uint8_t> before = PreviewRgba();
    // What the composite must show: the preview without the selected pieces.
    engine.GetPiece(1)->shown = engine.GetPiece(4)->shown = 0;
    Compose(kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord);
    const std::vector<uint8_t> composite = PreviewRgba();
    // The pieces have to be shown again before the export, which does its own hiding and would
    // otherwise skip them as hidden.
    engine.GetPiece(1)->shown = engine.GetPiece(4)->shown = 1;
    Compose(kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord);

    const std::string path = Write(true);
    // The union of pieces 1 and 4 is hidden, then shown again with the view refreshed.
    const PieceRecord& one = *engine.GetPiece(1);
    const PieceRecord& four = *engine.GetPiece(4);
    // Pieces 1 and 4 lie one above the other in the middle column. As their left and right edges
    // agree, their union can be written below with the top of one and the bottom of the other.
    ASSERT_EQ(one.box.left, four.box.left);
    ASSERT_EQ(one.box.right, four.box.right);
    const std::vector<RenderCall> expectedRenders = {
        {one.box.left, one.box.top, one.box.right, four.box.bottom, false, 2, 50},
        {one.box.left, one.box.top, one.box.right, four.box.bottom, true, 0, 100}};
    EXPECT_EQ(renders, expectedRenders);
    EXPECT_EQ(PreviewRgba(), before);
    EXPECT_TRUE(engine.GetPiece(1)->shown && engine.GetPiece(4)->shown);
    // The exporter shows again only what it hid itself; a piece that was hidden before stays
    // hidden.
    EXPECT_FALSE(engine.GetPiece(5)->shown);

    const std::string script = folder.LinuxPath("read.py");
    // Prints one line per layer. Spaces in names become underscores so that the stream below reads
    // a name as one word, and the resolution is divided by 65536 because the PSD resource stores
    // it as 16.16 fixed point.
    std::ofstream(script) << R"(import sys
from psd_tools import PSDImage
psd = PSDImage.open(sys.argv[1])
print("doc", psd.width, psd.height, len(psd), psd.image_resources.get_data(1005).horizontal / 65536)
for layer in psd:
    print("layer", layer.name.replace(" ", "_"), layer.left, layer.top, layer.width, layer.height, layer.opacity,
          int(layer.visible), layer.topil().tobytes().hex())
)";
    // Error output is merged in, so a Python failure appears in the message of the check on the
    // first word.
    std::istringstream out(RunCommand("/usr/bin/python3 " + script + " " + path + " 2>&1"));
    std::string word;
    int width = 0, height = 0, count = 0;
    double resolution = 0;
    out >> word >> width >> height >> count >> resolution;
    ASSERT_EQ(word, "doc") << out.str();
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    // The horizontal field of the resource is expected to hold 300, the value set as
    // verticalResolution, not the 150 set as horizontalResolution.
    EXPECT_EQ(resolution, 300);
    ASSERT_EQ(count, 3);
    struct Expected {
        std::string name;
        int left, top, width, height, opacity;
        std::vector<uint8_t> pixels;
    };
    // Listed from the bottom layer up. In a name the layer number starts at 1 and does not count
    // the composite, while the piece number is the engine's index from 0, hence "Layer 2, Piece
    // 4".
    const Expected layers[] = {
        {"Composite", 0, 0, kWidth, kHeight, 255, composite},
        {"Layer 1, Piece 1", one.box.left, one.box.top, one.Width(), one.Height(), 255, PlanesOf(1)},
        {"Layer 2, Piece 4", four.box.left, four.box.top, four.Width(), four.Height(), 128, PlanesOf(4)},
    };
    for (const Expected& e : layers) {
        std::string name, pixels;
        // Once the stream has failed, reads leave these at -1, which cannot pass for a real
        // position such as 0.
        int left = -1, top = -1, w = -1, h = -1, opacity = -1, visible = -1;
        out >> word >> name >> left >> top >> w >> h >> opacity >> visible >> pixels;
        std::replace(name.begin(), name.end(), '_', ' ');
        EXPECT_EQ(name, e.name);
        EXPECT_EQ(left, e.left) << e.name;
        EXPECT_EQ(top, e.top) << e.name;
        EXPECT_EQ(w, e.width) << e.name;
        EXPECT_EQ(h, e.height) << e.name;
        EXPECT_EQ(opacity, e.opacity) << e.name;
        EXPECT_EQ(visible, 1) << e.name;
        EXPECT_EQ(pixels, HexText(e.pixels.data(), e.pixels.size())) << e.name;
    }
}

TEST_F(PiecePsdExportTest, ImageMagickFindsTheLayersAtTheirPlaces)
{
    if (RunCommand("/usr/bin/convert -version 2>/dev/null").find("ImageMagick") == std::string::npos)
        GTEST_SKIP() << "ImageMagick is not installed";
    Select({0, 5});
    const std::string path = Write(true);
    // The merged image first, then the layers in the order written.
    std::string expected = "60 40 +0 +0\n60 40 +0 +0\n";
    for (uint32_t i : {0u, 5u}) {
        // Piece 5 is the right one of the lower row, so its 20 x 20 layer is expected at +40 +20.
        const PieceRecord& piece = *engine.GetPiece(i);
        expected += std::to_string(piece.Width()) + " " + std::to_string(piece.Height()) + " +" +
                    std::to_string(piece.box.left) + " +" + std::to_string(piece.box.top) + "\n";
    }
    EXPECT_EQ(RunCommand("/usr/bin/convert " + path + " -format '%w %h %X %Y\\n' info: 2>&1"), expected);
    // Index 0 is the merged image, 1 the composite, 2 piece 0 and 3 piece 5. Without -v, od would
    // replace repeated lines with an asterisk, and the number loop would stop there. The quotes
    // keep the shell from treating [3] as a pattern.
    std::istringstream values(
        RunCommand("/usr/bin/convert '" + path + "[3]' -depth 8 rgba:- 2>/dev/null | od -An -tu1 -v"));
    std::vector<uint8_t> got;
    // Read as int because extracting into a uint8_t would take single characters instead of
    // numbers.
    for (int v; values >> v;)
        got.push_back(uint8_t(v));
    const std::vector<uint8_t> pixels = PlanesOf(5);
    // Must be fatal, since the loop indexes both vectors by the size of the first.
    ASSERT_EQ(got.size(), pixels.size());
    // Colours only count where the piece is opaque.
    for (size_t i = 0; i < got.size(); i += 4) {
        EXPECT_EQ(got[i + 3], pixels[i + 3]) << i / 4;
        if (pixels[i + 3] == 255) {
            EXPECT_EQ(std::vector<uint8_t>(got.begin() + i, got.begin() + i + 3),
                      std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 3))
                << i / 4;
        }
    }
}

TEST_F(PiecePsdExportTest, TheCompositeComesOnlyWithUnselectedShownPieces)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> selected;
        std::vector<uint32_t> hidden;
        std::vector<std::string> layers;
        bool rendered;
    };
    // With every shown piece selected, nothing is left for a composite. With only hidden pieces
    // selected, nothing needs hiding, so the preview is used as it stands and the hook is not
    // called. Only a mix of the two needs rendering.
    const Case cases[] = {
        {"every shown piece selected",
         {0, 1, 2, 3},
         {4, 5},
         {"Layer 1, Piece 0", "Layer 2, Piece 1", "Layer 3, Piece 2", "Layer 4, Piece 3"},
         false},
        {"only hidden pieces selected", {4, 5}, {4, 5}, {"Composite"}, false},
        {"one of each", {3}, {}, {"Composite", "Layer 1, Piece 3"}, true},
    };
    for (const Case& c : cases) {
        // The cases share one engine, so both flags are reset for all the pieces before a case
        // sets its own.
        for (uint32_t i = 0; i < 6; ++i) {
            engine.GetPiece(i)->selected = 0;
            engine.GetPiece(i)->shown = 1;
        }
        for (uint32_t i : c.selected)
            engine.GetPiece(i)->selected = 1;
        for (uint32_t i : c.hidden)
            engine.GetPiece(i)->shown = 0;
        Compose(kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord);
        const std::vector<uint8_t> before = PreviewRgba();
        // The call log grows with each export, so it is emptied to show this case's calls only.
        renders.clear();
        const std::string path = Write(true);
        EXPECT_EQ(LayerNames(path), c.layers) << c.name;
        EXPECT_EQ(!renders.empty(), c.rendered) << c.name;
        EXPECT_EQ(PreviewRgba(), before) << c.name;
    }
}

TEST_F(PiecePsdExportTest, ProgressStepsThroughThePieceLayers)
{
    Select({0, 2, 4});
    RecordingSink sink;
    Write(true, &sink);
    // Then the writer's own reports follow.
    ASSERT_GE(sink.reports.size(), 8u);
    // From 50 on, each of the three selected pieces adds 48 / 3 = 16, which gives 66, 82 and 98
    // before the closing 100.
    EXPECT_EQ(std::vector<int>(sink.reports.begin(), sink.reports.begin() + 8),
              (std::vector<int>{0, 2, 100, 50, 66, 82, 98, 100}));
    EXPECT_EQ(sink.reports.back(), 100);
}

TEST_F(PiecePsdExportTest, SelectionDecidesDialogWarningOrRefusal)
{
    EXPECT_EQ(PiecePsdExport::CheckSelection(engine), PiecePsdExport::Check::kNothing);
    Select({5});
    engine.GetPiece(5)->shown = 0;
    // CheckSelection counts selected pieces whether shown or not, so a hidden one is enough for
    // kSave.
    EXPECT_EQ(PiecePsdExport::CheckSelection(engine), PiecePsdExport::Check::kSave);

    // Single-pixel pieces up to the format's layer count.
    JigsawEngine many;
    EXPECT_EQ(PiecePsdExport::CheckSelection(many), PiecePsdExport::Check::kNothing);
    uint8_t map[1] = {255};
    const uint8_t grey[1] = {90};
    const uint8_t* planes[3] = {grey, grey, grey};
    for (uint32_t i = 0; i < PiecePsdExport::kMaxLayers; ++i) {
        ASSERT_TRUE(many.AddPiece(map, 1, 1, 0, 0, 1, 1, false, planes, 1, 3, nullptr, 0));
        // The warning starts at 99 selected pieces: 99 give kWarnAndSave here, and dropping piece
        // 98 below leaves 98 and plain kSave.
        many.GetPiece(i)->selected = i < 99 ? 1 : 0;
    }
    EXPECT_EQ(PiecePsdExport::CheckSelection(many), PiecePsdExport::Check::kWarnAndSave);
    many.GetPiece(98)->selected = 0;
    EXPECT_EQ(PiecePsdExport::CheckSelection(many), PiecePsdExport::Check::kSave);
    // Selecting all 32767 pieces leaves none for a composite, so the layer count sits exactly on
    // the limit, the largest value of the signed 16-bit count in a PSD file.
    for (uint32_t i = 0; i < many.GetPieceCount(); ++i)
        many.GetPiece(i)->selected = 1;
    EXPECT_EQ(PiecePsdExport::CheckSelection(many), PiecePsdExport::Check::kWarnAndSave);

    // At the limit the file is written and holds every layer.
    PlanarImage small;
    ASSERT_TRUE(small.Create(1, 1, kRgba));
    PiecePsdDocument one;
    one.width = one.height = 1;
    std::vector<RenderCall> calls;
    // This hook only records and draws nothing. The list must still be empty at the end, as
    // neither the full export nor the refused ones have a reason to render.
    auto record = [&calls](int32_t l, int32_t t, int32_t r, int32_t b, bool refresh, uint8_t from, uint8_t to) {
        calls.push_back({l, t, r, b, refresh, from, to});
    };
    {
        File file;
        ASSERT_TRUE(file.Open(folder.PathOf("limit.psd").c_str(), kFileWriteUpdate));
        PiecePsdExport exporter(many, small, one, record);
        ASSERT_TRUE(exporter.Write(file, nullptr)) << exporter.GetError();
        ASSERT_TRUE(file.Close());
        const Bytes bytes = ReadLinux(folder.LinuxPath("limit.psd"));
        PsdCodec reader;
        ASSERT_TRUE(reader.ReadLayers(bytes.data(), uint32_t(bytes.size())));
        EXPECT_EQ(reader.GetLayerCount(), int32_t(PiecePsdExport::kMaxLayers));
        // The index starts at 0, so 32766 is the last layer; its name shows that the numbering
        // holds up to the limit.
        EXPECT_STREQ(reader.GetLayer(32766)->name, "Layer 32767, Piece 32766");
    }

    // One more layer is refused before anything changes: no file content, no rendering.
    struct Case {
        const char* name;
        uint32_t pieces;
        bool lastSelected;
    };
    // Both cases come to 32768 layers. In the first, 32767 selected pieces are joined by a
    // composite for the unselected last one; in the second, all 32768 pieces are selected and
    // there is no composite.
    const Case cases[] = {
        {"a composite on top of 32767 pieces", PiecePsdExport::kMaxLayers + 1, false},
        {"32768 pieces", PiecePsdExport::kMaxLayers + 1, true},
    };
    ASSERT_TRUE(many.AddPiece(map, 1, 1, 0, 0, 1, 1, false, planes, 1, 3, nullptr, 0));
    for (const Case& c : cases) {
        // Only the last piece changes between the cases; the others stay selected from the loop
        // above.
        many.GetPiece(c.pieces - 1)->selected = c.lastSelected ? 1 : 0;
        EXPECT_EQ(PiecePsdExport::CheckSelection(many), PiecePsdExport::Check::kTooMany) << c.name;
        File file;
        ASSERT_TRUE(file.Open(folder.PathOf("over.psd").c_str(), kFileWriteUpdate));
        PiecePsdExport exporter(many, small, one, record);
        EXPECT_FALSE(exporter.Write(file, nullptr)) << c.name;
        EXPECT_EQ(exporter.GetError(), kErrorUnsupportedImage) << c.name;
        (void)file.Close();  // nothing was written: the check below looks at the file
        EXPECT_TRUE(ReadLinux(folder.LinuxPath("over.psd")).empty()) << c.name;
        EXPECT_TRUE(many.GetPiece(0)->shown) << c.name;
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(PiecePsdExportTest, FailuresLeaveThePiecesShown)
{
    Select({1});
    struct Case {
        const char* name;
        int32_t width;
        bool fullDevice;
        uint16_t error;
    };
    // 30001 is one more than a PSD file allows, so the export is refused before any rendering.
    // Writes to /dev/full fail with no space left, which happens after the pieces were hidden, so
    // two render calls are expected there. An error of 0 in this table means that any nonzero code
    // will do.
    const Case cases[] = {
        {"a document wider than the format allows", 30001, false, kErrorUnsupportedImage},
        {"no room on the device", kWidth, true, 0},
    };
    for (const Case& c : cases) {
        // Set for each case before Export is called, so the second case is back at the valid
        // width.
        document.width = c.width;
        File file;
        const std::string path = c.fullDevice ? TempFolder::WindowsForm("/dev/full") : folder.PathOf("bad.psd");
        // A failed open is reported and the loop goes on, so the other case still runs.
        if (!file.Open(path.c_str(), kFileWrite)) {
            ADD_FAILURE() << c.name << ": cannot open " << path;
            continue;
        }
        renders.clear();
        PiecePsdExport exporter = Export();
        EXPECT_FALSE(exporter.Write(file, nullptr)) << c.name;
        if (c.error) {
            EXPECT_EQ(exporter.GetError(), c.error) << c.name;
        } else {
            EXPECT_NE(exporter.GetError(), 0) << c.name;
        }
        (void)file.Close();  // a refused write may leave the close failing too
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_TRUE(engine.GetPiece(i)->shown) << c.name << " piece " << i;
        // A failed write still shows the pieces again.
        EXPECT_EQ(renders.size(), c.fullDevice ? 2u : 0u) << c.name;
    }
}
