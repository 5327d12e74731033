/*
 * Tests a single asset tile apart from its group: what it paints for a map pack, how it fits
 * captions to its width, and which messages mouse input makes it broadcast. Packs are built on
 * disk, read into a map pack and lent to the tile as a raw pointer, and the tile is then examined
 * through its getters and grabbed images.
 */
#include "CWidgetAsset.h"

#include "AssetTestSupport.h"
#include "CFontQt.h"
#include "QtConversions.h"

#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Uses EXPECT because ASSERT cannot return from a function with a result. After a failure the
// caller still gets a pack, though perhaps an unread one.
std::unique_ptr<CMapPack> ReadPack(const TestPackDescription& description)
{
    auto pack = std::make_unique<CMapPack>();
    const std::string bundle = BuildTestPack(description);
    EXPECT_FALSE(bundle.empty());
    EXPECT_EQ(pack->Read(NFile(bundle.c_str())), kNoErr);
    return pack;
}
} // namespace

// The icon sits in its well, names and versions are cut in the middle to
// the tile's width, and the tile shrinks without captions.
TEST(CWidgetAsset, DrawsTheIconAndCutsLongCaptionsInTheMiddle)
{
    AppTestFolder test;
    struct Case
    {
        const char* name;
        const char* version;
        bool shortened;
    };
    const Case cases[] = {
        {"Area 1", "1.0", false},
        {"Greater Metropolitan Area of the Northern Lakes and Moors", "2024.10 build 4711 for desktop use",
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto pack =
            ReadPack({"map.road.caption", c.name, c.version, "(c) Test", 51.5, -0.13, QColor(200, 40, 40)});
        CWidgetAsset tile;
        // The captions take 33 of the 183 pixels of height; without them the tile is a square of
        // 150.
        EXPECT_EQ(tile.size(), QSize(150, 183));
        tile.SetMapPack(pack.get());
        // Each tuple holds the text as drawn, the full text and the font code used to measure it:
        // 4 for the name, 2 for the version.
        for (const auto& [shown, full, kind] : {std::tuple{tile.GetShownName(), std::string(c.name), 4},
                                                {tile.GetShownVersion(), c.version, 2}})
        {
            const std::string text = Text(shown);
            if (!c.shortened)
            {
                EXPECT_EQ(text, full);
                continue;
            }
            EXPECT_NE(text.find("…"), std::string::npos) << text;
            // Both ends must survive the cut: the long name keeps "Grea" in front and "ors" at the
            // end. The texts are plain ASCII there, so counting bytes is enough.
            EXPECT_EQ(full.substr(0, 4), text.substr(0, 4));
            EXPECT_EQ(full.substr(full.size() - 3), text.substr(text.size() - 3));
            EXPECT_LT(QFontMetrics(CFontQt(kind).GetQFont()).horizontalAdvance(ToQString(shown)), 150);
        }

        // The icon's colour fills the well, from its top-left corner.
        const QImage shot = tile.grab().toImage();
        // The pack's icon was built in one colour, (200, 40, 40), so a single point near the
        // corner shows whether it was drawn there.
        const QColor inside = shot.pixelColor(20, 20);
        EXPECT_NEAR(inside.red(), 200, 12);
        EXPECT_NEAR(inside.green(), 40, 12);
        tile.SetShowCaptions(false);
        EXPECT_EQ(tile.size(), QSize(150, 150));
    }
}

TEST(CWidgetAsset, ReleaseSelectsDoubleClickOpensAndAGonePackIsForgotten)
{
    AppTestFolder test;
    auto pack = ReadPack({"map.topo.clicks", "Clicks"});
    CWidgetAsset tile;
    tile.SetMapPack(pack.get());
    MessageRecorder recorder(&tile);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(75, 75));
    ASSERT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgAssetSelected});
    EXPECT_EQ(recorder.entries[0].param, &tile);
    QTest::mouseDClick(&tile, Qt::LeftButton, {}, QPoint(75, 75));
    // Only the opened message is counted, as the clicks within a double click may send selected
    // messages too.
    EXPECT_EQ(recorder.Count(kMsgAssetOpened), 1u);

    // Highlight: none at first, the selection image over the frame when lit.
    const QImage plain = tile.grab().toImage();
    tile.SetSelectionAlpha(1.0f);
    EXPECT_NE(tile.grab().toImage(), plain);

    // Destroys the pack while the tile still refers to it. The tile has to drop its pointer and
    // show an empty name rather than read freed memory.
    pack.reset();
    EXPECT_EQ(tile.GetMapPack(), nullptr);
    EXPECT_TRUE(Text(tile.GetShownName()).empty());
}
