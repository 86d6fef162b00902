// The parameter controls: slider and edit box of each parameter kept in step,
// with clamping, text forms and the renders each change asks for.
#include <cmath>

#include "CurlMainWindowTestSupport.h"

using namespace mainwin;

namespace {

// These tests type into the edit boxes and drag the sliders, then compare box text, slider
// position, stored parameter and the live preview's counters. One TypedCase row describes a typed
// value in two stages, before and after Enter, and names the box and the slider apart because the
// radius uses Main_RadAngle and Main_Radius. Its accessor reads the matching parameter as a
// double, so one loop can serve all rows. Steps run inside Run, so the rows and counters they
// refer to must live until it returns.
struct TypedCase {
    const char* edit;
    const char* slider;
    std::string typed;
    const char* shown;  // a numeric box keeps what it accepts
    double (*field)(const CurlParams&);
    double whileTyping;  // the stored value before the box loses the focus
    int32_t sliderValue;
    const char* committed;  // the box's text after Enter
    double afterCommit;
};

double Value(const CurlParams& p, double (*field)(const CurlParams&))
{
    return field(p);
}

double Obliquity(const CurlParams& p)
{
    return p.obliquity;
}
double Level(const CurlParams& p)
{
    return p.level;
}
double Angle(const CurlParams& p)
{
    return p.angle;
}
// Reads radiusSlider, the value in pixels that the box shows. The field named radius holds a
// percentage, which RadiusPercentFollowsTheAngle checks.
double RadiusPixels(const CurlParams& p)
{
    return p.radiusSlider;
}
double Torsion(const CurlParams& p)
{
    return p.torsion;
}
double Shading(const CurlParams& p)
{
    return p.shading;
}
double Opacity(const CurlParams& p)
{
    return p.opacity;
}
double PaperOpacity(const CurlParams& p)
{
    return p.cOpacity;
}

// While typing, the parameter is already clamped but the box keeps its text; Enter then rewrites
// the box and stores what the new text says.
TEST_F(MainWindowTest, TypedValuesAreClampedStoredAndRewrittenOnCommit)
{
    // Obliquity, level and torsion sliders move in half units and drop the remainder: 33.33 gives
    // 66 and 77.77 gives 155. Enter rounds those texts to one decimal, so 77.77 becomes 77.8 in
    // the box and in the parameter. The radius box takes digits only, so 12abc leaves 12, and the
    // shading box drops the minus sign, so -150 is read as 150 and clamped to 100. The
    // eleven-digit radius does not fit 32 bits and must still end at the upper bound, 6200.
    const TypedCase cases[] = {
        {"Main_Obliquity", "Main_Obliquity", "250", "250", &Obliquity, 100, 200, "100", 100},
        {"Main_Level", "Main_Level", "33.33", "33.33", &Level, 33.33, 66, "33.3", 33.3},
        {"Main_Angle", "Main_Angle", "400", "400", &Angle, 359, 359, "359", 359},
        {"Main_RadAngle", "Main_Radius", "12abc", "12", &RadiusPixels, 12, 12, "12", 12},
        {"Main_RadAngle", "Main_Radius", "99999999999", "99999999999", &RadiusPixels, 6200, 6200, "6200", 6200},
        {"Main_Torsion", "Main_Torsion", "77.77", "77.77", &Torsion, 77.77, 155, "77.8", 77.8},
        {"Main_Shading", "Main_Shading", "-150", "150", &Shading, 100, 100, "100", 100},
        {"Main_Opacity", "Main_Opacity", "080", "080", &Opacity, 80, 80, "80", 80},
        {"Main_COpacity", "Main_COpacity", "101", "101", &PaperOpacity, 100, 100, "100", 100},
    };
    MainWindowSteps steps;
    uint32_t rendersBefore = 0;
    // Three steps a row: type, check the uncommitted state and press Enter, check the committed
    // state.
    for (const TypedCase& c : cases) {
        steps.Add([&c](CurlMainWindow& w) { TypeInto(w, c.edit, c.typed); });
        steps.Add([&c, &rendersBefore](CurlMainWindow& w) {
            SCOPED_TRACE(c.edit + std::string(" ") + c.typed);
            const CurlParams& p = w.GetPlugin()->GetParams();
            // Compared with a tolerance because values such as 33.33 have no exact binary form.
            EXPECT_NEAR(Value(p, c.field), c.whileTyping, 1e-4);
            EXPECT_EQ(TextOf(w, c.edit), c.shown);
            EXPECT_EQ(SliderOf(w, c.slider)->GetValue(), c.sliderValue);
            // Taken just before Enter, so renders already counted while typing cannot satisfy the
            // check in the next step.
            rendersBefore = w.GetLivePreview().GetRenderCount();
            qx::driver::Key(VK_RETURN);
        });
        steps.Add([&c, &rendersBefore](CurlMainWindow& w) {
            SCOPED_TRACE(c.edit + std::string(" ") + c.typed);
            EXPECT_EQ(TextOf(w, c.edit), c.committed);
            EXPECT_NEAR(Value(w.GetPlugin()->GetParams(), c.field), c.afterCommit, 1e-4);
            // Must rise in every row, also where Enter leaves the parameter as it was, such as the
            // angle already clamped to 359.
            EXPECT_GT(w.GetLivePreview().GetRenderCount(), rendersBefore);
        });
    }
    // An empty radius box reads 0, which gives the smallest radius.
    steps.Add([](CurlMainWindow& w) {
        TypeInto(w, "Main_RadAngle", "");
        qx::driver::Key(VK_BACK);
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([](CurlMainWindow& w) {
        // The 0 is raised to the lower bound of 2, the counterpart of 6200 at the other end.
        EXPECT_EQ(TextOf(w, "Main_RadAngle"), "2");
        EXPECT_EQ(w.GetPlugin()->GetParams().radiusSlider, 2);
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

// The same kind of drag is made twice, first with real-time preview off and then with it on, and
// the render counts tell the two modes apart.
TEST_F(MainWindowTest, SliderDragRendersOnReleaseUnlessThePreviewIsRealTime)
{
    MainWindowSteps steps;
    uint32_t renders = 0;
    uint32_t meshes = 0;
    steps.Add([&](CurlMainWindow& w) {
        renders = w.GetLivePreview().GetRenderCount();
        meshes = w.GetLivePreview().GetMeshBuildCount();
        DragSlider(w, "Main_Shading", 20, 6);
    });
    steps.Add([&](CurlMainWindow& w) {
        EXPECT_EQ(TextOf(w, "Main_Shading"), "20");
        EXPECT_EQ(w.GetPlugin()->GetParams().shading, 20.0f);
        // Exactly one more, although the drag passes through several positions: the moves
        // themselves render nothing in this mode.
        EXPECT_EQ(w.GetLivePreview().GetRenderCount(), renders + 1);
        // Shading alone keeps the mesh.
        EXPECT_EQ(w.GetLivePreview().GetMeshBuildCount(), meshes);
        ChooseFromMenu("Real-Time Preview");
        ClickControl(w, "Main_Options");
    });
    steps.Add([&](CurlMainWindow& w) {
        ASSERT_TRUE(w.GetOptions().autoPreview);
        // Both counters are read again after the option changes, so a render caused by the switch
        // itself is not credited to the drag.
        renders = w.GetLivePreview().GetRenderCount();
        meshes = w.GetLivePreview().GetMeshBuildCount();
        // Slider position 120 is level 60.0, as this slider counts half units.
        DragSlider(w, "Main_Level", 120, 6);
    });
    steps.Add([&](CurlMainWindow& w) {
        EXPECT_EQ(TextOf(w, "Main_Level"), "60.0");
        EXPECT_EQ(w.GetPlugin()->GetParams().level, 60.0f);
        // A lower bound and not an exact number: the drag must render along the way, but not
        // necessarily once for every move.
        EXPECT_GE(w.GetLivePreview().GetRenderCount(), renders + 4);
        // Unlike shading, the level changes the shape of the sheet, so the mesh has to be built
        // again.
        EXPECT_GT(w.GetLivePreview().GetMeshBuildCount(), meshes);
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

// The radius stays at 100 pixels while its percentage is taken of the side the angle points along:
// 100 / 400 = 25 % at 0 degrees, 100 / 300 = 33.3 % at 90. The target's sides differ so that the
// two cases cannot be confused.
TEST_F(MainWindowTest, RadiusPercentFollowsTheAngle)
{
    MakeTarget(kHostModeRGB, 400, 300);
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) {
        TypeInto(w, "Main_RadAngle", "100");
        qx::driver::Key(VK_RETURN);
        TypeInto(w, "Main_Angle", "0");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_NEAR(w.GetPlugin()->GetParams().radius, 25.0, 1e-4);
        TypeInto(w, "Main_Angle", "90");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_NEAR(w.GetPlugin()->GetParams().radius, 100.0 / 3.0, 1e-3);
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

// Stored values finer than the boxes can show are cut to the boxes' precision when the window
// opens, in the parameters as well as in the text.
TEST_F(MainWindowTest, StoredValuesAreShownAtTheEditsPrecision)
{
    CurlParams stored;
    stored.SetDefaults();
    stored.angle = 330.7f;
    stored.torsion = 12.34f;
    stored.curlMode = kCurlModeFold;
    stored.foldAngle = 99.9f;
    {
        // Lives in a block of its own and is closed before Run, so the window finds a finished
        // plugin.conf.
        ResourceContainer conf;
        ASSERT_TRUE(conf.Open(String(WindowsName(ConfPath()).c_str()), kCreate));
        uint8_t block[CurlParams::kStoredSize];
        stored.Store(block);
        ASSERT_TRUE(conf.CreateFolder(String("Values")));
        ASSERT_TRUE(conf.SetBlob(String("Values>AllCurlParams"), block, sizeof block));
        ASSERT_TRUE(conf.Close());
    }
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) {
        const CurlParams& p = w.GetPlugin()->GetParams();
        // 330.7 becomes 330 and not 331: whole-number boxes drop the fraction.
        EXPECT_EQ(TextOf(w, "Main_Angle"), "330");
        EXPECT_EQ(p.angle, 330.0f);
        EXPECT_EQ(TextOf(w, "Main_Torsion"), "12.3");
        EXPECT_NEAR(p.torsion, 12.3, 1e-5);
        // In fold mode this box shows the fold angle instead of the radius; 99.9 is cut to 99 in
        // the same way.
        EXPECT_EQ(TextOf(w, "Main_RadAngle"), "99");
        EXPECT_EQ(p.foldAngle, 99.0f);
        EXPECT_EQ(SliderOf(w, "Main_FoldAngle")->GetValue(), 99);
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

}  // namespace
