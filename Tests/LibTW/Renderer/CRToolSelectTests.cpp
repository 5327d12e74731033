/*
 * Drives the select tool with simulated pointer, key and wheel events and checks the group's
 * selection, the rubber band, the road name shown at rest and the band's pixels. The fixture
 * builds a fresh map with the select tool for each test and puts the main loop on a manual clock,
 * so hover delays pass only when a test calls RunFor. Features belong to the test bodies while the
 * map belongs to the fixture, so features have to leave the map before a test returns. The road
 * test takes its map data from one pack that is built on first use and then shared.
 */
#include "CRToolSelect.h"

#include "../FeatureTestSupport.h"
#include "../Tiles/TileTestSupport.h"
#include "CCanvasSk.h"
#include "CFeatureLine.h"
#include "CFeatureWaypoint.h"
#include "CMapAnnotation.h"
#include "CMapPack.h"
#include "NMainLoop.h"
#include "ReferenceProgram.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Two roads through the map's centre (51.5, -0.12): "Mill Lane" along the
// parallel, and a road without a name along the meridian -0.117, 70 pixels
// east of the centre at zoom 15.
const char* kRoads = R"({"type":"FeatureCollection","features":[
{"type":"Feature","id":1,"properties":{"CLASS":30,"NAME":"Mill Lane","REF:STD":"","START:ID":1,"END:ID":2,
 "DIRECTION":0,"CHARGE":0,"DISTANCE":700.0,"DURATION":60.0,"SPEED":30.0,"SURFACE":0,"ROUTE:LINK":0,
 "ROUTE:EDGE":0,"TYPE":20},
 "geometry":{"type":"LineString","coordinates":[[-0.125,51.5],[-0.12,51.5],[-0.118,51.5]]}},
{"type":"Feature","id":2,"properties":{"CLASS":25,"NAME":"","REF:STD":"","START:ID":3,"END:ID":4,
 "DIRECTION":0,"CHARGE":0,"DISTANCE":900.0,"DURATION":80.0,"SPEED":30.0,"SURFACE":0,"ROUTE:LINK":0,
 "ROUTE:EDGE":0,"TYPE":20},
 "geometry":{"type":"LineString","coordinates":[[-0.117,51.496],[-0.117,51.504]]}}]})";

// A pack with one transport layer of those roads, built once.
class RoadPack
{
public:
    // The function-local static is built on the first call, so only a run that reaches the road
    // test pays for running the pack program. A build failure is therefore reported inside the
    // test that calls this first.
    static RoadPack& Get()
    {
        static RoadPack pack;
        return pack;
    }
    // Null stands for a failed program run, an unreadable pack or a pack without regions, so
    // callers must check it before use.
    CMapPack* GetPack() { return mBuilt ? &mPack : nullptr; }

private:
    // Writes the GeoJSON, turns it into a pack with the external program and reads the result
    // back. The layer argument carries the path of the GeoJSON after its last comma, so that file
    // has to exist before the program runs.
    RoadPack()
    {
        mFolder.Write("roads.geojson", kRoads);
        const ProgramRun run = RunProgram(
            {TW_MAKEMAPPACK, "pack", mFolder / "Roads.twmap", "--identifier", "map.test.roads", "--name",
             "Roads", "--copyright", "Test", "--info-url", "https://example.invalid/roads", "--region",
             "Town,town.region", "--layer", "town.tnet.1,Transport,Roads," + (mFolder / "roads.geojson")});
        // The order matters: the pack is read only if the program succeeded, and the regions are
        // asked for only after a read without error.
        mBuilt = run.Succeeded() && mPack.Read(NFile((mFolder / "Roads.twmap").c_str())) == kNoErr &&
                 !mPack.GetRegions().empty();
        if (!run.Succeeded())
            ADD_FAILURE() << run.output << run.error;
    }

    // Members are destroyed in reverse order, so the pack goes before the folder that holds its
    // file. Keep the folder declared first.
    TempFolder mFolder;
    CMapPack mPack;
    bool mBuilt = false;
};

// Owns the map under test. Set-up goes base environment, clock, map, and tear-down runs the other
// way round.
class CRToolSelectTest : public TileTest::Environment
{
protected:
    void SetUp() override
    {
        TileTest::Environment::SetUp();
        // The clock is set before the map exists, so no timer of the map's tools can start on real
        // time.
        NMainLoop::SetManualClock(2000.0);
        map = std::make_unique<ToolMap>(kMapToolSelect);
    }
    void TearDown() override
    {
        // The map goes first, while the manual clock and the base environment its tools may use
        // are still in place.
        map.reset();
        NMainLoop::ClearManualClock();
        TileTest::Environment::TearDown();
    }

    // Looks the tool up by type, not by what is active, so it does not depend on the map view's
    // current tool.
    CRToolSelect* Tool() const { return dynamic_cast<CRToolSelect*>(map->Tool(kMapToolSelect)); }

    // Takes a scene position instead of a coordinate, so that tests can place features and pointer
    // events in the same pixels. The map must already exist for the conversion.
    std::unique_ptr<CFeatureWaypoint> MakeWaypoint(const NPoint& scene, const char* name)
    {
        auto waypoint = std::make_unique<CFeatureWaypoint>();
        waypoint->SetCoordinate(map->SceneCoordinate(scene));
        waypoint->SetName(name);
        waypoint->SetType(102);
        return waypoint;
    }
    std::unique_ptr<CFeatureLine> MakeLine(const NPoint& from, const NPoint& to)
    {
        auto line = std::make_unique<CFeatureLine>();
        line->SetPoints({map->SceneCoordinate(from), map->SceneCoordinate(to)});
        return line;
    }
    // Gives an empty string both for no annotation and for an annotation without text. A test that
    // needs to tell them apart asks GetStatusAnnotation for null.
    NString StatusText() const
    {
        CMapAnnotation* annotation = Tool()->GetStatusAnnotation();
        return annotation != nullptr ? annotation->GetText() : NString();
    }

    std::unique_ptr<ToolMap> map;
};

// Selection broadcasts of the group.
struct SelectionCounter : NListener
{
    int count = 0;
    // The comparison adds 1 for a selection change and 0 for other messages.
    void DoMessage(NBroadcastMsg message, void*) override { count += message == kMsgGroupSelectionChanged; }
};
} // namespace

// Walks one selection through a chain of clicks, each starting from the state the last one left:
// {a}, {a, b}, {a, b}, {b}, {a}, then empty. Reordering the steps changes what each of them
// proves.
TEST_F(CRToolSelectTest, ClicksSelectToggleKeepAndClear)
{
    auto a = MakeWaypoint(NPoint(300, 300), "Mill");
    auto b = MakeWaypoint(NPoint(500, 300), "Weir");
    map->Show({a.get(), b.get()});
    const NPoint atA = map->GrabPoint(a.get()), atB = map->GrabPoint(b.get());

    map->Drag(Tool(), {atA});
    EXPECT_EQ(map->Selection(), (std::vector<CFeature*>{a.get()}));
    // Shift adds to the selection, and the new member comes after the old one in the compared
    // order.
    map->Drag(Tool(), {atB}, 1, kCSModifierShift);
    EXPECT_EQ(map->Selection(), (std::vector<CFeature*>{a.get(), b.get()}));
    // A plain click on a member keeps the whole group.
    map->Drag(Tool(), {atB});
    EXPECT_EQ(map->Selection(), (std::vector<CFeature*>{a.get(), b.get()}));
    // Meta on a member takes just that member out, which leaves b. The plain click on a that
    // follows replaces b, because a is not a member at that moment.
    map->Drag(Tool(), {atA}, 1, kCSModifierMeta);
    EXPECT_EQ(map->Selection(), (std::vector<CFeature*>{b.get()}));
    map->Drag(Tool(), {atA});
    EXPECT_EQ(map->Selection(), (std::vector<CFeature*>{a.get()}));
    // Nothing under the pointer clears.
    map->Drag(Tool(), {NPoint(700, 550)});
    EXPECT_TRUE(map->Selection().empty());

    // Recording starts only now, so the single edit request can come from nothing but the double
    // click.
    MessageRecorder recorder(map->view.get());
    map->Drag(Tool(), {atB}, 2);
    EXPECT_EQ(recorder.Count(kMsgMapViewEditRequest), 1u);
    // The waypoints are locals and die at the end of the body, before TearDown destroys the map,
    // so the map must let go of them here.
    map->Show({});
}

// The band's two rules differ by kind of feature: a waypoint counts once its frame is touched, a
// line only when it lies wholly inside. The test also holds the band to at most one broadcast for
// each drag step.
TEST_F(CRToolSelectTest, TheBandTakesTouchedWaypointsAndEnclosedLinesOnceAStep)
{
    auto a = MakeWaypoint(NPoint(300, 300), "Mill");
    auto far = MakeWaypoint(NPoint(700, 100), "Ford");
    auto inside = MakeLine(NPoint(350, 400), NPoint(420, 440));
    auto across = MakeLine(NPoint(100, 430), NPoint(700, 430));
    map->Show({a.get(), far.get(), inside.get(), across.get()});
    SelectionCounter counter;
    map->group.AddListener(&counter);

    // The frame is taken from the view itself, so the test does not depend on the size of the
    // waypoint's symbol. Converting to scene coordinates puts it in the space of the mouse events.
    const NRectangle waypointFrame =
        CSceneView::ConvertRect(map->ViewOf(a.get())->GetBounds(), map->ViewOf(a.get()), nullptr);
    // The band reaches just into the waypoint's frame.
    const NPoint corner(waypointFrame.GetMaxX() - 2, waypointFrame.GetMaxY() - 2);
    map->Mouse(Tool(), kCSEventMouseDown, NPoint(450, 470));
    // Reset after the press, so that a selection change made by the press itself is not counted
    // against the drag steps.
    counter.count = 0;
    map->Mouse(Tool(), kCSEventMouseDragged, NPoint(440, 460));
    map->Mouse(Tool(), kCSEventMouseDragged, corner);
    // Two drag steps allow two changes at most. The first band, from (440, 460) to (450, 470),
    // reaches none of the features.
    EXPECT_LE(counter.count, 2);
    const std::vector<CFeature*> selection = map->Selection();
    // The band now ends at (450, 470), so it encloses the line from (350, 400) to (420, 440). The
    // line at y = 430 runs from x = 100 to 700 and is only crossed, and the waypoint at (700, 100)
    // is far outside.
    EXPECT_EQ(selection.size(), 2u);
    EXPECT_NE(std::find(selection.begin(), selection.end(), a.get()), selection.end());
    EXPECT_NE(std::find(selection.begin(), selection.end(), inside.get()), selection.end());

    // One step that changes several features is one selection change.
    counter.count = 0;
    // Shrinking the band drops the waypoint and the line together, which must still be heard as
    // one change.
    map->Mouse(Tool(), kCSEventMouseDragged, NPoint(440, 460));
    EXPECT_EQ(counter.count, 1);
    EXPECT_TRUE(map->Selection().empty());
    counter.count = 0;
    // The band moves by a pixel but covers the same features, namely none, so nothing may be
    // broadcast.
    map->Mouse(Tool(), kCSEventMouseDragged, NPoint(440, 461));
    EXPECT_EQ(counter.count, 0);
    map->Mouse(Tool(), kCSEventMouseUp, NPoint(440, 461));
    // The counter is a local and the group lives on in the fixture, so it has to be unregistered
    // before it is destroyed.
    map->group.RemoveListener(&counter);
    map->Show({});
}

// Covers two edges of a band: a drag that has not moved, and a feature that disappears between the
// press and the next step.
TEST_F(CRToolSelectTest, ABandOfNoSizeSelectsNothingAndDrawsNothing)
{
    auto a = MakeWaypoint(NPoint(300, 300), "Mill");
    map->Show({a.get()});
    map->Select({a.get()});
    map->Mouse(Tool(), kCSEventMouseDown, NPoint(200, 200));
    // A drag event at the press point starts the drag all the same: IsDragging holds while the
    // rectangle has zero size. The selection made beforehand is gone.
    map->Mouse(Tool(), kCSEventMouseDragged, NPoint(200, 200));
    EXPECT_TRUE(Tool()->IsDragging());
    EXPECT_TRUE(Tool()->GetDragRect().size.IsZero());
    EXPECT_TRUE(map->Selection().empty());
    map->Mouse(Tool(), kCSEventMouseUp, NPoint(200, 200));

    // A feature deleted during a band drops out of it.
    map->Mouse(Tool(), kCSEventMouseDown, NPoint(100, 100));
    map->Show({});
    // The waypoint is destroyed while the band is running. The next step spans (100, 100) to (500,
    // 500), over its old place at (300, 300), so a pointer kept from the press would be used after
    // deletion.
    a.reset();
    map->Mouse(Tool(), kCSEventMouseDragged, NPoint(500, 500));
    // Escape answers kNoErr because a drag is running.
    EXPECT_EQ(map->Key(Tool(), kCSKeyEscape), kNoErr);
    EXPECT_TRUE(map->Selection().empty());
}

// Checks the lookup of road names first without any timer, then the hover that shows them. The
// hover checks rely on the manual clock and on running in this order.
TEST_F(CRToolSelectTest, TheRoadNameAppearsAtRestAndGoesOnMovePressAndWheel)
{
    CMapPack* pack = RoadPack::Get().GetPack();
    ASSERT_NE(pack, nullptr);
    map->view->SetMaps({pack});
    const NPoint centre(400, 300);
    // The point is 3 pixels off Mill Lane, so a hit needs no exact position. The next two lookups
    // take the nameless road at x = 470 and a place without roads.
    EXPECT_EQ(Tool()->RoadNameAt(CSceneView::ConvertPoint(centre + NPoint(0, 3), nullptr, Tool())),
              "Mill Lane");
    EXPECT_EQ(Tool()->RoadNameAt(CSceneView::ConvertPoint(NPoint(470, 200), nullptr, Tool())),
              "Unnamed road");
    EXPECT_EQ(Tool()->RoadNameAt(CSceneView::ConvertPoint(NPoint(200, 100), nullptr, Tool())), "");

    map->Mouse(Tool(), kCSEventMouseEntered, centre + NPoint(0, 4));
    // The two waits bracket the delay: nothing after 1.0 s, the name after 1.3 s in all.
    NMainLoop::RunFor(1.0);
    EXPECT_FALSE(Tool()->IsHoverShown());
    NMainLoop::RunFor(0.3);
    ASSERT_TRUE(Tool()->IsHoverShown());
    EXPECT_EQ(StatusText(), "Mill Lane");

    // Within 200 px the text follows the pointer.
    map->Mouse(Tool(), kCSEventMouseMoved, NPoint(469, 250));
    EXPECT_EQ(StatusText(), "Unnamed road");
    map->Mouse(Tool(), kCSEventMouseMoved, NPoint(650, 304));
    EXPECT_FALSE(Tool()->IsHoverShown());
    EXPECT_EQ(Tool()->GetStatusAnnotation(), nullptr);

    // At rest again it comes back; a press hides it.
    map->Mouse(Tool(), kCSEventMouseMoved, centre + NPoint(0, 4));
    NMainLoop::RunFor(1.3);
    ASSERT_TRUE(Tool()->IsHoverShown());
    map->Drag(Tool(), {centre + NPoint(0, 4)});
    EXPECT_FALSE(Tool()->IsHoverShown());
    // No move is sent after the click, so the pointer being at rest is enough to bring the name
    // back.
    NMainLoop::RunFor(1.3);
    ASSERT_TRUE(Tool()->IsHoverShown());
    // No delta is set on the event, so the wheel event alone has to hide the text.
    CSceneEvent wheel(kCSEventMouse, kCSEventMouseWheel);
    Tool()->HandleEvent(wheel);
    EXPECT_FALSE(Tool()->IsHoverShown());

    // Leaving stops the timer.
    map->Mouse(Tool(), kCSEventMouseExited, centre);
    // More than twice the 1.3 s that showed the name before, so a timer still running would have
    // fired.
    NMainLoop::RunFor(3.0);
    EXPECT_FALSE(Tool()->IsHoverShown());
    map->view->SetMaps({});
}

// Draws the tool alone into an image and reads the alpha at chosen scene points, during the drag
// and after it.
TEST_F(CRToolSelectTest, TheBandIsDrawnWhileDragging)
{
    CImage image(400, 300, 400 * 4, kCImageFormatRGBA32);
    auto draw = [&]
    {
        // A new image for each call, so the second drawing cannot pass or fail on pixels left by
        // the first.
        image = CImage(400, 300, 400 * 4, kCImageFormatRGBA32);
        CCanvasSk canvas(&image);
        // The scene's origin in tool coordinates, taken back by the translation, makes pixel (x,
        // y) of the image the scene point (x, y).
        const NPoint origin = CSceneView::ConvertPoint(NPoint(), nullptr, Tool());
        canvas.Translate(-origin.x, -origin.y);
        Tool()->Draw(canvas);
    };
    // Alpha is the fourth byte of an RGBA pixel, hence the offset 3.
    auto alpha = [&](int x, int y)
    { return image.GetData().GetBytes()[y * image.GetRowBytes() + x * 4 + 3]; };
    map->Mouse(Tool(), kCSEventMouseDown, NPoint(250, 200));
    map->Mouse(Tool(), kCSEventMouseDragged, NPoint(100, 50));
    draw();
    // The band runs from (100, 50) to (250, 200), so (175, 125) is its middle: 0.1 of 255 is about
    // 26. On the left edge 0.8 spread over two columns gives about 0.4, or 102, before the fill is
    // added.
    EXPECT_NEAR(alpha(175, 125), 26, 3); // the fill, 0.1 black
    EXPECT_GT(alpha(100, 125), 90);      // the outline, 0.8 black over two pixel columns
    EXPECT_EQ(alpha(300, 250), 0);
    map->Mouse(Tool(), kCSEventMouseUp, NPoint(100, 50));
    draw();
    EXPECT_EQ(alpha(175, 125), 0);
}
