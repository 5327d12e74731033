/*
 * Drives a group of asset tiles built from three small map packs that are written and read back
 * for each test. Clicks go to the tiles, the group moves its selection and broadcasts a message,
 * and the highlight of the old and new tile is followed through the property animations found
 * under each tile. The tests cover tile order, cross-fading, opening by double click and the
 * replacement of the packs.
 */
#include "CWidgetAssetGroup.h"

#include "AssetTestSupport.h"
#include "CWidgetAsset.h"

#include <QTest>

#include <gtest/gtest.h>

namespace
{
// The group is given raw pointers to packs that the fixture owns. Members are destroyed in reverse
// order, so the group goes first, then the packs, then the test folder.
class AssetGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Neither sorted nor alike in case, so the name order test cannot pass by keeping the
        // order of insertion.
        for (const char* name : {"Area 10", "area 2", "Area 1"})
        {
            auto pack = std::make_unique<CMapPack>();
            // The growing pack count keeps the identifiers apart: order0, order1, order2.
            const std::string bundle = BuildTestPack({"map.road.order" + std::to_string(packs.size()), name});
            ASSERT_FALSE(bundle.empty());
            ASSERT_EQ(pack->Read(NFile(bundle.c_str())), kNoErr);
            packs.push_back(std::move(pack));
        }
        group.SetMapPacks({packs[0].get(), packs[1].get(), packs[2].get()});
        group.resize(500, 400);
    }

    // Every highlight animation of the tile that still runs.
    static std::vector<QPropertyAnimation*> Running(CWidgetAsset* tile)
    {
        std::vector<QPropertyAnimation*> running;
        // The search also returns animations that have stopped but still exist, hence the test of
        // the state.
        for (QPropertyAnimation* animation : tile->findChildren<QPropertyAnimation*>())
            if (animation->state() == QAbstractAnimation::Running)
                running.push_back(animation);
        return running;
    }

    // The alpha alone is not enough, since a fade that has just begun may still hold the wanted
    // value. The exact comparison needs the fade to land on its end value.
    static bool Settled(CWidgetAsset* tile, float alpha)
    {
        return Running(tile).empty() && tile->GetSelectionAlpha() == alpha;
    }

    AppTestFolder test;
    std::vector<std::unique_ptr<CMapPack>> packs;
    CWidgetAssetGroup group;
};
} // namespace

TEST_F(AssetGroupTest, TilesInNameOrderWithDigitRunsByValue)
{
    std::vector<std::string> names;
    for (CMapPack* pack : group.GetMapPacks())
        names.push_back(Text(pack->GetName()));
    // Case is ignored and digits compare as numbers: 2 comes before 10, where a plain text sort
    // would put "Area 10" before "area 2".
    EXPECT_EQ(names, (std::vector<std::string>{"Area 1", "area 2", "Area 10"}));
    ASSERT_EQ(group.GetTiles().size(), 3u);
    EXPECT_TRUE(group.GetTiles()[0]->GetShowCaptions());
    EXPECT_EQ(group.GetSelectedTile(), nullptr);
}

// A click on a second tile fades the first out while it fades in, both over
// 0.15 s; a click back while a fade runs leaves one animation per tile.
TEST_F(AssetGroupTest, SelectionFadesOldOutAndNewIn)
{
    MessageRecorder recorder(&group);
    CWidgetAsset* first = group.GetTiles()[0];
    CWidgetAsset* second = group.GetTiles()[1];
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(group.GetSelectedTile(), first);
    ASSERT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgAssetGroupSelected});
    EXPECT_EQ(recorder.entries[0].param, &group);
    // The first tile must be fully lit before the second click, so that the fade out starts from
    // 1. The limit of 2000 ms leaves ample room for a 150 ms fade.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(first, 1.0f); }, 2000));

    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(group.GetSelectedTile(), second);
    for (const auto& [tile, end] : {std::pair{first, 0.0f}, {second, 1.0f}})
    {
        const std::vector<QPropertyAnimation*> running = Running(tile);
        // Stops here on an empty list, which the index below could not survive.
        ASSERT_EQ(running.size(), 1u);
        EXPECT_EQ(running[0]->duration(), 150);
        EXPECT_EQ(running[0]->endValue().toFloat(), end);
    }
    // Of the two fades, the group reports the one of the newly selected tile.
    EXPECT_EQ(group.GetSelectionAnimation(), Running(second)[0]);

    // Back to the first before the fades end: one animation drives each.
    group.GetTiles()[0]->NotifySelected();
    EXPECT_EQ(Running(first).size(), 1u);
    EXPECT_EQ(Running(second).size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(first, 1.0f) && Settled(second, 0.0f); }, 2000));
    EXPECT_EQ(group.GetSelectionAnimation(), nullptr);

    // Chosen again (as the release ending a double click does): stays lit.
    first->NotifySelected();
    EXPECT_TRUE(Running(first).empty());
    EXPECT_EQ(first->GetSelectionAlpha(), 1.0f);
    // Two clicks and two direct calls make four: choosing the lit tile again starts no fade but
    // still broadcasts.
    EXPECT_EQ(recorder.Count(kMsgAssetGroupSelected), 4u);

    group.SelectTile(nullptr);
    EXPECT_EQ(group.GetSelectedTile(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(first, 0.0f); }, 2000));
}

TEST_F(AssetGroupTest, DoubleClickOpensTheTilesPackAndNewPacksReplaceTheTiles)
{
    MessageRecorder recorder(&group);
    // Tiles are in name order, so index 2 is "Area 10", which was the first pack added.
    CWidgetAsset* tile = group.GetTiles()[2];
    QTest::mouseDClick(tile, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_EQ(recorder.Count(kMsgAssetGroupOpened), 1u);
    const auto opened = std::find_if(recorder.entries.begin(), recorder.entries.end(),
                                     [](const auto& entry) { return entry.message == kMsgAssetGroupOpened; });
    EXPECT_EQ(opened->param, packs[0].get()); // "Area 10"

    // Selected beforehand, to prove that replacing the packs also clears the selection.
    group.SelectTile(tile);
    group.SetMapPacks({packs[1].get()});
    EXPECT_EQ(group.GetSelectedTile(), nullptr);
    EXPECT_EQ(group.GetMapPacks(), std::vector<CMapPack*>{packs[1].get()});
    // The old tiles hold no pack while they wait to be deleted.
    EXPECT_EQ(tile->GetMapPack(), nullptr);
}
