/*
 * Tests the renderer that draws map tiles from the vector data of a map pack. Its static rules
 * (classes by zoom, draw ranks, thinning, label points) are called directly; whole tiles go
 * through Render, which runs a renderer with a trace attached and leaves the tile, the trace steps
 * and the time spent in a Rendered. The fixture class shares one prebuilt pack and skips its tests
 * when that is not there, while AwkwardPack builds its own with outside tools on first use. Pixels
 * are compared with style sheet colours or with golden PNG files.
 */
#include "CVectorTileRenderer.h"

#include "CCanvasSk.h"
#include "CImageEncoder.h"
#include "CMapPack.h"
#include "CTile.h"
#include "CVectorTileLabel.h"
#include "CVectorTileStyleSheet.h"
#include "MapPackSupport.h"
#include "TileRendererTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

using namespace TileRendererTest;

namespace
{
// Channels are plain ints, so that the differences taken in Distance can go below zero.
struct RGB
{
    int r;
    int g;
    int b;
};

// The alpha byte is dropped, so a test that cares about coverage has to check it separately.
RGB ToRGB(uint32_t rgba) { return {int(rgba >> 24), int((rgba >> 16) & 0xFF), int((rgba >> 8) & 0xFF)}; }
// Rounds to the nearest step instead of cutting off: 0.38 of 255 is 96.9 and becomes 97.
RGB ToRGB(const NColor& c)
{
    return {int(std::lround(c.GetRed() * 255)), int(std::lround(c.GetGreen() * 255)),
            int(std::lround(c.GetBlue() * 255))};
}
// The distance is the largest difference in a single channel, not a sum: (10, 20, 30) and (12, 15,
// 30) are 5 apart.
int Distance(const RGB& a, const RGB& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The pixel of a coordinate in the tile's image.
NPoint PixelOf(const CTileLocation& tile, double latitude, double longitude)
{
    // The world is 256 pixels wide at zoom 0 and doubles with each zoom, so it is 16777216 at zoom
    // 16. Taking off the tile's corner below leaves a position from 0 to 256 for coordinates
    // inside the tile.
    const float world = 256.0f * std::ldexp(1.0f, tile.z);
    const NPoint p =
        CProjection(kProjectionMercator, NSize(world, world)).Project(CCoordinate(latitude, longitude, 0.0));
    return NPoint(p.x - float(tile.x) * 256.0f, p.y - float(tile.y) * 256.0f);
}

std::string GoldenPath(const CTileLocation& tile)
{
    // Zoom comes first in the file name, unlike in CTileLocation's constructor: kCityTile16 is
    // kept as 16-32744-21796.png.
    return std::string(TW_FIXTURES) + "/VectorTiles/" + std::to_string(tile.z) + "-" +
           std::to_string(tile.x) + "-" + std::to_string(tile.y) + ".png";
}

// A pack read from a folder built by MakeMapPack.
class VectorPack
{
public:
    bool Read(const std::string& path)
    {
        // A pack without regions counts as not read, so that GetRegion has a first region to
        // return.
        return mPack.Read(NFile(path.c_str())) == kNoErr && !mPack.GetRegions().empty();
    }
    // Call this only after Read has returned true: front() of an empty list is undefined.
    CMapRegion* GetRegion() { return mPack.GetRegions().front(); }

private:
    CMapPack mPack;
};

// What one call of Render leaves behind. It holds a reference to the tile and gives it up when
// destroyed, so pass it by reference: a copy would release the same tile a second time.
struct Rendered
{
    // Null until Render has run; Labels, LabelTexts and Pixel need it set.
    CTile* tile = nullptr;
    std::vector<VectorDrawStep> steps;
    double seconds = 0.0;

    ~Rendered()
    {
        if (tile != nullptr)
            tile->Release();
    }
    std::vector<const CVectorTileLabel*> Labels() const
    {
        std::vector<const CVectorTileLabel*> labels;
        // A label of another class would enter the list as a null pointer, so these helpers suit
        // tiles whose labels are all CVectorTileLabel.
        for (CTileLabel* label : tile->GetLabels())
            labels.push_back(dynamic_cast<const CVectorTileLabel*>(label));
        return labels;
    }
    std::vector<std::string> LabelTexts() const
    {
        std::vector<std::string> texts;
        for (const CVectorTileLabel* label : Labels())
            texts.push_back(label->GetText().GetUTF8());
        return texts;
    }
    // The tile's pixels, a plain tile as its colour.
    uint32_t Pixel(int32_t x, int32_t y) const
    {
        const CImage image = tile->GetImage();
        // A tile flagged as plain has its content in the background colour, not in image pixels.
        // The colour is packed red first like the result of PixelAt, so callers need not know
        // which kind of tile they have.
        if ((uint32_t(tile->GetAttributeWord()) & kTilePlainColor) != 0)
        {
            const NColor c = tile->GetBackground();
            auto byte = [](float v) { return uint32_t(std::lround(v * 255.0f)); };
            return (byte(c.GetRed()) << 24) | (byte(c.GetGreen()) << 16) | (byte(c.GetBlue()) << 8) |
                   byte(c.GetAlpha());
        }
        return PixelAt(image, x, y);
    }
};

double ThreadSeconds()
{
    // This clock counts the processor time of the calling thread only. A single reading means
    // little; Render uses the difference of two.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Give it a fresh Rendered each time: a second call on the same one would replace the tile pointer
// without releasing the first tile. The renderer writes its trace into out.steps, so out must stay
// in place while it runs.
void Render(CMapRegion* region, const CTileLocation& location, bool background, Rendered& out)
{
    out.tile = NewTile(location);
    auto* renderer = new CVectorTileRenderer(region, out.tile, background);
    renderer->SetTrace(&out.steps);
    // The rendering thread's own processor time: a loaded machine does not
    // make a bounded render look slow.
    const double start = ThreadSeconds();
    RunRenderer(renderer);
    out.seconds = ThreadSeconds() - start;
    EXPECT_TRUE(out.tile->IsComplete());
}

// The pack is read once for the whole suite, not once per test, so the tests share it and must
// leave it unchanged.
class CVectorTileRendererFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sPack = new VectorPack;
        // The short-circuit means that the path is read only if the pack was built.
        sRead = MapPackFixture::Get().IsBuilt() && sPack->Read(MapPackFixture::Get().PackPath());
    }
    static void TearDownTestSuite() { delete sPack; }
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so the bodies can use the region
        // without checking it again.
        if (!sRead)
            GTEST_SKIP() << "the fixture pack was not built";
    }

    static VectorPack* sPack;
    static bool sRead;
};
VectorPack* CVectorTileRendererFixture::sPack = nullptr;
bool CVectorTileRendererFixture::sRead = false;

// The zoom 15 tile is not the parent of the zoom 16 one. It covers columns 32744 to 32745 and rows
// 21794 to 21795 at zoom 16, so it contains the water tile (32745, 21794) used below and lies just
// north of kCityTile16.
const CTileLocation kCityTile16(32744, 21796, 16);
const CTileLocation kCityTile15(16372, 10897, 15);
} // namespace

TEST(CVectorTileRenderer, RoadClassesAndClassListsByZoom)
{
    struct RoadCase
    {
        int32_t zoom;
        std::vector<int32_t> classes;
    };
    // In these samples road classes only join as the zoom grows: none at zoom 4, class 0 at 5, and
    // the ten classes 0 to 9 from 14 on.
    for (const RoadCase& c :
         {RoadCase{0, {}}, RoadCase{4, {}}, RoadCase{5, {0}}, RoadCase{6, {0, 1}}, RoadCase{8, {0, 1, 2}},
          RoadCase{9, {0, 1, 2, 3}}, RoadCase{10, {0, 1, 2, 3, 4}}, RoadCase{12, {0, 1, 2, 3, 4, 5, 6, 7}},
          RoadCase{13, {0, 1, 2, 3, 4, 5, 6, 7, 8}}, RoadCase{14, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
          RoadCase{18, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}})
        EXPECT_EQ(RoadClassesAtZoom(c.zoom), c.classes) << c.zoom;

    struct ClassCase
    {
        LayerKind kind;
        int32_t zoom;
        std::vector<int32_t> classes;
    };
    // Unlike the road classes, these lists also lose members: landmass goes from {0, 1} at zoom 1
    // to {3, 4} at zoom 2, and places at zoom 10 keep class 0 but no longer 1 to 3. Transport is
    // the road list plus 14, and by zoom 11 also 15.
    for (const ClassCase& c : {
             ClassCase{kLayerKindLandmass, 0, {0}},
             ClassCase{kLayerKindBorders, 0, {0}},
             ClassCase{kLayerKindLandmass, 1, {0, 1}},
             ClassCase{kLayerKindLandmass, 2, {3, 4}},
             ClassCase{kLayerKindLandmass, 5, {5, 6, 7}},
             ClassCase{kLayerKindLandmass, 18, {6, 7, 8}},
             ClassCase{kLayerKindShoreline, 7, {}},
             ClassCase{kLayerKindShoreline, 8, {0, 1}},
             ClassCase{kLayerKindWater, 9, {0, 1}},
             ClassCase{kLayerKindLand, 3, {24}},
             ClassCase{kLayerKindLand, 5, {22, 24, 25, 26, 36}},
             ClassCase{kLayerKindLand, 12, {0,  1,  2,  8,  10, 11, 12, 16, 22, 23,
                                            24, 25, 26, 31, 32, 33, 34, 35, 36, 37}},
             ClassCase{kLayerKindBorders, 4, {0, 1, 2}},
             ClassCase{kLayerKindTransport, 8, {0, 1, 2, 14}},
             ClassCase{kLayerKindTransport, 11, {0, 1, 2, 3, 4, 5, 6, 7, 14, 15}},
             ClassCase{kLayerKindPlaces, 2, {0}},
             ClassCase{kLayerKindPlaces, 7, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
             ClassCase{kLayerKindPlaces, 10, {0, 4, 5, 6, 7, 8, 9, 10, 11}},
             ClassCase{kLayerKindPointOfInterest, 16, {}},
         })
        EXPECT_EQ(CVectorTileRenderer::GetClassesAtZoom(c.kind, c.zoom), c.classes)
            << c.kind << " at " << c.zoom;
    // At this zoom only the length of the long list is checked, not its members.
    EXPECT_EQ(CVectorTileRenderer::GetClassesAtZoom(kLayerKindLand, 13).size(), 38u);

    struct KindCase
    {
        LayerKind kind;
        int32_t firstZoom;
    };
    // Each kind is tried at every zoom from 0 to 18, so the check also catches a gap above the
    // first zoom, not just a wrong start.
    for (const KindCase& c :
         {KindCase{kLayerKindLandmass, 0}, KindCase{kLayerKindShoreline, 8}, KindCase{kLayerKindWater, 7},
          KindCase{kLayerKindLand, 3}, KindCase{kLayerKindBorders, 0}, KindCase{kLayerKindTransport, 5},
          KindCase{kLayerKindPlaces, 2}})
        for (int32_t zoom = 0; zoom <= 18; zoom++)
            EXPECT_EQ(CVectorTileRenderer::IsKindDrawnAtZoom(c.kind, zoom), zoom >= c.firstZoom)
                << c.kind << "/" << zoom;
    for (LayerKind kind : {kLayerKindPointOfInterest, kLayerKindGeocoding, kLayerKindRaster, kLayerKindNone})
        EXPECT_FALSE(CVectorTileRenderer::IsKindDrawnAtZoom(kind, 12)) << kind;
}

TEST(CVectorTileRenderer, DrawRanksSortStablyAndPlacesAreThinned)
{
    struct RankCase
    {
        LayerKind kind;
        int32_t featureClass;
        int32_t rank;
    };
    // A lower rank is drawn earlier and so ends up underneath. Transport ranks run against the
    // class numbers, class 9 with 30 and class 0 with 39, which puts the major roads on top. Rank
    // 100, as for land class 38, sorts behind the other ranks listed here.
    for (const RankCase& c : {RankCase{kLayerKindLandmass, 0, 10},    RankCase{kLayerKindLandmass, 7, 20},
                              RankCase{kLayerKindLandmass, 8, 30},    RankCase{kLayerKindShoreline, 1, 10},
                              RankCase{kLayerKindShoreline, 0, 11},   RankCase{kLayerKindLand, 19, 10},
                              RankCase{kLayerKindLand, 4, 11},        RankCase{kLayerKindLand, 32, 20},
                              RankCase{kLayerKindLand, 37, 38},       RankCase{kLayerKindLand, 27, 72},
                              RankCase{kLayerKindLand, 38, 100},      RankCase{kLayerKindBorders, 3, 13},
                              RankCase{kLayerKindTransport, 15, 10},  RankCase{kLayerKindTransport, 14, 11},
                              RankCase{kLayerKindTransport, 0, 39},   RankCase{kLayerKindTransport, 9, 30},
                              RankCase{kLayerKindTransport, 12, 100}, RankCase{kLayerKindPlaces, 3, 13},
                              RankCase{kLayerKindPlaces, 6, 22},      RankCase{kLayerKindPlaces, 11, 34},
                              RankCase{kLayerKindPlaces, 12, 100}})
        EXPECT_EQ(CVectorTileRenderer::GetDrawRank(c.kind, c.featureClass), c.rank)
            << c.kind << "/" << c.featureClass;

    // Equal ranks keep the order the layers gave.
    std::vector<LandResult> land;
    const int32_t classes[] = {1, 19, 40, 19, 38, 4, 19};
    // The id is the position in the given order, so the sorted ids show where each entry came
    // from.
    for (size_t i = 0; i < std::size(classes); i++)
        land.push_back(LandResult{nullptr, int64_t(i), classes[i], NData()});
    CVectorTileRenderer::SortByDrawRank(kLayerKindLand, land);
    std::vector<int64_t> ids;
    for (const LandResult& r : land)
        ids.push_back(r.id);
    // Ids 1, 3 and 6 share class 19 (rank 10) and keep their order, then comes id 5 with class 4
    // (rank 11) and id 0 with class 1. Ids 2 and 4, classes 40 and 38, stay last in the order
    // given.
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 3, 6, 5, 0, 2, 4}));

    struct ThinCase
    {
        int32_t featureClass;
        size_t given;
        size_t kept;
    };
    // The limit depends on the class: 10 for classes 0 and 2, 30 for 4 and 9 and also for the
    // unknown class 77. Exactly 10 or 30 places pass through uncut.
    for (const ThinCase& c : {ThinCase{9, 40, 30}, ThinCase{2, 15, 10}, ThinCase{0, 10, 10},
                              ThinCase{4, 30, 30}, ThinCase{77, 31, 30}})
    {
        std::vector<PlaceResult> places(c.given);
        for (size_t i = 0; i < places.size(); i++)
        {
            places[i].classIndex = c.featureClass;
            // Each name is the place's index, so the last name left tells whether the end or the
            // start of the list was dropped.
            places[i].name = NString(std::to_string(i).c_str());
        }
        CVectorTileRenderer::ThinPlaces(places);
        // This has to stop the test on failure, because back() on an empty vector below would be
        // undefined.
        ASSERT_EQ(places.size(), c.kept) << c.featureClass;
        EXPECT_EQ(places.back().name, NString(std::to_string(c.kept - 1).c_str()))
            << "the first ones are kept";
    }
}

TEST(CVectorTileRenderer, LinesAreThinnedAndLabelsAnchored)
{
    // Points too near the last kept one go: (1, 1) is 1.41 from the start and is dropped, (2.5, 1)
    // is 2.69 away and stays, (2.6, 1) is 0.1 further and goes. The end point (5.5, 5) stays
    // although it is only 0.5 from (5, 5).
    const std::vector<NPoint> line = {{0, 0}, {1, 0}, {1, 1}, {2.5f, 1}, {2.6f, 1}, {5, 5}, {5.5f, 5}};
    std::vector<NPoint> kept;
    CVectorTileRenderer::ThinLine(line.data(), line.size(), kept);
    EXPECT_EQ(kept, (std::vector<NPoint>{{0, 0}, {2.5f, 1}, {5, 5}, {5.5f, 5}}));
    // The same output vector is used again on purpose: each call must replace the old points, down
    // to none for an empty line.
    CVectorTileRenderer::ThinLine(line.data(), 1, kept);
    EXPECT_EQ(kept.size(), 1u);
    CVectorTileRenderer::ThinLine(line.data(), 0, kept);
    EXPECT_TRUE(kept.empty());

    // The rectangle runs from 100 to 356 both ways, so (150, 150) is inside and (40, 40) outside.
    const NRectangle tile(100, 100, 256, 256);
    // The anchor is where the label sits; first and second are the points on either side that give
    // its direction, with the smaller x first.
    struct Case
    {
        const char* name;
        std::vector<NPoint> points;
        NPoint anchor;
        NPoint first;
        NPoint second;
    };
    // Worked through: five points try index 2 first, here (200, 200). With six points the middle
    // one, index 3, is (20, 20) and outside, so the search from index 1 finds (150, 150). In the
    // last case the neighbours have x 300 and 150 and change places, so that the text reads from
    // left to right.
    for (const Case& c : {
             Case{"two points: the midpoint", {{120, 120}, {140, 160}}, {130, 140}, {120, 120}, {140, 160}},
             Case{"middle inside",
                  {{0, 0}, {150, 150}, {200, 200}, {250, 150}, {300, 0}},
                  {200, 200},
                  {150, 150},
                  {250, 150}},
             Case{"first inside from index 1",
                  {{0, 0}, {10, 10}, {150, 150}, {20, 20}, {30, 30}, {40, 40}},
                  {150, 150},
                  {10, 10},
                  {20, 20}},
             Case{"all outside: the second-to-last",
                  {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}},
                  {30, 0},
                  {20, 0},
                  {40, 0}},
             Case{"leftward neighbours swap",
                  {{300, 200}, {200, 200}, {150, 210}},
                  {200, 200},
                  {150, 210},
                  {300, 200}},
         })
    {
        NPoint anchor, first, second;
        CVectorTileRenderer::ChooseLabelPoints(c.points, tile, anchor, first, second);
        EXPECT_EQ(anchor, c.anchor) << c.name;
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(second, c.second) << c.name;
    }
}

TEST(CVectorTileRenderer, TheFactoryMakesItWithAFifteenPixelMargin)
{
    CTile* tile = NewTile(CTileLocation(3, 5, 4));
    // No region is given: this test only asks for the query area and renders nothing.
    std::unique_ptr<CTileRenderer> renderer(MakeTileRenderer(kTileRendererVector, nullptr, tile, false));
    ASSERT_NE(dynamic_cast<CVectorTileRenderer*>(renderer.get()), nullptr);
    const CCoordinateRect area = renderer->GetQueryArea();
    // At zoom 4 the world is 16 tiles wide, 4096 pixels. Tile (3, 5) starts at pixel 3 * 256 = 768
    // and 5 * 256 = 1280, and the margin moves that corner 15 pixels up and left.
    const float world = 256.0f * 16.0f;
    const CCoordinate topLeft =
        CProjection(kProjectionMercator, NSize(world, world)).Unproject(NPoint(768 - 15, 1280 - 15));
    EXPECT_NEAR(area.GetTopLeft().GetLongitude(), topLeft.GetLongitude(), 1e-5);
    EXPECT_NEAR(area.GetTopLeft().GetLatitude(), topLeft.GetLatitude(), 1e-5);
    tile->Release();
}

TEST_F(CVectorTileRendererFixture, ABackgroundTileWithoutDataIsPlainWater)
{
    Rendered out;
    // At zoom 9 the city tiles of this file fall into tile (255, 170), so (100, 100) is far from
    // them.
    Render(sPack->GetRegion(), CTileLocation(100, 100, 9), true, out);
    EXPECT_TRUE(out.steps.empty());
    EXPECT_NE(uint32_t(out.tile->GetAttributeWord()) & kTilePlainColor, 0u);
    EXPECT_LE(Distance(ToRGB(out.Pixel(0, 0)), ToRGB(CVectorTileStyleSheet().GetColour(kVectorColourWater))),
              1);
    // Without the background flag the same tile is empty.
    Rendered clear;
    Render(sPack->GetRegion(), CTileLocation(100, 100, 9), false, clear);
    // Only the alpha is checked: an undrawn tile is transparent, whatever its colour bytes are.
    EXPECT_EQ(clear.Pixel(0, 0) & 0xFF, 0u);
}

TEST_F(CVectorTileRendererFixture, PassesRunInOrderWithCasingsUnderFills)
{
    Rendered out;
    Render(sPack->GetRegion(), kCityTile15, true, out);
    ASSERT_FALSE(out.steps.empty());
    std::set<int32_t> passes;
    for (size_t i = 0; i < out.steps.size(); i++)
    {
        passes.insert(out.steps[i].pass);
        // The first step has no predecessor to compare with.
        if (i > 0)
        {
            // A border's halo and line are drawn feature by feature.
            auto order = [](int32_t pass)
            { return pass == kVectorPassBorderHalo ? kVectorPassBorder : pass; };
            // The pass constants rise in drawing order. Halo steps count as border steps here, or
            // the run halo, line, halo, line would look like falling back to an earlier pass.
            EXPECT_GE(order(out.steps[i].pass), order(out.steps[i - 1].pass)) << "step " << i;
        }
    }
    // The order check alone would also hold for a tile that drew very little, so each of these
    // passes must appear at least once.
    for (int32_t pass :
         {kVectorPassLandmass, kVectorPassShoreline, kVectorPassLand, kVectorPassWater, kVectorPassCasing,
          kVectorPassRoadFill, kVectorPassRoadLabel, kVectorPassBorder, kVectorPassPlaceLabel})
        EXPECT_EQ(passes.count(pass), 1u) << "pass " << pass;
    // Within a pass the draw ranks never fall.
    for (size_t i = 1; i < out.steps.size(); i++)
    {
        // Comparing neighbours is enough: the order checked above keeps the steps of a pass
        // together, so a falling rank would show between two adjacent road fills.
        const VectorDrawStep& a = out.steps[i - 1];
        const VectorDrawStep& b = out.steps[i];
        if (a.pass == b.pass && a.pass == kVectorPassRoadFill)
        {
            EXPECT_LE(CVectorTileRenderer::GetDrawRank(kLayerKindTransport, a.featureClass),
                      CVectorTileRenderer::GetDrawRank(kLayerKindTransport, b.featureClass));
        }
    }
    // The same tile renders to the same pixels.
    Rendered again;
    // A complete second render into a new tile, compared byte by byte, shows that nothing left
    // over from the first run changes the result.
    Render(sPack->GetRegion(), kCityTile15, true, again);
    EXPECT_TRUE(out.tile->GetImage().GetData() == again.tile->GetImage().GetData());
}

TEST_F(CVectorTileRendererFixture, WaterIsBlueAndARoadHasABrownCasingAroundItsFill)
{
    const CVectorTileStyleSheet styles;
    Rendered out;
    Render(sPack->GetRegion(), kCityTile16, true, out);
    // The pixel positions below assume a tile of 256 pixels, so another width ends the test here.
    ASSERT_EQ(out.tile->GetImage().GetWidth(), 256);

    // Horseferry Road (a motorway, class 0) runs east along 51.4923.
    const NPoint road = PixelOf(kCityTile16, 51.4923, -0.1291);
    const int32_t x = int32_t(road.x);
    const int32_t y = int32_t(road.y);
    const RGB motorway = ToRGB(styles.GetTransportStyle(0).GetFillColour());
    EXPECT_LE(Distance(ToRGB(out.Pixel(x, y)), motorway), 3);
    // Across the road, up and down: the fill, then the darker brown casing
    // (one pixel wide at this zoom, partly covered), then what lies beside.
    for (int32_t direction : {-1, 1})
    {
        // The ground 13 pixels from the road's middle serves as the reference. It must differ
        // clearly from the fill, or the search for a casing between them would prove nothing.
        const RGB beside = ToRGB(out.Pixel(x, y + direction * 13));
        EXPECT_GT(Distance(beside, motorway), 40);
        EXPECT_LE(Distance(ToRGB(out.Pixel(x, y + direction * 5)), motorway), 3)
            << "fill on side " << direction;
        // The casing's exact row is left open: one matching pixel from 6 to 10 away is enough, as
        // 5 away is still fill.
        bool casing = false;
        for (int32_t d = 6; d <= 10; d++)
        {
            const RGB p = ToRGB(out.Pixel(x, y + direction * d));
            // Three conditions pick out the casing: its channels add up to over 20 less than those
            // of the ground beside it, it is more than 20 from the fill in some channel, and its
            // red is not well below its blue, which rules out water. With ground adding up to 700,
            // the sum must be under 680.
            casing = casing || (p.r + p.g + p.b + 20 < beside.r + beside.g + beside.b &&
                                Distance(p, motorway) > 20 && p.r > p.b - 5);
        }
        EXPECT_TRUE(casing) << "casing on side " << direction;
    }

    // A water area of class 0 over a beige landmass block.
    const CTileLocation waterTile(32745, 21794, 16);
    Rendered water;
    // The background flag is off, so blue at the lake has to come from the water area itself and
    // not from the plain water that a background tile is given.
    Render(sPack->GetRegion(), waterTile, false, water);
    const NPoint lake = PixelOf(waterTile, 51.5004, -0.1260);
    EXPECT_LE(Distance(ToRGB(water.Pixel(int32_t(lake.x), int32_t(lake.y))),
                       ToRGB(styles.GetColour(kVectorColourWater))),
              1);
    EXPECT_EQ(water.Pixel(int32_t(lake.x), int32_t(lake.y)) & 0xFF, 0xFFu);
}

TEST_F(CVectorTileRendererFixture, AnAreaCoveringTheTileIsOnePlainRectangle)
{
    // Zoom 18 tile inside the landmass block of class 7 (water blue) at
    // -0.1298 to -0.1272, 51.4962 to 51.4988.
    const CTileLocation inside(130978, 87181, 18);
    Rendered out;
    Render(sPack->GetRegion(), inside, false, out);
    bool covered = false;
    // The flag stays false if no class 7 landmass step was traced, so the check needs the step to
    // exist and to have been drawn as a cover.
    for (const VectorDrawStep& step : out.steps)
        if (step.pass == kVectorPassLandmass && step.featureClass == 7)
            covered = step.drawn == kVectorDrawnCover;
    EXPECT_TRUE(covered);
    // The pixels have the exact colour, opaque: no anti-aliased edge (a
    // border runs down the right-hand edge).
    const RGB blue = ToRGB(CVectorTileStyleSheet().GetLandmassStyle(7).GetFillColour());
    for (const auto& [px, py] :
         std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 255}, {128, 128}, {200, 20}})
    {
        // Distance ignores alpha, so opacity needs a check of its own.
        EXPECT_EQ(Distance(ToRGB(out.Pixel(px, py)), blue), 0) << px << "," << py;
        EXPECT_EQ(out.Pixel(px, py) & 0xFF, 0xFFu);
    }
}

TEST_F(CVectorTileRendererFixture, TilesMatchTheirGoldenImages)
{
    // With this variable set the loop stores the new images as golden ones and skips the
    // comparison, so look at them before keeping them.
    const bool write = getenv("TW_WRITE_VECTOR_GOLDEN") != nullptr;
    for (const CTileLocation& location : {kCityTile15, kCityTile16, CTileLocation(32745, 21794, 16)})
    {
        Rendered out;
        Render(sPack->GetRegion(), location, true, out);
        const CImage image = out.tile->GetImage();
        ASSERT_EQ(image.GetWidth(), 256);
        const std::string path = GoldenPath(location);
        if (const char* look = getenv("TW_VECTOR_LOOK"))
        {
            // The tile with its labels over it, to look at.
            CImage composed = image;
            {
                CCanvasSk canvas(&composed);
                for (const CVectorTileLabel* label : out.Labels())
                {
                    NRectangle frame = label->GetFrame();
                    // Label frames lie in world pixels; taking off the tile's corner, 32744 * 256
                    // for kCityTile16, moves them into the image.
                    frame.origin.x -= float(location.x) * 256.0f;
                    frame.origin.y -= float(location.y) * 256.0f;
                    canvas.DrawImage(label->GetImage(), frame);
                }
            }
            const NData png = CImageEncoder().EncodePNG(composed);
            std::ofstream(std::string(look) + "/" + std::to_string(location.z) + "-" +
                              std::to_string(location.x) + "-" + std::to_string(location.y) + ".png",
                          std::ios::binary)
                .write(reinterpret_cast<const char*>(png.GetBytes()), png.GetSize());
        }
        if (write)
        {
            const NData png = CImageEncoder().EncodePNG(image);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.GetBytes()), png.GetSize());
            continue;
        }
        // A missing file just reads as no bytes, so the check below can name the path before the
        // decoder gets any data.
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_FALSE(bytes.empty()) << "missing golden image " << path;
        // Decoded by the real PNG decoder of the image codecs.
        const CImage golden = CImageEncoder().Decode(NData(NIndex(bytes.size()), bytes.data()));
        ASSERT_EQ(golden.GetWidth(), 256) << path;
        int32_t differing = 0;
        int worst = 0;
        // A pixel counts as different only when a channel is off by more than 4. The limit below
        // comes to 65536 / 200 = 327 such pixels; the worst difference is only reported.
        for (int32_t y = 0; y < 256; y++)
            for (int32_t x = 0; x < 256; x++)
            {
                const int d = Distance(ToRGB(PixelAt(image, x, y)), ToRGB(PixelAt(golden, x, y)));
                worst = std::max(worst, d);
                if (d > 4)
                    differing++;
            }
        // A small tolerance: a few pixels of edges may round differently.
        EXPECT_LE(differing, 256 * 256 / 200) << path << " (worst " << worst << ")";
    }
}

namespace
{
// A pack of awkward data, built once per process: roads sharing a name, a
// road whose stored geometry cannot be decoded, a trunk road with a
// reference number, a land area of a million points around the tile and a
// land feature with empty geometry.
class AwkwardPack
{
public:
    static AwkwardPack& Get()
    {
        // The static local is built on the first call and shared by later ones, so the costly
        // setup runs once. A failed build is not tried again: IsRead then stays false for each
        // test that asks.
        static AwkwardPack pack;
        return pack;
    }
    bool IsRead() const { return mRead; }
    // Valid only when IsRead is true, as VectorPack needs a region to return.
    CMapRegion* GetRegion() { return mPack.GetRegion(); }

    // A name in scripts the pinned fonts lack (Tibetan, Ethiopic, Cherokee).
    static constexpr const char* kUnlikelyScripts = "\u0F40\u0F41 \u1200\u1201 \u13A0\u13A1";

    // Zoom 16 tile (32744, 21796) spans about -0.1318 to -0.1263 east and
    // 51.4916 to 51.4951 north; the roads run through it.
    static constexpr double kLatitude = 51.4930;

private:
    // Writes one road as GeoJSON: three points running east at a single latitude. The name goes in
    // without escaping, so it must hold no quotes or backslashes. The reference property is left
    // out entirely when the reference is empty.
    static std::string Line(int id, int code, const std::string& name, const std::string& reference,
                            double lat)
    {
        std::ostringstream out;
        out.precision(10);
        out << "{\"type\":\"Feature\",\"id\":" << id << ",\"properties\":{\"CLASS\":" << code
            << ",\"NAME\":\"" << name << "\""
            << (reference.empty() ? "" : ",\"REF:STD\":\"" + reference + "\"")
            << "},\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[-0.1310," << lat << "],[-0.1290,"
            << lat << "],[-0.1270," << lat << "]]}}";
        return out.str();
    }

    AwkwardPack()
    {
        // The latitudes run from 51.4918 to 51.4946, so each road crosses kCityTile16. Roads 3 and
        // 4 share a name and only 3 gets broken later, so the label has to come from 4. CLASS 40
        // turns up as class 7 in the tests and CLASS 10 as class 1.
        const std::string roads = "{\"type\":\"FeatureCollection\",\"features\":[" +
                                  Line(1, 40, "Twin Street", "", kLatitude) + "," +
                                  Line(2, 40, "Twin Street", "", kLatitude - 0.0004) + "," +
                                  Line(3, 40, "Broken Street", "", kLatitude + 0.0004) + "," +
                                  Line(4, 40, "Broken Street", "", kLatitude + 0.0008) + "," +
                                  Line(5, 40, "After Street", "", kLatitude - 0.0008) + "," +
                                  Line(6, 10, "Trunk Road", "A1", kLatitude + 0.0012) + "," +
                                  Line(7, 40, std::string(10000, 'W'), "", kLatitude - 0.0012) + "," +
                                  Line(8, 40, "Minor Way", "B2", kLatitude + 0.0016) + "," +
                                  Line(9, 40, kUnlikelyScripts, "", kLatitude + 0.0002) + "]}";
        mFolder.Write("roads.geojson", roads);
        // A ring of a million points, 0.01 degrees round the tile's middle,
        // with a fine zigzag; and a feature with no coordinates.
        std::ostringstream land;
        // The default six digits would print 51.49702 as 51.497 and flatten the zigzag.
        land.precision(10);
        land
            << "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"id\":1,\"properties\":{\"CLASS\":"
               "22},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[";
        // The loop runs one step past the count and the remainder brings the angle back to 0, so
        // the last point repeats the first and closes the ring. The count must stay even, or the
        // closing point would get the other radius.
        constexpr int kPoints = 1000000;
        for (int i = 0; i <= kPoints; i++)
        {
            const double a = 2.0 * M_PI * double(i % kPoints) / kPoints;
            // Odd points lie 0.00002 degrees further out, so neighbouring points are never in
            // line. A degree of longitude is about 0.62 of one of latitude here, so the factor 1.6
            // below makes the ring roughly round.
            const double r = 0.004 + ((i & 1) != 0 ? 0.00002 : 0.0);
            land << (i > 0 ? "," : "") << "[" << -0.1290 + r * 1.6 * std::cos(a) << ","
                 << kLatitude + r * std::sin(a) << "]";
        }
        land << "]]}},{\"type\":\"Feature\",\"id\":2,\"properties\":{\"CLASS\":20},\"geometry\":{\"type\":"
                "\"LineString\",\"coordinates\":[]}}]}";
        mFolder.Write("land.geojson", land.str());
        const std::string pack = mFolder / "Awkward.twmap";
        const ProgramRun run = RunProgram(
            {TW_MAKEMAPPACK, "pack", pack, "--identifier", "map.test.awkward", "--name", "Awkward",
             "--copyright", "Test", "--info-url", "https://example.invalid/a", "--region", "Town,town.region",
             "--layer", "town.tnet.1,Transport,Roads," + (mFolder / "roads.geojson"), "--layer",
             "town.land.1,Land,Land," + (mFolder / "land.geojson")});
        // A constructor cannot use the ASSERT macros, so the failure is recorded by hand and mRead
        // stays false for the tests to stop on.
        if (!run.Succeeded())
        {
            ADD_FAILURE() << "MakeMapPack failed: " << run.output << run.error;
            return;
        }
        // The stored geometry of road 3 is made undecodable with the SQLite shell.
        const ProgramRun broken = RunProgram(
            {"sqlite3", pack + "/Contents/Resources/Town.twregion/Contents/Resources/Layers/Roads.twdb",
             "UPDATE features SET GEOM = x'ff' WHERE ID = 3;"});
        if (!broken.Succeeded())
        {
            ADD_FAILURE() << "sqlite3 failed: " << broken.error;
            return;
        }
        // The pack is opened only now, after the outside tool has changed the layer file, so that
        // it reads the broken geometry.
        mRead = mPack.Read(pack);
    }

    // Members are destroyed in reverse order, so the pack goes before the folder its files are in.
    TempFolder mFolder;
    VectorPack mPack;
    bool mRead = false;
};
} // namespace

TEST(CVectorTileRendererAwkward, BadRoadsAreSkippedAndEachTextIsLabelledOnce)
{
    AwkwardPack& pack = AwkwardPack::Get();
    ASSERT_TRUE(pack.IsRead());
    Rendered out;
    Render(pack.GetRegion(), kCityTile16, false, out);
    // The broken road draws nothing and takes no label; the road after it
    // with the same name is labelled, and so is every later road. Twin
    // Street is labelled once.
    std::vector<std::string> texts = out.LabelTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Twin Street"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Broken Street"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "After Street"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Trunk Road"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(10000, 'W')), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), AwkwardPack::kUnlikelyScripts), 1);
    for (const CVectorTileLabel* label : out.Labels())
    {
        // Every label has an image of its frame's size, however long or
        // strange its text; none grows without bound.
        EXPECT_GT(label->GetImage().GetWidth(), 0) << label->GetText().GetUTF8();
        EXPECT_LT(label->GetFrame().size.width, 1024.0f) << label->GetText().GetUTF8();
    }
    // The trace must hold a label step for road 3 that drew nothing; if the road left no such step
    // at all, this stays false and the check fails.
    bool brokenSkipped = false;
    for (const VectorDrawStep& step : out.steps)
        if (step.id == 3 && step.pass == kVectorPassRoadLabel)
            brokenSkipped = step.drawn == kVectorDrawnNothing;
    EXPECT_TRUE(brokenSkipped);
    for (const CVectorTileLabel* label : out.Labels())
        if (label->GetText() == NString("Twin Street"))
        {
            EXPECT_EQ(label->GetMode(), 1);
            // Road names carry 0.88, just under the 0.89 of the boxed road numbers in the next
            // test.
            EXPECT_FLOAT_EQ(label->GetPriority(), 0.88f);
        }
}

TEST(CVectorTileRendererAwkward, BelowTheNameZoomARoadIsLabelledByItsNumber)
{
    AwkwardPack& pack = AwkwardPack::Get();
    ASSERT_TRUE(pack.IsRead());
    // Zoom 13: the trunk road (class 1, names from 14) and Minor Way (class
    // 7, names from 16) show their numbers boxed, unturned; the class 7
    // streets without a number have no label.
    Rendered out;
    // Three zooms up means dividing by 2^3 = 8, so the tile is (4093, 2724), which contains
    // kCityTile16.
    Render(pack.GetRegion(), CTileLocation(kCityTile16.x / 8, kCityTile16.y / 8, 13), false, out);
    const std::vector<const CVectorTileLabel*> labels = out.Labels();
    // The test stops here on any other count, since the checks below index both labels.
    ASSERT_EQ(labels.size(), 2u);
    const CVectorTileStyleSheet styles;
    for (const CVectorTileLabel* label : labels)
    {
        EXPECT_EQ(label->GetMode(), kVectorLabelBoxed);
        EXPECT_FLOAT_EQ(label->GetPriority(), 0.89f);
        EXPECT_DOUBLE_EQ(label->GetRotation(), 0.0);
        EXPECT_EQ(ToRGB(label->GetHaloColour()).r, 255);
    }
    // The minor road's number is drawn first (lower rank); its white stroke
    // colour would vanish on the white box, so it is grey; the trunk road's
    // number keeps its green.
    EXPECT_EQ(labels[0]->GetText(), NString("B2"));
    EXPECT_EQ(Distance(ToRGB(labels[0]->GetTextColour()), ToRGB(styles.GetColour(kVectorColourText))), 0);
    EXPECT_EQ(labels[1]->GetText(), NString("A1"));
    EXPECT_EQ(
        Distance(ToRGB(labels[1]->GetTextColour()), ToRGB(styles.GetTransportStyle(1).GetStrokeColour())), 0);
}

TEST(CVectorTileRendererAwkward, AMillionPointAreaRendersInBoundedTime)
{
    AwkwardPack& pack = AwkwardPack::Get();
    ASSERT_TRUE(pack.IsRead());
    for (int32_t zoom : {13, 16})
    {
        // The shift is 3 for zoom 13 and 0 for zoom 16, so both tiles contain the same stretch of
        // road.
        const int32_t shift = 16 - zoom;
        Rendered out;
        Render(pack.GetRegion(), CTileLocation(kCityTile16.x >> shift, kCityTile16.y >> shift, zoom), false,
               out);
        int32_t land = 0;
        for (const VectorDrawStep& step : out.steps)
            land += step.pass == kVectorPassLand ? 1 : 0;
        EXPECT_EQ(land, 1) << "the area with empty geometry is never found";
        // The limit applies to the thread's processor time as measured in Render, not to the time
        // on the clock.
        EXPECT_LT(out.seconds, 20.0) << zoom;
        // The area's green reaches the tile at its middle (inside the ring).
        const NPoint middle = PixelOf(out.tile->GetLocation(), AwkwardPack::kLatitude + 0.002, -0.1290);
        // The probe at latitude 51.4950 is half the ring's radius from its centre and 0.0004
        // degrees north of the northernmost road, so no road covers the green there.
        const RGB green = ToRGB(CVectorTileStyleSheet().GetLandStyle(2).GetFillColour());
        EXPECT_LE(Distance(ToRGB(out.Pixel(int32_t(middle.x), int32_t(middle.y))), green), 2) << zoom;
    }
}
