// A skinned window with its captions, drag mask, font and one control of
// each kind, made while memory runs out: every allocation of the creation
// fails in turn, through the program's operator new (the stand-in, the
// standard containers) and through the framework's buffers (skin images,
// sprites, strings). The window is then either not made, with the error
// code that says memory ran out, or made whole, as it is with memory enough.
#include <functional>
#include <optional>

#include "ScrollBarTestSupport.h"
#include "SliderTestSupport.h"
#include "framework/controls/Edit.h"
#include "framework/imaging/FontTestSupport.h"
#include "support/FailingAllocator.h"

using namespace ctl;

namespace {

constexpr int kControlCount = 10;

// Adds the controls of the test skin, as a program's window does in OnCreate.
class FullWindow : public SkinWindow {
public:
    bool OnCreate(Compositor*, uint16_t, uint16_t) override
    {
        const int32_t font = LoadFont("Small");
        if (font < 0)
            return false;
        const ControlEntry controls[kControlCount] = {
            {"Press", kControlButton, &m_ids[0]},      {"Tick", kControlCheckBox, &m_ids[1]},
            {"Pick", kControlRadioButton, &m_ids[2]},  {"Field", kControlEdit, &m_ids[3]},
            {"Label", kControlStaticText, &m_ids[4]},  {"Picture", kControlStaticImage, &m_ids[5]},
            {"Meter", kControlProgressBar, &m_ids[6]}, {"Knob", kControlSlider, &m_ids[7]},
            {"Bar", kControlScrollBar, &m_ids[8]},     {"List", kControlListBox, &m_ids[9]},
        };
        if (!AddControls(controls))
            return false;
        // An edit draws once it has its font.
        static_cast<Edit*>(GetControl(m_ids[3]))->SetFont(GetFont(font));
        return true;
    }

private:
    int32_t m_ids[kControlCount] = {};
};

// One way of running out of memory: armed to fail the allocation after
// `skip` others, it tells afterwards whether that allocation came.
struct MemorySeam {
    const char* name;
    std::function<void(long skip)> arm;
    std::function<bool()> disarm;  // true: the allocation failed
};

class WindowCreationMemoryTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        const auto plain = [](uint32_t colour) { return [colour](int, int) { return colour; }; };
        const auto opaqueMask = [](int, int) { return 0xFF000000u; };
        // Small, so that the sweep's many windows are made fast.
        ASSERT_TRUE(skin->Window("Test", 160, 110, plain(kBackground)));
        const std::string windows = "UIResources>Windows>Test>";
        ASSERT_TRUE(skin->Image(windows + "Caption_Active", {0, 0, 160, 10}, 4, plain(kBlue)));
        ASSERT_TRUE(skin->Image(windows + "Caption_Inactive", {0, 0, 160, 10}, 4, plain(kGrey)));
        ASSERT_TRUE(skin->Image(windows + "Drag_Area", {0, 0, 160, 10}, 1, opaqueMask));
        MemoryBuffer font;
        ASSERT_TRUE(BuildTestFont(font));
        ASSERT_TRUE(skin->Font("Small", font));

        const auto images = [&](const std::string& base, PixelRect rect,
                                std::initializer_list<std::pair<const char*, uint32_t>> faces) {
            for (const auto& [face, colour] : faces)
                ASSERT_TRUE(skin->Image(base + face, rect, 4, plain(colour)));
        };
        const auto shorts = [&](const std::string& base, PixelRect r) {
            skin->MakeParents(base + "x");
            for (const auto& [key, value] : std::vector<std::pair<const char*, int>>{
                     {"Rect Left", r.left}, {"Rect Top", r.top}, {"Rect Right", r.right}, {"Rect Bottom", r.bottom}})
                ASSERT_TRUE(skin->Container().SetShort(String((base + key).c_str()), int16_t(value)));
        };
        images("UIResources>Buttons>Press>", {4, 14, 20, 24}, {{"Normal", kRed}, {"Highlighted", kGreen}});
        ASSERT_TRUE(skin->Image("UIResources>Buttons>Press>Data", {4, 14, 20, 24}, 1, opaqueMask));
        images("UIResources>Check Boxes>Tick>", {22, 14, 32, 24}, {{"Normal On", kRed}, {"Normal Off", kBlue}});
        ASSERT_TRUE(skin->Image("UIResources>Check Boxes>Tick>Data", {22, 14, 32, 24}, 1, opaqueMask));
        images("UIResources>Radio Buttons>Pick>", {34, 14, 44, 24}, {{"Normal On", kRed}, {"Normal Off", kYellow}});
        ASSERT_TRUE(skin->Image("UIResources>Radio Buttons>Pick>Data", {34, 14, 44, 24}, 1, opaqueMask));
        ASSERT_TRUE(skin->Container().SetByte(String("UIResources>Radio Buttons>Pick>Group ID"), 1));
        shorts("UIResources>Edits>Field>", {46, 14, 100, 28});
        images("UIResources>Static Texts>Label>", {4, 30, 60, 42}, {{"Normal", kGreen}});
        images("UIResources>Static Images>Picture>", {62, 30, 80, 42}, {{"Normal", kRed}, {"Disabled", kGrey}});
        images("UIResources>Progresses>Meter>", {4, 60, 60, 64}, {{"Normal", kBlue}});
        ASSERT_TRUE(skin->Image("UIResources>Progresses>Meter>Data", {4, 60, 60, 64}, 1,
                                [](int x, int) { return uint32_t(x) << 24; }));
        MakeSlider(*skin, "Knob", Line(20, 30), 0, 100, {});
        MakeScrollBar(*skin, "Bar", true, {140, 14, 150, 100});
        const std::string list = "UIResources>Lists>List>";
        images(list, {60, 66, 130, 106}, {{"Background_Normal", kGrey}, {"Background_Selected", kGreen}});
        images(list, {64, 70, 126, 102}, {{"Foreground_Normal", kWhite}, {"Foreground_Selected", kRed}});
        shorts(list, {64, 70, 126, 102});

        ASSERT_TRUE(skin->Close());
        ASSERT_TRUE(app->OpenSkinFromFile(String(skin->WindowsPath().c_str()), false));
        app->SetShadowSwitch(true);
    }

    // The window's picture as it composes it, with its sprite count in
    // front; nothing when the window was not made.
    std::optional<std::vector<uint8_t>> Make(FullWindow& made, const MemorySeam* seam, long skip, bool& failed)
    {
        if (seam)
            seam->arm(skip);
        const bool created = made.CreateFromSkin("Test", kWindowX, kWindowY, nullptr);
        failed = seam && seam->disarm();
        if (!created)
            return std::nullopt;
        EXPECT_EQ(made.GetControlCount(), kControlCount);
        EXPECT_NE(made.GetFont(0), nullptr);
        EXPECT_TRUE(made.ComposeRect());
        const PlanarImage& composed = made.GetCompositor().GetBackbuffer();
        std::vector<uint8_t> picture{uint8_t(made.GetCompositor().GetSpriteCount())};
        picture.insert(picture.end(), composed.GetPixels(),
                       composed.GetPixels() + composed.GetPlaneSize() * size_t(composed.GetPlaneCount()));
        return picture;
    }
};

TEST_F(WindowCreationMemoryTest, EachAllocationThatFailsLeavesNoWindowAndSaysOutOfMemoryOrAWholeWindow)
{
    std::optional<failing_allocator::AllocationFails> fails;
    const MemorySeam seams[] = {
        {"operator new", [&](long skip) { fails.emplace(skip); },
         [&] {
             const bool failed = fails->Failed();
             fails.reset();
             return failed;
         }},
        {"framework buffers", [](long skip) { MemoryBuffer::FailAllocations(1, uint32_t(skip)); },
         [] {
             const bool failed = MemoryBuffer::PendingFailures() == 0;
             MemoryBuffer::FailAllocations(0);
             return failed;
         }},
    };
    std::optional<std::vector<uint8_t>> whole;
    {
        FullWindow reference;
        bool failed = false;
        whole = Make(reference, nullptr, 0, failed);
        ASSERT_TRUE(whole);
    }
    for (const MemorySeam& seam : seams) {
        int notMade = 0;
        long skip = 0;
        for (bool failed = true; failed; ++skip) {
            SCOPED_TRACE(testing::Message() << seam.name << ", allocation " << skip);
            FullWindow window;
            const std::optional<std::vector<uint8_t>> picture = Make(window, &seam, skip, failed);
            if (!picture) {
                ASSERT_TRUE(failed) << "error " << window.GetError();
                EXPECT_EQ(window.GetError(), kErrorOutOfMemory);
                ++notMade;
                continue;
            }
            // A shadow or a shape the system has no room for is left out
            // (the window is then a rectangle); what it shows is whole.
            EXPECT_TRUE(*picture == *whole);
        }
        // Every control failed the window at least once.
        EXPECT_GE(notMade, kControlCount) << seam.name;
    }
}

}  // namespace
