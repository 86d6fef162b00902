/*
 * Builds a small skin file for a test, opens it in the application and checks the windows,
 * regions, captions, fonts, controls and accelerators made from it. A test first writes into the
 * TestSkin, then calls OpenSkin, which closes the file before the application reads it, and only
 * then creates windows. SkinnedButton is the class the control factory makes here, and its static
 * count shows when the window deletes one. Colours have alpha in the top byte and red in the
 * lowest. Damaged or missing entries are written on purpose to see which error comes back and that
 * nothing half made stays behind.
 */
#include "WindowTestSupport.h"
#include "support/TestSkin.h"

#include "framework/imaging/FontBlob.h"
#include "framework/windows/ControlFactory.h"
#include "framework/windows/SkinElementLocator.h"

namespace {

constexpr uint32_t kGrey = 0xFF808080;

// A control made by the factory: its skin folder holds ">Normal".
class SkinnedButton : public TestControl {
public:
    SkinnedButton() : TestControl(0, 0, 1, 1) {}
    bool Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin) override
    {
        // Calls the SkinControl version by name, passing over TestControl, so that the owner, the
        // index and the skin are set before the image is loaded.
        EXPECT_TRUE(SkinControl::Create(owner, id, name, skin));
        ControlRect rect;
        const uint8_t* planes = LoadSkinImage(String("UIResources>Buttons>") + name + ">Normal", rect, image, 4);
        // Registers its sprite first, then fails when the image is missing.
        EXPECT_TRUE(sprite.Create(int16_t(rect.left == kUnsetCoord ? 0 : rect.left),
                                  int16_t(rect.top == kUnsetCoord ? 0 : rect.top), 4, 4, kRgba));
        // The sprite is with the window before the image is checked, so a failing Create leaves
        // the window something to take back. A coordinate the load left unset became 0 above.
        owner->AddSprite(&sprite);
        if (!planes) {
            SetError(kErrorBadSkin);
            return false;
        }
        m_rect = rect;
        m_created = 1;
        return true;
    }
    void GetRect(ControlRect& rect) override { rect = m_rect; }
    // Counts up in Make and down in the destructor, so it is right only for objects that Make
    // created.
    static int live;
    ~SkinnedButton() override { --live; }
    static SkinControl* Make()
    {
        ++live;
        return new SkinnedButton;
    }

    MemoryBuffer image;
    ControlRect m_rect;
};
int SkinnedButton::live = 0;

// A control class the factory never makes.
class OtherControl : public SkinControl {};

}  // namespace

class SkinWindowSkinTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Named after the running test, so each test gets a skin name of its own.
        skin = std::make_unique<TestSkin>(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(skin->IsOpen());
        // Without a creator for the kind, AddControl fails; TearDown takes the creator out again
        // for the tests that follow.
        ControlFactory::Register(kControlButton, &SkinnedButton::Make);
    }
    void TearDown() override
    {
        ControlFactory::Register(kControlButton, nullptr);
        // The application opened the skin's file, so the base fixture is torn down before the skin
        // object goes.
        WindowTest::TearDown();
        skin.reset();
    }
    // Nothing can be written to the skin after this, so a test calls it once its entries are
    // complete.
    void OpenSkin()
    {
        ASSERT_TRUE(skin->Close());
        ASSERT_TRUE(app->OpenSkinFromFile(String(skin->WindowsPath().c_str()), true));
    }

    std::unique_ptr<TestSkin> skin;
};

TEST_F(SkinWindowSkinTest, RegionFollowsTheBackgroundAlpha)
{
    // Opaque left part; column 30 has alpha 128 (outside), column 31 alpha 129 (inside).
    ASSERT_TRUE(skin->Window("Main", 60, 40, [](int x, int) -> uint32_t {
        if (x == 30)
            return 0x80808080;
        if (x == 31)
            return 0x81808080;
        return x < 30 ? kGrey : 0x00808080;
    }));
    OpenSkin();
    RecordingWindow window;
    ASSERT_TRUE(window.CreateFromSkin("Main", 100, 100, nullptr));
    EXPECT_EQ(window.GetWidth(), 60);
    window.ComposeRect();
    window.Show();
    // The window starts at x = 100, so this point is column 29, the last one of full alpha.
    EXPECT_EQ(WindowFromPoint(POINT{100 + 29, 120}), window.GetHwnd());
    EXPECT_NE(WindowFromPoint(POINT{100 + 30, 120}), window.GetHwnd());
    EXPECT_EQ(WindowFromPoint(POINT{100 + 31, 120}), window.GetHwnd());
    // Column 40 has alpha 0, so the point belongs to whatever lies behind the window.
    EXPECT_NE(WindowFromPoint(POINT{100 + 40, 120}), window.GetHwnd());
    const qx::driver::Image shot = qx::driver::CaptureWindow(window.GetHwnd());
    EXPECT_EQ(shot.Alpha(10, 10), 255);
    EXPECT_EQ(shot.Alpha(45, 10), 0);
}

TEST_F(SkinWindowSkinTest, RegionOfTooManyRunsFallsBackToTheRectangle)
{
    // Alternating columns: 129 runs a row, so 31 rows make 3999 runs, the
    // most a region takes. A last row of one run makes 4000: the rectangle.
    const auto stripes = [](int lastRowRuns) {
        return [lastRowRuns](int x, int y) -> uint32_t {
            if (y < 31)
                return x % 2 ? 0x00000000 : kGrey;
            return x < 2 * lastRowRuns && x % 2 == 0 ? kGrey : 0x00000000;
        };
    };
    ASSERT_TRUE(skin->Window("Fits", 258, 32, stripes(0)));
    ASSERT_TRUE(skin->Window("TooMany", 258, 32, stripes(1)));
    OpenSkin();
    RecordingWindow fits, tooMany;
    ASSERT_TRUE(fits.CreateFromSkin("Fits", 0, 0, nullptr));
    ASSERT_TRUE(tooMany.CreateFromSkin("TooMany", 0, 100, nullptr));
    fits.Show();
    tooMany.Show();
    // Column 1 is a gap between two runs and so is outside the region, while columns 0 and 2 are
    // inside.
    EXPECT_NE(WindowFromPoint(POINT{1, 5}), fits.GetHwnd());
    EXPECT_EQ(WindowFromPoint(POINT{2, 5}), fits.GetHwnd());
    EXPECT_EQ(WindowFromPoint(POINT{0, 30}), fits.GetHwnd());
    EXPECT_NE(WindowFromPoint(POINT{1, 30}), fits.GetHwnd());
    // The same gap column counts as inside here, because the whole rectangle took the place of the
    // runs.
    EXPECT_EQ(WindowFromPoint(POINT{1, 105}), tooMany.GetHwnd());
    EXPECT_EQ(WindowFromPoint(POINT{1, 130}), tooMany.GetHwnd());
    // The rectangle leaves out the last column and the last row.
    EXPECT_NE(WindowFromPoint(POINT{257, 105}), tooMany.GetHwnd());
    EXPECT_NE(WindowFromPoint(POINT{0, 131}), tooMany.GetHwnd());
}

TEST_F(SkinWindowSkinTest, CaptionsSwapWithActivationAndDragTheWindow)
{
    ASSERT_TRUE(skin->Window("Main", 80, 60, [](int, int) { return kGrey; }));
    // The active caption is red and the inactive one blue, so one pixel tells which of them is
    // showing.
    ASSERT_TRUE(skin->Image("UIResources>Windows>Main>Caption_Active", {0, 0, 80, 10}, 4,
                            [](int, int) { return 0xFF0000FFu; }));
    ASSERT_TRUE(skin->Image("UIResources>Windows>Main>Caption_Inactive", {0, 0, 80, 10}, 4,
                            [](int, int) { return 0xFFFF0000u; }));
    ASSERT_TRUE(skin->Window("Other", 20, 20, [](int, int) { return kGrey; }));
    OpenSkin();
    RecordingWindow window, other;
    ASSERT_TRUE(window.CreateFromSkin("Main", 100, 100, nullptr));
    ASSERT_TRUE(other.CreateFromSkin("Other", 400, 400, nullptr));
    window.ComposeRect();
    window.Show();
    other.Show();
    SetActiveWindow(window.GetHwnd());
    qx::driver::Pump();
    // Full alpha over grey rounds down: 128 under 0 leaves 1.
    EXPECT_EQ(qx::driver::CaptureWindow(window.GetHwnd()).Pixel(5, 5) & 0xFFFFFF, 0x0101FFu);
    SetActiveWindow(other.GetHwnd());
    qx::driver::Pump();
    EXPECT_EQ(qx::driver::CaptureWindow(window.GetHwnd()).Pixel(5, 5) & 0xFFFFFF, 0xFF0101u);
    // Row 20 lies below the ten rows of the caption and keeps the background's grey.
    EXPECT_EQ(qx::driver::CaptureWindow(window.GetHwnd()).Pixel(5, 20) & 0xFFFFFF, 0x808080u);

    // The caption is the drag area: dragging it moves the window, elsewhere not.
    EXPECT_TRUE(window.HitDragArea(5, 5));
    EXPECT_FALSE(window.HitDragArea(5, 20));
    // Takes hold at client point (5, 5) and moves by 50 and 20, so the window goes from (100, 100)
    // to (150, 120).
    qx::driver::Drag(105, 105, 155, 125);
    qx::driver::Pump();
    RECT rect{};
    window.GetScreenRect(rect);
    EXPECT_EQ(rect.left, 150);
    EXPECT_EQ(rect.top, 120);
    window.Take();
    // With the window now at (150, 120) this is client point (10, 30), below the caption, and the
    // window stays where it is.
    qx::driver::Drag(160, 150, 180, 170);
    qx::driver::Pump();
    window.GetScreenRect(rect);
    EXPECT_EQ(rect.left, 150);
}

TEST_F(SkinWindowSkinTest, ActiveCaptionWithoutAnInactiveOneStaysVisible)
{
    ASSERT_TRUE(skin->Window("Main", 40, 40, [](int, int) { return kGrey; }));
    ASSERT_TRUE(
        skin->Image("UIResources>Windows>Main>Caption_Active", {0, 0, 40, 8}, 4, [](int, int) { return 0xFF0000FFu; }));
    ASSERT_TRUE(skin->Window("Other", 20, 20, [](int, int) { return kGrey; }));
    OpenSkin();
    RecordingWindow window, other;
    ASSERT_TRUE(window.CreateFromSkin("Main", 100, 100, nullptr));
    ASSERT_TRUE(other.CreateFromSkin("Other", 400, 400, nullptr));
    window.ComposeRect();
    window.Show();
    other.Show();
    // The window loses activation, but with no inactive caption to put in its place the red one
    // keeps showing.
    SetActiveWindow(other.GetHwnd());
    qx::driver::Pump();
    EXPECT_EQ(qx::driver::CaptureWindow(window.GetHwnd()).Pixel(5, 5) & 0xFFFFFF, 0x0101FFu);
}

TEST_F(SkinWindowSkinTest, DragMaskMakesItsPointsDraggable)
{
    ASSERT_TRUE(skin->Window("Main", 40, 40, [](int, int) { return kGrey; }));
    // The mask covers client columns 10 to 19, and x counts from its own left edge. Its first five
    // columns, 10 to 14, hold 129 and can be dragged; the others hold 128, which is not enough.
    ASSERT_TRUE(skin->Image("UIResources>Windows>Main>Drag_Area", {10, 10, 20, 20}, 1,
                            [](int x, int) { return x < 5 ? 0x81000000u : 0x80000000u; }));
    ASSERT_TRUE(skin->Window("Short", 40, 40, [](int, int) { return kGrey; }));
    // A drag mask one byte short of its rectangle is ignored.
    MemoryBuffer shortMask;
    // Four 16-bit numbers, high byte first: left 0, top 0, right 10, bottom 10. That rectangle
    // asks for 100 mask bytes.
    const uint8_t head[8] = {0, 0, 0, 0, 0, 10, 0, 10};
    std::vector<uint8_t> bytes(head, head + 8);
    // Only 99 follow the eight bytes of the rectangle. Packing the blob by hand lets its length
    // disagree with the rectangle.
    bytes.resize(8 + 99, 255);
    BlobCodec codec;
    codec.SetMode(kBlobCompressBest);
    codec.SetInput(bytes.data(), uint32_t(bytes.size()));
    codec.SetOutput(&shortMask);
    ASSERT_TRUE(codec.Process());
    skin->MakeParents("UIResources>Windows>Short>Drag_Area");
    ASSERT_TRUE(skin->Container().SetBlob(String("UIResources>Windows>Short>Drag_Area"), shortMask.GetData(),
                                          shortMask.GetSize()));
    OpenSkin();
    RecordingWindow window, shortWindow;
    ASSERT_TRUE(window.CreateFromSkin("Main", 0, 0, nullptr));
    EXPECT_TRUE(window.HitDragArea(14, 15));
    EXPECT_FALSE(window.HitDragArea(15, 15));  // mask byte 128
    EXPECT_FALSE(window.HitDragArea(9, 15));
    EXPECT_FALSE(window.HitDragArea(20, 15));
    ASSERT_TRUE(shortWindow.CreateFromSkin("Short", 0, 0, nullptr));
    // The point lies inside the rectangle on a mask byte of 255, so it could be dragged if the
    // mask were used. The window is still created, since a faulty drag mask does not refuse it.
    EXPECT_FALSE(shortWindow.HitDragArea(1, 1));
}

TEST_F(SkinWindowSkinTest, DamagedWindowImagesAreRefusedBeforeAnythingIsMade)
{
    const auto good = [](int, int) { return kGrey; };
    ASSERT_TRUE(skin->Window("Good", 10, 10, good));
    // One byte short, an inverted rectangle, a blob that does not decompress.
    MemoryBuffer img;
    std::vector<uint8_t> planes(4 * 100, 200);
    ASSERT_TRUE(SkinImageBlob::Encode({0, 0, 10, 10}, 4, planes.data(), img));
    // A 10 by 10 image of four planes takes 400 bytes after the eight of the rectangle; this one
    // ends after 407.
    ASSERT_TRUE(skin->Compressed("UIResources>Windows>Short>Background", img.GetData(), img.GetSize() - 1));
    // Left is 10 and right is 5, so the width would be negative.
    const uint8_t inverted[8 + 4] = {0, 10, 0, 0, 0, 5, 0, 1};
    ASSERT_TRUE(skin->Compressed("UIResources>Windows>Inverted>Background", inverted, sizeof inverted));
    ASSERT_TRUE(skin->Raw("UIResources>Windows>Garbage>Background", {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_TRUE(skin->Window("BadCaption", 10, 10, good));
    // The background of this window is sound, so a damaged caption is enough on its own to refuse
    // the window. Only 10 of its 400 plane bytes are there.
    ASSERT_TRUE(skin->Compressed("UIResources>Windows>BadCaption>Caption_Active", img.GetData(), 8 + 10));
    OpenSkin();
    // Five kinds of damage give the same error, including the name the skin does not have at all.
    for (const char* name : {"Short", "Inverted", "Garbage", "Missing", "BadCaption"}) {
        RecordingWindow window;
        EXPECT_FALSE(window.CreateFromSkin(name, 0, 0, nullptr)) << name;
        EXPECT_EQ(window.GetError(), kErrorBadSkin) << name;
    }
    RecordingWindow window;
    EXPECT_TRUE(window.CreateFromSkin("Good", 0, 0, nullptr));
    // The window already exists, which has an error of its own, so a caller can tell it from a
    // damaged skin.
    EXPECT_FALSE(window.CreateFromSkin("Good", 0, 0, nullptr));
    EXPECT_EQ(window.GetError(), kErrorWindowExists);
}

TEST_F(SkinWindowSkinTest, ControlsFontsAndRectsComeFromTheSkin)
{
    ASSERT_TRUE(skin->Window("Main", 100, 60, [](int, int) { return kGrey; }));
    ASSERT_TRUE(skin->Image("UIResources>Buttons>Main_Apply>Normal", {20, 30, 44, 54}, 4,
                            [](int, int) { return 0xFF00FF00u; }));
    // The folder exists but holds no Normal image: the name is found, the control is made, and its
    // Create then fails.
    ASSERT_TRUE(skin->Folder("UIResources>Buttons>Main_Broken"));
    ASSERT_TRUE(skin->Folder("UIResources>Edits>Main_Name"));
    ASSERT_TRUE(skin->Rect("Main_Preview", 5, 6, 50, 40));
    MemoryBuffer font;
    FontBlob blob;
    // The font spans the characters 65 and 66, and only 65 gets a glyph, of two by two pixels with
    // one ink byte each.
    EXPECT_TRUE(blob.Begin(65, 66));
    const uint8_t ink[4] = {255, 255, 255, 255};
    GlyphHeader glyph;
    glyph.width = 2;
    glyph.height = 2;
    glyph.topOffset = -2;
    EXPECT_TRUE(blob.SetGlyph(65, glyph, ink));
    EXPECT_TRUE(blob.Build(font));
    ASSERT_TRUE(skin->Font("Small", font));
    ASSERT_TRUE(skin->Raw("UIResources>Fonts>Broken", {9, 9, 9}));
    OpenSkin();

    RecordingWindow window;
    ASSERT_TRUE(window.CreateFromSkin("Main", 0, 0, nullptr));
    // The window has sprites of its own already, so the checks compare with this count and not
    // with zero.
    const int32_t sprites = window.GetCompositor().GetSpriteCount();
    EXPECT_EQ(window.AddControl("Main_Apply", kControlButton), 0);
    EXPECT_EQ(window.GetCompositor().GetSpriteCount(), sprites + 1);
    // A failing Create leaves neither the control nor its sprite behind.
    EXPECT_EQ(window.AddControl("Main_Broken", kControlButton), -1);
    EXPECT_EQ(window.GetError(), kErrorBadSkin);
    EXPECT_EQ(window.GetCompositor().GetSpriteCount(), sprites + 1);
    EXPECT_EQ(window.GetControlCount(), 1);
    EXPECT_TRUE(window.ComposeRect());
    // No folder of that name, so the request is refused as a bad argument; the broken control
    // above, whose folder exists, reports a bad skin.
    EXPECT_EQ(window.AddControl("Main_Missing", kControlButton), -1);
    EXPECT_EQ(window.GetError(), kErrorBadArgument);
    // The name exists among the buttons, but the kind asked for is another one, and the entry is
    // not found for it.
    EXPECT_EQ(window.AddControl("Main_Apply", kControlImageView), -1);
    EXPECT_EQ(window.GetError(), kErrorBadArgument);
    EXPECT_EQ(window.AddControl("Main_Name", kControlEdit), -1);  // no creator registered
    EXPECT_EQ(window.GetError(), kErrorBadArgument);

    EXPECT_EQ(window.LoadFont("Small"), 0);
    ASSERT_NE(window.GetFont(0), nullptr);
    EXPECT_EQ(window.GetFont(0)->GetLastChar(), 66);
    EXPECT_EQ(window.LoadFont("Broken"), -1);
    EXPECT_NE(window.GetError(), kErrorNone);
    // The name belongs to a rectangle in the skin, not to a font.
    EXPECT_EQ(window.LoadFont("Main_Preview"), -1);
    EXPECT_EQ(window.GetError(), kErrorBadArgument);

    int32_t l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(window.GetSkinRect("Main_Preview", l, t, r, b));
    EXPECT_EQ(l, 5);
    EXPECT_EQ(b, 40);
    EXPECT_FALSE(window.GetSkinRect("Nothing", l, t, r, b));

    RECT where{};
    // The locator finds a control by its skin name and, below, a plain rectangle of the skin as
    // well.
    ASSERT_TRUE(SkinElementLocator::FindClientRect(window, "Main_Apply", where));
    EXPECT_EQ(where.left, 20);
    EXPECT_EQ(where.bottom, 54);
    ASSERT_TRUE(SkinElementLocator::FindScreenRect(window, "Main_Preview", where));
    RECT frame{};
    window.GetScreenRect(frame);
    EXPECT_EQ(where.left, frame.left + 5);
    POINT centre{};
    ASSERT_TRUE(SkinElementLocator::FindScreenCentre(window, "Main_Apply", centre));
    // The button spans 20 to 44, so its centre is 32 from the window's left edge.
    EXPECT_EQ(centre.x, frame.left + 32);
    EXPECT_FALSE(SkinElementLocator::FindClientRect(window, "Nothing", where));
}

TEST_F(SkinWindowSkinTest, ControlTableBindsRefsOfTheControlsClassOnly)
{
    ASSERT_TRUE(skin->Window("Main", 100, 60, [](int, int) { return kGrey; }));
    for (const char* name : {"Main_Apply", "Main_Cancel"})
        ASSERT_TRUE(skin->Image(std::string("UIResources>Buttons>") + name + ">Normal", {20, 30, 44, 54}, 4,
                                [](int, int) { return 0xFF00FF00u; }));
    OpenSkin();
    RecordingWindow window;
    ASSERT_TRUE(window.CreateFromSkin("Main", 0, 0, nullptr));

    ControlRef<SkinnedButton> apply;
    ControlRef<TestControl> cancel;  // a base class of the made control binds too
    EXPECT_EQ(apply.Get(), nullptr);
    // An unbound ref reports -1 as its id but does not match -1, so an event that concerns no
    // control is not mistaken for one of its control.
    EXPECT_FALSE(apply.Is(-1));
    EXPECT_EQ(apply.Id(), -1);
    // The entries refer to the refs themselves: AddControls binds apply and cancel through the
    // table, and controls get their indices in table order.
    const SkinWindow::ControlEntry table[] = {
        {"Main_Apply", kControlButton, apply},
        {"Main_Cancel", kControlButton, cancel},
    };
    ASSERT_TRUE(window.AddControls(table));
    EXPECT_EQ(apply.Get(), window.GetControl(0));
    EXPECT_TRUE(apply.Is(0));
    EXPECT_FALSE(apply.Is(1));
    EXPECT_EQ(cancel.Id(), 1);
    // Both copies refer to control 1, so the search returns the first position, 0. It returns a
    // place in the array, not a control index.
    const ControlRef<TestControl> both[] = {cancel, cancel};
    EXPECT_EQ(FindControlRef(both, 1), 0);
    EXPECT_EQ(FindControlRef(both, 0), -1);

    // A kind that is not the ref's class fails before the control is made,
    // and leaves the ref unbound.
    const int32_t sprites = window.GetCompositor().GetSpriteCount();
    ControlRef<OtherControl> other;
    EXPECT_FALSE(window.AddControl("Main_Apply", kControlButton, other));
    EXPECT_EQ(window.GetError(), kErrorBadArgument);
    EXPECT_FALSE(other.IsBound());
    EXPECT_FALSE(other.Is(-1));
    EXPECT_EQ(window.GetControlCount(), 2);
    // The sprite count has not moved, though a SkinnedButton adds its sprite early in Create.
    EXPECT_EQ(window.GetCompositor().GetSpriteCount(), sprites);
    // A control the skin lacks unbinds a bound ref.
    EXPECT_FALSE(window.AddControl("Main_Missing", kControlButton, apply));
    // The failed call cleared the ref, so it no longer points at the control it had before.
    EXPECT_EQ(apply.Get(), nullptr);

    // Controls made another way bind by class as well.
    TestControl made(0, 0, 5, 5);
    const int32_t id = window.AddControlObject(&made);
    // The control is a TestControl and not an OtherControl, so binding fails; the ref to the base
    // class below takes it.
    EXPECT_FALSE(other.Bind(window.GetControl(id)));
    EXPECT_FALSE(cancel.Bind(nullptr));
    ASSERT_TRUE(cancel.Bind(window.GetControl(id)));
    EXPECT_EQ(cancel.Get(), &made);
    EXPECT_TRUE(cancel.Is(id));
}

TEST_F(SkinWindowSkinTest, WindowWithoutSkinGetsNoControls)
{
    // The skin is reached through the global application, so with none set there is nothing to
    // look names up in.
    SkinApp::SetGlobal(nullptr);
    RecordingWindow window;
    EXPECT_EQ(window.AddControl("Main_Apply", kControlButton), -1);
    EXPECT_EQ(window.GetError(), kErrorEmpty);
    EXPECT_EQ(window.LoadFont("Small"), -1);
    EXPECT_EQ(window.GetError(), kErrorEmpty);
    // Put back for the fixture, which takes the application down after the test.
    SkinApp::SetGlobal(app.get());
}

TEST_F(SkinWindowSkinTest, DeletingAnActiveWindowNeverReachesItsDeletedControls)
{
    ASSERT_TRUE(skin->Window("Main", 100, 60, [](int, int) { return kGrey; }));
    ASSERT_TRUE(skin->Image("UIResources>Windows>Main>Caption_Active", {0, 0, 100, 10}, 4,
                            [](int, int) { return 0xFF0000FFu; }));
    // With both captions present, losing activation has something to swap, which is what could
    // lead to composing again during deletion.
    ASSERT_TRUE(skin->Image("UIResources>Windows>Main>Caption_Inactive", {0, 0, 100, 10}, 4,
                            [](int, int) { return 0xFFFF0000u; }));
    ASSERT_TRUE(skin->Image("UIResources>Buttons>Main_Apply>Normal", {20, 30, 44, 54}, 4,
                            [](int, int) { return 0xFF00FF00u; }));
    OpenSkin();
    // Held by pointer so that the test can delete the window while it is still active and its
    // control has the focus.
    auto window = std::make_unique<RecordingWindow>();
    ASSERT_TRUE(window->CreateFromSkin("Main", 0, 0, nullptr));
    ASSERT_EQ(window->AddControl("Main_Apply", kControlButton), 0);
    window->ComposeRect();
    window->Show();
    SetActiveWindow(window->GetHwnd());
    qx::driver::Pump();
    window->SetFocusedControl(0);
    const int before = SkinnedButton::live;
    window.reset();  // deactivation must not recompose or refocus deleted controls
    // The window owns the controls the factory made for it, so deleting the window deleted the
    // button.
    EXPECT_EQ(SkinnedButton::live, before - 1);
}

TEST_F(SkinWindowSkinTest, LoadSkinImageChecksTheLengthForItsPlaneCount)
{
    // The rectangle {1, 2, 4, 4} is 3 by 2, so four planes need 24 bytes and a single plane 6.
    std::vector<uint8_t> planes(4 * 6, 7);
    MemoryBuffer picture;
    ASSERT_TRUE(SkinImageBlob::Encode({1, 2, 4, 4}, 4, planes.data(), picture));
    ASSERT_TRUE(skin->Compressed("UIResources>Buttons>B>Normal", picture.GetData(), picture.GetSize()));
    ASSERT_TRUE(skin->Compressed("UIResources>Buttons>B>Short", picture.GetData(), picture.GetSize() - 1));
    MemoryBuffer mask;
    ASSERT_TRUE(SkinImageBlob::Encode({1, 2, 4, 4}, 1, planes.data(), mask));
    ASSERT_TRUE(skin->Compressed("UIResources>Buttons>B>Data", mask.GetData(), mask.GetSize()));
    const uint8_t inverted[8] = {0, 5, 0, 0, 0, 1, 0, 1};
    ASSERT_TRUE(skin->Compressed("UIResources>Buttons>B>Inverted", inverted, 8));
    OpenSkin();

    TestControl control(0, 0, 1, 1);
    // Gives the control the skin to read from, without any owner window.
    EXPECT_TRUE(control.SkinControl::Create(nullptr, 0, String("B"), app->GetSkinContainer()));
    MemoryBuffer buffer;
    ControlRect rect;
    ASSERT_NE(control.LoadSkinImage(String("UIResources>Buttons>B>Normal"), rect, buffer, 4), nullptr);
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.bottom, 4);
    EXPECT_EQ(control.LoadSkinImage(String("UIResources>Buttons>B>Short"), rect, buffer, 4), nullptr);
    // The same six bytes are right for one plane and too few for four, so the caller's plane count
    // decides whether the blob is accepted.
    EXPECT_NE(control.LoadSkinImage(String("UIResources>Buttons>B>Data"), rect, buffer, 1), nullptr);
    EXPECT_EQ(control.LoadSkinImage(String("UIResources>Buttons>B>Data"), rect, buffer, 4), nullptr);
    // Left is 5 and right is 1, and the blob is refused before any pixel is read from it.
    EXPECT_EQ(control.LoadSkinImage(String("UIResources>Buttons>B>Inverted"), rect, buffer, 1), nullptr);
    EXPECT_EQ(control.LoadSkinImage(String("UIResources>Buttons>B>Missing"), rect, buffer, 1), nullptr);
}

TEST(SkinControlTest, BlitSkinImageClearsAndPlacesTheImage)
{
    PlanarImage sprite;
    ASSERT_TRUE(sprite.Create(4, 3, kRgba));
    // Filled with white first, so that a zero afterwards can only come from the clearing.
    sprite.Fill(0xFFFFFFFF, 0x0F);
    std::vector<uint8_t> source(4 * 2 * 2);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(10 + i);
    // The source rectangle 5, 5, 7, 7 is two by two and lands at (1, 1). The source holds 10 to
    // 25, four bytes a plane: plane 0 has 10 to 13 and plane 3 has 22 to 25.
    ASSERT_TRUE(SkinControl::BlitSkinImage(sprite, 1, 1, source.data(), 5, 5, 7, 7, 0, 0));
    EXPECT_EQ(sprite.GetPlane(3)[0], 0);  // cleared to transparent black
    EXPECT_EQ(sprite.GetPlane(0)[1 * 4 + 1], 10);
    EXPECT_EQ(sprite.GetPlane(0)[2 * 4 + 2], 13);
    EXPECT_EQ(sprite.GetPlane(3)[2 * 4 + 2], 10 + 3 * 4 + 3);
    // Column 3 lies right of the placed image, which covers columns 1 and 2.
    EXPECT_EQ(sprite.GetPlane(0)[2 * 4 + 3], 0);
}

TEST(SkinControlTest, NotificationsGoToTheOwnerOrTheParent)
{
    RecordingWindow window;
    TestControl parent(0, 0, 1, 1), child(0, 0, 1, 1);
    EXPECT_TRUE(parent.SkinControl::Create(&window, 0, String("Parent"), nullptr));
    EXPECT_TRUE(child.SkinControl::Create(&window, 1, String("Child"), nullptr));
    EXPECT_TRUE(child.Notify(kNotifyClicked, nullptr));
    EXPECT_EQ(window.Take(), "notify 272 1 Child 5");
    child.SetNotifyParent(true);
    // Once set to notify its parent, the child does not fall back to the owner window when it has
    // none.
    EXPECT_FALSE(child.Notify(kNotifyClicked, nullptr));  // no parent set: nothing sent
    EXPECT_EQ(window.Take(), "");

    // Focus of a child goes to the root of its chain.
    child.SetParentControl(&parent);
    // The focus passes up to the parent, so the child is not focused itself but counts as focused
    // through its chain.
    child.SetFocus(true);
    EXPECT_FALSE(child.IsFocused());
    EXPECT_TRUE(child.IsChainFocused());
    EXPECT_EQ(parent.Take(), "focus");
    child.SetFocus(true);
    // The parent has the focus already, so asking again logs nothing.
    EXPECT_EQ(parent.Take(), "");
    parent.Enable(false);
    // The point is inside the one-pixel rectangle, so it is the disabled state that makes the test
    // miss.
    EXPECT_FALSE(parent.HitTest(0, 0));
}

TEST_F(SkinWindowSkinTest, AcceleratorsMatchTheKeyAndEveryModifier)
{
    ASSERT_TRUE(skin->Window("Main", 40, 40, [](int, int) { return kGrey; }));
    AcceleratorRecord help, minus, f10;
    help.ctrl = 1;
    help.key = 'H';
    help.reserved = 0;  // not compared
    help.command = 100;
    minus.ctrl = 1;
    minus.key = '_';
    minus.command = 101;
    f10.key = kKeyF10;
    f10.command = 102;
    ASSERT_TRUE(skin->Accelerators({help, minus, f10}));
    OpenSkin();
    EXPECT_EQ(app->GetAcceleratorCount(), 3u);
    // The letter matches in either case.
    EXPECT_EQ(app->FindAccelerator('h', true, false, false), 100);
    // One modifier more than the record asks for is a miss, and so is one fewer, as the next check
    // shows.
    EXPECT_EQ(app->FindAccelerator('H', true, false, true), SkinApp::kNoAccelerator);
    EXPECT_EQ(app->FindAccelerator('H', false, false, false), SkinApp::kNoAccelerator);

    RecordingWindow window;
    ASSERT_TRUE(window.CreateFromSkin("Main", 10, 10, nullptr));
    window.Show();
    // Keys go to the foreground window, so it is brought there before any are sent.
    SetForegroundWindow(window.GetHwnd());
    qx::driver::Pump();
    window.Take();
    qx::driver::Key('H', false, true);
    qx::driver::Pump();
    EXPECT_EQ(window.Take(), "notify 336 100 - 0");
    // With the extra modifier no record matches, so the log read below holds only the notification
    // for the minus key.
    qx::driver::Key('H', true, true);
    qx::driver::Key(VK_SUBTRACT, false, true);  // the pad's minus is offered as '_'
    qx::driver::Pump();
    EXPECT_EQ(window.Take(), "notify 336 101 - 0");
    qx::driver::Key(VK_F10);  // a system key: offered as 229, no key event
    qx::driver::Pump();
    EXPECT_EQ(window.Take(), "notify 336 102 - 0");
}
