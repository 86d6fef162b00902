/*
 * Fills a list box linked to a scroll bar and checks selection by mouse and keys, scrolling, item
 * access and the drawn layers. SetUp writes the skin with one flat colour per image, so a single
 * pixel tells which image was used. Each test then calls Open, which closes the skin, adds both
 * controls, links them and adds the items. List and bar move each other: paging the list shifts
 * the bar, and setting the bar's position scrolls the list.
 */
#include "framework/controls/ListBox.h"
#include "ScrollBarTestSupport.h"
#include "framework/controls/ScrollBar.h"
#include "framework/imaging/FontTestSupport.h"

using namespace ctl;

namespace {

// Item area (30, 20)-(170, 185): 165 pixels of 16-pixel rows, texts at offsets 6, 2.
// The background reaches 5 pixels below the item area.
class ListBoxTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(LoadTestFont(font));
        const std::string base = "UIResources>Lists>List>";
        const PixelRect area{30, 20, 170, 185};
        const PixelRect back{20, 20, 180, 190};
        // The colour is copied into the lambda under a new name because a structured binding
        // cannot be captured directly before C++20.
        for (const auto& [image, rect, colour] :
             std::vector<std::tuple<std::string, PixelRect, uint32_t>>{{"Background_Normal", back, kGrey},
                                                                       {"Background_Highlighted", back, kYellow},
                                                                       {"Background_Working", back, kBlue},
                                                                       {"Background_Selected", area, kGreen},
                                                                       {"Foreground_Normal", area, kWhite},
                                                                       {"Foreground_Selected", area, kRed}})
            ASSERT_TRUE(skin->Image(base + image, rect, 4, [c = colour](int, int) { return c; }));
        for (const auto& [key, value] : std::vector<std::pair<const char*, int16_t>>{
                 {"Rect Left", 30}, {"Rect Top", 20}, {"Rect Right", 170}, {"Rect Bottom", 185}})
            ASSERT_TRUE(skin->Container().SetShort(String((base + key).c_str()), value));
        // Written here and not in Open, where the skin is closed before the controls are added.
        MakeScrollBar(*skin, "ListBar", true, {180, 20, 195, 185});
    }
    void Open(bool multiple, bool showUnfocused = true, int items = 30)
    {
        OpenWindow();
        list = Add<ListBox>("List", kControlListBox);
        bar = Add<ScrollBar>("ListBar", kControlScrollBar);
        ASSERT_TRUE(list && bar);
        list->SetFont(&font);
        // Needs the bar's id, so the bar has to be added first. The numbers are the row height of
        // 16 and the text offsets 6 and 2.
        list->Configure(multiple, showUnfocused, 16, 6, 2, bar->GetId());
        // The last argument puts off the redraw and is false only for the final item, so one
        // redraw covers them all and also sets the bar's range. Item i carries the value 100 + i.
        for (int i = 0; i < items; ++i)
            list->AddItem(("item " + std::to_string(i)).c_str(), 0, 100 + i, i + 1 < items);
        window->Take();
    }
    // The window y of row r's middle.
    static int RowY(int r) { return 20 + 2 + 16 * r + 8; }
    std::string Selection() const
    {
        std::string out;
        for (int i = 0; i < list->GetCount(); ++i) {
            uint8_t selected = 0;
            // Outputs that are not wanted may be null; only the selected flag is asked for here.
            EXPECT_TRUE(list->GetItem(i, nullptr, &selected, nullptr));
            if (selected)
                out += std::to_string(i) + " ";
        }
        return out;
    }

    BitmapFont font;
    ListBox* list = nullptr;
    ScrollBar* bar = nullptr;
};

}  // namespace

TEST_F(ListBoxTest, RowsPagesAndTheLinkedBarsRange)
{
    Open(false);
    // Below the offset of 2 there are 163 pixels: ten full rows of 16 and part of an eleventh.
    // Visible rows count the partial one, while the bar's page does not.
    EXPECT_EQ(list->GetVisibleRows(), 11u);
    uint32_t total = 0, page = 0;
    bar->GetRange(total, page);
    EXPECT_EQ(total, 30u);
    EXPECT_EQ(page, 10u);
    // Adding without a redraw leaves the bar's range alone.
    list->AddItem("late", 0, 0, true);
    bar->GetRange(total, page);
    EXPECT_EQ(total, 30u);

    Click(60, RowY(0));
    EXPECT_EQ(window->GetFocusedControl(), list->GetId());
    EXPECT_EQ(list->GetLastState(), ListBox::kStateFocused);
    window->Take();
    Key(VK_NEXT);
    // A page moves by one less than the ten full rows, so one row stays in view: 0, 9, 18.
    EXPECT_EQ(list->GetCurrent(), 9);
    Key(VK_NEXT);
    EXPECT_EQ(list->GetCurrent(), 18);
    // The current item became the last fully visible row; the bar followed.
    EXPECT_EQ(list->GetFirstVisible(), 9u);
    EXPECT_EQ(bar->GetPosition(), 9u);
    EXPECT_EQ(window->Take(), "352 List null|352 List null");
    Key(VK_END);
    // Item 30 is the late one: the list knew of it although the bar's range had not been updated.
    EXPECT_EQ(list->GetCurrent(), 30);
    Key(VK_HOME);
    EXPECT_EQ(list->GetFirstVisible(), 0u);
    EXPECT_EQ(bar->GetPosition(), 0u);
}

TEST_F(ListBoxTest, PressesCountInsideTheTextArea)
{
    Open(false, true, 5);
    // The item area starts at 30 and the text offset is 6, so x 36 is the last column ignored and
    // 37 the first that counts.
    Click(36, RowY(1));  // the first text column: ignored
    EXPECT_EQ(Selection(), "");
    EXPECT_EQ(window->Take(), "");
    Click(37, RowY(1));
    EXPECT_EQ(Selection(), "1 ");
    EXPECT_EQ(window->Take(), "352 List null");
    Click(60, RowY(3), true, true);  // modifiers mean nothing in a single-selection list
    EXPECT_EQ(Selection(), "3 ");
    // Row 8 is inside the item area but past the five items.
    Click(60, RowY(8));  // below the last item: cleared, still reported
    EXPECT_EQ(Selection(), "");
    EXPECT_EQ(window->Take(), "352 List null|352 List null");
}

TEST_F(ListBoxTest, MultipleSelectionWithShiftAndCtrl)
{
    Open(true);
    Click(60, RowY(2), true);  // Shift without a current item selects nothing
    EXPECT_EQ(Selection(), "");
    Click(60, RowY(2));
    // Selects from the current item 2 to the pressed one and makes the pressed one current.
    Click(60, RowY(5), true);
    EXPECT_EQ(Selection(), "2 3 4 5 ");
    EXPECT_EQ(list->GetCurrent(), 5);
    // Ctrl turns the single item off and still makes it current, which is why the next range
    // starts at 3.
    Click(60, RowY(3), false, true);
    EXPECT_EQ(Selection(), "2 4 5 ");
    Click(60, RowY(8), true, true);  // Ctrl+Shift adds the range 3..8
    EXPECT_EQ(Selection(), "2 3 4 5 6 7 8 ");
    EXPECT_EQ(list->GetCurrent(), 8);

    Click(60, RowY(1));
    Key(VK_DOWN, true);
    Key(VK_DOWN, true);
    EXPECT_EQ(Selection(), "1 2 3 ");
    // Shift with an arrow only adds: going back up moves the current item to 2 but leaves 3
    // selected.
    Key(VK_UP, true);
    EXPECT_EQ(Selection(), "1 2 3 ");
    EXPECT_EQ(list->GetCurrent(), 2);
    // A plain arrow moves on from the current item and replaces the whole selection.
    Key(VK_DOWN);
    EXPECT_EQ(Selection(), "3 ");
}

TEST_F(ListBoxTest, BarAndWheelScrollTheList)
{
    Open(false);
    // One row per notch: two notches down make item 2 the first.
    Wheel(100, RowY(3), -2);  // toward the end of the list
    EXPECT_EQ(list->GetFirstVisible(), 2u);
    // The joined text holds items 2 to 13, twelve of them, one more than the eleven rows in view.
    EXPECT_EQ(list->GetJoinedText().CStr(), std::string("item 2\nitem 3\nitem 4\nitem 5\nitem 6\nitem 7\nitem 8\n"
                                                        "item 9\nitem 10\nitem 11\nitem 12\nitem 13\n"));
    // No redraw is asked of the list: the bar passes its new position on by itself.
    bar->SetPosition(20);
    EXPECT_EQ(list->GetFirstVisible(), 20u);
    // The bar's arrows hear nothing here, but a press on the bar focuses the list.
    Click(187, 150);
    EXPECT_EQ(window->GetFocusedControl(), list->GetId());
    EXPECT_EQ(window->Take(), "");
}

TEST_F(ListBoxTest, SelectedRowsAreDrawnAndClippedAtTheItemArea)
{
    // With 12 items the list stays unscrolled, and row 10 is the one cut off by the lower edge.
    // The second argument hides the selection while the list has no focus.
    Open(true, false, 12);
    list->Select(10, 10, false, false, false, true, false);
    // Unfocused and not shown without focus: no band.
    EXPECT_EQ(PixelOf(list->GetListLayer(), 20, 2 + 16 * 10 + 1), kGrey);
    // Focusing alone must draw the band; the selection is not made again.
    list->SetFocus(true);
    const Sprite& back = list->GetListLayer();
    const TextSprite& text = list->GetTextLayer();
    // Row 10 starts at y 162 of the item area, which ends at 165: three rows of band.
    EXPECT_EQ(PixelOf(back, 20, 162) & 0xFFFFFF, kGreen & 0xFFFFFF);
    EXPECT_EQ(PixelOf(back, 20, 164) & 0xFFFFFF, kGreen & 0xFFFFFF);
    // The focused list shows the Working background, blue, where the unfocused one was grey.
    EXPECT_EQ(PixelOf(back, 20, 165), kBlue);  // below the item area: the background
    EXPECT_EQ(PixelOf(text, 10, 164) & 0xFFFFFF, kRed & 0xFFFFFF);
    // Row 9 covers y 146 to 161 and is not selected, so its text keeps the normal colour.
    EXPECT_EQ(PixelOf(text, 10, 150) & 0xFFFFFF, kWhite & 0xFFFFFF);
    EXPECT_EQ(text.GetHeight(), 165);

    list->SetFocus(false);
    EXPECT_EQ(PixelOf(list->GetListLayer(), 20, 163), kGrey);
    list->Enable(false);
    // No disabled background exists in this skin, so the list is dimmed instead.
    EXPECT_EQ(list->GetListLayer().GetOpacity(), 80);
}

TEST_F(ListBoxTest, ItemAccessRejectsIndexesOutsideTheList)
{
    Open(false, true, 3);
    String text;
    uint8_t selected = 9;
    int32_t value = 0;
    EXPECT_TRUE(list->GetItem(2, &text, &selected, &value));
    EXPECT_STREQ(text.CStr(), "item 2");
    EXPECT_EQ(value, 102);
    EXPECT_FALSE(list->GetItem(-1, &text, nullptr, nullptr));
    EXPECT_FALSE(list->GetItem(3, nullptr, nullptr, nullptr));
    const uint8_t on = 1;
    const int32_t v = 7;
    EXPECT_FALSE(list->SetItem(-1, "x", &on, &v, true));
    EXPECT_FALSE(list->SetItem(3, "x", &on, &v, true));
    // Without redraw the change waits for the next repaint.
    EXPECT_TRUE(list->SetItem(1, "renamed", &on, nullptr, false));
    // Row 1 starts at y 18, so this is its second line. It stays grey although the item is already
    // selected.
    EXPECT_EQ(PixelOf(list->GetListLayer(), 20, 2 + 16 + 1), kGrey);
    // A null argument leaves that part of the item alone: the name given before and the value 101
    // both survive.
    EXPECT_TRUE(list->SetItem(1, nullptr, &on, nullptr, true));
    EXPECT_EQ(PixelOf(list->GetListLayer(), 20, 2 + 16 + 1) & 0xFFFFFF, kGreen & 0xFFFFFF);
    EXPECT_TRUE(list->GetItem(1, &text, &selected, &value));
    EXPECT_STREQ(text.CStr(), "renamed");
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(value, 101);
    EXPECT_EQ(list->GetFirstSelected(), 1);
    list->ClearSelection(true, true);
    EXPECT_EQ(list->GetFirstSelected(), -1);
    list->RemoveAll(true, true);
    EXPECT_EQ(list->GetCount(), 0);
    // Clearing and removing report once each. The SetItem calls, even the one that redrew, add
    // nothing.
    EXPECT_EQ(window->Take(), "352 List null|352 List null");
    // On the emptied list neither range may touch an item or set a current one. The second ends at
    // the largest int, where counting one past the end would overflow.
    list->Select(-1, 5, true, false, true, true, false);
    list->Select(0, 0x7FFFFFFF, true, false, true, true, false);
    EXPECT_EQ(list->GetCurrent(), -1);
}

TEST_F(ListBoxTest, MissingSelectedImagesFailCreation)
{
    const std::string base = "UIResources>Lists>Bare>";
    // Both Normal images are present, so what the list lacks are the Selected ones it needs for
    // its bands and texts.
    ASSERT_TRUE(skin->Image(base + "Background_Normal", {0, 0, 10, 10}, 4, [](int, int) { return kGrey; }));
    ASSERT_TRUE(skin->Image(base + "Foreground_Normal", {0, 0, 10, 10}, 4, [](int, int) { return kGrey; }));
    OpenWindow();
    EXPECT_EQ(window->AddControl("Bare", kControlListBox), -1);
    EXPECT_EQ(window->GetError(), kErrorBadSkin);
}
