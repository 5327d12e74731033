/*
 * Checks the path from a feature to its view on the map: which layer type makes which view, how
 * the shown group reaches the layers, and how the map measures and finds features through their
 * views. The first test calls the view factory directly; the others mostly show features through
 * the FeatureMap fixture and look the views up by feature. The last test feeds in coordinates at
 * the poles and checks that the resulting frames stay within the world.
 */
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CRFeatureLayerWaypoints.h"
#include "CRFeatureLine.h"
#include "CRFeaturePolygon.h"
#include "CRFeatureRoute.h"
#include "CRFeatureTrack.h"
#include "CRFeatureWaypoint.h"
#include "FeatureViewTestSupport.h"

#include <gtest/gtest.h>

TEST(CRFeatureLayer, EachLayerTypeMakesTheViewOfItsFeatureClass)
{
    FeatureMap map;
    CFeatureLine line;
    CFeaturePolygon polygon;
    CFeatureTrack track;
    CFeatureWaypoint waypoint;
    CFeatureRoute route;
    CFeature* features[] = {&line, &polygon, &track, &waypoint, &route};
    // Starts one below the first type and ends one past the last, so types outside the range are
    // tried with every feature too and must give no view.
    for (int32_t type = -1; type <= kCRContentLayerCount; type++)
        for (CFeature* feature : features)
        {
            // These views are never attached to a layer, so the test owns them and deletes each at
            // the end of its round.
            std::unique_ptr<CRFeatureView> view(CreateFeatureView(map.Renderer(), type, feature));
            const bool fits = feature->GetClass() == GetFeatureLayerClass(type);
            if (!fits)
            {
                EXPECT_EQ(view, nullptr) << type;
                continue;
            }
            if (type == kCRLayerLines)
            {
                EXPECT_NE(dynamic_cast<CRFeatureLine*>(view.get()), nullptr);
            }
            else if (type == kCRLayerPolygons)
            {
                EXPECT_NE(dynamic_cast<CRFeaturePolygon*>(view.get()), nullptr);
            }
            else if (type == kCRLayerTracks)
            {
                EXPECT_NE(dynamic_cast<CRFeatureTrack*>(view.get()), nullptr);
            }
            else if (type == kCRLayerRoutes)
            {
                EXPECT_NE(dynamic_cast<CRFeatureRoute*>(view.get()), nullptr);
            }
            else
            {
                EXPECT_NE(dynamic_cast<CRFeatureWaypoint*>(view.get()), nullptr);
            }
            // A null view has already failed its cast above; this stops the test before the lines
            // below follow the pointer.
            ASSERT_NE(view, nullptr) << type;
            // Every kind but the waypoint draws its own selection shadow.
            EXPECT_EQ(view->IsSet(kCSViewDrawsShadow), type != kCRLayerWaypoints);
            EXPECT_FALSE(view->HasFeature()); // bound when attached
        }
    EXPECT_EQ(CreateFeatureView(map.Renderer(), kCRLayerLines, nullptr), nullptr);

    // The content host makes feature layers of types 0, 2, 3, 4 and 7.
    for (int32_t type = 0; type < kCRContentLayerCount; type++)
    {
        // A negative class marks a layer type that takes no features.
        const bool feature = GetFeatureLayerClass(type) >= 0;
        EXPECT_EQ(map.Layer(type) != nullptr, feature) << type;
    }
    EXPECT_NE(dynamic_cast<CRFeatureLayerWaypoints*>(map.Host()->GetLayer(kCRLayerWaypoints)), nullptr);
}

TEST(CRFeatureLayer, TheShownGroupReachesTheLayers)
{
    FeatureMap map;
    // Declared after map, the features are destroyed before it, so they go while the map still
    // exists.
    std::unique_ptr<CFeatureLine> a = MakeLine(map, {NPoint(0, 0), NPoint(100, 0)});
    std::unique_ptr<CFeatureLine> b = MakeLine(map, {NPoint(0, 50), NPoint(300, 50)});
    std::unique_ptr<CFeatureTrack> track = MakeTrack(map, {NPoint(0, 0), NPoint(0, 100)});
    map.Show({a.get(), track.get()});
    EXPECT_EQ(map.Layer(kCRLayerLines)->GetContentViewCount(), 1u);
    EXPECT_EQ(map.Layer(kCRLayerTracks)->GetContentViewCount(), 1u);
    EXPECT_EQ(map.Layer(kCRLayerPolygons)->GetContentViewCount(), 0u);

    // A feature offered as another kind of content (not among the shown
    // features) gets no feature view.
    map.Host()->SyncBeacons({b.get()});
    EXPECT_EQ(map.ViewOf(b.get()), nullptr);
    map.Host()->SyncBeacons({});

    // Members that the group's filter hides are not shown; removed members
    // lose their views.
    map.Show({a.get(), b.get(), track.get()});
    // The filter returns true for members to hide, so a loses its view and b keeps its own. It
    // takes effect at once, without another Show.
    map.group.SetFilter([&](const CFeature* feature) { return feature == a.get(); });
    EXPECT_EQ(map.ViewOf(a.get()), nullptr);
    ASSERT_NE(map.ViewOf(b.get()), nullptr);
    map.Show({track.get()});
    EXPECT_EQ(map.ViewOf(b.get()), nullptr);

    // Views in layer type order, listed ones in list order.
    map.group.SetFilter(nullptr);
    map.Show({a.get(), b.get(), track.get()});
    // The track comes first although b is listed before it, because layer type outranks the list.
    // Within the line layer the list decides, so b precedes a.
    const std::vector<CRFeatureView*> views = map.Host()->GetFeatureViews({b.get(), track.get(), a.get()});
    EXPECT_EQ(views, (std::vector<CRFeatureView*>{map.ViewOf(track.get()), map.ViewOf(b.get()),
                                                  map.ViewOf(a.get())}));
    // An empty list asks for the views of all shown features, here a, b and the track.
    EXPECT_EQ(map.Host()->GetFeatureViews({}).size(), 3u);
}

TEST(CRFeatureLayer, TheMapViewMeasuresFeaturesByTheirViews)
{
    FeatureMap map;
    std::unique_ptr<CFeatureLine> line = MakeLine(map, {NPoint(0, 0), NPoint(100, 0)});
    // Has the same points as line but is never shown, so it has no view to be measured by.
    std::unique_ptr<CFeatureLine> hidden = MakeLine(map, {NPoint(0, 0), NPoint(100, 0)});
    map.Show({line.get()});
    CRFeatureView* view = map.ViewOf(line.get());
    for (int32_t level : {5, kFeatureTestZoom, 14})
        EXPECT_EQ(map.view->GetFeaturesFrame({line.get()}, level), view->GetFrameAtZoom(level)) << level;
    // A feature without a view is measured by its bounds.
    const NRectangle bounds = map.view->GetFeaturesFrame({hidden.get()}, kFeatureTestZoom);
    // The bounds hold the bare points: 100 wide and 0 high, with no room for the line's width.
    EXPECT_NEAR(bounds.size.width, 100.0f, 0.01f);
    EXPECT_NEAR(bounds.size.height, 0.0f, 0.01f);

    // The host finds the feature view under a point.
    const NPoint onLine =
        CSceneView::ConvertPoint(FeatureMap::Point(50, 0), map.Layer(kCRLayerLines), map.Host());
    EXPECT_EQ(map.Host()->GetFeatureViewAt(onLine), view);
    // Eight units below the line is too far away to hit it.
    EXPECT_EQ(map.Host()->GetFeatureViewAt(onLine + NPoint(0, 8)), nullptr);
}

TEST(CRFeatureLayer, FeaturesAtThePolesAreDrawnWithinTheWorld)
{
    FeatureMap map;
    auto line = std::make_unique<CFeatureLine>();
    // A Mercator projection sends latitude 90 to infinity, so without a limit the poles would give
    // frames of no usable size.
    line->SetPoints({CCoordinate(90.0, 10.0, 0.0), CCoordinate(-90.0, 10.0, 0.0)});
    auto track = std::make_unique<CFeatureTrack>();
    for (double latitude : {90.0, -90.0, 90.0})
    {
        auto* sample = new CTrackSample();
        sample->SetCoordinate(CCoordinate(latitude, -20.0, 0.0));
        track->AddSample(sample);
    }
    map.Show({line.get(), track.get()});
    // The side of the square world at this zoom: 256 units at zoom 0, doubled with each level, so
    // zoom 3 would give 2048.
    const float world = 256.0f * float(1 << kFeatureTestZoom);
    for (CFeature* feature : {static_cast<CFeature*>(line.get()), static_cast<CFeature*>(track.get())})
    {
        CRFeatureView* view = map.ViewOf(feature);
        ASSERT_NE(view, nullptr);
        const NRectangle frame = view->GetFrame();
        // The margin of 50 leaves room for what is drawn around the points. A frame that is not a
        // number fails as well, since such comparisons are false.
        EXPECT_GT(frame.origin.y, -50.0f);
        EXPECT_LT(frame.origin.y + frame.size.height, world + 50.0f);
        // Each feature keeps to one longitude, so it runs straight up and down through the middle
        // of its frame and must be hit there.
        EXPECT_GE(view->HitTest(NPoint(frame.size.width / 2, frame.size.height / 2)), 0);
    }
}
