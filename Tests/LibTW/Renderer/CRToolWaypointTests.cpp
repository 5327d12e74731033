/*
 * Takes the waypoint tool through entering, moving, pressing, releasing, cancelling and leaving.
 * The marker that follows the pointer is the tool's own; each finished click announces a separate
 * new waypoint by broadcast, and a listener takes it over. The steps build on each other, so the
 * counts of created waypoints depend on their order.
 */
#include "CRToolWaypoint.h"

#include "CFeatureWaypoint.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Takes over the waypoints a tool announces, as the library would.
struct CreatedWaypoints : NListener
{
    // Owning pointers: the waypoints arrive as raw pointers in the broadcast, and taking them here
    // frees them when the test ends.
    std::vector<std::unique_ptr<CFeature>> features;
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        if (message == kMsgMapViewFeaturesCreated)
            for (CFeature* feature : *static_cast<std::vector<CFeature*>*>(param))
                features.emplace_back(feature);
    }
};
} // namespace

TEST(CRToolWaypoint, EachClickPlacesOneWaypointWhereItIsReleased)
{
    ToolMap map(kMapToolWaypoint);
    CreatedWaypoints created;
    map.view->AddListener(&created);
    auto* tool = dynamic_cast<CRToolWaypoint*>(map.Active());
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->GetEndMarker().IsSet(kLibraryObjectEditing));
    EXPECT_EQ(tool->GetCursor(), kCSCursorCrosshair);

    map.Mouse(tool, kCSEventMouseEntered, NPoint(300, 300));
    ASSERT_NE(tool->GetMarkerView(), nullptr);
    EXPECT_TRUE(tool->GetMarkerView()->IsVisible());
    EXPECT_FLOAT_EQ(tool->GetMarkerView()->GetOpacity(), 0.5f);
    map.Mouse(tool, kCSEventMouseMoved, NPoint(340, 310));
    EXPECT_EQ(tool->GetEndMarker().GetCoordinate(), map.SceneCoordinate(NPoint(340, 310)));

    map.Mouse(tool, kCSEventMouseDown, NPoint(340, 310));
    EXPECT_FLOAT_EQ(tool->GetMarkerView()->GetOpacity(), 1.0f);
    map.Mouse(tool, kCSEventMouseDragged, NPoint(350, 320));
    map.Mouse(tool, kCSEventMouseUp, NPoint(350, 320));
    ASSERT_EQ(created.features.size(), 1u);
    auto* waypoint = dynamic_cast<CFeatureWaypoint*>(created.features.front().get());
    ASSERT_NE(waypoint, nullptr);
    // The press was at (340, 310), but the release position is what counts.
    EXPECT_EQ(waypoint->GetCoordinate(), map.SceneCoordinate(NPoint(350, 320)));
    // The marker carries the editing flag; the waypoint handed out must not.
    EXPECT_FALSE(waypoint->IsSet(kLibraryObjectEditing));
    EXPECT_FLOAT_EQ(tool->GetMarkerView()->GetOpacity(), 0.5f);

    map.Drag(tool, {NPoint(100, 100)});
    EXPECT_EQ(created.features.size(), 2u);
    // A cancelled press places nothing.
    map.Mouse(tool, kCSEventMouseDown, NPoint(120, 100));
    EXPECT_EQ(map.Key(tool, kCSKeyEscape), kNoErr);
    map.Mouse(tool, kCSEventMouseUp, NPoint(120, 100));
    // The release after Escape finds no press to finish, so the count stays at 2.
    EXPECT_EQ(created.features.size(), 2u);

    map.Mouse(tool, kCSEventMouseExited, NPoint(120, 100));
    EXPECT_FALSE(tool->GetMarkerView()->IsVisible());
    map.Mouse(tool, kCSEventMouseEntered, NPoint(120, 100));
    // Another tool leaves no marker on the map.
    CRFeatureView* marker = tool->GetMarkerView();
    // The marker is the only feature view, so the tool itself adds no views for the waypoints it
    // has announced.
    EXPECT_EQ(map.Content()->GetFeatureViews({}), (std::vector<CRFeatureView*>{marker}));
    map.view->SetTool(kMapToolMove);
    EXPECT_EQ(tool->GetMarkerView(), nullptr);
    // The tool gives up its marker at once, but the view may leave the map only when its animation
    // ends, so the animations are run out before looking.
    map.FinishAnimations();
    EXPECT_TRUE(map.Content()->GetFeatureViews({}).empty());
    // The listener is declared after the map and destroyed before it, so it must be unregistered
    // here.
    map.view->RemoveListener(&created);

    // Placing needs option bit 16.
    EXPECT_TRUE(map.view->IsToolEnabled(kMapToolWaypoint));
    map.view->SetAttributes(0, kMapViewCanRoute);
    EXPECT_FALSE(map.view->IsToolEnabled(kMapToolWaypoint));
}
