// A Start with the dialog, in-process: the filter object runs its main
// window (here a stand-in that acts like the real one when it closes: it
// hands its state to the engine, stores its position and sets the host's
// result) and writes back what the window leaves: the knives, the rendered
// puzzle of an RGB document, or the pieces cut again with the window's
// effects. Failures of the road end with the host codes they should.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "JigsawDocuments.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/host/PluginApp.h"
#include "jigsaw-plugin/filter/JigsawApp.h"
#include "jigsaw-plugin/filter/JigsawDialogWindow.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "support/ShellRun.h"
#include "support/TempFolder.h"
#include "support/TestSkin.h"
#include "support/UiDriving.h"

using jigsaw_test::PlainRecords;
using jigsaw_test::StraightGrid;
using jigsaw_test::Texture;

namespace {

constexpr int32_t kWidth = 48;
constexpr int32_t kHeight = 36;
constexpr uint16_t kCloseTimer = 7;

class StandInWindow;

// What the stand-in does before it closes: the user's work in the window.
using WindowWork = std::function<void(JigsawFilter&, StandInWindow&)>;

// The main window as the filter object sees it: it closes on its own soon
// after it opened, applied or not, in the mode it was told.
class StandInWindow : public JigsawDialogWindow {
public:
    bool OnCreate(Compositor*, uint16_t, uint16_t) override { return StartTimer(10, kCloseTimer); }
    bool OnTimer(uint16_t id) override
    {
        if (id != kCloseTimer)
            return true;
        StopTimer(id);
        if (work)
            work(*GetFilter(), *this);
        m_applied = apply ? 1 : 0;
        Destroy();
        return true;
    }
    void Destroy() override
    {
        RECT rect{};
        GetScreenRect(rect);
        GetFilter()->WriteWindowPos(String("Main"), String("ROOT"), rect.left, rect.top);
        if (m_applied)
            GetFilter()->SetResultOk();
        else
            GetFilter()->SetResultCancelled();
        SkinWindow::Destroy();
    }

    bool IsApplied() const override { return m_applied != 0; }
    bool IsLayoutMode() const override { return layoutMode; }
    PlanarImage* GetRenderedImage() override { return rendered.IsEmpty() ? nullptr : &rendered; }
    void FreeImages() override
    {
        rendered.Clear();
        ++freed;
    }

    bool apply = true;
    bool layoutMode = true;
    WindowWork work;
    PlanarImage rendered;
    int freed = 0;

private:
    uint8_t m_applied = 0;
};

// The filter object with the stand-in for its main window, and switches for
// the failures of the road.
class StandInFilter : public JigsawFilter {
public:
    bool noApp = false;
    bool noWindow = false;
    bool failRecords = false;  // the write-back's first allocation fails
    bool apply = true;
    bool layoutMode = true;
    WindowWork work;
    int windowsMade = 0;
    int imagesFreed = 0;

protected:
    std::unique_ptr<JigsawApp> NewApp() override { return noApp ? nullptr : JigsawFilter::NewApp(); }
    std::unique_ptr<JigsawDialogWindow> NewMainWindow() override
    {
        if (noWindow)
            return nullptr;
        ++windowsMade;
        auto window = std::make_unique<StandInWindow>();
        window->apply = apply;
        window->layoutMode = layoutMode;
        window->work = [this](JigsawFilter& filter, StandInWindow& w) {
            if (work)
                work(filter, w);
            m_window = &w;
        };
        return window;
    }
    bool ApplyAfterDialog() override
    {
        if (failRecords)
            MemoryBuffer::FailAllocations(1);
        const bool applied = JigsawFilter::ApplyAfterDialog();
        MemoryBuffer::FailAllocations(0);
        if (m_window != nullptr)
            imagesFreed = m_window->freed;
        return applied;
    }

private:
    StandInWindow* m_window = nullptr;
};

// The window's cut: the layout handed to the engine, the pieces cut from
// planes the window keeps, each piece then given the blocks.
struct WindowCut {
    std::vector<std::vector<uint8_t>> planes;

    bool Run(JigsawFilter& filter, const KnifeLayout& layout, const std::function<void(EffectBlocks&)>& blocks)
    {
        JigsawEngine& engine = filter.GetEngine();
        const int32_t w = filter.GetWorkWidth();
        const int32_t h = filter.GetWorkHeight();
        planes.assign(3, std::vector<uint8_t>(size_t(w) * size_t(h), 128));
        const uint8_t* pointers[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
        engine.FreePieces();
        if (!engine.SetLayout(layout) || !engine.CutPieces(w, h, nullptr, 0, pointers, w, 3, 0, 100, false))
            return false;
        for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
            PieceRecord* piece = engine.GetPiece(i);
            blocks(piece->rendered);
            piece->current = piece->rendered;
        }
        return true;
    }
};

class JigsawDialogRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qx::driver::Reset();
        uitest::AnswerMessage();
        qx::driver::Answer ok;
        ok.result = IDOK;
        qx::driver::SetDefaultAnswer(qx::driver::kMessageBox, ok);
        filter.folder = folder.WindowsFolder();
        run.OpenHostWindow();
        InstallSkin();
        host.settings.parameters = true;
        host.settings.filterCase = kFilterCaseEditableTransparencyNoSelection;
        host.document.foregroundRgb[0] = 10;
        host.document.foregroundRgb[1] = 200;
        host.document.foregroundRgb[2] = 30;
        host.document.backgroundRgb[0] = 240;
        host.document.backgroundRgb[1] = 220;
        host.document.backgroundRgb[2] = 160;
        MakeLayer(kHostModeRGB, true);
    }
    void TearDown() override
    {
        MemoryBuffer::FailAllocations(0);
        qx::driver::ClearDefaultAnswer(qx::driver::kMessageBox);
        SkinApp::SetGlobal(nullptr);
        qx::driver::Reset();
    }

    void InstallSkin()
    {
        TestSkin skin(uitest::UniqueName("jigsaw_main"));
        ASSERT_TRUE(skin.Window("Main", 120, 90, [](int x, int y) { return uitest::Rgba(90 + x, 120 + y, 140); }));
        ASSERT_TRUE(skin.Close());
        ASSERT_TRUE(folder.CopyIn(skin.LinuxPath(), PluginApp::kSkinFile));
    }
    void MakeLayer(int16_t mode, bool alpha)
    {
        jigsaw_test::MakeTexturedLayer(host.document.target, mode, alpha, kWidth, kHeight);
    }
    int16_t Run()
    {
        before = host.document.target;
        return host.RunFilter();
    }
    bool Untouched() const
    {
        const HostImage& now = host.document.target;
        for (int k = 0; k < now.PlaneCount(); ++k)
            if (!std::equal(now.Plane(k), now.Plane(k) + now.PixelCount(), before.Plane(k)))
                return false;
        return true;
    }
    uint8_t Pixel(int plane, int32_t x, int32_t y) const { return host.document.target.Pixel(plane, x, y); }

    TempFolder folder;
    FilterInFolder<StandInFilter> filter;
    ShellRun run{filter};
    FilterHost& host = run.host;
    HostImage before;
};

TEST_F(JigsawDialogRoadTest, AppliedInLayoutModeDrawsTheWindowsKnives)
{
    filter.work = [](JigsawFilter& f, StandInWindow&) { ASSERT_TRUE(f.GetEngine().SetLayout(StraightGrid(2, 2, 3))); };
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_EQ(filter.windowsMade, 1);
    EXPECT_EQ(Pixel(3, 24, 5), 255);
    EXPECT_EQ(Pixel(3, 5, 18), 255);
    EXPECT_EQ(Pixel(3, 5, 5), 0);
    EXPECT_EQ(Pixel(1, 5, 5), 200);
    EXPECT_EQ(host.Descriptor().recordInfo, kRecordDialogRequired);
    // The window stored where it was.
    int32_t x = 0;
    int32_t y = 0;
    filter.ReadWindowPos(String("Main"), String("ROOT"), x, y);
    EXPECT_NE(x, HostBridge::kUnsetCoord);
}

// An RGB document takes the window's rendered puzzle: as it is over
// editable transparency, flattened over the background colour otherwise.
TEST_F(JigsawDialogRoadTest, AppliedInPuzzleModeAnRgbDocumentTakesTheRenderedImage)
{
    WindowCut cut;
    filter.layoutMode = false;
    filter.work = [&](JigsawFilter& f, StandInWindow& w) {
        ASSERT_TRUE(cut.Run(f, StraightGrid(2, 2), [](EffectBlocks&) {}));
        ASSERT_TRUE(w.rendered.Create(uint16_t(f.GetWorkWidth()), uint16_t(f.GetWorkHeight()), kRgba));
        w.rendered.Fill(uitest::Rgba(11, 22, 33, 200), 15);
    };
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_EQ(Pixel(0, 3, 3), 11);
    EXPECT_EQ(Pixel(2, 40, 30), 33);
    EXPECT_EQ(Pixel(3, 20, 20), 200);

    host.settings.filterCase = kFilterCaseProtectedTransparencyNoSelection;
    MakeLayer(kHostModeRGB, true);
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_EQ(Pixel(0, 3, 3), (55 * 240 + 11 * 200) / 255);
    EXPECT_EQ(Pixel(2, 3, 3), (55 * 160 + 33 * 200) / 255);
    EXPECT_EQ(Pixel(3, 3, 3), 255);
}

// A cut that gave no pieces shows nothing: the rendered image's alpha does
// not reach the layer, whatever the window left in it.
TEST_F(JigsawDialogRoadTest, ARenderedImageOfNoPiecesLeavesTheLayerTransparent)
{
    filter.layoutMode = false;
    filter.work = [](JigsawFilter& f, StandInWindow& w) {
        f.GetEngine().FreePieces();
        ASSERT_TRUE(w.rendered.Create(uint16_t(f.GetWorkWidth()), uint16_t(f.GetWorkHeight()), kRgba));
        w.rendered.Fill(uitest::Rgba(11, 22, 33, 255), 15);
    };
    ASSERT_EQ(Run(), kHostNoError);
    for (int32_t y : {0, 17, 35})
        for (int32_t x : {0, 23, 47})
            EXPECT_EQ(Pixel(3, x, y), 0) << x << "," << y;
}

// Greyscale and CMYK documents are cut again from the host's planes; the
// new pieces take the effects the window's pieces showed, and stay hidden
// where the window hid them, after the window's full-size images were
// freed.
TEST_F(JigsawDialogRoadTest, AppliedInPuzzleModeGreyAndCmykArePiecedAgainWithTheWindowsEffects)
{
    for (int16_t mode : {kHostModeGrayScale, kHostModeCMYK}) {
        SCOPED_TRACE(mode);
        MakeLayer(mode, true);
        WindowCut cut;
        filter.layoutMode = false;
        filter.work = [&](JigsawFilter& f, StandInWindow&) {
            ASSERT_TRUE(cut.Run(f, StraightGrid(2, 2), [](EffectBlocks& b) {
                b.bevel.enabled = 0;
                b.overlay.enabled = 1;
                b.overlay.color = {70, 0, 0, 255, 0, 0, 255, 255};  // grey 70; blue
            }));
            f.GetEngine().GetPiece(1)->shown = 0;  // top right
        };
        ASSERT_EQ(Run(), kHostNoError);
        EXPECT_EQ(filter.imagesFreed, 1);
        EXPECT_EQ(Pixel(0, 5, 5), mode == kHostModeGrayScale ? 70 : 0);
        EXPECT_EQ(Pixel(0, 40, 30), mode == kHostModeGrayScale ? 70 : 0);
        if (mode == kHostModeCMYK) {
            EXPECT_EQ(Pixel(2, 40, 30), 255);
        }
        const int alpha = mode == kHostModeGrayScale ? 1 : 4;
        EXPECT_EQ(Pixel(alpha, 40, 30), 255);
        EXPECT_EQ(Pixel(alpha, 40, 5), 0) << "the hidden piece";
        EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kMessageBox).empty());
    }
}

// When the pieces cut from the host's planes are not those of the window
// (here the layout changed after the cut), every piece gets the default
// effects, and the user is told.
TEST_F(JigsawDialogRoadTest, PiecesThatDoNotMatchGetTheDefaultEffects)
{
    MakeLayer(kHostModeCMYK, true);
    WindowCut cut;
    filter.layoutMode = false;
    filter.work = [&](JigsawFilter& f, StandInWindow&) {
        ASSERT_TRUE(cut.Run(f, StraightGrid(2, 2), [](EffectBlocks& b) { b.overlay.enabled = 1; }));
        ASSERT_TRUE(f.GetEngine().SetLayout(StraightGrid(3, 2)));
    };
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_EQ(uitest::LastMessage(), "The number of pieces has changed.\nThe default effects will be applied.");
    EXPECT_NE(Pixel(1, 5, 5), 0);  // no red overlay
}

TEST_F(JigsawDialogRoadTest, ClosedWithoutApplyWritesNothing)
{
    filter.apply = false;
    filter.work = [](JigsawFilter& f, StandInWindow&) { ASSERT_TRUE(f.GetEngine().SetLayout(StraightGrid(2, 2, 3))); };
    EXPECT_EQ(Run(), kHostUserCanceled);
    EXPECT_TRUE(Untouched());
    int32_t x = 0;
    int32_t y = 0;
    filter.ReadWindowPos(String("Main"), String("ROOT"), x, y);
    EXPECT_NE(x, HostBridge::kUnsetCoord);  // the position is stored on Cancel too
}

// The road's failures and the host codes they end with.
TEST_F(JigsawDialogRoadTest, FailuresEndWithTheirHostCodesAndWriteNothing)
{
    const auto layout = [](JigsawFilter& f, StandInWindow&) {
        ASSERT_TRUE(f.GetEngine().SetLayout(StraightGrid(2, 2, 3)));
    };
    WindowCut cut;
    const auto pieces = [&](JigsawFilter& f, StandInWindow&) {
        ASSERT_TRUE(cut.Run(f, StraightGrid(2, 2), [](EffectBlocks&) {}));
    };
    const struct {
        const char* what;
        std::function<void()> arrange;
        int16_t result;
    } cases[] = {
        // The application object cannot be allocated: memory, not success.
        {"no application", [&] { filter.noApp = true; }, kHostMemoryFull},
        {"no main window", [&] { filter.noWindow = true; }, kHostUserCanceled},
        {"no skin", [&] { std::filesystem::remove(folder.Path() / PluginApp::kSkinFile); }, kHostUserCanceled},
        // The effect records of a CMYK write-back cannot be allocated.
        {"no memory for the records",
         [&] {
             MakeLayer(kHostModeCMYK, true);
             filter.layoutMode = false;
             filter.work = pieces;
             filter.failRecords = true;
         },
         kHostMemoryFull},
        // A host error while the rendered image is written keeps the host's
        // code (-128 here), not "memory full".
        {"host error writing the puzzle",
         [&] {
             filter.layoutMode = false;
             filter.work = [&](JigsawFilter& f, StandInWindow& w) {
                 pieces(f, w);
                 ASSERT_TRUE(w.rendered.Create(uint16_t(f.GetWorkWidth()), uint16_t(f.GetWorkHeight()), kRgba));
             };
             host.settings.advanceFailAfter = 3;  // two reads prepare the source: the first write
         },
         kHostUserCanceled},
        // A host that cannot hand over one row lacks the memory: its code,
        // not a cancel, even before the window opens.
        {"requests smaller than one row", [&] { host.settings.maxSpace = kWidth - 1; }, kHostBadParameters},
        // An abort while the knives are drawn.
        {"abort drawing the knives",
         [&] {
             filter.work = layout;
             host.settings.abortAfter = 1;
         },
         kHostUserCanceled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        filter.noApp = filter.noWindow = filter.failRecords = false;
        filter.layoutMode = true;
        filter.work = layout;
        host.settings.advanceFailAfter = 0;
        host.settings.abortAfter = 0;
        host.settings.maxSpace = HostSettings().maxSpace;
        InstallSkin();
        MakeLayer(kHostModeRGB, true);
        c.arrange();
        EXPECT_EQ(Run(), c.result);
        EXPECT_TRUE(Untouched());
    }
}

// Once Parameters has come, every later Start shows the dialog, Parameters
// or not, until the plug-in is unloaded.
TEST_F(JigsawDialogRoadTest, TheDialogStaysOnOnceParametersCame)
{
    filter.work = [](JigsawFilter& f, StandInWindow&) { ASSERT_TRUE(f.GetEngine().SetLayout(StraightGrid(2, 2, 3))); };
    ASSERT_EQ(Run(), kHostNoError);
    host.settings.parameters = false;
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_EQ(filter.windowsMade, 2);
}

// A host record of the test's own that serves one transparency plane: the
// test host makes no layer wider or higher than 30000 pixels.
struct PlaneServer {
    static inline FilterRecord record{};
    static inline std::vector<uint8_t> plane;
    static inline int32_t width = 0;

    static int16_t Serve()
    {
        record.inData = plane.data() + size_t(record.inRect.top) * size_t(width) + size_t(record.inRect.left);
        record.inRowBytes = width;
        return kHostNoError;
    }
};

// A layer's content may span 30000 pixels either way, no more; the test
// puts content at both ends of a layer two pixels longer.
TEST(JigsawFilterTest, TheContentsBoxIsRefusedBeyond30000Pixels)
{
    const struct {
        int32_t width, height;
        bool accepted;
    } cases[] = {{30000, 1, true}, {30001, 1, false}, {1, 30000, true}, {1, 30001, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const int32_t w = c.width > 1 ? c.width + 2 : 1;
        const int32_t h = c.height > 1 ? c.height + 2 : 1;
        PlaneServer::width = w;
        PlaneServer::plane.assign(size_t(w) * size_t(h), 0);
        PlaneServer::plane[1] = 200;
        PlaneServer::plane[PlaneServer::plane.size() - 2] = 9;
        PlaneServer::record = FilterRecord{};
        PlaneServer::record.maxSpace = 1 << 20;
        PlaneServer::record.advanceState = &PlaneServer::Serve;
        JigsawFilter filter;
        intptr_t data = 0;
        int16_t result = 0;
        filter.SetCallRecords(3, &PlaneServer::record, &data, &result);
        HostImageInfo& info = *filter.GetImageInfo();
        info.colorMode = kHostColorRgb;
        info.planeCount = 4;
        info.hasTransparency = 1;
        info.filterRect = {0, 0, w, h};
        EXPECT_EQ(filter.PrepareSource(false), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(filter.GetWorkWidth(), c.width);
            EXPECT_EQ(filter.GetWorkHeight(), c.height);
        }
    }
}

TEST(JigsawFilterTest, WindowPositionsAreClampedToTheirLimits)
{
    TempFolder folder;
    JigsawFilter filter;
    filter.SetPluginFolder(String(folder.WindowsFolder().c_str()));
    int32_t x = 1;
    int32_t y = 1;
    filter.ReadWindowPos(String("Main"), String("ROOT"), x, y);
    EXPECT_EQ(x, HostBridge::kUnsetCoord);  // no plugin.conf open
    ASSERT_TRUE(filter.OpenConfigStore(PluginFilter::kConfigFile));
    const struct {
        int32_t left, top, wantLeft, wantTop;
    } cases[] = {
        {9000, -50, 7000, -10},
        {-500, 7000, -100, 6000},
        {250, 120, 250, 120},
        {-100, -10, -100, -10},
    };
    for (const auto& c : cases) {
        filter.WriteWindowPos(String(" Cutter "), String("main"), c.left, c.top);
        filter.ReadWindowPos(String("CUTTER"), String("MAIN"), x, y);
        EXPECT_EQ(x, c.wantLeft);
        EXPECT_EQ(y, c.wantTop);
    }
    ResourceContainer* store = filter.GetConfigStore();
    ASSERT_NE(store, nullptr);
    int32_t left = 0;
    EXPECT_TRUE(store->GetInt(String("Windows Positions>CUTTER>MAIN>Left"), left));
    EXPECT_EQ(left, -100);
    EXPECT_TRUE(filter.CloseConfigStore());
}

}  // namespace
