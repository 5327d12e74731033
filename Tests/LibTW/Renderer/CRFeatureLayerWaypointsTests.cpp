#include "CFeatureWaypoint.h"
#include "CRContentCluster.h"
#include "CRFeatureLayerWaypoints.h"
#include "CSymbolServer.h"
#include "FeatureViewTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// A waypoint shown as a 16 px square centred on its position.
class SquareWaypoint : public CRFeatureView
{
public:
    using CRFeatureView::CRFeatureView;
    void ZoomChanged() override
    {
        ++zoomChanges;
        CRFeatureView::ZoomChanged();
    }
    int zoomChanges = 0;
    void DrawFeature(CCanvas&, const DrawData&) override {}
    DrawData BuildDrawData(int32_t zoom) override
    {
        DrawData data;
        NRectangle frame;
        if (const auto* waypoint = dynamic_cast<const CFeatureWaypoint*>(GetFeature()))
        {
            const NPoint p = CoordinateToParentPoint(waypoint->GetCoordinate(), zoom);
            frame = NRectangle(p.x - 8.0f, p.y - 8.0f, 16.0f, 16.0f);
        }
        data.SetValue(kDrawDataFrame, frame);
        return data;
    }
    int32_t HitTestFeature(const DrawData&, const NPoint&) override { return kCSHitView; }
};

class SquareWaypointLayer : public CRFeatureLayerWaypoints
{
public:
    using CRFeatureLayerWaypoints::CRFeatureLayerWaypoints;
    CRContentView* CreateView(CRContent content) override
    {
        auto* host = dynamic_cast<const CRLayerContent*>(GetParent());
        if (host == nullptr || !host->IsFeature(content))
            return nullptr;
        auto* view = new SquareWaypoint(GetRenderer());
        view->SetContentFeature(static_cast<CFeature*>(const_cast<void*>(content)));
        return view;
    }
};

// A content host of its own over the map layer view whose waypoint layer
// makes square views.
struct ClusterMap : FeatureMap
{
    ClusterMap()
    {
        host = new CRLayerContent(&scene,
                                  [this](int32_t type) -> CRContentLayer*
                                  {
                                      if (type != kCRLayerWaypoints)
                                          return nullptr;
                                      return new SquareWaypointLayer(Renderer());
                                  });
        Renderer()->GetMapLayerView()->AddSubview(host);
        layer = dynamic_cast<SquareWaypointLayer*>(host->GetLayer(kCRLayerWaypoints));
        view->AddListener(layer);
    }

    // Waypoints in address order at the given offsets (first offset to the
    // lowest address), so "first in content order" holds whatever the
    // allocator does.
    std::vector<CFeatureWaypoint*> Make(const std::vector<NPoint>& offsets)
    {
        std::vector<CFeatureWaypoint*> made;
        for (size_t i = 0; i < offsets.size(); i++)
        {
            owned.push_back(std::make_unique<CFeatureWaypoint>());
            made.push_back(owned.back().get());
        }
        std::sort(made.begin(), made.end());
        for (size_t i = 0; i < offsets.size(); i++)
            made[i]->SetCoordinate(Coordinate(offsets[i].x, offsets[i].y));
        return made;
    }

    void Sync(const std::vector<CFeatureWaypoint*>& waypoints)
    {
        host->SyncFeatures(std::vector<CRContent>(waypoints.begin(), waypoints.end()));
    }

    // The member count of each cluster in use, in creation order.
    std::vector<size_t> Sizes() const
    {
        std::vector<size_t> sizes;
        for (CRContentCluster* cluster : layer->GetClusters())
            sizes.push_back(cluster->GetMemberCount());
        return sizes;
    }
    bool Visible(const CFeatureWaypoint* waypoint) const
    {
        return layer->GetContentView(waypoint)->IsVisible();
    }

    std::vector<std::unique_ptr<CFeatureWaypoint>> owned;
    CRLayerContent* host = nullptr;
    SquareWaypointLayer* layer = nullptr;
};
} // namespace

TEST(CRFeatureLayerWaypoints, SeedsTakeNeighboursCloserThanEightyPixels)
{
    ClusterMap map;
    // Centres at x = 0, 70 and 140: the first two cluster, the third stays.
    std::vector<CFeatureWaypoint*> row = map.Make({NPoint(0, 0), NPoint(70, 0), NPoint(140, 0)});
    map.Sync(row);
    ASSERT_EQ(map.Sizes(), (std::vector<size_t>{2}));
    EXPECT_FALSE(map.Visible(row[0]));
    EXPECT_FALSE(map.Visible(row[1]));
    EXPECT_TRUE(map.Visible(row[2]));
    CRContentCluster* cluster = map.layer->GetClusters().front();
    EXPECT_FALSE(cluster->GetFrame().size.IsZero());

    // Exactly 80 px apart is not close enough; just under is.
    ClusterMap edge;
    std::vector<CFeatureWaypoint*> pair =
        edge.Make({NPoint(0, 0), NPoint(80, 0), NPoint(0, 300), NPoint(0, 379.5f)});
    edge.Sync(pair);
    EXPECT_EQ(edge.Sizes(), (std::vector<size_t>{2}));
    EXPECT_TRUE(edge.Visible(pair[0]));
    EXPECT_FALSE(edge.Visible(pair[2]));
}

TEST(CRFeatureLayerWaypoints, ReclustersUnlessOneWaypointWasAdded)
{
    ClusterMap map;
    std::vector<CFeatureWaypoint*> w = map.Make({NPoint(0, 0), NPoint(10, 0), NPoint(500, 0), NPoint(510, 0),
                                                 NPoint(20, 0), NPoint(1000, 0), NPoint(1010, 0)});
    map.Sync({w[0], w[1]});
    ASSERT_EQ(map.Sizes(), (std::vector<size_t>{2}));
    CRContentCluster* first = map.layer->GetClusters().front();

    // One more, next to the cluster: the clusters stay as they were.
    map.Sync({w[0], w[1], w[4]});
    EXPECT_EQ(map.Sizes(), (std::vector<size_t>{2}));
    EXPECT_TRUE(map.Visible(w[4]));

    // Two more at once: reclustered, the pooled cluster reused first.
    map.Sync({w[0], w[1], w[4], w[2], w[3]});
    EXPECT_EQ(map.Sizes(), (std::vector<size_t>{3, 2}));
    EXPECT_EQ(map.layer->GetClusters().front(), first);
    EXPECT_FALSE(map.Visible(w[4]));

    // Removing one reclusters.
    map.Sync({w[0], w[1], w[2], w[3]});
    EXPECT_EQ(map.Sizes(), (std::vector<size_t>{2, 2}));

    // Zooming in reclusters: 10 px become 20, still together.
    map.view->SetZoom(kFeatureTestZoom + 1);
    EXPECT_EQ(map.Sizes(), (std::vector<size_t>{2, 2}));
    // At zoom 15 and above nothing is clustered and every view shows.
    map.view->SetZoom(15);
    EXPECT_TRUE(map.Sizes().empty());
    EXPECT_EQ(map.layer->GetFreeClusterCount(), 2u);
    for (CFeatureWaypoint* waypoint : {w[0], w[1], w[2], w[3]})
        EXPECT_TRUE(map.Visible(waypoint));
    map.view->SetZoom(kFeatureTestZoom);
    EXPECT_EQ(map.Sizes(), (std::vector<size_t>{2, 2}));
    EXPECT_EQ(map.layer->GetFreeClusterCount(), 0u);
}

// A resize sends a zoom message at the same level: the views and clusters
// stay as they are. Every new level lays the views out again, a level left
// and come back to included.
TEST(CRFeatureLayerWaypoints, OnlyANewZoomLaysOutAndReclusters)
{
    ClusterMap map;
    std::vector<CFeatureWaypoint*> w = map.Make({NPoint(0, 0), NPoint(10, 0), NPoint(500, 0)});
    map.Sync(w);
    ASSERT_EQ(map.Sizes(), (std::vector<size_t>{2}));
    auto zoomChanges = [&map, &w]
    {
        std::vector<int> counts;
        for (CFeatureWaypoint* waypoint : w)
            counts.push_back(static_cast<SquareWaypoint*>(map.layer->GetContentView(waypoint))->zoomChanges);
        return counts;
    };
    auto laidOutAt = [&map, &w](int32_t zoom)
    {
        for (CFeatureWaypoint* waypoint : w)
        {
            auto* view = static_cast<SquareWaypoint*>(map.layer->GetContentView(waypoint));
            if (view->GetFrame() != view->GetFrameAtZoom(zoom))
                return false;
        }
        return true;
    };

    map.view->SetViewSize(NRectangle(0.0f, 0.0f, 400.0f, 300.0f));
    EXPECT_EQ(zoomChanges(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(map.Sizes(), (std::vector<size_t>{2}));

    // Zoom 9 halves the distances: the third joins no one at 250 px.
    map.view->SetZoom(kFeatureTestZoom - 1);
    EXPECT_EQ(zoomChanges(), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(laidOutAt(kFeatureTestZoom - 1));
    map.view->SetZoom(kFeatureTestZoom - 1);
    EXPECT_EQ(zoomChanges(), (std::vector<int>{1, 1, 1}));
    map.view->SetZoom(kFeatureTestZoom);
    EXPECT_EQ(zoomChanges(), (std::vector<int>{2, 2, 2}));
    EXPECT_TRUE(laidOutAt(kFeatureTestZoom));
    EXPECT_EQ(map.Sizes(), (std::vector<size_t>{2}));

    // At zoom 3 all three are within 80 px: the new level reclusters.
    map.view->SetZoom(3);
    EXPECT_EQ(map.Sizes(), (std::vector<size_t>{3}));
    EXPECT_TRUE(laidOutAt(3));
}

// Inside an update the clusters only forget removed members, and the end of
// the update reclusters what is left.
TEST(CRFeatureLayerWaypoints, MembersRemovedInAnUpdateAreReclusteredAtItsEnd)
{
    ClusterMap map;
    std::vector<CFeatureWaypoint*> w =
        map.Make({NPoint(0, 0), NPoint(10, 0), NPoint(500, 0), NPoint(510, 0)});
    map.Sync({w[0], w[1], w[2], w[3]});
    ASSERT_EQ(map.Sizes(), (std::vector<size_t>{2, 2}));

    map.Sync({w[1], w[2], w[3]});
    EXPECT_EQ(map.Sizes(), (std::vector<size_t>{2}));
    EXPECT_TRUE(map.Visible(w[1]));
    EXPECT_FALSE(map.Visible(w[2]));

    // Everything at once: no cluster is left holding a view.
    map.Sync({});
    EXPECT_TRUE(map.Sizes().empty());
}

TEST(CRFeatureLayerWaypoints, AnEditedWaypointNeitherJoinsNorSeeds)
{
    ClusterMap map;
    std::vector<CFeatureWaypoint*> w = map.Make({NPoint(0, 0), NPoint(10, 0), NPoint(20, 0)});
    w[0]->SetAttributes(kLibraryObjectEditing);
    map.Sync(w);
    ASSERT_EQ(map.Sizes(), (std::vector<size_t>{2}));
    EXPECT_TRUE(map.Visible(w[0]));
    EXPECT_FALSE(map.Visible(w[1]));
    EXPECT_FALSE(CRFeatureLayerWaypoints::IsClusterable(map.layer->GetContentView(w[0])));

    // Alone with an edited one, a waypoint stays unclustered.
    ClusterMap two;
    std::vector<CFeatureWaypoint*> pair = two.Make({NPoint(0, 0), NPoint(10, 0)});
    pair[1]->SetAttributes(kLibraryObjectEditing);
    two.Sync(pair);
    EXPECT_TRUE(two.Sizes().empty());
}

TEST(CRFeatureLayerWaypoints, TheMapsWaypointViewsClusterBelowZoomFifteen)
{
    FeatureMap map;
    if (GetSymbolServer()->GetSymbol(102) == nullptr)
        GetSymbolServer()->RegisterSymbols();
    // Two at each pole and one in between: the polar pairs cluster.
    std::vector<std::unique_ptr<CFeatureWaypoint>> owned;
    std::vector<CFeature*> features;
    for (const CCoordinate& at : {CCoordinate(90.0, 10.0), CCoordinate(90.0, 10.0), CCoordinate(-90.0, -10.0),
                                  CCoordinate(-90.0, -10.0), CCoordinate(0.0, 0.0)})
    {
        owned.push_back(std::make_unique<CFeatureWaypoint>());
        owned.back()->SetCoordinate(at);
        owned.back()->SetType(102);
        features.push_back(owned.back().get());
    }
    map.Show(features);
    auto* layer = dynamic_cast<CRFeatureLayerWaypoints*>(map.Layer(kCRLayerWaypoints));
    ASSERT_EQ(layer->GetContentViewCount(), 5u);
    EXPECT_EQ(layer->GetClusters().size(), 2u);
    for (CFeature* feature : features)
        EXPECT_TRUE(std::isfinite(map.ViewOf(feature)->GetFrame().origin.y));
    map.view->SetZoom(15);
    EXPECT_TRUE(layer->GetClusters().empty());
}
