/*
 * Tests the tile itself, with its location and labels, without any renderer. A tile starts with a
 * loading bit and a placeholder image, runs its loader once when its content is first requested,
 * and changes its attribute bits as an image, colour or labels are set. The tests compare whole
 * attribute words, so a stray bit fails as surely as a lost one. Tiles are reference counted and
 * freed with Release, while the labels given to a tile belong to it.
 */
#include "CTile.h"
#include "CTileLabel.h"
#include "CTileLocation.h"
#include "NDictionary.h"
#include "NListener.h"
#include "TileTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using TileTest::SolidImage;

namespace
{
// Keeps the tile of each completion message in order, repeats included, and ignores other
// messages. The pointers are borrowed, so they are valid only as long as their tiles.
class TileMessages : public NListener
{
public:
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        if (message == kMsgTileComplete)
            completed.push_back(static_cast<CTile*>(param));
    }
    std::vector<CTile*> completed;
};
} // namespace

TEST(CTileLocation, OrderValidityAndRange)
{
    struct Case
    {
        CTileLocation a, b;
        NComparison expected;
    };
    // x decides first, then y, then z: (1, 6, 0) comes after (1, 5, 9) although its z is smaller.
    // Coordinates compare as signed numbers, so -2 comes before 1.
    for (const Case& c :
         {Case{{1, 5, 3}, {2, 0, 0}, kNCompareLessThan}, Case{{1, 5, 3}, {1, 5, 4}, kNCompareLessThan},
          Case{{1, 6, 0}, {1, 5, 9}, kNCompareGreaterThan}, Case{{-2, 0, 0}, {1, 0, 0}, kNCompareLessThan},
          Case{{4, 4, 4}, {4, 4, 4}, kNCompareEqualTo}})
    {
        EXPECT_EQ(c.a.Compare(c.b), c.expected) << c.a.x << "," << c.a.y << "," << c.a.z;
        // Swapping the operands must negate the result, which works because the comparison values
        // are symmetric around zero.
        EXPECT_EQ(c.b.Compare(c.a), -c.expected);
    }
    EXPECT_TRUE(CTileLocation(1, 5, 3) < CTileLocation(2, 0, 0));

    EXPECT_FALSE(CTileLocation().IsValid());
    EXPECT_FALSE(CTileLocation(0, -1, 3).IsValid());
    EXPECT_TRUE(CTileLocation(0, 0, 0).IsValid());
    CTileLocation location(7, 8, 9);
    location.Reset();
    EXPECT_EQ(location, CTileLocation(-1, -1, -1));

    // The fields are the lowest x and y, then the highest x and y, and both ends belong to the
    // range: (2, 3) and (5, 6) are inside. The zoom is not compared, which is why 99 does no harm.
    const CTileRange range{2, 3, 5, 6};
    for (const auto& [x, y, inside] :
         {std::tuple{2, 3, true}, std::tuple{5, 6, true}, std::tuple{1, 3, false}, std::tuple{6, 6, false},
          std::tuple{2, 7, false}, std::tuple{3, 2, false}})
        EXPECT_EQ(CTileLocation(x, y, 99).IsInRange(range), inside) << x << "," << y;
}

TEST(CTile, NewTileLoadsOnceOnFirstRequest)
{
    ASSERT_TRUE(CTile::GetLoadingImage().IsValid());
    ASSERT_TRUE(CTile::GetFailedImage().IsValid());
    int loads = 0;
    auto* tile = new CTile(CTileLocation(3, 5, 4), 77,
                           [&loads](CTile* loaded)
                           {
                               loads++;
                               EXPECT_EQ(loaded->GetTileset(), 77);
                           });
    // 1026 is 1024 + 2, the loading and opaque bits, so a tile counts as opaque until its content
    // says otherwise.
    EXPECT_EQ(tile->GetAttributeWord(), 1026u);
    EXPECT_FALSE(tile->IsComplete());
    EXPECT_EQ(tile->GetBackground().GetAlpha(), 0.0f);
    EXPECT_EQ(tile->GetPixelRect(), NRectangle(768.0f, 1280.0f, 256.0f, 256.0f));
    EXPECT_EQ(loads, 0);
    // This request starts the load and still returns the loading image, because the loader sets no
    // content. Comparing the byte pointers shows that the shared placeholder is handed out and not
    // a copy.
    EXPECT_EQ(tile->GetImage().GetData().GetBytes(), CTile::GetLoadingImage().GetData().GetBytes());
    tile->GetImage();
    tile->GetLabels();
    EXPECT_EQ(loads, 1);
    // The loader is dropped once it has run, which is what keeps the two requests above from
    // loading again.
    EXPECT_FALSE(tile->HasLoader());
    tile->Release();

    // Without a loader nothing ever loads.
    auto* placeholder = new CTile(CTileLocation(0, 0, 0), 1);
    EXPECT_EQ(placeholder->GetImage().GetData().GetBytes(), CTile::GetLoadingImage().GetData().GetBytes());
    EXPECT_FALSE(placeholder->IsComplete());
    placeholder->Release();
}

TEST(CTile, ContentSetsItsBits)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, since none of the lambdas below captures anything.
        void (*change)(CTile&);
        NBitfield expected;
    };
    const Case cases[] = {
        {"valid image", [](CTile& t) { t.SetImage(SolidImage(1, 2, 3, 255, 8)); }, kTileOpaque},
        {"empty image", [](CTile& t) { t.SetImage(CImage()); },
         kTileLoading | kTileFailed | kTileNeverStore | kTileOpaque},
        {"empty image after colour",
         [](CTile& t)
         {
             // The colour clears the loading bit, so the failure that follows does not bring it
             // back as in the case before. The plain colour bit goes as well, because the tile no
             // longer shows that colour.
             t.SetBackground(NColor(0.0f, 1.0f, 0.0f, 1.0f));
             t.SetImage(CImage());
         },
         kTileFailed | kTileNeverStore | kTileOpaque},
        {"opaque colour", [](CTile& t) { t.SetBackground(NColor(0.2f, 0.4f, 0.6f, 1.0f)); },
         kTilePlainColor | kTileOpaque},
        {"half transparent colour", [](CTile& t) { t.SetBackground(NColor(0.2f, 0.4f, 0.6f, 0.5f)); },
         kTilePlainColor},
        {"labels",
         [](CTile& t) {
             // Labels do not count as the tile's content: the word keeps its loading bit and gains
             // only the label bit.
             t.SetLabels({new CTileLabel, new CTileLabel});
         },
         1026u | kTileHasLabels},
        {"labels then none",
         [](CTile& t)
         {
             t.SetLabels({new CTileLabel});
             // An empty list removes the label bit again, and the tile deletes the label it
             // replaces.
             t.SetLabels({});
         },
         1026u},
    };
    for (const Case& c : cases)
    {
        auto* tile = new CTile(CTileLocation(1, 1, 1), 5);
        c.change(*tile);
        EXPECT_EQ(tile->GetAttributeWord(), c.expected) << c.name;
        tile->Release();
    }

    auto* failed = new CTile(CTileLocation(1, 1, 1), 5);
    failed->SetImage(CImage());
    EXPECT_EQ(failed->GetImage().GetData().GetBytes(), CTile::GetFailedImage().GetData().GetBytes());
    failed->Release();
}

TEST(CTile, LabelsAreOwnedAndCompletionIsBroadcast)
{
    // The labels handed over are deleted with the tile or when replaced (the
    // sanitizer's leak check shows a lost one).
    auto* tile = new CTile(CTileLocation(2, 2, 2), 5);
    auto* kept = new CTileLabel;
    tile->SetLabels({new CTileLabel, kept});
    // The kept label is in both lists, so replacing must delete only labels missing from the new
    // list. Deleting the whole old list would leave the tile with a dangling pointer.
    tile->SetLabels({kept});
    ASSERT_EQ(tile->GetLabels().size(), 1u);
    EXPECT_EQ(tile->GetLabels()[0], kept);

    TileMessages messages;
    tile->AddListener(&messages);
    tile->SetComplete();
    // A second call broadcasts again: completion is announced per call, not once per tile, so
    // listeners must cope with repeats.
    tile->SetComplete();
    EXPECT_TRUE(tile->IsComplete());
    EXPECT_EQ(messages.completed, (std::vector<CTile*>{tile, tile}));
    tile->Release();
}

TEST(CTileLabel, EncodeDecodeAndCacheKeys)
{
    CTileLabel label;
    EXPECT_EQ(label.GetFrame(), NRectangle(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(label.GetPriority(), 0.0f);
    EXPECT_FALSE(label.GetImage().IsValid());

    // Values such as -3.3 and 0.1 have no exact binary form, so the exact comparisons below would
    // show precision lost through a detour by rounded text.
    label.SetFrame(NRectangle(10.125f, -3.3f, 57.7f, 12.0f));
    label.SetPriority(0.1f);
    label.SetImage(SolidImage(200, 10, 10, 128, 20));
    NDictionary dictionary;
    label.Encode(dictionary);

    CTileLabel copy;
    copy.Decode(dictionary);
    EXPECT_EQ(copy.GetFrame(), label.GetFrame());
    EXPECT_EQ(copy.GetPriority(), label.GetPriority());
    EXPECT_EQ(copy.GetImage().GetWidth(), 20);
    EXPECT_EQ(copy.GetImage().GetHeight(), 20);

    // Labels made one after another at the same address, with the same frame,
    // still get keys of their own.
    std::vector<NCacheKey> keys;
    for (int i = 0; i < 3; i++)
    {
        // The label is destroyed at the end of each round, so the next one may get the same
        // address. A key built from address and frame alone would then repeat.
        auto label2 = std::make_unique<CTileLabel>();
        label2->SetFrame(NRectangle(1.0f, 2.0f, 3.0f, 4.0f));
        keys.push_back(label2->GetCacheKey());
        // Asking twice must give the same key, or a cached image could not be found again.
        EXPECT_EQ(label2->GetCacheKey(), keys.back());
    }
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_NE(keys[1], keys[2]);
    // A new image is a new scene image.
    const NCacheKey before = label.GetCacheKey();
    label.SetImage(SolidImage(1, 1, 1, 255, 4));
    EXPECT_NE(label.GetCacheKey(), before);
    EXPECT_EQ(before.GetWord(3), 0);
    EXPECT_EQ(before.GetWord(4), -1);
}
