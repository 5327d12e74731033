/*
 * Checks the polygon view's reduced point list, its drawing by path mode, its hit codes and its
 * selection casing. Rings are passed as one flat point list plus the start index of each ring, and
 * the tests verify that this split survives reduction, drawing and hit testing without an edge
 * joining two rings. Each polygon is shown on a FeatureMap, and its view is then probed for draw
 * data, pixels or hits.
 */
#include "CRFeaturePolygon.h"
#include "FeatureViewTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace
{
const NColor kBlue(0, 0, 1, 1);
const NColor kGreen(0, 1, 0, 1);

// Flattens the rings into one list and notes where each begins: two squares of four vertices give
// the starts {0, 4}. Fill is blue and stroke green, so a probed pixel tells which of the two
// painted it.
std::unique_ptr<CFeaturePolygon> MakePolygon(const FeatureMap& map,
                                             const std::vector<std::vector<NPoint>>& rings, int32_t pathMode)
{
    std::vector<NPoint> all;
    std::vector<int32_t> starts;
    for (const std::vector<NPoint>& ring : rings)
    {
        // Must be taken before the insert, while the size of the list is still the index of this
        // ring's first point.
        starts.push_back(int32_t(all.size()));
        all.insert(all.end(), ring.begin(), ring.end());
    }
    auto polygon = std::make_unique<CFeaturePolygon>();
    polygon->SetPoints(map.Coordinates(all), starts);
    CFeatureStyle style;
    style.SetFillColour(kBlue);
    style.SetStrokeColour(kGreen);
    style.SetStrokeWidth(2.0f);
    style.SetPathMode(pathMode);
    polygon->SetStyle(style);
    return polygon;
}

// The first corner is not repeated at the end, so the left side, from the last corner back to the
// first, is an edge only where the ring gets closed.
std::vector<NPoint> Square(float x, float y, float side)
{
    return {NPoint(x, y), NPoint(x + side, y), NPoint(x + side, y + side), NPoint(x, y + side)};
}
} // namespace

TEST(CRFeaturePolygon, TwoRingsDrawTwoSubpathsByPathMode)
{
    FeatureMap map;
    // The connector from the first ring's end (0, 50) to the second ring's
    // start (100, 0) would cross (60, 20): it must never be drawn.
    struct Case
    {
        int32_t mode;
        bool filled;
        bool outlined;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}})
    {
        std::unique_ptr<CFeaturePolygon> polygon =
            MakePolygon(map, {Square(0, 0, 50), Square(100, 0, 50)}, c.mode);
        map.Show({polygon.get()});
        CRFeatureView* view = map.ViewOf(polygon.get());
        ASSERT_NE(view, nullptr);
        const CImage image = DrawView(view);
        const NRectangle frame = view->GetFrame();
        // The middles of the two squares, which cover 0 to 50 and 100 to 150.
        for (float x : {25.0f, 125.0f})
        {
            const std::array<int, 4> inside = ProbeAt(image, frame, FeatureMap::Point(x, 25));
            EXPECT_EQ(inside,
                      c.filled ? (std::array<int, 4>{0, 0, 255, 255}) : (std::array<int, 4>{0, 0, 0, 0}))
                << c.mode;
            // The 2 px stroke covers 1 px on either side of y = 0, so y = 0.5 is green when
            // outlined. With fill alone it is blue, and its green channel stays below 255.
            const std::array<int, 4> edge = ProbeAt(image, frame, FeatureMap::Point(x, 0.5f));
            EXPECT_EQ(edge[1] == 255, c.outlined) << c.mode;
        }
        EXPECT_EQ(ProbeAt(image, frame, FeatureMap::Point(60, 20))[3], 0) << c.mode;
        // The polygon is destroyed at the end of each pass while the map lives on, so it is taken
        // off the map first.
        map.Show({});
    }
}

TEST(CRFeaturePolygon, RingsAreReducedOneByOne)
{
    FeatureMap map;
    // The first ring has vertices 1 px apart that the 2 px reduction drops.
    const std::vector<NPoint> dense = RowThen(50, {NPoint(50, 50), NPoint(0, 50)});
    std::unique_ptr<CFeaturePolygon> polygon =
        MakePolygon(map, {dense, Square(100, 0, 50), {NPoint(300, 0)}}, 1);
    map.Show({polygon.get()});
    const DrawData data = map.ViewOf(polygon.get())->GetDrawData();
    const PointList& points = *CRFeatureView::GetPoints(data);
    const IndexList& loops = *CRFeatureView::GetIndexes(data);
    // One start index per ring, now counted in the reduced list. The single-point ring keeps its
    // entry but adds no points, so its start equals the size of the list.
    ASSERT_EQ(loops.size(), 3u);
    EXPECT_EQ(loops[0], 0);
    ASSERT_LT(size_t(loops[1]), dense.size());
    // Each ring begins at its own first point and ends at its own last one;
    // the ring of one point has none.
    auto near = [](const NPoint& a, const NPoint& b)
    { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) < 0.05f; };
    EXPECT_TRUE(near(points[size_t(loops[1]) - 1], FeatureMap::Point(0, 50)));
    EXPECT_TRUE(near(points[size_t(loops[1])], FeatureMap::Point(100, 0)));
    EXPECT_EQ(size_t(loops[2]), points.size());
    EXPECT_TRUE(near(points.back(), FeatureMap::Point(100, 50)));
}

// Path mode 2 fills the polygon, yet its inside answers no hit.
TEST(CRFeaturePolygon, HitOnlyNearTheOutline)
{
    FeatureMap map;
    std::unique_ptr<CFeaturePolygon> polygon = MakePolygon(map, {Square(0, 0, 400), Square(500, 0, 100)}, 2);
    map.Show({polygon.get()});
    CRFeatureView* view = map.ViewOf(polygon.get());
    const NPoint origin = view->GetFrame().origin;
    auto hit = [&](float x, float y) { return view->HitTest(FeatureMap::Point(x, y) - origin); };
    EXPECT_EQ(hit(200, 200), kCSHitNone);
    // Halfway along the top edge vertices 0 and 1 are equally near, and the first one is answered.
    EXPECT_EQ(hit(200, 4), 0);
    // Beside the right edge, 100 px from vertex 2 and 300 px from vertex 1.
    EXPECT_EQ(hit(404, 300), 2);
    // The second ring answers indexes of the whole list.
    EXPECT_EQ(hit(550, 97), 6);
    // Between the rings nothing joins them.
    EXPECT_EQ(hit(450, 200), kCSHitNone);
    EXPECT_EQ(hit(450, 40), kCSHitNone); // on the line from (0, 400) to (500, 0)
}

TEST(CRFeaturePolygon, AMillionPointsDrawWithoutFreezing)
{
    FeatureMap map;
    std::vector<CCoordinate> circle;
    const int count = 1000000;
    circle.reserve(count);
    // A million points on a circumference of about 1885 px lie roughly 0.002 px apart, far below
    // the 2 px reduction.
    for (int i = 0; i < count; i++)
    {
        const double angle = 2.0 * M_PI * i / count;
        circle.push_back(map.Coordinate(float(300.0 * std::cos(angle)), float(300.0 * std::sin(angle))));
    }
    auto polygon = std::make_unique<CFeaturePolygon>();
    polygon->SetPoints(circle, {0});
    // The clock starts after the points are set, so it covers showing, drawing and the two hit
    // tests.
    const auto start = std::chrono::steady_clock::now();
    map.Show({polygon.get()});
    CRFeatureView* view = map.ViewOf(polygon.get());
    ASSERT_NE(view, nullptr);
    const CImage image = DrawView(view);
    EXPECT_EQ(view->HitTest(FeatureMap::Point(0, 0) - view->GetFrame().origin), kCSHitNone);
    EXPECT_GE(view->HitTest(FeatureMap::Point(300, 0) - view->GetFrame().origin), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The reduction leaves about one point per 2 px of the circumference.
    EXPECT_LT(CRFeatureView::GetPoints(view->GetDrawData())->size(), 2000u);
    // No style was set, so the painted centre comes from the fill of the default style.
    EXPECT_GT(ProbeAt(image, view->GetFrame(), FeatureMap::Point(0, 0))[3], 0);
    EXPECT_LT(seconds, 20.0);
}

TEST(CRFeaturePolygon, TheSelectedCasingFollowsTheDrawnOutline)
{
    FeatureMap map;
    // A filled outline runs round the ring's closing edge (x = 0 here); an
    // outline alone does not, and neither does its casing.
    for (int32_t mode : {kFeaturePathFillStroke, kFeaturePathStroke})
    {
        std::unique_ptr<CFeaturePolygon> polygon = MakePolygon(map, {Square(0, 0, 50)}, mode);
        map.Show({polygon.get()});
        map.group.SetSelection({polygon.get()});
        CRFeatureView* view = map.ViewOf(polygon.get());
        ASSERT_TRUE(view->IsSelected());
        const CImage image = DrawView(view);
        // The stroke reaches only 1 px outside the ring, so white at 2.5 px has to come from the
        // casing. One probe sits beside the closing edge, the other beside the top edge, which is
        // drawn in both modes.
        const std::array<int, 4> closing = ProbeAt(image, view->GetFrame(), FeatureMap::Point(-2.5f, 25));
        const std::array<int, 4> top = ProbeAt(image, view->GetFrame(), FeatureMap::Point(25, -2.5f));
        EXPECT_EQ(top, (std::array<int, 4>{255, 255, 255, 255})) << mode;
        // Covers both modes at once: the two probes must match when filled and outlined, and must
        // differ when only outlined.
        EXPECT_EQ(closing == top, mode == kFeaturePathFillStroke) << mode;
        map.Show({});
    }
}
