// A slider and its edit box kept in step by a binding, driven through the
// stand-in: the test window hands the controls' notifications and the box's
// focus loss to the binding, as the plug-ins' windows do.
#include <cstdio>
#include <string>
#include <type_traits>

#include "SliderTestSupport.h"
#include "framework/controls/Edit.h"
#include "framework/controls/SliderEditBinding.h"
#include "framework/imaging/FontTestSupport.h"

using namespace ctl;

namespace {

using Binding = SliderEditBinding;

// Records what the binding answered: "moved V", "typed V", "commit V".
class BindingWindow : public SkinWindow {
public:
    bool OnControlNotify(uint16_t code, int32_t, const char*, uint8_t type, void* extra) override
    {
        if (type == kControlSlider && (code == kNotifyValueChanged || code == kNotifyValueChanging))
            Log("moved", binding.OnSliderMoved(*static_cast<int32_t*>(extra)));
        if (type == kControlEdit && code == kNotifyTextChanged)
            Log("typed", binding.OnTextChanged(static_cast<String*>(extra)->CStr()));
        return true;
    }
    void ClearFocusedControl(int32_t id) override
    {
        SkinWindow::ClearFocusedControl(id);
        double value = 0.0;
        if (binding.GetEdit() != nullptr && id == binding.GetEdit()->GetId())
            Log("commit", binding.Commit(value) ? value : -12345.0);
    }
    void Log(const char* what, double value)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%s %g", what, value);
        events += (events.empty() ? "" : "|") + std::string(text);
    }
    std::string Take()
    {
        std::string all;
        all.swap(events);
        return all;
    }

    Binding binding;
    std::string events;
};

// A box at (10, 10)-(110, 24) above a slider of 201 points valued 0..200
// and an open 101-point slider valued 0..100 in steps of 2 (51 points).
class SliderEditBindingTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(LoadTestFont(font));
        const std::string base = "UIResources>Edits>Box>";
        skin->MakeParents(base + "x");
        for (const auto& [key, value] : std::vector<std::pair<const char*, int16_t>>{
                 {"Rect Left", 10}, {"Rect Top", 10}, {"Rect Right", 110}, {"Rect Bottom", 24}})
            ASSERT_TRUE(skin->Container().SetShort(String((base + key).c_str()), value));
        MakeSlider(*skin, "Wide", Line(201, 20), 0, 200, {});
        MakeSlider(*skin, "Even", Line(51, 20), 0, 100, {});
        ASSERT_TRUE(skin->Close());
        ASSERT_TRUE(app->OpenSkinFromFile(String(skin->WindowsPath().c_str()), false));
        owner = std::make_unique<BindingWindow>();
        ASSERT_TRUE(owner->CreateFromSkin("Test", kWindowX, kWindowY, nullptr));
        owner->Show();
        qx::driver::Pump();
        edit = Add<Edit>("Box");
        ASSERT_TRUE(edit);
        edit->SetFont(&font);
    }
    void TearDown() override
    {
        owner.reset();
        ControlTest::TearDown();
    }
    template <class T>
    T* Add(const char* name)
    {
        const uint8_t type = std::is_same_v<T, Edit> ? kControlEdit : kControlSlider;
        ControlRef<T> control;
        EXPECT_TRUE(owner->AddControl(name, type, control)) << name;
        return control.Get();
    }
    void Bind(const char* sliderName, const Binding::Options& options)
    {
        slider = Add<Slider>(sliderName);
        ASSERT_TRUE(slider);
        owner->binding.Attach(edit, slider, options);
        owner->Take();
    }
    // Clicks into the box, which selects all of it, and types over it. The
    // pause keeps two clicks from making a double click.
    void TypeIntoBox(const std::string& text)
    {
        qx::driver::AdvanceClock(1000);
        Click(60, 15);
        qx::driver::Type(text.c_str());
        qx::driver::Pump();
    }
    std::string Text() const { return edit->GetText().CStr(); }

    BitmapFont font;
    std::unique_ptr<BindingWindow> owner;
    Edit* edit = nullptr;
    Slider* slider = nullptr;
};

}  // namespace

TEST(SliderEditBindingMapping, MapsSliderValuesBothWays)
{
    struct Case {
        Binding::Options options;
        int32_t sliderValue;
        double shown;
        double typed;
        int32_t backOnSlider;
    };
    const Case cases[] = {
        // Half steps: 0.5 a step, a value goes back truncated.
        {{.range = {0, 100}, .scale = 0.5, .decimals = 1}, 67, 33.5, 33.33, 66},
        // Offset: a 0..200 slider for -100..100.
        {{.range = {-100, 100}, .offset = -100, .negatives = true}, 0, -100, -37, 63},
        {{.range = {-180, 180}, .offset = -180, .negatives = true}, 360, 180, 180, 360},
        // The axis dial: 0..90 as is, up to 270 less 180, beyond less 360.
        {{.range = {-90, 90}, .mapping = Binding::kAxisDial, .negatives = true}, 90, 90, 90, 90},
        {{.range = {-90, 90}, .mapping = Binding::kAxisDial, .negatives = true}, 91, -89, -89, 271},
        {{.range = {-90, 90}, .mapping = Binding::kAxisDial, .negatives = true}, 270, 90, -60, 300},
        {{.range = {-90, 90}, .mapping = Binding::kAxisDial, .negatives = true}, 300, -60, 0, 0},
    };
    for (const Case& c : cases) {
        Binding binding;
        binding.Attach(nullptr, nullptr, c.options);
        EXPECT_DOUBLE_EQ(binding.FromSlider(c.sliderValue), c.shown) << c.sliderValue;
        EXPECT_EQ(binding.ToSlider(c.typed), c.backOnSlider) << c.typed;
    }
    Binding level;
    level.Attach(nullptr, nullptr, {.range = {0, 100}, .scale = 0.5, .decimals = 1});
    EXPECT_STREQ(level.FormatValue(33.33).CStr(), "33.3");
    EXPECT_DOUBLE_EQ(level.ReadText("250"), 100.0);
    Binding whole;
    whole.Attach(nullptr, nullptr, {.range = {1, 100}});
    EXPECT_STREQ(whole.FormatValue(-99.9).CStr(), "-99");
    EXPECT_DOUBLE_EQ(whole.ReadText("12.7"), 12.0);
    EXPECT_DOUBLE_EQ(whole.ReadText("-5"), 1.0);
    EXPECT_DOUBLE_EQ(whole.ReadText(Binding::kMixedText), 1.0);
}

TEST_F(SliderEditBindingTest, HalfStepRowFollowsTheSliderTypingAndCommit)
{
    Bind("Wide", {.range = {0, 100}, .scale = 0.5, .decimals = 1});
    Wheel(60, 50, 3);
    EXPECT_EQ(Text(), "1.5");
    EXPECT_EQ(owner->Take(), "moved 1.5");

    // The typed text stays; only the value is clamped and the slider follows.
    TypeIntoBox("33.33");
    EXPECT_EQ(Text(), "33.33");
    EXPECT_EQ(slider->GetValue(), 66);
    EXPECT_EQ(owner->Take(), "typed 3|typed 33|typed 33|typed 33.3|typed 33.33");
    // Enter writes the box's form back; its notification comes round once more.
    Key(VK_RETURN);
    EXPECT_EQ(Text(), "33.3");
    EXPECT_EQ(owner->Take(), "typed 33.3|commit 33.3");

    TypeIntoBox("250");
    EXPECT_EQ(slider->GetValue(), 200);
    Key(VK_RETURN);
    EXPECT_EQ(Text(), "100.0");
    EXPECT_EQ(owner->Take(), "typed 2|typed 25|typed 100|typed 100|commit 100");
}

TEST_F(SliderEditBindingTest, OffsetRowTakesNegativesAndClampsOnCommit)
{
    Bind("Wide", {.range = {-100, 100}, .offset = -100, .negatives = true});
    slider->SetValue(0, true);
    EXPECT_EQ(Text(), "-100");
    TypeIntoBox("-37");
    EXPECT_EQ(slider->GetValue(), 63);
    owner->Take();
    // The arrows step the focused box, and the slider follows the steps.
    Key(VK_UP, true);
    EXPECT_EQ(Text(), "-27");
    EXPECT_EQ(slider->GetValue(), 73);
    EXPECT_EQ(owner->Take(), "typed -27");
}

// A box that reads 400 nines: typing, the arrows and leaving the box all see
// the range's top, as none of them reads the number as 0 or infinite.
TEST_F(SliderEditBindingTest, AnOverlongNumberReadsTheSameEveryWay)
{
    Bind("Wide", {.range = {0, 100}, .scale = 0.5, .decimals = 1});
    const std::string nines(400, '9');
    TypeIntoBox(nines);
    EXPECT_EQ(slider->GetValue(), 200);
    owner->Take();
    Key(VK_UP);
    EXPECT_EQ(owner->Take(), "typed 100");
    EXPECT_EQ(slider->GetValue(), 200);
    Key(VK_RETURN);
    EXPECT_EQ(Text(), "100.0");
}

TEST_F(SliderEditBindingTest, BoxWithoutStepsChangesOnlyByTyping)
{
    Bind("Even", {.range = {0, 100}, .negatives = true, .steps = false});
    TypeIntoBox("40");
    owner->Take();
    Key(VK_UP);
    Key(VK_PRIOR);
    Wheel(60, 15, 2);
    EXPECT_EQ(Text(), "40");
    EXPECT_EQ(owner->Take(), "");
    // The box takes '-' and reads as atoi does; the clamp does the rest.
    Key(VK_END);
    qx::driver::Type("-");
    qx::driver::Pump();
    Key(VK_RETURN);
    EXPECT_EQ(Text(), "40");
    TypeIntoBox("-5");
    Key(VK_RETURN);
    EXPECT_EQ(Text(), "0");
    EXPECT_EQ(slider->GetValue(), 0);
}

TEST_F(SliderEditBindingTest, QuietSettingShowsThePointTheSliderTook)
{
    Bind("Even", {.range = {0, 100}});
    owner->binding.SetQuietly(47);  // between 46 and 48: the lower point wins
    EXPECT_EQ(slider->GetValue(), 46);
    EXPECT_EQ(Text(), "46");
    owner->binding.ShowValue(250, false);
    EXPECT_EQ(Text(), "100");
    EXPECT_EQ(owner->Take(), "");
    owner->binding.ShowValue(-3, true);
    EXPECT_EQ(owner->Take(), "typed 0");
    EXPECT_EQ(slider->GetValue(), 0);
}

// Several values at once: the box says so, and leaving it untouched changes
// nothing; a typed value then commits as usual.
TEST_F(SliderEditBindingTest, MixedValuesCommitNothingUntilTypedOver)
{
    Bind("Even", {.range = {0, 100}});
    owner->binding.ShowMixed(40.7);
    EXPECT_EQ(slider->GetValue(), 40);
    EXPECT_EQ(Text(), Binding::kMixedText);
    EXPECT_EQ(owner->Take(), "");
    qx::driver::AdvanceClock(1000);
    Click(60, 15);
    Key(VK_RETURN);
    EXPECT_EQ(Text(), Binding::kMixedText);
    EXPECT_EQ(owner->Take(), "commit -12345");
    TypeIntoBox("8");
    Key(VK_RETURN);
    EXPECT_EQ(owner->Take(), "typed 8|typed 8|commit 8");
    EXPECT_EQ(slider->GetValue(), 8);
}

TEST_F(SliderEditBindingTest, ClosedRowWrapsTheSlidersWheel)
{
    Bind("Wide", {.range = {0, 200}, .closed = true});
    EXPECT_TRUE(slider->IsClosed());
    slider->SetValue(200, false);
    Wheel(60, 50, 1);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(Text(), "0");
}
