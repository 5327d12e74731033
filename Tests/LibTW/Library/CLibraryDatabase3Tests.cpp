/*
 * Drives a library kept in an SQLite file through creating, reopening, upgrading, saving, failing
 * and being killed. Most tests build objects with the Make helpers, hand them to a CFeatureLibrary
 * and compare them, often after closing and reopening, with what Query or RunSQLite finds in the
 * tables. Changes are queued in the store and written later, so the test class puts a manual clock
 * under the main loop and a delayed save runs when a test moves the time on. Pointers to objects
 * and to the store are not used again after Close; ids carry over from one opening to the next.
 */
#include "CLibraryDatabase3.h"

#include "CFeatureLibrary.h"
#include "CFeatureLine.h"
#include "CFeaturePolygon.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CLibrarySchema.h"
#include "CQueryContainer.h"
#include "CQuerySimple.h"
#include "CQuerySmart.h"
#include "CRouteLink.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "FeatureTestSupport.h"
#include "SQLiteToolSupport.h"
#include "TempFolder.h"

#include "NMainLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sqlite3.h>

namespace
{
// Gives nullptr when the library has no store or one of another kind. The pointer belongs to the
// library, so it has to be fetched again after the library is closed and reopened.
CLibraryDatabase3* Store(CFeatureLibrary& library)
{
    return dynamic_cast<CLibraryDatabase3*>(library.GetStore());
}

// Puts the result into the form that the sqlite3 tool prints by default: columns parted by "|" and
// a line end after every row. One row with 1 and Home becomes "1|Home\n", and a statement without
// rows gives an empty text.
std::string Query(NDBHandle& handle, const char* sql)
{
    std::string text;
    handle.Execute(NDBQuery(sql),
                   [&](const NDBResult& row)
                   {
                       for (int32_t i = 0; i < row.GetColumnCount(); i++)
                           text += (i > 0 ? "|" : "") + Text(row.GetString(i));
                       text += "\n";
                   });
    return text;
}

// Tests work on a copy because opening an old file upgrades it in place. copy_file throws when the
// target already exists, so one folder takes a given name once.
NFile CopyFixture(const TempFolder& folder, const char* fixture, const char* name = "Library.db3")
{
    std::filesystem::copy_file(std::string(TW_FIXTURES "/Library/") + fixture, folder / name);
    return folder.File(name);
}

// The altitude is fixed at 12.5, and tests that read a waypoint back rely on that number. The
// object belongs to the caller until a library has taken it.
CFeatureWaypoint* MakeWaypoint(const char* name, double lat, double lon, int32_t type = 0, int32_t style = 2)
{
    CFeatureWaypoint* waypoint = new CFeatureWaypoint();
    waypoint->SetName(name);
    waypoint->SetCoordinate(CCoordinate(lat, lon, 12.5));
    waypoint->SetType(type);
    waypoint->SetStyle(style);
    return waypoint;
}

CTrackSample* MakeSample(double lat, double lon, double alt, double time)
{
    CTrackSample* sample = new CTrackSample();
    sample->SetCoordinate(CCoordinate(lat, lon, alt));
    // The three speeds differ from each other, as do the two accuracies, so columns that were
    // swapped on the way to the file would show. The numbers are exact in a float.
    sample->SetVelocity(CVelocity(1.5f, -2.0f, 0.25f));
    sample->SetAccuracy(3.0f, 6.0f);
    sample->SetTime(NDate(time));
    return sample;
}

// Makes one segment per entry of segmentSizes, and an entry of 0 makes an empty segment. Positions
// start again in every segment, but the time runs on through the track: {3, 0, 2} gives 1000 to
// 1002 in the first segment and 1003 and 1004 in the third.
CFeatureTrack* MakeTrack(const char* name, const std::vector<size_t>& segmentSizes, double alt = 1.0)
{
    CFeatureTrack* track = new CFeatureTrack();
    track->SetName(name);
    std::vector<CTrackSegment*> segments;
    double time = 1000.0;
    for (size_t size : segmentSizes)
    {
        CTrackSegment* segment = new CTrackSegment();
        std::vector<CTrackSample*> samples;
        for (size_t i = 0; i < size; i++, time += 1.0)
            samples.push_back(MakeSample(51.0 + double(i) * 1e-5, -1.0 + double(i) * 1e-5, alt, time));
        segment->SetSamples(samples);
        segments.push_back(segment);
    }
    track->SetSegments(segments);
    return track;
}

// Counts the statements the store's connection runs that begin with a text.
class StatementCounter
{
public:
    // SQLite keeps one trace hook per connection and is given the address of this object, so a
    // second counter on the same handle would replace this one, and the counter must stay where it
    // was made.
    explicit StatementCounter(NDBHandle& handle) : mHandle(handle.GetHandle())
    {
        sqlite3_trace_v2(mHandle, SQLITE_TRACE_STMT, &StatementCounter::Trace, this);
    }
    // An event mask of 0 takes the hook off. The connection must still be open here, which holds
    // where a counter is declared after its library and so destroyed before it.
    ~StatementCounter() { sqlite3_trace_v2(mHandle, 0, nullptr, nullptr); }
    // Searching backwards from position 0 can match nowhere but at the start, so a result of 0
    // means that the statement begins with the prefix. Case and spacing have to agree exactly.
    size_t Count(const std::string& prefix) const
    {
        size_t count = 0;
        for (const std::string& text : mTexts)
            count += text.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

private:
    // Static because SQLite calls it through a plain C function pointer; the object comes back as
    // the context. For a statement event the third argument is the prepared statement.
    static int Trace(unsigned, void* context, void* statement, void*)
    {
        // This is the text as it was prepared, with its placeholders and without the bound values,
        // so prefixes can be compared whatever the data. It may be null, which a std::string
        // cannot be made from.
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        static_cast<StatementCounter*>(context)->mTexts.push_back(sql != nullptr ? sql : "");
        return 0;
    }
    sqlite3* mHandle;
    std::vector<std::string> mTexts;
};

// GoogleTest makes a new object of this class for every test, so each one has an empty folder. The
// folder is a member and outlives the libraries that the test body declares.
class CLibraryDatabase3Test : public ::testing::Test
{
protected:
    // The clock stands at 100 seconds until a test moves it, so no delayed save can slip in
    // between two checks however slow the machine is.
    void SetUp() override { NMainLoop::SetManualClock(100.0); }
    void TearDown() override { NMainLoop::ClearManualClock(); }

    TempFolder folder;
};
} // namespace

TEST_F(CLibraryDatabase3Test, CreatesAndReopensAnEmptyLibrary)
{
    // The first library is closed before the file is read from outside and before a second library
    // opens it. A new file is written with version 5, the number that the upgrade test also ends
    // at.
    NFile file = folder.File("Library.db3");
    {
        CFeatureLibrary library;
        ASSERT_EQ(library.Open(file), kNoErr);
        ASSERT_NE(Store(library), nullptr);
        EXPECT_TRUE(library.GetFeatures({}).empty());
        library.Close();
    }
    EXPECT_EQ(RunSQLite(folder / "Library.db3", "SELECT version FROM config;"), "5\n");
    CFeatureLibrary library;
    ASSERT_EQ(library.Open(file), kNoErr);
    EXPECT_TRUE(Store(library)->GetFeatureIds().empty());
}

TEST_F(CLibraryDatabase3Test, EveryClassAndPartSurvivesCloseAndReopen)
{
    NFile file = folder.File("Library.db3");
    // Ids are kept outside the block because the objects are gone once the library is closed.
    int64_t lineId, polygonId, routeId, trackId, waypointId, containerId, simpleId, smartId;
    {
        CFeatureLibrary library;
        ASSERT_EQ(library.Open(file), kNoErr);

        CFeatureLine* line = new CFeatureLine();
        line->SetName("Line");
        line->SetDescription("A line");
        line->SetUrl("https://example.org/line");
        line->SetPoints({CCoordinate(51.0, -1.0, 3.0), CCoordinate(51.1, -1.1, 4.0)});
        line->SetDistance(1234.5);
        CFeatureStyle style;
        style.SetStrokeWidth(2.5f);
        style.SetStrokeDash({4.0f, 2.0f});
        style.SetStrokeColour(NColor(1.0f, 0.0f, 0.0f, 1.0f));
        style.SetFillColour(NColor(0.0f, 0.0f, 1.0f, 0.5f));
        style.SetPathMode(kFeaturePathStroke);
        line->SetStyle(style);

        CFeaturePolygon* polygon = new CFeaturePolygon();
        polygon->SetName("Area");
        // The points of all loops lie in one list and the second argument gives the index where
        // each loop begins: {0, 3} makes two loops of three points.
        polygon->SetPoints({CCoordinate(50, 0), CCoordinate(50, 1), CCoordinate(51, 1),
                            CCoordinate(50.2, 0.2), CCoordinate(50.2, 0.4), CCoordinate(50.4, 0.4)},
                           {0, 3});
        polygon->SetArea(99.0);
        polygon->SetStyle(style);

        CFeatureWaypoint* home = MakeWaypoint("Home", 51.5, -0.1, 45, kWaypointLabelSymbol);
        CFeatureRoute* route = new CFeatureRoute();
        route->SetName("Route");
        // The first segment refers to a stored waypoint, while the other two carry positions of
        // their own. After reopening, the first must find the waypoint object again and the second
        // must keep its own name and type.
        CRouteSegment* first = new CRouteSegment(home);
        CRouteSegment* second = new CRouteSegment(CCoordinate(51.6, -0.2, 7.0));
        second->GetRoutePoint()->SetName("Corner");
        second->GetRoutePoint()->SetType(58);
        CRouteSegment* third = new CRouteSegment(CCoordinate(51.7, -0.3, 0.0));
        route->SetSegments({first, second, third});
        route->SetType(kRouteTypeVehicle);
        CRouteLink* link = new CRouteLink();
        link->SetRoadName("Mill Lane");
        link->SetEntryName("Exit 2");
        link->SetDistance(700.0);
        link->SetDuration(40.0);
        link->SetFunction(kRouteLinkRoundabout);
        link->SetPoints({CCoordinate(51.6, -0.2), CCoordinate(51.65, -0.25), CCoordinate(51.7, -0.3)});
        second->SetLinks({link});
        second->SetState(kRouteSegmentRouted);
        route->SetDistance(2000.0);
        route->SetDuration(300.0);

        // The empty middle segment stays; the empty last one is lost.
        CFeatureTrack* track = MakeTrack("Walk", {3, 0, 2, 0});
        track->SetDistance(10.0);
        track->SetDuration(5.0);

        // The route is passed first and its waypoint last on purpose: the store has to write the
        // waypoint earlier, as the comparison of the two ids below shows.
        library.AddFeatures({route, line, polygon, track, home});
        lineId = line->GetId();
        polygonId = polygon->GetId();
        routeId = route->GetId();
        trackId = track->GetId();
        waypointId = home->GetId();
        EXPECT_LT(waypointId, routeId) << "waypoints are stored before the routes that refer to them";

        CQuerySimple* simple = new CQuerySimple();
        simple->SetName("Favourites");
        // Queries refer to objects by id, and ids exist only after adding. So the features go in
        // first, then the inner queries, and the container last.
        simple->SetObjectIds({waypointId, trackId});
        CQuerySmart* smart = new CQuerySmart();
        smart->SetName("Smart");
        library.AddQueries({simple, smart});
        simpleId = simple->GetId();
        smartId = smart->GetId();
        CQueryContainer* container = new CQueryContainer();
        container->SetName("Folder");
        container->SetObjectIds({simpleId, smartId});
        library.AddQueries({container});
        containerId = container->GetId();
        for (int64_t id : {lineId, polygonId, routeId, trackId, waypointId, simpleId, smartId, containerId})
            EXPECT_GT(id, 0);
        library.Close();
    }

    CFeatureLibrary library;
    ASSERT_EQ(library.Open(file), kNoErr);
    CLibraryDatabase3* store = Store(library);
    EXPECT_EQ(store->GetFeatureIds().size(), 5u);
    EXPECT_EQ(store->GetQueryNames().size(), 3u);

    // The result follows the order of the ids asked for, and the indexes 0 to 4 used below depend
    // on that.
    std::vector<CFeature*> features = library.GetFeatures({lineId, polygonId, routeId, trackId, waypointId});
    ASSERT_EQ(features.size(), 5u);
    for (CFeature* feature : features)
        EXPECT_EQ(feature->GetLoadedParts(), 0u) << "parts load on first use";

    auto* line = static_cast<CFeatureLine*>(features[0]);
    EXPECT_EQ(Text(line->GetName()), "Line");
    // Reading the name has not fetched the points, so the parts are loaded separately.
    EXPECT_EQ(line->GetLoadedParts() & kLibraryPartGeometry, 0u);
    EXPECT_EQ(Text(line->GetDescription()), "A line");
    EXPECT_EQ(Text(line->GetUrl()), "https://example.org/line");
    EXPECT_EQ(line->GetPoints().size(), 2u);
    EXPECT_NEAR(line->GetPoints()[1].GetAltitude(), 4.0, 1e-9);
    EXPECT_NEAR(line->GetDistance(), 1234.5, 1e-9);
    // Colours come back as alpha, red, green and blue bytes. The fill's alpha of 0.5 is 127.5 of
    // 255 and is cut to 127, which is the 0x7F in front.
    EXPECT_EQ(line->GetStyle().GetStrokeColour().GetARGB(), 0xFFFF0000u);
    EXPECT_EQ(line->GetStyle().GetFillColour().GetARGB(), 0x7F0000FFu);
    EXPECT_EQ(line->GetStyle().GetStrokeDash(), (std::vector<float>{4.0f, 2.0f}));
    EXPECT_EQ(line->GetStyle().GetPathMode(), kFeaturePathStroke);
    // The top edge is the larger of the two latitudes, 51.0 and 51.1.
    EXPECT_NEAR(line->GetBounds().GetTopLeft().GetLatitude(), 51.1, 1e-5);

    auto* polygon = static_cast<CFeaturePolygon*>(features[1]);
    std::vector<CCoordinate> points;
    std::vector<int32_t> loops;
    polygon->GetPoints(points, loops);
    EXPECT_EQ(points.size(), 6u);
    EXPECT_EQ(loops, (std::vector<int32_t>{0, 3}));
    EXPECT_NEAR(polygon->GetArea(), 99.0, 1e-9);

    auto* route = static_cast<CFeatureRoute*>(features[2]);
    // The recorder starts just before the segments are first asked for. That request loads them,
    // and the route is announced as activated exactly once.
    MessageRecorder recorder(&library);
    ASSERT_EQ(route->GetSegments().size(), 3u);
    EXPECT_EQ(recorder.Count(kMsgLibraryObjectActivated), 1u);
    EXPECT_EQ(route->GetRoutePoint(0)->GetWaypoint(), features[4]) << "the reference is the loaded waypoint";
    EXPECT_EQ(Text(route->GetRoutePoint(1)->GetName()), "Corner");
    EXPECT_EQ(route->GetRoutePoint(1)->GetType(), 58);
    EXPECT_EQ(route->GetSegment(1)->GetState(), kRouteSegmentRouted);
    ASSERT_EQ(route->GetSegment(1)->GetLinks().size(), 1u);
    const CRouteLink* link = route->GetSegment(1)->GetLinks()[0];
    EXPECT_EQ(Text(link->GetRoadName()), "Mill Lane");
    EXPECT_EQ(Text(link->GetEntryName()), "Exit 2");
    EXPECT_EQ(link->GetFunction(), kRouteLinkRoundabout);
    EXPECT_EQ(link->GetPoints().size(), 3u);
    EXPECT_EQ(route->GetSegment(2)->GetState(), kRouteSegmentStraight);
    EXPECT_EQ(route->GetType(), kRouteTypeVehicle);
    EXPECT_NEAR(route->GetDuration(), 300.0, 1e-9);

    auto* track = static_cast<CFeatureTrack*>(features[3]);
    ASSERT_EQ(track->GetSegments().size(), 3u);
    EXPECT_EQ(track->GetSegments()[0]->GetSamples().size(), 3u);
    EXPECT_EQ(track->GetSegments()[1]->GetSamples().size(), 0u);
    // The second sample of the third segment is the fifth one made: 1000 plus 4 gives the time
    // 1004.
    const CTrackSample* sample = track->GetSegments()[2]->GetSamples()[1];
    EXPECT_NEAR(sample->GetTime().GetTimeInterval(), 1004.0, 1e-9);
    EXPECT_FLOAT_EQ(sample->GetVelocity().GetEast(), -2.0f);
    EXPECT_FLOAT_EQ(sample->GetVerticalAccuracy(), 6.0f);
    EXPECT_NEAR(track->GetDistance(), 10.0, 1e-9);

    auto* home = static_cast<CFeatureWaypoint*>(features[4]);
    // The label style asked first comes from the waypoint's own row.
    EXPECT_EQ(home->GetStyle(), kWaypointLabelSymbol);
    EXPECT_EQ(home->GetType(), 45);
    EXPECT_NEAR(home->GetCoordinate().GetAltitude(), 12.5, 1e-9);

    // Three queries are stored, but with no container given only those that lie in no container
    // come back, which here is the folder.
    std::vector<CQuery*> top = library.GetQueries(nullptr);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]->GetId(), containerId);
    auto* container = static_cast<CQueryContainer*>(top[0]);
    EXPECT_EQ(container->GetObjectIds(), (std::vector<int64_t>{simpleId, smartId}));
    // The container itself lists its two queries, while the store goes on to the features those
    // queries hold. The smart query was given nothing but a name and adds none.
    EXPECT_EQ(store->GetContainerObjectIds(container), (std::vector<int64_t>{waypointId, trackId}));

    // Ids of the other kind, and unknown ids, give nothing.
    EXPECT_TRUE(library.GetFeatures({simpleId, 9999}).empty());
    EXPECT_TRUE(store->GetQueries(nullptr).size() == 1);
    EXPECT_TRUE(store->Contains(smartId));
    EXPECT_FALSE(store->Contains(9999));

    // The file reads as expected with the reference tool too.
    std::string names = RunSQLite(folder / "Library.db3", "SELECT class, name FROM objects ORDER BY id;");
    EXPECT_NE(names.find("104|Home\n"), std::string::npos);
    EXPECT_NE(names.find("202|Smart\n"), std::string::npos);
}

// The locked attribute is the objects row's locked flag: set when the object
// is added or saved, and read back whichever way the object is made again.
TEST_F(CLibraryDatabase3Test, LockedObjectsStayLockedAfterReopening)
{
    NFile file = folder.File("Library.db3");
    int64_t lockedAtAdd, lockedLater, unlockedLater, plain, lockedQuery;
    {
        CFeatureLibrary library;
        ASSERT_EQ(library.Open(file), kNoErr);
        // Four features cover the four histories: locked before adding, locked afterwards,
        // unlocked afterwards and never locked. The query shows that the flag is not tied to
        // features.
        CFeatureWaypoint* first = MakeWaypoint("Locked when added", 51.0, -1.0);
        first->SetAttributes(kLibraryObjectLocked);
        CFeatureTrack* second = MakeTrack("Locked later", {2});
        CFeatureWaypoint* third = MakeWaypoint("Unlocked later", 52.0, -1.0);
        third->SetAttributes(kLibraryObjectLocked);
        CFeatureWaypoint* fourth = MakeWaypoint("Never locked", 53.0, -1.0);
        library.AddFeatures({first, second, third, fourth});
        CQuerySimple* query = new CQuerySimple();
        query->SetName("Locked query");
        query->SetAttributes(kLibraryObjectLocked);
        library.AddQueries({query});
        lockedAtAdd = first->GetId();
        lockedLater = second->GetId();
        unlockedLater = third->GetId();
        plain = fourth->GetId();
        lockedQuery = query->GetId();

        // The flag is changed first and MarkModified called after it, so the object is queued with
        // its new state and its row is written on closing.
        second->SetAttributes(kLibraryObjectLocked);
        second->MarkModified();
        third->ClearAttributes(kLibraryObjectLocked);
        third->MarkModified();
        library.Close(); // the last two changes are written on closing
    }
    // The rows come in the order in which the objects were added: first, second, third and fourth,
    // then the query.
    EXPECT_EQ(RunSQLite(folder / "Library.db3", "SELECT locked FROM objects ORDER BY id;"),
              "1\n1\n0\n0\n1\n");

    const std::vector<int64_t> lockedIds = {lockedAtAdd, lockedLater, lockedQuery};
    // Decides by id, so the same check serves features and queries however they were fetched. It
    // also makes sure that restoring the lock does not count as a change that would have to be
    // saved.
    auto expectLocks = [&](CLibraryObject* object)
    {
        const bool locked = std::count(lockedIds.begin(), lockedIds.end(), object->GetId()) != 0;
        EXPECT_EQ(object->IsSet(kLibraryObjectLocked), locked) << Text(object->GetName());
        EXPECT_FALSE(object->IsSet(kLibraryObjectModified)) << Text(object->GetName());
    };
    // Made by id, with nothing loaded yet.
    {
        // A library of its own for this way of fetching, closed off by the block. The pass over
        // all features below then has to make its objects from the file instead of finding them
        // loaded.
        CFeatureLibrary library;
        ASSERT_EQ(library.Open(file), kNoErr);
        std::vector<CFeature*> features =
            library.GetFeatures({lockedAtAdd, lockedLater, unlockedLater, plain});
        ASSERT_EQ(features.size(), 4u);
        for (CFeature* feature : features)
            expectLocks(feature);
        std::vector<CQuery*> queries = library.GetQueries(nullptr);
        ASSERT_EQ(queries.size(), 1u);
        expectLocks(queries[0]);
    }
    // Made by the one pass over every feature.
    CFeatureLibrary library;
    ASSERT_EQ(library.Open(file), kNoErr);
    std::vector<CFeature*> all = library.GetFeatures({});
    ASSERT_EQ(all.size(), 4u);
    for (CFeature* feature : all)
        expectLocks(feature);
}

TEST_F(CLibraryDatabase3Test, AllFeaturesBringTheirWaypointRowsAlong)
{
    NFile file = folder.File("Library.db3");
    {
        CFeatureLibrary library;
        ASSERT_EQ(library.Open(file), kNoErr);
        // Type, style, distance and position all differ from those of the shop, so a row filled
        // into the wrong waypoint would be noticed.
        CFeatureWaypoint* home = MakeWaypoint("Home", 51.5, -0.25, 12, 1);
        home->SetDistance(42.0);
        CFeatureLine* line = new CFeatureLine();
        line->SetPoints({CCoordinate(1.0, 2.0, 0.0), CCoordinate(3.0, 4.0, 0.0)});
        library.AddFeatures({home, MakeWaypoint("Shop", 52.0, 1.0, 155, 0), line});
        library.Close();
    }

    CFeatureLibrary library;
    ASSERT_EQ(library.Open(file), kNoErr);
    // Counting starts after opening, so the statements seen are those of the fetch and of the
    // reads that follow it.
    StatementCounter counter(Store(library)->GetHandle());
    std::vector<CFeature*> features = library.GetFeatures({});
    ASSERT_EQ(features.size(), 3u);
    std::vector<CFeatureWaypoint*> waypoints;
    for (CFeature* feature : features)
    {
        if (feature->IsClass(kLibraryClassWaypoint))
            waypoints.push_back(static_cast<CFeatureWaypoint*>(feature));
        else
            EXPECT_EQ(feature->GetLoadedParts() & kLibraryPartGeometry, 0u) << "other parts stay lazy";
    }
    ASSERT_EQ(waypoints.size(), 2u);
    // The test does not rely on the order of the features, so the two waypoints are told apart by
    // name.
    CFeatureWaypoint* home = Text(waypoints[0]->GetName()) == "Home" ? waypoints[0] : waypoints[1];
    CFeatureWaypoint* shop = home == waypoints[0] ? waypoints[1] : waypoints[0];
    EXPECT_NEAR(home->GetCoordinate().GetLatitude(), 51.5, 1e-9);
    EXPECT_NEAR(home->GetCoordinate().GetLongitude(), -0.25, 1e-9);
    EXPECT_NEAR(home->GetCoordinate().GetAltitude(), 12.5, 1e-9);
    EXPECT_NEAR(home->GetBounds().GetTopLeft().GetLatitude(), 51.5, 1e-9);
    EXPECT_EQ(home->GetType(), 12);
    EXPECT_EQ(home->GetStyle(), 1);
    EXPECT_NEAR(home->GetDistance(), 42.0, 1e-9);
    EXPECT_EQ(shop->GetType(), 155);
    EXPECT_EQ(shop->GetStyle(), 0);
    EXPECT_NEAR(shop->GetCoordinate().GetLongitude(), 1.0, 1e-9);
    // Checked after all the values have been read: a waypoint that was not filled by the fetch
    // would have had to run its own statement by now.
    EXPECT_EQ(counter.Count("SELECT type,style,distance"), 0u) << "no statement per waypoint";
    EXPECT_EQ(Store(library)->GetQueueSize(), 0u) << "filling is not a change";
}

TEST_F(CLibraryDatabase3Test, ChangesAreWrittenBehindOncePerSave)
{
    CFeatureLibrary library;
    ASSERT_EQ(library.Open(folder.File("Library.db3")), kNoErr);
    CLibraryDatabase3* store = Store(library);
    CFeatureWaypoint* waypoint = MakeWaypoint("Start", 51.0, -1.0);
    CFeatureWaypoint* doomed = MakeWaypoint("Doomed", 52.0, -1.0);
    library.AddFeatures({waypoint, doomed});
    EXPECT_FALSE(waypoint->IsSet(kLibraryObjectModified));
    // The store hears of changes through the objects' link to their
    // library: it registers nothing with each object.
    EXPECT_FALSE(waypoint->HasListeners());

    // Made after the features were added, so their first writing is not counted.
    StatementCounter counter(store->GetHandle());
    // Ten changes to one object take up one place in the queue, and the last value wins: 51.0 plus
    // 9 times 0.01 is 51.09. With the renamed waypoint the queue holds two objects.
    for (int i = 0; i < 10; i++)
        waypoint->SetCoordinate(CCoordinate(51.0 + i * 0.01, -1.0));
    doomed->SetName("Changed");
    EXPECT_EQ(store->GetQueueSize(), 2u);
    EXPECT_TRUE(waypoint->IsSet(kLibraryObjectModified));

    // A queued object that is removed writes nothing.
    library.RemoveFeatures({doomed});
    EXPECT_EQ(store->GetQueueSize(), 1u);

    // The save is due between 4.5 and 5.5 seconds after the changes. Nothing may be written at the
    // first stop, and at the second there is one update per table for all ten changes.
    NMainLoop::RunFor(4.5);
    EXPECT_EQ(counter.Count("UPDATE waypoints"), 0u);
    NMainLoop::RunFor(1.0);
    EXPECT_EQ(counter.Count("UPDATE waypoints"), 1u);
    EXPECT_EQ(counter.Count("UPDATE objects"), 1u);
    EXPECT_EQ(store->GetQueueSize(), 0u);
    EXPECT_FALSE(waypoint->IsSet(kLibraryObjectModified));
    // One row is left, since the doomed waypoint was taken out together with its rows.
    EXPECT_EQ(Query(store->GetHandle(), "SELECT lat FROM waypoints;"), "51.09\n");

    // An object that does not broadcast tells its library nothing either.
    waypoint->SetBroadcasting(false);
    waypoint->SetName("Quiet");
    EXPECT_EQ(store->GetQueueSize(), 0u);
    // Switching broadcasting back on does not make up for the silent change; it is the next change
    // that puts the object into the queue.
    waypoint->SetBroadcasting(true);
    waypoint->SetName("Heard");
    EXPECT_EQ(store->GetQueueSize(), 1u);
}

TEST_F(CLibraryDatabase3Test, UpgradesVersion4WithADatedArchiveCopy)
{
    NFile file = CopyFixture(folder, "Schema4.db3", "My Library.db3");
    CFeatureLibrary library;
    ASSERT_EQ(library.Open(file), kNoErr);
    // The name is put together from the file's own name and today's date, in a folder beside the
    // library. The archive must still have version 4 while the opened file has 5, so the copy was
    // taken before the upgrade touched the data.
    const std::string archive =
        "Library Archive/My Library " + Text(NDate().GetString("yyyy-MM-dd")) + ".db3";
    EXPECT_TRUE(folder.File(archive).Exists()) << archive;
    EXPECT_EQ(RunSQLite(folder / archive, "SELECT version FROM config;"), "4\n");
    EXPECT_EQ(Query(Store(library)->GetHandle(), "SELECT version FROM config;"), "5\n");

    std::vector<CFeature*> routes = library.GetFeatures({30});
    ASSERT_EQ(routes.size(), 1u);
    auto* route = static_cast<CFeatureRoute*>(routes[0]);
    ASSERT_EQ(route->GetSegments().size(), 3u);
    EXPECT_EQ(Text(route->GetRoutePoint(0)->GetName()), "Home");
    EXPECT_EQ(Text(route->GetRoutePoint(1)->GetName()), "Corner");
    // The label styles are checked as well as the names, both for a point inside the route and for
    // the stored waypoint, which end up with different styles.
    EXPECT_EQ(route->GetRoutePoint(1)->GetStyle(), kWaypointLabelSymbol);
    EXPECT_EQ(route->GetSegment(0)->GetState(), kRouteSegmentRouted);
    std::vector<CFeature*> waypoints = library.GetFeatures({1});
    EXPECT_EQ(static_cast<CFeatureWaypoint*>(waypoints[0])->GetStyle(), kWaypointLabelSymbolName);
}

TEST_F(CLibraryDatabase3Test, UpgradedVersion3RoutesKeepEverySegment)
{
    NFile file = CopyFixture(folder, "Schema3.db3");
    CFeatureLibrary library;
    ASSERT_EQ(library.Open(file), kNoErr);
    std::vector<CFeature*> routes = library.GetFeatures({10, 11, 12});
    ASSERT_EQ(routes.size(), 3u);
    // The counts are collected in the order of the ids asked for, so 2, 3 and 2 belong to the
    // routes 10, 11 and 12. Comparing them as one list shows all three at once when the test
    // fails.
    std::vector<size_t> counts;
    for (CFeature* route : routes)
        counts.push_back(static_cast<CFeatureRoute*>(route)->GetSegments().size());
    EXPECT_EQ(counts, (std::vector<size_t>{2, 3, 2}));
    // This is route 11. Its last point is looked at by name, which shows that the third segment is
    // the right one and not just present.
    auto* gaps = static_cast<CFeatureRoute*>(routes[1]);
    EXPECT_EQ(Text(gaps->GetRoutePoint(2)->GetName()), "Shop");
}

TEST_F(CLibraryDatabase3Test, RefusesFilesItCannotUseAndKeepsThem)
{
    struct Case
    {
        const char* name;
        NStatus status;
    } cases[] = {{"Newer.db3", kNErrVersionUnknown}, {"Foreign.db3", kNErrNotSupported}};
    // The copy gets the default name first and is then renamed to the one that the table uses.
    CopyFixture(folder, "Foreign.db3");
    std::filesystem::rename(folder / "Library.db3", folder / "Foreign.db3");
    {
        // The newer file is a complete library of the current layout with its version raised from
        // 5 to 6, so the version alone is the reason for the refusal. The block ends the handle
        // before the library opens the file.
        NDBHandle handle;
        ASSERT_EQ(handle.Open(folder.File("Newer.db3")), kNoErr);
        ASSERT_EQ(CLibrarySchema::CreateSchema(handle), kNoErr);
        ASSERT_EQ(handle.Execute("UPDATE config SET version=6;"), kNoErr);
    }
    for (const Case& c : cases)
    {
        // The table definitions are dumped before and after the attempt. A refused file must not
        // be upgraded, given new tables or removed.
        const std::string before = RunSQLite(folder / c.name, ".schema");
        CFeatureLibrary library;
        EXPECT_EQ(library.Open(folder.File(c.name)), c.status) << c.name;
        EXPECT_FALSE(library.IsOpen());
        EXPECT_TRUE(folder.File(c.name).Exists());
        EXPECT_EQ(RunSQLite(folder / c.name, ".schema"), before) << c.name;
    }
    CFeatureLibrary library;
    // No file of this name is made in the folder, so the status follows from the name and not from
    // any content.
    EXPECT_EQ(library.Open(folder.File("Old.twb")), kNErrVersionOld);
}

TEST_F(CLibraryDatabase3Test, AFailedSaveIsReportedAndTriedAgain)
{
    CFeatureLibrary library;
    ASSERT_EQ(library.Open(folder.File("Library.db3")), kNoErr);
    CLibraryDatabase3* store = Store(library);
    CFeatureWaypoint* waypoint = MakeWaypoint("Before", 51.0, -1.0);
    CFeatureTrack* track = MakeTrack("Track", {50});
    library.AddFeatures({waypoint, track});

    // A statement that fails half way through the batch.
    NDBHandle& handle = store->GetHandle();
    // A temporary trigger lives in this connection and leaves nothing in the file. It refuses
    // every update of the waypoints table, while the track's rows can still be written, so the
    // batch fails part of the way.
    ASSERT_EQ(
        handle.Execute("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON waypoints BEGIN SELECT RAISE(ABORT, "
                       "'refused'); END;"),
        kNoErr);
    track->SetName("Renamed track");
    waypoint->SetName("After");
    EXPECT_NE(store->SaveModifiedObjects(), kNoErr);
    EXPECT_NE(store->GetLastStatus(), kNoErr);
    // Both objects stay in the queue and stay marked, although just one was refused. The tables
    // show the old names and all 50 points, so whatever had been written for the track was undone
    // as well.
    EXPECT_EQ(store->GetQueueSize(), 2u);
    EXPECT_TRUE(waypoint->IsSet(kLibraryObjectModified));
    EXPECT_EQ(Query(handle, "SELECT name FROM objects ORDER BY id;"), "Before\nTrack\n");
    EXPECT_EQ(Query(handle, "SELECT count(*) FROM track_points;"), "50\n");

    ASSERT_EQ(handle.Execute("DROP TRIGGER refuse;"), kNoErr);
    // The same call succeeds once the trigger is gone, without any new change to the objects: the
    // queue alone carries the work over.
    EXPECT_EQ(store->SaveModifiedObjects(), kNoErr);
    EXPECT_EQ(Query(handle, "SELECT name FROM objects ORDER BY id;"), "After\nRenamed track\n");
    EXPECT_FALSE(waypoint->IsSet(kLibraryObjectModified));

    // A full disk while adding: nothing is stored and the objects stay free.
    const std::string limit =
        "PRAGMA max_page_count=" + std::to_string(handle.ExecuteInt32("PRAGMA page_count;")) + ";";
    ASSERT_EQ(handle.Execute(NDBQuery(limit.c_str())), kNoErr);
    CFeatureTrack* big = MakeTrack("Big", {5000});
    CFeatureWaypoint* other = MakeWaypoint("Other", 50.0, 0.0);
    // The small waypoint would fit by itself, but it shares the call with the big track and so
    // shares its failure. Both keep id 0 and no library, and the table still has its two earlier
    // rows.
    library.AddFeatures({other, big});
    EXPECT_NE(store->GetLastStatus(), kNoErr);
    EXPECT_EQ(big->GetId(), 0);
    EXPECT_EQ(other->GetId(), 0);
    EXPECT_EQ(big->GetDatabase(), nullptr);
    EXPECT_EQ(Query(handle, "SELECT count(*) FROM objects;"), "2\n");
    // The library did not take the objects over, so they still belong to the test.
    delete big;
    delete other;
}

TEST_F(CLibraryDatabase3Test, RemovingQueriesRemovesTheirRowsAndInnerQueries)
{
    CFeatureLibrary library;
    ASSERT_EQ(library.Open(folder.File("Library.db3")), kNoErr);
    CLibraryDatabase3* store = Store(library);
    CFeatureWaypoint* waypoint = MakeWaypoint("Home", 51.0, -1.0);
    library.AddFeatures({waypoint});
    CQuerySimple* inner = new CQuerySimple();
    inner->SetObjectIds({waypoint->GetId()});
    library.AddQueries({inner});
    CQueryContainer* outer = new CQueryContainer();
    outer->SetObjectIds({inner->GetId()});
    library.AddQueries({outer});
    // After reopening, the inner query is known from its rows and has not been asked for as an
    // object. Removing the outer one must therefore reach the inner one through the tables.
    library.Close();

    ASSERT_EQ(library.Open(folder.File("Library.db3")), kNoErr);
    store = Store(library);
    std::vector<CQuery*> top = library.GetQueries(nullptr);
    ASSERT_EQ(top.size(), 1u);
    // The call goes to the store and not to the library, and the test deletes the query object
    // itself afterwards. The one row left in objects is the waypoint, and no link row remains in
    // query_objects.
    store->RemoveQueries(top);
    delete top[0];
    EXPECT_EQ(Query(store->GetHandle(), "SELECT count(*) FROM objects;"), "1\n");
    EXPECT_EQ(Query(store->GetHandle(), "SELECT count(*) FROM query_objects;"), "0\n");
}

// A child process saves a large change and is killed in the middle of it: the
// file is sound afterwards and every object is as it was before or after the
// save, never in between.
TEST_F(CLibraryDatabase3Test, AKilledSaveLeavesOldOrNewStateOfEveryObject)
{
    // The amounts are large so that the save takes long enough to be caught while it is running.
    constexpr int kWaypoints = 500;
    constexpr size_t kSamples = 60000;
    NFile file = folder.File("Library.db3");
    {
        // This library is closed before the fork, because an SQLite connection must not be carried
        // over into a child process.
        CFeatureLibrary library;
        ASSERT_EQ(library.Open(file), kNoErr);
        std::vector<CFeature*> features;
        for (int i = 0; i < kWaypoints; i++)
            features.push_back(MakeWaypoint(("Old " + std::to_string(i)).c_str(), 51.0, -1.0));
        features.push_back(MakeTrack("Old track", {kSamples}, 1.0));
        library.AddFeatures(features);
        library.Close();
    }

    // The child sends one byte through the pipe when its changes are made and the save is about to
    // begin.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The parent's main loop is not this process's to drive.
        NMainLoop::Shutdown();
        CFeatureLibrary library;
        // The child leaves with _exit everywhere, so neither destructors nor the test framework's
        // own ending run a second time. The codes 2 and 3 tell a failed start from the 0 of a
        // finished save.
        if (library.Open(file) != kNoErr)
            _exit(2);
        std::vector<CFeature*> features = library.GetFeatures({});
        // Every object is changed in a way that can be told from outside. The names go from "Old"
        // to "New": the first four characters are skipped, so "Old 17" becomes "New 17".
        for (CFeature* feature : features)
        {
            if (feature->IsClass(kLibraryClassTrack))
            {
                for (CTrackSegment* segment : static_cast<CFeatureTrack*>(feature)->GetSegments())
                {
                    // The segment gets new samples instead of edited ones. Altitudes go from 1.0
                    // to 2.0 and one sample is added, so the old state has 60000 points and the
                    // new one 60001.
                    std::vector<CTrackSample*> samples;
                    for (const CTrackSample* sample : segment->GetSamples())
                    {
                        samples.push_back(new CTrackSample(*sample));
                        CCoordinate c = sample->GetCoordinate();
                        samples.back()->SetCoordinate(CCoordinate(c.GetLatitude(), c.GetLongitude(), 2.0));
                    }
                    samples.push_back(MakeSample(52.0, -1.0, 2.0, 1.0));
                    segment->SetSamples(samples);
                }
                feature->SetName("New track");
            }
            else
                feature->SetName(("New " + std::string(feature->GetName().GetUTF8() + 4)).c_str());
        }
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1)
            _exit(3);
        Store(library)->SaveModifiedObjects();
        _exit(0);
    }
    // The parent has to close its writing end. Otherwise a child that died early would leave the
    // read below waiting for ever; now it returns 0 and the assertion ends the test.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // Killed once the save has written a good part of its journal.
    const std::string journal = folder / "Library.db3-journal";
    int status = 0;
    bool exited = false;
    while (!exited)
    {
        // A missing file is reported through the error code, and the size returned is then the
        // largest possible number. The code must be tested too, or the child would be killed
        // before the journal exists.
        std::error_code ec;
        if (std::filesystem::file_size(journal, ec) > 256 * 1024 && !ec)
            break;
        // With WNOHANG the call gives 0 while the child is running and its process id once it has
        // ended, so a save that finishes early ends the loop as well.
        exited = waitpid(child, &status, WNOHANG) == child;
        if (!exited)
            usleep(1000);
    }
    // A child that has already ended was collected in the loop and must not be waited for twice.
    // SIGKILL cannot be caught, so the child gets no chance to tidy up.
    if (!exited)
    {
        kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    // Without a kill the checks below would still pass but would say nothing about an interrupted
    // save.
    EXPECT_TRUE(WIFSIGNALED(status)) << "the save ended before it could be interrupted";

    // Opening and first reading the file lets SQLite find the journal left behind and roll the
    // unfinished transaction back.
    NDBHandle handle;
    ASSERT_EQ(handle.Open(file), kNoErr);
    EXPECT_EQ(Query(handle, "PRAGMA integrity_check;"), "ok\n");
    // There are 500 waypoints and one track, so one count must be 501 and the other 0. Any other
    // split would mean that part of the save got through.
    const std::string names = Query(handle, "SELECT count(*) FROM objects WHERE name LIKE 'Old %';");
    const std::string renamed = Query(handle, "SELECT count(*) FROM objects WHERE name LIKE 'New %';");
    EXPECT_TRUE((names == std::to_string(kWaypoints + 1) + "\n" && renamed == "0\n") ||
                (renamed == std::to_string(kWaypoints + 1) + "\n" && names == "0\n"))
        << names << renamed;
    // The smallest and the largest altitude together show a mixture: 1.0 beside 2.0 could come
    // only from points of both states. The count has to fit the altitude, 60000 with 1.0 or 60001
    // with 2.0.
    const std::string points = Query(handle, "SELECT count(*), min(alt), max(alt) FROM track_points;");
    EXPECT_TRUE(points == std::to_string(kSamples) + "|1.0|1.0\n" ||
                points == std::to_string(kSamples + 1) + "|2.0|2.0\n")
        << points;
    handle.Close();

    // Last of all, the recovered file must open as a library again and not just as a database.
    CFeatureLibrary library;
    EXPECT_EQ(library.Open(file), kNoErr);
}
