/*
 * Checks the shelf that shows one map pack: its texts, its tile, the check box that switches the
 * pack on and off, and the reveal button. Each test installs two packs into a MapPackWorld, hands
 * one to the shelf with SetMapPack, and then works the controls or the world's state. The pack's
 * hidden flag is the one truth about on and off; the shelf writes it through the state and follows
 * it when others change it.
 */
#include "CWidgetMapShelf.h"

#include "AssetTestSupport.h"
#include "CCheckBox.h"
#include "CLabel.h"
#include "CListenerFunction.h"
#include "CPushButton.h"
#include "CWidgetAsset.h"
#include "CWidgetAssetGroup.h"
#include "CWidgetHeaderBar.h"

#include <gtest/gtest.h>

namespace
{
class MapShelfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first pack's texts are full of tags, an entity and a link, to tempt a label into
        // rendering them. Both packs are installed before Start(), and the world goes on owning
        // the pack found afterwards.
        ASSERT_TRUE(world.Install({"map.road.shelf", "<b>Bold</b> &amp; <i>Co</i>", "2.1 <br>beta",
                                   "(c) Shelf Maps <a href=\"x\">link</a>"},
                                  "Shelf"));
        ASSERT_TRUE(world.Install({"map.topo.other", "Other"}));
        world.Start();
        pack = world.Find("map.road.shelf");
        ASSERT_NE(pack, nullptr);
    }

    MapPackWorld world;
    CMapPack* pack = nullptr;
};
} // namespace

// Texts from the pack file are shown as they are, never as markup; with no
// pack everything is empty and the controls are off.
TEST_F(MapShelfTest, ShowsThePackAsPlainText)
{
    CWidgetMapShelf shelf(nullptr, world.state.get());
    EXPECT_EQ(shelf.GetMapPack(), nullptr);
    EXPECT_TRUE(Text(shelf.GetHeaderBar()->GetTitle()).empty());
    EXPECT_FALSE(shelf.GetEnableBox()->isEnabled());
    EXPECT_FALSE(shelf.GetEnableBox()->isChecked());
    EXPECT_FALSE(shelf.GetRevealButton()->isEnabled());

    shelf.SetMapPack(pack);
    EXPECT_EQ(Text(shelf.GetHeaderBar()->GetTitle()), "<b>Bold</b> &amp; <i>Co</i>");
    EXPECT_EQ(Text(shelf.GetVersionLabel()->GetText()), "Version 2.1 <br>beta");
    EXPECT_EQ(Text(shelf.GetCopyrightLabel()->GetText()), "© Shelf Maps <a href=\"x\">link</a>");
    // Comparing texts is not enough: a QLabel left on its default AutoText keeps the same string
    // but draws it as rich text.
    for (CLabel* label :
         {shelf.GetHeaderBar()->GetLabel(), shelf.GetVersionLabel(), shelf.GetCopyrightLabel()})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(shelf.GetTile()->GetMapPack(), pack);
    EXPECT_FALSE(shelf.GetTile()->GetShowCaptions());
    EXPECT_TRUE(shelf.GetEnableBox()->isEnabled());
    EXPECT_TRUE(shelf.GetEnableBox()->isChecked());
    EXPECT_TRUE(shelf.GetRevealButton()->isEnabled());

    shelf.SetMapPack(nullptr);
    EXPECT_TRUE(Text(shelf.GetCopyrightLabel()->GetText()).empty());
    EXPECT_EQ(shelf.GetTile()->GetMapPack(), nullptr);
    EXPECT_FALSE(shelf.GetRevealButton()->isEnabled());
}

// The check box switches the pack off and on and follows a switch made
// elsewhere; reveal on a switched-off pack switches it on before it sends
// 'gopn'.
TEST_F(MapShelfTest, SwitchesAndReveals)
{
    CWidgetMapShelf shelf(nullptr, world.state.get());
    shelf.SetMapPack(pack);
    // Attached after SetMapPack, so it counts what the click causes. Exactly one message means
    // that the box, when it follows the change, does not switch the pack again.
    MessageRecorder changes(world.state.get());
    shelf.GetEnableBox()->click();
    // The flag is the reverse of the box: hidden set means unchecked.
    EXPECT_TRUE(pack->HasFlags(kMapPackFlagHidden));
    EXPECT_EQ(changes.Count(kMsgMapStateModified), 1u);
    shelf.GetEnableBox()->click();
    EXPECT_FALSE(pack->HasFlags(kMapPackFlagHidden));

    // Goes past the shelf to the state, and also leaves the pack off for the reveal below.
    world.state->SetMapEnabled(pack, false);
    EXPECT_FALSE(shelf.GetEnableBox()->isChecked());

    // Noted inside the listener, at the moment the message arrives. A look at the flag after the
    // click could not tell whether the pack was switched on before or after the message went out.
    bool onWhenOpened = false;
    CListenerFunction opened(
        [&](NBroadcastMsg message, void* param)
        {
            if (message == kMsgAssetGroupOpened && param == pack)
                onWhenOpened = !pack->HasFlags(kMapPackFlagHidden);
        });
    shelf.AddListener(&opened);
    shelf.GetRevealButton()->click();
    EXPECT_TRUE(onWhenOpened);
    EXPECT_TRUE(shelf.GetEnableBox()->isChecked());
    EXPECT_FALSE(pack->HasFlags(kMapPackFlagHidden));
}
