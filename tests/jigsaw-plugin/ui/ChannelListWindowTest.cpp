// The channel list through the driver over filterhost documents: what it
// lists, the channel it hands back (planes, the selection mask, the host's
// saved channels read by their absolute index), the preview, the modes, the
// stored place, and OK refused while the chosen channel cannot be read.
#include "jigsaw-plugin/ui/ChannelListWindow.h"
#include "LibraryDialogTestSupport.h"
#include "framework/controls/ListBox.h"

using namespace librarytest;

namespace {

constexpr const char* kChannelListSkin = ChannelListWindow::kSkinName;
constexpr int32_t kWidth = 120;
constexpr int32_t kHeight = 80;

// Holds what ChannelListWindow::Run returned and the choice it filled in. chosen is false after
// Cancel, so tests check it before they use the channel.
struct ChannelListOutcome {
    bool chosen = false;
    ChannelChoice choice;
};

std::vector<std::string> ListTexts(const ChannelListWindow& window)
{
    std::vector<std::string> texts;
    for (int32_t i = 0; i < window.GetList()->GetCount(); ++i) {
        String text;
        EXPECT_TRUE(window.GetList()->GetItem(i, &text, nullptr, nullptr));
        texts.emplace_back(text.CStr());
    }
    return texts;
}

// The window runs inside Choose, so a test cannot act on it from its own body. It queues steps
// beforehand, which pick, click and copy what they see into locals, and checks those locals after
// Choose has returned.
class ChannelListTest : public LibraryDialogTest {
protected:
    void SetUp() override
    {
        LibraryDialogTest::SetUp();
        // Red rises along x, green is 255, blue 0.
        HostImage& t = host.document.target;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                // At most 119 * 2 = 238, so no value wraps in a byte and a column shifted by one
                // is noticed.
                t.Plane(0)[size_t(y) * kWidth + x] = uint8_t(x * 2);
                t.Plane(1)[size_t(y) * kWidth + x] = 255;
                t.Plane(2)[size_t(y) * kWidth + x] = 0;
            }
    }

    void Choose(IdleSteps& steps, ChannelListOutcome& outcome, bool modesAllowed = true)
    {
        Run(steps, [&](JigsawFilter& f) {
            outcome.chosen = ChannelListWindow::Run(nullptr, f, modesAllowed, outcome.choice);
        });
    }

    // A saved channel of the document: a gradient down the rows.
    void AddSavedChannel(const std::string& name, size_t size = size_t(kWidth) * kHeight)
    {
        // A byte is its row number times 3: index 250 lies in row 2 and gets 6, and the last row
        // gets 79 * 3 = 237, so nothing wraps. A smaller size leaves the plane too short for the
        // document.
        ExtraChannel channel;
        channel.name = name;
        channel.plane.resize(size);
        for (size_t i = 0; i < channel.plane.size(); ++i)
            channel.plane[i] = uint8_t(i / kWidth * 3);
        host.document.extraChannels.push_back(std::move(channel));
    }

    // Looked up anew on each call, because each Run has its own window; null when none is open.
    static ChannelListWindow* Window() { return Top<ChannelListWindow>(kChannelListSkin); }
    // First and last are the same item, so the range is a single channel.
    static void Pick(int32_t item) { Window()->GetList()->Select(item, item, true, false, true, true, true); }
};

TEST_F(ChannelListTest, ListsTheChannelsByTheDocumentWhenTheHostGivesNoNames)
{
    host.settings.supportsAbsolute = false;
    struct Case {
        const char* what;
        int16_t mode;
        int16_t filterCase;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"RGB with transparency and a selection",
         kHostModeRGB,
         kFilterCaseEditableTransparencyWithSelection,
         {"- Current Selection", "Red", "Green", "Blue", "Layer Transparency"}},
        {"grey without a selection", kHostModeGrayScale, kFilterCaseFlatImageNoSelection, {"Gray"}},
    };
    for (const Case& c : cases) {
        // From filter case 4 on, the target gets a transparency plane. It follows the colour
        // planes, so in RGB its index is 3, and it is filled with 255.
        ASSERT_TRUE(host.document.target.Create(c.mode, kWidth, kHeight, c.filterCase >= 4));
        if (c.filterCase >= 4)
            std::fill_n(host.document.target.Plane(host.document.target.ColorPlanes()), kWidth * kHeight, 255);
        // Both cases share the document; the selection made for the first must not reach the
        // second.
        host.document.selection.clear();
        if (c.filterCase == kFilterCaseEditableTransparencyWithSelection) {
            EXPECT_TRUE(host.document.SelectRect(0, 0, kWidth, kHeight));
        }
        host.settings.filterCase = c.filterCase;
        std::vector<std::string> items;
        // The first selected item must be 0, so starting at -1 shows a step that did not run.
        int32_t first = -1, value = 0;
        IdleSteps steps;
        steps.Add([&] {
            items = ListTexts(*Window());
            first = Window()->GetList()->GetFirstSelected();
            // The value behind an item is its plane index, read here from the last one: 3 for the
            // transparency, 0 for Gray.
            EXPECT_TRUE(Window()->GetList()->GetItem(Window()->GetList()->GetCount() - 1, nullptr, nullptr, &value));
            // Ends the window's run so that Choose can return.
            ClickIn(kChannelListSkin, "ChannelList_Cancel");
        });
        ChannelListOutcome outcome;
        Choose(steps, outcome);
        EXPECT_FALSE(outcome.chosen) << c.what;
        EXPECT_EQ(items, c.items) << c.what;
        EXPECT_EQ(first, 0) << c.what;
        EXPECT_EQ(value, c.items.size() == 5 ? 3 : 0) << c.what << ": the transparency is plane 3";
    }
}

TEST_F(ChannelListTest, OkHandsBackThePlaneTheSelectionMaskOrASavedChannel)
{
    AddSavedChannel("Alpha 1");
    host.settings.filterCase = kFilterCaseFlatImageWithSelection;
    host.document.selection.assign(size_t(kWidth) * kHeight, 0);
    // Inside the box the mask runs from 120 to 199 along x, outside it is 0, so a crop taken from
    // the wrong columns gives other values.
    for (int32_t y = 10; y < 50; ++y)
        for (int32_t x = 20; x < 100; ++x)
            host.document.selection[size_t(y) * kWidth + x] = uint8_t(100 + x);
    struct Case {
        const char* item;
        // x and y count from the corner of the cropped channel, so the expected values add 20 and
        // 10 back: at (0, 0) the mask gives 120, Red 40 and Alpha 1 30.
        std::function<uint8_t(int32_t x, int32_t y)> expected;
    };
    // The filter rectangle is the selection's box: (20, 10) to (100, 50).
    const Case cases[] = {
        {"- Current Selection", [](int32_t x, int32_t) { return uint8_t(100 + 20 + x); }},
        {"Red", [](int32_t x, int32_t) { return uint8_t((20 + x) * 2); }},
        {"Alpha 1", [](int32_t, int32_t y) { return uint8_t((10 + y) * 3); }},
    };
    for (const Case& c : cases) {
        std::vector<std::string> items;
        IdleSteps steps;
        steps.Add([&] {
            items = ListTexts(*Window());
            const auto at = std::find(items.begin(), items.end(), c.item);
            // A failed ASSERT leaves only this step; the next one still clicks OK.
            ASSERT_NE(at, items.end()) << c.item;
            Pick(int32_t(at - items.begin()));
        });
        steps.Add([] { ClickIn(kChannelListSkin, "ChannelList_Ok"); });
        ChannelListOutcome outcome;
        Choose(steps, outcome);
        ASSERT_TRUE(outcome.chosen) << c.item;
        ASSERT_EQ(outcome.choice.width, 80) << c.item;
        ASSERT_EQ(outcome.choice.height, 40) << c.item;
        ASSERT_EQ(outcome.choice.channel.GetSize(), 80u * 40u) << c.item;
        // Mismatches are counted, so a wrong channel gives one message instead of up to 3,200.
        int wrong = 0;
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 80; ++x)
                wrong += outcome.choice.channel.GetData()[y * 80 + x] != c.expected(x, y);
        EXPECT_EQ(wrong, 0) << c.item;
        EXPECT_EQ(items, (std::vector<std::string>{"- Current Selection", "Red", "Green", "Blue", "Alpha 1"}));
    }
}

TEST_F(ChannelListTest, OkIsRefusedWhileTheChosenChannelCannotBeRead)
{
    AddSavedChannel("Broken", 10);  // the host has no data for it
    // Both flags start as the opposite of what is expected, so a step that did not run makes the
    // test fail.
    bool okAfterFailure = true;
    bool openAfterEnter = false;
    IdleSteps steps;
    steps.Add([&] {
        // Red, Green and Blue take 0 to 2, so item 3 is the saved channel.
        Pick(3);
        okAfterFailure = Window()->GetControl(Window()->FindControl("ChannelList_Ok"))->IsEnabled();
        EXPECT_FALSE(Window()->IsChannelReady());
    });
    // Enter and the OK button are both tried; the window must still be open in the step after
    // them.
    steps.Add([] { qx::driver::Key(VK_RETURN); });
    steps.Add([] { ClickIn(kChannelListSkin, "ChannelList_Ok"); });
    steps.Add([&] {
        openAfterEnter = Window() != nullptr;
        Pick(1);  // Green reads
    });
    // With a readable channel Enter is accepted again, so an earlier failed read does not block
    // the window for good.
    steps.Add([] { qx::driver::Key(VK_RETURN); });
    ChannelListOutcome outcome;
    Choose(steps, outcome);
    EXPECT_FALSE(okAfterFailure);
    EXPECT_TRUE(openAfterEnter) << "neither Enter nor OK ends with a channel that was not read";
    ASSERT_TRUE(outcome.chosen);
    EXPECT_EQ(outcome.choice.channel.GetData()[0], 255);
}

TEST_F(ChannelListTest, ThePreviewShowsTheChannelAsADarkMaskAndInvertTurnsItOver)
{
    std::vector<uint8_t> plain, inverted;
    const auto sample = [](std::vector<uint8_t>& out) {
        // GetPreview is read through a const reference; the cast is there to reach the plane, and
        // nothing is written.
        Sprite& preview = const_cast<Sprite&>(Window()->GetPreview());
        // Plane 3 is the alpha: 0 lets the background through, 255 covers it. A channel value of
        // 255 therefore shows as 0 until it is inverted.
        const uint8_t* alpha = preview.GetPlane(3);
        const uint16_t w = preview.GetWidth(), h = preview.GetHeight();
        // The middle (green, 255), the top margin the 3:2 picture leaves.
        out = {alpha[size_t(h / 2) * w + w / 2], alpha[size_t(1) * w + w / 2]};
    };
    IdleSteps steps;
    steps.Add([&] {
        Pick(1);
        sample(plain);
        ClickIn(kChannelListSkin, "ChannelList_Invert");
    });
    // Sampled in a step of its own, after the click on Invert has been handled.
    steps.Add([&] {
        sample(inverted);
        ClickIn(kChannelListSkin, "ChannelList_Ok");
    });
    ChannelListOutcome outcome;
    Choose(steps, outcome);
    EXPECT_EQ(plain, (std::vector<uint8_t>{0, 0})) << "a fully selected channel is clear, the margins too";
    EXPECT_EQ(inverted, (std::vector<uint8_t>{255, 0})) << "inverted it is black; the margins stay clear";
    EXPECT_TRUE(outcome.choice.invert);
}

TEST_F(ChannelListTest, ModesAreOfferedOnlyOverASelectionAndCancelKeepsNoPlace)
{
    bool addEnabled = true;
    IdleSteps none;
    none.Add([&] {
        addEnabled = Window()->GetControl(Window()->FindControl("ChannelList_SelAdd"))->IsEnabled();
        // The modes are switched off in this run, so the click must change nothing and the mode
        // stays kNew.
        ClickIn(kChannelListSkin, "ChannelList_SelSub");
    });
    none.Add([] { ClickIn(kChannelListSkin, "ChannelList_Ok"); });
    ChannelListOutcome onlyNew;
    Choose(none, onlyNew, false);
    EXPECT_FALSE(addEnabled);
    EXPECT_EQ(onlyNew.choice.mode, ChannelSelectMode::kNew);

    IdleSteps cancelled;
    cancelled.Add([] {
        RECT rect{};
        GetWindowRect(FindVisible(kChannelListSkin), &rect);
        // Grabbed 60 right of and 20 below the window's corner and released at (70, 30), so the
        // corner lands at (10, 10). That is the 10 which the later check on reopened.left rules
        // out.
        qx::driver::Drag(rect.left + 60, rect.top + 20, 60 + 10, 20 + 10);
    });
    cancelled.Add([] { ClickIn(kChannelListSkin, "ChannelList_SelInter"); });
    cancelled.Add([] { ClickIn(kChannelListSkin, "ChannelList_CloseX"); });
    ChannelListOutcome cancelledOutcome;
    Choose(cancelled, cancelledOutcome);
    EXPECT_FALSE(cancelledOutcome.chosen);

    // The place of the window in its next run. It must differ from the dragged one, and it is what
    // OK must store, since nothing moves the window in that run.
    RECT reopened{};
    IdleSteps sub;
    sub.Add([&] {
        GetWindowRect(FindVisible(kChannelListSkin), &reopened);
        ClickIn(kChannelListSkin, "ChannelList_SelSub");
    });
    sub.Add([] { qx::driver::RunFor(600); });
    sub.Add([this] {
        Shot(*Window(), "varnix2-channel-list.png");
        ClickIn(kChannelListSkin, "ChannelList_Ok");
    });
    ChannelListOutcome subtract;
    Choose(sub, subtract);
    EXPECT_NE(reopened.left, 10) << "Cancel stored no place";
    EXPECT_EQ(subtract.choice.mode, ChannelSelectMode::kSubtract);
    int32_t x = 0, y = 0;
    filter.ReadWindowPos(String("ChannelList"), String("MAIN"), x, y);
    EXPECT_EQ(x, reopened.left) << "OK stores the place";
    EXPECT_EQ(y, reopened.top);
}

}  // namespace
