// The layout leaving the main window: the engine gets the same knives from
// the window as from the stored layout; Apply and Cancel through the built
// module in filterhost's dialog mode, last.data and its repeat; layouts from
// outside whose geometry has no bounds.
#include "MainWindowPuzzleSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "jigsaw-plugin/engine/LayoutBlob.h"
#include "support/PluginCommandFixture.h"

namespace jigsawui {
namespace {

class HandOffTest : public MainWindowTest {};

bool SameKnives(std::vector<KnifeCurve>& a, std::vector<KnifeCurve>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(KnifeCurve)) == 0);
}

TEST_F(HandOffTest, TheEngineGetsTheSameKnivesFromTheWindowAsFromTheStoredLayout)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        KnifeLayout& layout = w.Layout();
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(5, 4));
        for (KnifeSegment& knife : layout.vSegments)
            KnifeGrid::DefaultKnifeShape(knife);
        w.GetShaping()
            .Variation({0.8f, 0.8f, 0.8f})
            .ShapeKnives(layout, true, LayoutVariation::Anchors::kAll,
                         LayoutVariation::Flip::kNone);  // varied shapes, means of their own
        for (size_t i = 0; i < layout.hSegments.size(); i += 2)
            KnifeGrid::DefaultKnifeShape(layout.hSegments[i]);
        layout.vSegments[1].flipU = 1;
        layout.vSegments[2].flipH = layout.vSegments[2].flipU = 1;
        layout.hSegments[0].flipU = 1;
        layout.hSegments[3].hidden = 1;
        layout.knobSize = 50;
        w.GetShaping().SetKnotRandomness(0.4f);
        ASSERT_TRUE(w.CopyLayoutToEngine());
        JigsawEngine& engine = filter.GetEngine();
        std::vector<KnifeCurve> fromWindowV = engine.VerticalKnives();
        std::vector<KnifeCurve> fromWindowH = engine.HorizontalKnives();
        EXPECT_EQ(fromWindowH[3].count, KnifeCurve::kHidden);

        MemoryBuffer blob;
        uint32_t length = 0;
        ASSERT_TRUE(w.GetHistory().WriteBlob(blob, length));
        JigsawEngine repeat;
        bool layoutMode = false;
        std::vector<PieceEffects> records;
        ASSERT_TRUE(repeat.LoadLayoutBlob(blob.GetData(), length, layoutMode, records));
        EXPECT_TRUE(layoutMode);
        EXPECT_TRUE(SameKnives(fromWindowV, repeat.VerticalKnives()));
        EXPECT_TRUE(SameKnives(fromWindowH, repeat.HorizontalKnives()));
        EXPECT_EQ(std::memcmp(engine.Knots().data(), repeat.Knots().data(), engine.Knots().size() * sizeof(KnotOffset)),
                  0);
    });
    Run(steps);
}

TEST_F(HandOffTest, GeometryFromOutsideIsClampedAndACurveStaysWithinItsBudget)
{
    // A last.data whose knots lie far off and whose knives reach out of the
    // image as far as a layout may.
    KnifeLayout stored;
    ASSERT_TRUE(stored.SetCounts(1, 1));
    KnifeLayout::SpaceEvenly(stored.vLinePos, 1);
    KnifeLayout::SpaceEvenly(stored.hLinePos, 1);
    for (KnifeSegment& knife : stored.vSegments) {
        knife.anchorCount = 64;
        for (uint32_t k = 0; k < 64; ++k) {
            knife.u[k] = float(k) / 63;
            knife.h[k] = k % 2 ? 3.0f : -3.0f;
            knife.s[k] = 2.0f;
        }
        knife.UpdateMeanU();
    }
    MemoryBuffer blob;
    uint32_t length = 0;
    ASSERT_TRUE(LayoutBlob::Write(stored, false, nullptr, 0, blob, length));
    // Knot 4 (the crossing) far away: its dx is the first float after the knot count.
    const size_t knotsAt = 6 + 8 + 4 + 8 * 4;
    const uint8_t huge[4] = {0x7E, 0x96, 0x76, 0x99};  // 1e38
    std::memcpy(blob.GetData() + knotsAt, huge, 4);
    std::ofstream(Folder() / "last.data", std::ios::binary)
        .write(reinterpret_cast<const char*>(blob.GetData()), length);

    MakeTarget(kHostModeRGB, 1200, 900);
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        const KnifeLayout& layout = w.Layout();
        ASSERT_EQ(layout.vLineCount, 1);
        EXPECT_EQ(layout.knots[4].dx, 1.0f);
        w.GetControls().ZoomTo(8);
    });
    steps.Add([](JigsawMainWindow& w) {
        w.GetGrid().RefreshKnives();
        for (const KnifeSegment& knife : w.Layout().vSegments) {
            EXPECT_GT(knife.curvePointCount, 2u);
            EXPECT_LT(knife.curvePointCount, 20000u);
        }
    });
    Run(steps);
}

// Thick anti-aliased knives: the window lays the knife piece softly over
// the pieces beside it, but Apply writes what the repeat of the same layout
// writes: an opaque layer stays opaque.
TEST_F(HandOffTest, ApplyInPuzzleModeWritesWhatTheRepeatWrites)
{
    host.settings.filterCase = kFilterCaseEditableTransparencyNoSelection;
    ASSERT_TRUE(host.document.target.Create(kHostModeRGB, 240, 160, true));
    HostImage& layer = host.document.target;
    for (int k = 0; k < 3; ++k)
        for (size_t i = 0; i < layer.PixelCount(); ++i)
            layer.Plane(k)[i] = uint8_t(70 + 40 * k + i % 50);
    std::fill(layer.Alpha(), layer.Alpha() + layer.PixelCount(), uint8_t(255));
    const HostImage original = layer;
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        w.Layout().antiAliasing = 1;
        CutInto(w, filter, 4, 3, 5);
    });
    steps.Add([](JigsawMainWindow& w) {
        const POINT apply = CentreOf(w, "Main_Apply", kControlButton);
        qx::driver::Click(apply.x, apply.y);
    });
    ASSERT_EQ(Run(steps, false), kHostNoError);
    const HostImage dialog = layer;
    EXPECT_EQ(std::count(dialog.Alpha(), dialog.Alpha() + dialog.PixelCount(), uint8_t(255)),
              int64_t(dialog.PixelCount()));

    host.document.target = original;
    host.settings.parameters = false;
    filter.SetShowDialog(false);
    ASSERT_EQ(host.RunFilter(), kHostNoError);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(std::equal(dialog.Plane(k), dialog.Plane(k) + dialog.PixelCount(), layer.Plane(k))) << k;
}

// The built module and its skin, run by the filterhost command.
class Varnix2Dialog : public PluginCommandFixture {
protected:
    Varnix2Dialog() : PluginCommandFixture(QX_VARNIX2) {}

    void SetUp() override
    {
        PluginCommandFixture::SetUp();
        std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 200;
            rgba[i + 1] = 180;
            rgba[i + 2] = 90;
            rgba[i + 3] = 255;
        }
        ASSERT_TRUE(encoded::WriteRgbaPng(Path("in.png"), kWidth, kHeight, rgba.data()));
    }

    static constexpr int kWidth = 240;
    static constexpr int kHeight = 160;
};

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(Varnix2Dialog, ApplyDrawsTheKnivesAndStoresTheLayoutThatARepeatAppliesAgain)
{
    const std::string script = WriteScript("wait 100\nclick Main_Apply\n");
    ASSERT_EQ(Run({"--in", Path("in.png"), "--out", Path("dialog.png"), "--mode", "rgb", "--case", "1", "--dialog",
                   "--ui-script", script, "--fore", "0,0,0", "--back", "255,255,255"}),
              0)
        << err.str();
    ASSERT_TRUE(std::filesystem::exists(Path("last.data")));
    const std::vector<uint8_t> dialog = ReadAll(Path("dialog.png"));
    ASSERT_FALSE(dialog.empty());
    // Without Parameters the next Start applies last.data without a window.
    ASSERT_EQ(Run({"--in", Path("in.png"), "--out", Path("repeat.png"), "--mode", "rgb", "--case", "1", "--fore",
                   "0,0,0", "--back", "255,255,255"}),
              0)
        << err.str();
    EXPECT_EQ(ReadAll(Path("repeat.png")), dialog);
    // The knives are black lines on the background colour: the default
    // layout of a 240 x 160 image has 3 columns, its lines at x 80 and 160.
    EXPECT_NE(dialog, ReadAll(Path("in.png")));
}

TEST_F(Varnix2Dialog, CancelLeavesTheImageAndWritesNoLayout)
{
    const std::string script = WriteScript("wait 100\nclick Main_Cancel\n");
    EXPECT_NE(Run({"--in", Path("in.png"), "--out", Path("out.png"), "--dialog", "--ui-script", script}), 0);
    EXPECT_NE(out.str().find("-128"), std::string::npos) << out.str();
    EXPECT_FALSE(std::filesystem::exists(Path("out.png")));
    EXPECT_FALSE(std::filesystem::exists(Path("last.data")));
}

}  // namespace
}  // namespace jigsawui
