/*
 * Checks how a route view turns route segments into draw data, pixels and hit codes. A route is
 * built from planned points, shown through the fixture, and its draw data is split into sections
 * of neighbouring segments in the same state, with arrows along the line and a table of symbols
 * and labels for the route points. The same data answers hit tests, where a point is told from a
 * leg by a flag bit. The remaining tests cover short and zero-length routes, a missing feature,
 * selection, and label pictures common to several routes.
 */
#include "CRFeatureRoute.h"

#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CMapTheme.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "MarkedFeatureTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace MarkedFeatureTest;

namespace
{
// With the defaults a plan of just {x, y} is a routed point of style 1, which shows a symbol and
// no label.
struct RoutePointPlan
{
    float x, y;
    int32_t state = kRouteSegmentRouted;
    int32_t style = 1;
    const char* name = "";
};

// A route through pixel positions relative to the map's centre; each
// segment's path is its point and the next.
std::unique_ptr<CFeatureRoute> MakeRoute(const Fixture& f, const std::vector<RoutePointPlan>& points)
{
    auto route = std::make_unique<CFeatureRoute>();
    std::vector<CRouteSegment*> segments;
    for (const RoutePointPlan& plan : points)
    {
        auto* segment = new CRouteSegment(f.At(plan.x, plan.y));
        segment->SetState(plan.state);
        segment->GetRoutePoint()->SetStyle(plan.style);
        segment->GetRoutePoint()->SetName(plan.name);
        segments.push_back(segment);
    }
    route->SetSegments(segments);
    return route;
}

// Compares colours channel by channel in bytes, allowing slack for blended edges. A pixel with
// alpha of 200 or less never matches, so an unpainted one cannot pass for a dark colour.
bool Near(const std::array<int, 4>& pixel, const NColor& colour, int slack = 40)
{
    auto byte = [](float v) { return int(std::lround(v * 255.0f)); };
    return pixel[3] > 200 && std::abs(pixel[0] - byte(colour.GetRed())) <= slack &&
           std::abs(pixel[1] - byte(colour.GetGreen())) <= slack &&
           std::abs(pixel[2] - byte(colour.GetBlue())) <= slack;
}
} // namespace

TEST(CRFeatureRoute, SegmentsOfOneStateMakeOneSection)
{
    Fixture f;
    auto route = MakeRoute(f, {{-200, 0}, {0, 0}, {200, 0}});
    auto* view = f.Show<CRFeatureRoute>(route.get());
    const DrawData data = view->GetDrawData();
    const std::vector<NDictionary> sections = CRFeatureRoute::GetSections(data);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_TRUE(sections[0].GetBoolean("complete"));
    const SectionRangeList* ranges = CRFeatureRoute::GetRanges(sections[0]);
    ASSERT_NE(ranges, nullptr);
    // The last route point has its own segment too, so three points give three ranges and not two.
    ASSERT_EQ(ranges->size(), 3u);
    const PointList* points = CRFeatureView::GetPoints(sections[0]);
    ASSERT_NE(points, nullptr);
    // Carries the running end of the ranges: each must start where the one before it stopped, and
    // together they must use up the whole point list, with no gap and no overlap.
    int32_t first = 0;
    for (size_t i = 0; i < ranges->size(); i++)
    {
        EXPECT_EQ((*ranges)[i].segment, int32_t(i));
        EXPECT_EQ((*ranges)[i].first, first);
        first += (*ranges)[i].count;
    }
    EXPECT_EQ(size_t(first), points->size());
    // Each segment's points run up to the next route point.
    const SectionRange& middle = (*ranges)[1];
    // Segment 1 starts at x = 0, and its last point is the start of segment 2 at x = 200. Without
    // that shared point the line would break between segments.
    EXPECT_NEAR((*points)[size_t(middle.first + middle.count - 1)].x, f.Point(200, 0).x, 1.0f);

    // Drawn in the theme's route colour, at the theme's width; arrows every
    // 50 px, turned along the route.
    const SpriteList* arrows = CRFeatureView::GetSprites(data);
    ASSERT_NE(arrows, nullptr);
    // The route is 400 px long, so a spacing of 50 px puts arrows at 50, 100 and so on up to 350,
    // which makes seven before the end.
    ASSERT_GE(arrows->size(), 7u);
    EXPECT_NEAR((*arrows)[0].x - f.Point(-200, 0).x, 50.0f, 1.0f);
    EXPECT_NEAR((*arrows)[1].x - (*arrows)[0].x, 50.0f, 1.0f);
    // The route runs to the right and the rotation is 90, so zero degrees stands for an arrow
    // along the vertical.
    EXPECT_NEAR((*arrows)[0].rotation, 90.0, 0.5);
    const CImage image = Render(view);
    const NColor routeColour = GetMapTheme()->GetColor(kMapThemeRouteColor);
    // x = -120 is 80 px from the start, between the arrows at 50 and 100 px, so the plain line
    // colour is seen there.
    EXPECT_TRUE(Near(PixelAtPoint(image, view, f.Point(-120, 0)), routeColour));
    // The white arrow on the line.
    auto arrow = PixelAtPoint(image, view, NPoint((*arrows)[0].x, (*arrows)[0].y));
    EXPECT_GT(arrow[0], 200);
    EXPECT_GT(arrow[1], 200);
    EXPECT_GT(arrow[2], 200);
    // Away from the line nothing.
    EXPECT_EQ(PixelAtPoint(image, view, f.Point(-120, -12))[3], 0);
}

TEST(CRFeatureRoute, AWaitingMiddleSegmentSplitsTheRouteInThree)
{
    Fixture f;
    auto route = MakeRoute(f, {{-300, 0}, {-100, 0, kRouteSegmentWaiting}, {100, 0}, {300, 0}});
    auto* view = f.Show<CRFeatureRoute>(route.get());
    // The states run routed, waiting, routed, routed. The section changes at segments 1 and 2, and
    // the last two segments share one, which gives three.
    const std::vector<NDictionary> sections = CRFeatureRoute::GetSections(view->GetDrawData());
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_TRUE(sections[0].GetBoolean("complete"));
    EXPECT_FALSE(sections[1].GetBoolean("complete"));
    EXPECT_TRUE(sections[2].GetBoolean("complete"));
    // Ranges keep the segment's index in the whole route, so the only range of the second section
    // says 1 and not 0.
    EXPECT_EQ(CRFeatureRoute::GetRanges(sections[1])->front().segment, 1);
    EXPECT_EQ(CRFeatureRoute::GetRanges(sections[2])->size(), 2u);
    // A straight last segment would make a fourth.
    route->GetSegment(3)->SetState(kRouteSegmentStraight);
    // The changed state shows in the next draw data without a call to Update. Segments 2 and 3 now
    // differ, so the last section splits.
    EXPECT_EQ(CRFeatureRoute::GetSections(view->GetDrawData()).size(), 4u);

    // The middle section is drawn in the highlight colour at the wider width.
    const CImage image = Render(view);
    const CMapTheme* theme = GetMapTheme();
    EXPECT_TRUE(Near(PixelAtPoint(image, view, f.Point(-220, 0)), theme->GetColor(kMapThemeRouteColor)));
    // x = -20 lies in the waiting segment, which runs from -100 to 100.
    auto middle = PixelAtPoint(image, view, f.Point(-20, 0));
    EXPECT_GT(middle[3], 0);
    EXPECT_FALSE(Near(middle, theme->GetColor(kMapThemeRouteColor), 10));
    const float wide = theme->GetWidth(kMapThemeRouteWidth3), narrow = theme->GetWidth(kMapThemeRouteWidth2);
    EXPECT_NE(wide, narrow);
}

// A lone point has no next point to run to, yet it still gives a section, whose one range covers
// all of its points.
TEST(CRFeatureRoute, OneSegmentMakesOneSectionWithOneRange)
{
    Fixture f;
    auto route = MakeRoute(f, {{0, 0}});
    auto* view = f.Show<CRFeatureRoute>(route.get());
    const std::vector<NDictionary> sections = CRFeatureRoute::GetSections(view->GetDrawData());
    ASSERT_EQ(sections.size(), 1u);
    const SectionRangeList* ranges = CRFeatureRoute::GetRanges(sections[0]);
    ASSERT_EQ(ranges->size(), 1u);
    EXPECT_EQ((*ranges)[0].first, 0);
    EXPECT_EQ(size_t((*ranges)[0].count), CRFeatureView::GetPoints(sections[0])->size());
}

TEST(CRFeatureRoute, RoutePointsWinOverLegs)
{
    Fixture f;
    auto route = MakeRoute(f, {{-200, 0}, {0, 0}, {200, 0}});
    auto* view = f.Show<CRFeatureRoute>(route.get());
    const DrawData data = view->GetDrawData();
    // 6 px along the leg from the middle point: on the first leg's end and
    // on the second leg, but within 10 px of point 1.
    const int32_t onPoint = view->HitTestFeature(data, f.Point(-6, 0));
    // A point hit is the point's index with bit 0x40000000 set, and a leg hit is the bare index of
    // the segment. Here 1 | 0x40000000 decodes to point 1 and index 1, while a leg answer of 1
    // decodes to index 1 but to point -1.
    EXPECT_EQ(onPoint, 1 | 0x40000000);
    EXPECT_EQ(CRFeatureRoute::DecodeHitPoint(onPoint), 1);
    EXPECT_EQ(CRFeatureRoute::DecodeHitIndex(onPoint), 1);
    const int32_t onLeg = view->HitTestFeature(data, f.Point(100, 2));
    EXPECT_EQ(onLeg, 1);
    EXPECT_EQ(CRFeatureRoute::DecodeHitPoint(onLeg), -1);
    EXPECT_EQ(view->HitTestFeature(data, f.Point(-100, 0)), 0);
    EXPECT_EQ(view->HitTestFeature(data, f.Point(-100, 30)), -1);
    // One pixel outside the point's 10 px reach, and too far from the legs as well.
    EXPECT_EQ(view->HitTestFeature(data, f.Point(0, 11)), -1);
    // A miss has to be recognised before the flag is tested: -1 has all its bits set, 0x40000000
    // among them, and would otherwise pass for a point.
    EXPECT_EQ(CRFeatureRoute::DecodeHitIndex(-1), -1);

    // Through the view's own hit test, in its own coordinates.
    const NPoint local = CSceneView::ConvertPoint(f.Point(200, 3), f.layer, view);
    // HitTestFeature takes points in the layer's coordinates, HitTest in the view's, hence the
    // conversion. The spot is 3 px from the last point, so the answer is point 2 with the flag.
    EXPECT_EQ(view->HitTest(local), 2 | 0x40000000);
}

TEST(CRFeatureRoute, MarksFollowTheStyleAndNeverOverlap)
{
    Fixture f;
    auto route = MakeRoute(f, {{-200, 0, kRouteSegmentRouted, 1, "Start"},
                               {-100, 0, kRouteSegmentRouted, 0, "Lunch"},
                               {0, 0, kRouteSegmentRouted, 2, "Pier"},
                               {4, 2, kRouteSegmentRouted, 2, "Too close"},
                               {200, 0, kRouteSegmentRouted, 2, ""}});
    auto* view = f.Show<CRFeatureRoute>(route.get());
    const DrawData data = view->GetDrawData();
    const SymbolTable* table = CRFeatureRoute::GetSymbolTable(data);
    ASSERT_NE(table, nullptr);
    // Style 1: symbol only; style 0: label only; style 2: both; the point
    // 4 px from "Pier" is dropped; a point without a name shows its number.
    EXPECT_EQ(table->GetSymbolCount(), 3u);
    // The number is the place in the route, counted from one and padded to three digits. The
    // dropped fourth point still counts, so the nameless fifth is 005.
    EXPECT_EQ(table->labels.count("005"), 1u);
    EXPECT_EQ(table->labels.count("Start"), 0u);
    EXPECT_EQ(table->labels.count("Lunch"), 1u);
    EXPECT_EQ(table->labels.count("Pier"), 1u);
    EXPECT_EQ(table->labels.count("Too close"), 0u);
    // Lunch, Pier and 005. Start has style 1 and gets no label, and the dropped point leaves none
    // behind.
    EXPECT_EQ(table->labels.size(), 3u);
    // Each label has a picture for both looks, the plain one (false) and the selected one (true).
    EXPECT_EQ(view->GetLabelImages(false).size(), 3u);
    EXPECT_EQ(view->GetLabelImages(true).size(), 3u);
    // The frame holds the marks.
    const NRectangle frame = CRFeatureView::GetRect(data);
    EXPECT_TRUE(frame.Contains(table->frame.origin));
    // The symbols are drawn where their sprites stand.
    const CImage image = Render(view);
    for (const auto& [symbol, sprites] : table->symbols)
        for (const SpriteInfo& sprite : sprites)
            EXPECT_GT(PixelAtPoint(image, view, NPoint(sprite.x, sprite.y))[3], 0);
    // A change empties the label caches and builds them again.
    view->Update();
    EXPECT_EQ(view->GetLabelImages(false).size(), 3u);
}

TEST(CRFeatureRoute, AShortRouteOrAWaypointPointShowsNoMark)
{
    Fixture f;
    auto shortRoute =
        MakeRoute(f, {{0, 0, kRouteSegmentRouted, 2, "A"}, {60, 30, kRouteSegmentRouted, 2, "B"}});
    auto* shortView = f.Show<CRFeatureRoute>(shortRoute.get());
    const DrawData data = shortView->GetDrawData();
    const SymbolTable* table = CRFeatureRoute::GetSymbolTable(data);
    // A route without marks still has a table, so callers find an empty one and not null.
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->symbols.empty());
    EXPECT_TRUE(table->labels.empty());
    // With no marks to hold, the frame is the 60 px extent of the route grown on both sides by
    // this amount.
    const float grow = GetMapTheme()->GetWidth(kMapThemeRouteWidth1) + 3.0f;
    EXPECT_NEAR(CRFeatureView::GetRect(data).size.width, 60.0f + 2 * grow, 1.0f);

    // One mark on a short route stays.
    auto single = MakeRoute(f, {{0, 100, kRouteSegmentRouted, 1}, {60, 100, kRouteSegmentRouted, 0}});
    auto* singleView = f.Show<CRFeatureRoute>(single.get());
    EXPECT_EQ(CRFeatureRoute::GetSymbolTable(singleView->GetDrawData())->GetSymbolCount(), 1u);

    // Points that are library waypoints are left to the waypoint layer.
    CFeatureWaypoint waypoint;
    waypoint.SetCoordinate(f.At(-300, 0));
    waypoint.SetName("Library");
    auto long1 =
        MakeRoute(f, {{-300, 0, kRouteSegmentRouted, 2, ""}, {300, 0, kRouteSegmentRouted, 2, "End"}});
    // Linked before the route is shown, so the first layout already leaves this point out.
    long1->GetSegment(0)->GetRoutePoint()->SetWaypoint(&waypoint);
    auto* longView = f.Show<CRFeatureRoute>(long1.get());
    const SymbolTable* marks = CRFeatureRoute::GetSymbolTable(longView->GetDrawData());
    // Only the end point keeps its mark; the linked one gets neither a symbol nor a label,
    // whatever its style.
    EXPECT_EQ(marks->GetSymbolCount(), 1u);
    EXPECT_EQ(marks->labels.count("End"), 1u);
    EXPECT_EQ(marks->labels.count("Library"), 0u);
    // The waypoint is a local of this test, so the link is cut while both ends are still alive.
    long1->GetSegment(0)->GetRoutePoint()->SetWaypoint(nullptr);
}

TEST(CRFeatureRoute, ARouteAtOnePlaceIsDrawnWithoutFault)
{
    Fixture f;
    auto route = MakeRoute(f, {{10, 10, kRouteSegmentRouted, 2, "A"},
                               {10, 10, kRouteSegmentWaiting, 2, "B"},
                               {10, 10, kRouteSegmentRouted, 2, "C"}});
    auto* view = f.Show<CRFeatureRoute>(route.get());
    const DrawData data = view->GetDrawData();
    const NRectangle frame = CRFeatureView::GetRect(data);
    // All three points coincide, so every leg has length zero. A direction or spacing worked out
    // by dividing by that length would show up here as a frame that is not finite.
    EXPECT_TRUE(std::isfinite(frame.size.width) && std::isfinite(frame.origin.x));
    // Arrows stand at distances along the line, and a line of no length has no place for one.
    EXPECT_TRUE(CRFeatureView::GetSprites(data)->empty());
    // The first point's mark refuses the others', so one mark stays.
    const SymbolTable* table = CRFeatureRoute::GetSymbolTable(data);
    EXPECT_EQ(table->GetSymbolCount(), 1u);
    EXPECT_EQ(table->labels.size(), 1u);
    EXPECT_EQ(table->labels.count("A"), 1u);
    // The spot is 2 px from all three points at once, and the first of them wins the tie.
    EXPECT_EQ(view->HitTestFeature(data, f.Point(12, 10)), 0 | 0x40000000);
    EXPECT_EQ(view->HitTestFeature(data, f.Point(40, 40)), -1);
    // The picture is not examined; drawing a route of zero length just has to run through.
    Render(view);

    // Without a feature: an empty frame, no sections.
    auto* empty = f.Show<CRFeatureRoute>(nullptr);
    EXPECT_TRUE(CRFeatureRoute::GetSections(empty->GetDrawData()).empty());
    // Hit testing must cope with draw data that has no sections and answer a plain miss.
    EXPECT_EQ(empty->HitTestFeature(empty->GetDrawData(), f.Point(0, 0)), -1);
}

TEST(CRFeatureRoute, SelectedRoutesShowTheSelectedLook)
{
    Fixture f;
    auto route = MakeRoute(f, {{-200, 0}, {0, 0, kRouteSegmentWaiting}, {200, 0}});
    auto* view = f.Show<CRFeatureRoute>(route.get());
    view->SetSelected(true);
    const CImage image = Render(view);
    // A dashed line could have a gap at the probed spot, so the colour check below holds only for
    // a solid one.
    ASSERT_TRUE(GetMapTheme()->GetDashPattern().empty());
    EXPECT_TRUE(Near(PixelAtPoint(image, view, f.Point(-120, 0)), kCRSelectedColour));
    // The white casing beside the line.
    const float casing = GetMapTheme()->GetWidth(kMapThemeRouteWidth1);
    const float line = GetMapTheme()->GetWidth(kMapThemeRouteWidth2);
    // The casing has to stick out far enough beside the line for a whole pixel of it to be probed.
    ASSERT_GT(casing, line + 1.0f);
    // Halfway between the edge of the line and the edge of the casing, which lie at half their
    // widths. With widths of 6 and 10 the edges are at 3 and 5, and (10 + 6) / 4 = 4 falls between
    // them.
    auto edge = PixelAtPoint(image, view, f.Point(-120, std::floor((casing + line) / 4.0f)));
    EXPECT_GT(edge[0], 200);
    EXPECT_GT(edge[2], 200);
    EXPECT_TRUE(view->GetLayer() != nullptr);
}

TEST(CRFeatureRoute, RoutesOfTheSameNamesShareTheirLabelPictures)
{
    Fixture f;
    auto one =
        MakeRoute(f, {{-200, 0, kRouteSegmentRouted, 0, "Ferry"}, {0, 0, kRouteSegmentRouted, 0, "Mill"}});
    // The same two names in the opposite order, so the pictures can match only if they are found
    // by name and not by position in the route.
    auto two =
        MakeRoute(f, {{-200, 80, kRouteSegmentRouted, 0, "Mill"}, {0, 80, kRouteSegmentRouted, 0, "Ferry"}});
    auto* first = f.Show<CRFeatureRoute>(one.get());
    auto* second = f.Show<CRFeatureRoute>(two.get());
    first->GetDrawData();
    second->GetDrawData();
    for (bool selected : {false, true})
    {
        const std::map<NString, CImage>& a = first->GetLabelImages(selected);
        const std::map<NString, CImage>& b = second->GetLabelImages(selected);
        // Style 0 shows labels only, and the points are far enough apart for both to stay, so each
        // view has exactly two pictures per look.
        ASSERT_EQ(a.size(), 2u);
        ASSERT_EQ(b.size(), 2u);
        for (const char* name : {"Ferry", "Mill"})
        {
            ASSERT_TRUE(a.at(name).IsValid());
            EXPECT_EQ(a.at(name).GetData().GetBytes(), b.at(name).GetData().GetBytes()) << name;
        }
    }
    // The two looks are pictures of their own.
    EXPECT_NE(first->GetLabelImages(false).at("Mill").GetData().GetBytes(),
              first->GetLabelImages(true).at("Mill").GetData().GetBytes());
}
