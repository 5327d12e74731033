// The pre-render's tile storing: once per tile whatever the order of its
// completion, failed tiles skipped, plain colours without the optimiser, and
// the optimiser's output kept only when it is a good image.
#include "../LibTW/Tiles/TileTestSupport.h"
#include "CImageEncoder.h"
#include "CTileCacheDisk.h"
#include "CTileCacheKey.h"
#include "CTileLabel.h"
#include "CTileCacher.h"
// After the tile cache's headers, which name a member "slots".
#include "AppTestSupport.h"
#include "CTileCacheCreator.h"
#include "NUTI.h"
#include "ReferenceProgram.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using TileTest::SolidImage;

// An image that is not one colour (a plain colour would be stored as such).
CImage StripedImage()
{
    CImage image = SolidImage(200, 30, 30);
    uint8_t* bytes = image.GetData().GetMutableBytes();
    for (int32_t i = 0; i < 256 * 256; i += 7)
        bytes[i * 4 + 1] = uint8_t(i);
    return image;
}

class TileCacherTest : public TileTest::Environment
{
protected:
    void SetUp() override
    {
        TileTest::Environment::SetUp();
        GetTestApplication();
        ASSERT_EQ(mDisk.Open(folder.File("Tiles.sq3"), false), kNoErr);
        mCacher = std::make_unique<CTileCacher>();
        mCacher->SetDiskCache(&mDisk);
    }
    void TearDown() override
    {
        mCacher.reset();
        mDisk.Close();
        TileTest::Environment::TearDown();
    }

    TileCacheRow Row(int32_t x) { return mDisk.ReadRow(CTileCacheKey(CTileLocation(x, 0, 3), 7)); }

    // A tile still to render, with a loader that does what it is given.
    static CTile* PendingTile(
        int32_t x, const CTileLoader& loader = [](CTile*) {})
    {
        return new CTile(CTileLocation(x, 0, 3), 7, loader);
    }

    CTileCacheDisk mDisk;
    std::unique_ptr<CTileCacher> mCacher;
};

TEST_F(TileCacherTest, StoresEveryTileOnceWhenItIsComplete)
{
    const CImage image = StripedImage();
    // 0 complete before, 1 completed later (twice), 2 completed by its own
    // loader while it is added, 3 failed, 4 a plain colour.
    CTile* tiles[] = {
        TileTest::CompleteTile(CTileLocation(0, 0, 3), 7, image),
        PendingTile(1),
        PendingTile(2,
                    [image](CTile* tile)
                    {
                        tile->SetImage(image);
                        tile->SetComplete();
                    }),
        PendingTile(3),
        TileTest::ColourTile(CTileLocation(4, 0, 3), 7, NColor(0.0f, 0.5f, 1.0f, 1.0f)),
    };
    for (CTile* tile : tiles)
        mCacher->AddTile(tile);
    EXPECT_EQ(mCacher->GetWaitingTiles(), 2);
    tiles[1]->SetImage(image);
    tiles[1]->SetComplete();
    tiles[1]->SetComplete();
    tiles[3]->SetFailed();
    tiles[3]->SetComplete();
    EXPECT_EQ(mCacher->GetWaitingTiles(), 0);
    mCacher->WaitForStores();

    EXPECT_EQ(mCacher->GetStoredTiles(), 4);
    EXPECT_EQ(mCacher->GetFailedStores(), 0);
    const NData png = CImageEncoder().EncodePNG(image, NUTI("public.png"));
    for (int32_t x : {0, 1, 2})
    {
        const TileCacheRow row = Row(x);
        ASSERT_TRUE(row.found) << x;
        EXPECT_TRUE(row.tile == png) << x;
    }
    EXPECT_FALSE(Row(3).found);
    const TileCacheRow colour = Row(4);
    ASSERT_TRUE(colour.found);
    EXPECT_EQ(colour.tile.GetSize(), 4);
    EXPECT_NE(colour.attributes & kTilePlainColor, 0u);
    EXPECT_EQ(
        RunProgram({"sqlite3", "-readonly", folder / "Tiles.sq3", "SELECT count(*) FROM cache;"}).output,
        "4\n");
    // Every reference the cacher took is given back.
    for (CTile* tile : tiles)
    {
        EXPECT_EQ(tile->GetRetainCount(), 1);
        EXPECT_FALSE(mCacher->IsListeningTo(tile));
        tile->Release();
    }
}

// A tile's labels are encoded a few to a task, and a label image met before
// is not encoded again: whatever their number, the row holds exactly what
// one encode of all of them in order gives. The last tile's two labels have
// pixels of the same Adler-32 (bytes 1 0 0 1 and 0 1 1 0).
TEST_F(TileCacherTest, StoresEveryLabelInOrderWhateverTheirNumber)
{
    const int32_t counts[] = {0, 1, 8, 9, 25, 2};
    const int32_t last = int32_t(std::size(counts)) - 1;
    std::vector<CTile*> tiles;
    for (int32_t x = 0; x <= last; x++)
    {
        CTile* tile = TileTest::CompleteTile(CTileLocation(x, 0, 3), 7, StripedImage());
        CTileLabelList labels;
        for (int32_t index = 0; index < counts[x]; index++)
        {
            auto* label = new CTileLabel;
            label->SetFrame(NRectangle(float(index), 5.0f, 30.0f, 12.0f));
            label->SetPriority(float(index));
            CImage image = x == last ? TileTest::SolidImage(0, 0, 0, 255, 4)
                                     : TileTest::SolidImage(uint8_t(index * 9), 0, 0, 255, 4 + index % 5);
            if (x == last)
            {
                uint8_t* bytes = image.GetData().GetMutableBytes();
                const uint8_t pattern[2][4] = {{1, 0, 0, 1}, {0, 1, 1, 0}};
                std::copy(pattern[index], pattern[index] + 4, bytes);
            }
            label->SetImage(image);
            labels.push_back(label);
        }
        tile->SetLabels(labels);
        tiles.push_back(tile);
        mCacher->AddTile(tile);
    }
    mCacher->WaitForStores();
    EXPECT_EQ(mCacher->GetStoredTiles(), int64_t(tiles.size()));
    for (CTile* tile : tiles)
    {
        const int32_t x = tile->GetLocation().x;
        TileCacheRow row = Row(x);
        ASSERT_TRUE(row.found) << x;
        EXPECT_TRUE(row.labels == CTileCacheDisk::EncodeLabels(tile->GetLabels())) << x;
        CTileCacheDisk::DecodeRow(row);
        ASSERT_EQ(int32_t(row.labelList.size()), counts[x]) << x;
        for (int32_t index = 0; index < counts[x]; index++)
        {
            EXPECT_EQ(row.labelList[size_t(index)]->GetPriority(), float(index)) << x;
            EXPECT_EQ(row.labelList[size_t(index)]->GetImage().GetData().GetBytes()[0],
                      x == last ? uint8_t(1 - index) : uint8_t(index * 9))
                << x;
        }
        EXPECT_EQ(tile->GetRetainCount(), 1);
        tile->Release();
    }
}

TEST_F(TileCacherTest, KeepsTheOptimisersOutputOnlyWhenItIsAGoodImage)
{
    const CImage image = StripedImage();
    const NData png = CImageEncoder().EncodePNG(image, NUTI("public.png"));
    // Programs that record their arguments and then do their part.
    auto script = [this](const std::string& name, const std::string& body)
    {
        const std::string path = folder / name;
        folder.Write(name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n" + body + "\n");
        chmod(path.c_str(), 0755);
        return path;
    };
    const std::string optipng = CTileCacheCreator::FindOptimiser().GetUTF8();
    struct Case
    {
        std::string program;
        bool optimised; // the stored PNG is not the encoder's own
    };
    const Case cases[] = {
        {script("fails", "exit 3"), false},
        {script("garbles", "echo garbage > \"$3\""), false},
        {script("empties", ": > \"$3\""), false},
        {folder / "missing-program", false},
        {optipng, true},
    };
    int32_t x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.program);
        if (c.program.empty())
        {
            ADD_FAILURE() << "optipng is not installed";
            continue;
        }
        mCacher->SetOptimiser(NString(c.program.c_str()));
        CTile* tile = TileTest::CompleteTile(CTileLocation(x, 0, 3), 7, image);
        mCacher->AddTile(tile);
        mCacher->WaitForStores();
        const TileCacheRow row = Row(x++);
        ASSERT_TRUE(row.found);
        EXPECT_EQ(!(row.tile == png), c.optimised);
        const CImage stored = CImageEncoder().Decode(row.tile);
        ASSERT_TRUE(stored.IsValid());
        EXPECT_EQ(stored.GetWidth(), 256);
        EXPECT_EQ(stored.GetHeight(), 256);
        tile->Release();
    }
    // The scripts were given the options and the file as separate
    // arguments, and the file is gone.
    const std::string args = folder.Read("garbles.args");
    ASSERT_EQ(args.rfind("-quiet\n-o2\n", 0), 0u) << args;
    const std::string file = args.substr(11, args.size() - 12);
    EXPECT_NE(file.find("/tile_0x"), std::string::npos) << file;
    EXPECT_FALSE(NFile(file.c_str()).Exists());
}

TEST_F(TileCacherTest, LetsGoOfTilesThatNeverComplete)
{
    CTile* tile = PendingTile(0);
    mCacher->AddTile(tile);
    EXPECT_EQ(tile->GetRetainCount(), 2);
    mCacher.reset();
    EXPECT_EQ(tile->GetRetainCount(), 1);
    // A completion now reaches nobody and stores nothing.
    tile->SetImage(StripedImage());
    tile->SetComplete();
    EXPECT_FALSE(Row(0).found);
    tile->Release();
}
// The pre-render's file keeps every tile it is given: without a size limit
// no trim runs, however large the rows add up to.
TEST_F(TileCacherTest, AFileWithoutASizeLimitIsNeverTrimmed)
{
    mDisk.SetSizeLimit(0);
    const std::string path = folder / "Tiles.sq3";
    ASSERT_TRUE(
        RunProgram({"sqlite3", path,
                    "INSERT INTO cache (X, Y, Z, TILESET, TIME, SIZE) VALUES (1, 0, 1, 1, 1, 104857600),"
                    "(2, 0, 1, 1, 2, 1);"})
            .Succeeded());
    auto rows = [&path] {
        return RunProgram({"sqlite3", "-readonly", path, "SELECT count(*) FROM cache;"}).output;
    };
    mDisk.QueueTrim();
    TileTest::WaitForPool();
    EXPECT_EQ(rows(), "2\n");
    mDisk.SetSizeLimit(kTileCacheDiskLimit);
    mDisk.QueueTrim();
    TileTest::WaitForPool();
    EXPECT_EQ(rows(), "0\n");
}
} // namespace
