/*
 * Runs PopupMenu against the driver, which answers a popup from a queue and journals the entries
 * it was shown. The fixture makes one window and empties its log, so a test reads back just what
 * Track sent. Create comes before the other menu calls, and the reply has to be queued before
 * Track asks for it.
 */
#include "WindowTestSupport.h"

#include "framework/windows/PopupMenu.h"

class PopupMenuTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(MakeWindow(window, background, 100, 100, 200, 150));
        window.Take();
    }
    RecordingWindow window;
    Sprite background;
};

TEST_F(PopupMenuTest, ReportsTheChosenItemsValue)
{
    PopupMenu menu;
    ASSERT_TRUE(menu.Create());
    ASSERT_TRUE(menu.AddItem("First", 40, true, true, nullptr));
    ASSERT_TRUE(menu.AddSeparator());
    ASSERT_TRUE(menu.AddItemWithShortcut("Save", 41, false, false, true, true, false, "Sxyzw"));
    // The reply is an id counted from one in the order of adding, and the separator uses one up:
    // First is 1, the separator 2, Save 3. The window is told the item's value, 41, not its id.
    qx::driver::QueueAnswer(qx::driver::kPopupMenu, Reply(3));
    ASSERT_TRUE(menu.Track(&window, 10, 20, true));
    EXPECT_EQ(window.Take(), "notify 304 -1 Menu 255 41");

    const auto entries = qx::driver::JournalOf(qx::driver::kPopupMenu);
    ASSERT_EQ(entries.size(), 1u);
    const auto& items = entries[0].items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "First");
    EXPECT_TRUE(items[0].checked);
    EXPECT_TRUE(items[0].grayed);
    EXPECT_TRUE(items[1].separator);
    EXPECT_EQ(items[2].id, 3u);
    // Of the five letters in "Sxyzw" the label keeps four.
    EXPECT_EQ(items[2].text, "Save\tCtrl+Shift+'Sxyz'");
    EXPECT_FALSE(items[2].grayed);
}

TEST_F(PopupMenuTest, NothingChosenSendsNothing)
{
    PopupMenu menu;
    ASSERT_TRUE(menu.Create());
    ASSERT_TRUE(menu.AddItem("Only", 7, false, false, nullptr));
    qx::driver::QueueAnswer(qx::driver::kPopupMenu, Reply(0));
    EXPECT_TRUE(menu.Track(&window, 10, 20, false));
    EXPECT_EQ(window.Take(), "");
}

TEST_F(PopupMenuTest, OperationsNeedTheMenu)
{
    PopupMenu menu;
    EXPECT_FALSE(menu.AddItem("x", 1, false, false, nullptr));
    EXPECT_EQ(menu.GetError(), kErrorEmpty);
    EXPECT_FALSE(menu.AddSeparator());
    EXPECT_FALSE(menu.Track(&window, 0, 0, true));
    ASSERT_TRUE(menu.Create());
    EXPECT_FALSE(menu.Create());
    EXPECT_EQ(menu.GetError(), kErrorBadArgument);
}
