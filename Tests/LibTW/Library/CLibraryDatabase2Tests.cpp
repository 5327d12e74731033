/*
 * Checks a feature store that reads plist files: which files open and with what status, how ids
 * are handed out, and what waypoints, routes, tracks and simple queries look like once read. A
 * typical test makes a CFeatureLibrary, binds a CLibraryDatabase2 to it, opens one fixture and
 * compares the objects fetched by id. The library is declared first because the store is given its
 * address and its listeners hear what the store does. Features and queries draw their ids from one
 * sequence, so an added object continues after the ids already stored. The text parsers are static
 * and are tested without a file.
 */
#include "CFeatureLibrary.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CLibraryDatabase2.h"
#include "CQueryContainer.h"
#include "CQuerySimple.h"
#include "CRouteLink.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "FeatureTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace
{
NFile PlistFixture(const char* name)
{
    return NFile((std::string(TW_FIXTURES "/Library/Plist/") + name).c_str());
}

// Fetches through the base class and gives nullptr when the id is unknown. Callers cast the result
// with static_cast, which checks nothing, so the id has to belong to a feature of the class they
// name.
CFeature* Feature(CLibraryDatabase& store, int64_t id)
{
    const std::vector<CFeature*> found = store.GetFeatures({id});
    return found.size() == 1 ? found[0] : nullptr;
}
} // namespace

TEST(CLibraryDatabase2, OpenStatusByFile)
{
    // A file with a newer version has a status of its own. A missing file, a plist whose root is
    // no dictionary and a file that is no plist at all share kNErrMalformed.
    struct Case
    {
        const char* file;
        NStatus status;
    } cases[] = {
        {"library.plist", kNoErr},
        {"empty.plist", kNoErr},
        {"ids-binary.plist", kNoErr},
        {"newer.plist", kNErrVersionUnknown},
        {"not-a-dictionary.plist", kNErrMalformed},
        {"missing.plist", kNErrMalformed},
        {"make_fixtures.py", kNErrMalformed},
    };
    for (const Case& c : cases)
    {
        // Library and store are made anew for every row, so the check for empty lists after a
        // failure cannot be met or spoilt by the row before.
        CFeatureLibrary library;
        CLibraryDatabase2 store(&library);
        EXPECT_EQ(store.Open(PlistFixture(c.file)), c.status) << c.file;
        if (c.status != kNoErr)
        {
            EXPECT_TRUE(store.GetLoadedFeatures().empty() && store.GetLoadedQueries().empty()) << c.file;
        }
    }
}

TEST(CLibraryDatabase2, NextIdFollowsStoredIds)
{
    // One library serves two stores in turn. The inner block ends the first store before the
    // second is bound to the same library.
    CFeatureLibrary library;
    {
        CLibraryDatabase2 store(&library);
        ASSERT_EQ(store.Open(PlistFixture("empty.plist")), kNoErr);
        EXPECT_EQ(store.PeekNextId(), 2);
    }
    CLibraryDatabase2 store(&library);
    ASSERT_EQ(store.Open(PlistFixture("ids-binary.plist")), kNoErr);
    EXPECT_EQ(store.GetFeatureIds(), (std::vector<int64_t>{5, 9}));
    EXPECT_EQ(static_cast<CFeatureWaypoint*>(Feature(store, 5))->GetType(), 65);  // "Home"
    EXPECT_EQ(static_cast<CFeatureWaypoint*>(Feature(store, 9))->GetType(), 104); // "PinRed"

    // The ids in the file are 5 and 9, so the next one is 10: the gaps below 9 are not filled. The
    // id and the library link are read before Close, after which the store holds no features and
    // numbering is back at 1.
    auto* added = new CFeatureWaypoint();
    store.AddFeatures({added});
    EXPECT_EQ(added->GetId(), 10);
    EXPECT_EQ(added->GetDatabase(), &library);
    EXPECT_EQ(store.Close(), kNoErr);
    EXPECT_EQ(store.PeekNextId(), 1);
    EXPECT_TRUE(store.GetLoadedFeatures().empty());
}

TEST(CLibraryDatabase2, WaypointsAndSkippedEntries)
{
    CFeatureLibrary library;
    CLibraryDatabase2 store(&library);
    ASSERT_EQ(store.Open(PlistFixture("library.plist")), kNoErr);

    // Areas, unknown classes, id 0 and the second id 5 are left out.
    EXPECT_EQ(store.GetFeatureIds(), (std::vector<int64_t>{3, 4, 5, 6, 9, 12, 13, 14, 20}));
    // Contains answers for queries as well as features: 40 is the id of a query and so is missing
    // from the feature ids above. The next id, 42, lies beyond the highest feature id, 20, for the
    // same reason.
    EXPECT_FALSE(store.Contains(0));
    EXPECT_FALSE(store.Contains(30));
    EXPECT_TRUE(store.Contains(40));
    EXPECT_EQ(store.PeekNextId(), 42);

    auto* home = static_cast<CFeatureWaypoint*>(Feature(store, 5));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->GetName(), NString("Home"));
    EXPECT_EQ(home->GetDescription(), NString("Front door"));
    EXPECT_EQ(home->GetUrl(), NString("http://example.org/home"));
    EXPECT_TRUE(home->IsSet(kLibraryObjectLocked));
    EXPECT_FALSE(home->IsSet(kLibraryObjectModified | kLibraryObjectLoading));
    EXPECT_NEAR(home->GetCoordinate().GetLatitude(), 51.5, 1e-9);
    EXPECT_NEAR(home->GetCoordinate().GetLongitude(), -0.1, 1e-9);
    EXPECT_NEAR(home->GetCoordinate().GetAltitude(), 20.0, 1e-9);

    // The numbers 44, 46 and 155 are those that WaypointTypeNames expects for "Doctor", "Embassy"
    // and "Zoo". The waypoint named "Home" has type 44 and not 65, so a type is never taken from
    // the name.
    const std::pair<int64_t, int32_t> types[] = {{5, 44}, {3, 46}, {9, 155}, {4, 0}, {6, 0}};
    for (const auto& [id, type] : types)
        EXPECT_EQ(static_cast<CFeatureWaypoint*>(Feature(store, id))->GetType(), type) << id;

    // Requests with ids keep their order and skip unknown ids.
    const std::vector<CFeature*> some = store.GetFeatures({9, 77, 3});
    // Three ids are asked for and 77 is unknown, so two features come back. The size has to be
    // asserted before the elements are indexed.
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[0]->GetId(), 9);
    EXPECT_EQ(some[1]->GetId(), 3);
    EXPECT_EQ(store.LoadParts(home, kLibraryPartGeometry), kNoErr);
}

// "Locked" sets the locked attribute of every feature kind, and the file
// says so again after the store is closed and opened once more.
TEST(CLibraryDatabase2, LockedFeaturesStayLockedAfterReopening)
{
    // The folder is declared before the library and the store, so the file outlives both and can
    // be opened twice.
    TempFolder folder;
    folder.Write("locked.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>Version</key><real>1.0</real>
<key>Features</key><array>
<dict><key>Class</key><string>rout</string><key>ID</key><integer>7</integer>
  <key>Name</key><string>Route</string><key>Locked</key><true/></dict>
<dict><key>Class</key><string>trak</string><key>ID</key><integer>8</integer>
  <key>Name</key><string>Track</string><key>Locked</key><true/></dict>
<dict><key>Class</key><string>wayp</string><key>ID</key><integer>9</integer>
  <key>Name</key><string>Open</string><key>Locked</key><false/></dict>
</array></dict></plist>
)");
    CFeatureLibrary library;
    CLibraryDatabase2 store(&library);
    // The same store object is used for both passes, so the second one also shows that Close
    // leaves nothing behind that would disturb a new Open.
    for (int pass = 0; pass < 2; pass++)
    {
        ASSERT_EQ(store.Open(folder.File("locked.plist")), kNoErr) << pass;
        // Only the first pair spells out its type; the list's element type is deduced from it and
        // the other two are converted. Feature 9 has the key with the value false, which shows
        // that the value counts and not the mere presence of the key.
        for (const auto& [id, locked] : {std::pair<int64_t, bool>{7, true}, {8, true}, {9, false}})
        {
            CFeature* feature = Feature(store, id);
            ASSERT_NE(feature, nullptr) << id;
            EXPECT_EQ(feature->IsSet(kLibraryObjectLocked), locked) << id << " pass " << pass;
        }
        EXPECT_EQ(store.Close(), kNoErr);
    }
}

TEST(CLibraryDatabase2, RoutesResolveAgainstLoadedWaypoints)
{
    CFeatureLibrary library;
    // The recorder has to listen before Open, because the routes are activated while the file is
    // being read.
    MessageRecorder recorder(&library);
    CLibraryDatabase2 store(&library);
    ASSERT_EQ(store.Open(PlistFixture("library.plist")), kNoErr);

    // One 'loac' per route, in id order.
    std::vector<int64_t> activated;
    // The parameter is cast only once the message is known to be the activation, since what it
    // points to depends on the message.
    for (const auto& entry : recorder.entries)
        if (entry.message == kMsgLibraryObjectActivated)
            activated.push_back(static_cast<CLibraryObject*>(entry.param)->GetId());
    EXPECT_EQ(activated, (std::vector<int64_t>{12, 13, 14}));

    auto* route = static_cast<CFeatureRoute*>(Feature(store, 12));
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->GetType(), kRouteTypeDirect);
    const std::vector<CRouteSegment*> segments = route->GetSegments();
    ASSERT_EQ(segments.size(), 2u); // the segment of the missing waypoint 99 went
    // Pointers are compared, not names: a route point refers to the very waypoint object that the
    // store hands out for the id.
    EXPECT_EQ(segments[0]->GetRoutePoint()->GetWaypoint(), Feature(store, 5));
    EXPECT_EQ(segments[1]->GetRoutePoint()->GetWaypoint(), Feature(store, 9));
    EXPECT_EQ(segments[0]->GetState(), kRouteSegmentRouted);
    EXPECT_EQ(segments[1]->GetState(), kRouteSegmentStraight);

    const std::vector<CRouteLink*>& links = segments[0]->GetLinks();
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0]->GetRoadName(), NString("High Street"));
    EXPECT_EQ(links[0]->GetEntryName(), NString("Gate"));
    EXPECT_NEAR(links[0]->GetDistance(), 1200.5, 1e-9);
    EXPECT_NEAR(links[0]->GetDuration(), 300.0, 1e-9);
    EXPECT_EQ(links[0]->GetFunction(), kRouteLinkRoundabout);
    ASSERT_EQ(links[0]->GetPoints().size(), 3u);
    EXPECT_NEAR(links[0]->GetPoints()[1].GetLongitude(), -0.12, 1e-9);
    EXPECT_NEAR(links[0]->GetPoints()[2].GetAltitude(), 3.0, 1e-9);
    EXPECT_EQ(links[1]->GetFunction(), kRouteLinkSlipRoad);
    EXPECT_EQ(links[2]->GetFunction(), kRouteLinkRoad);

    EXPECT_EQ(static_cast<CFeatureRoute*>(Feature(store, 13))->GetType(), kRouteTypeVehicle); // no "Type"
    // Compared with a newly made route instead of a fixed constant, so route 14 is expected to
    // keep whatever the class's default type is.
    EXPECT_EQ(static_cast<CFeatureRoute*>(Feature(store, 14))->GetType(), CFeatureRoute().GetType());
    // Resolving the waypoints and dropping the segment of waypoint 99 are part of loading and must
    // not mark the route as changed.
    EXPECT_FALSE(route->IsSet(kLibraryObjectModified));
}

TEST(CLibraryDatabase2, TrackSamples)
{
    CFeatureLibrary library;
    CLibraryDatabase2 store(&library);
    ASSERT_EQ(store.Open(PlistFixture("library.plist")), kNoErr);
    auto* track = static_cast<CFeatureTrack*>(Feature(store, 20));
    ASSERT_NE(track, nullptr);
    // The three samples below are spread over two segments; GetSamples joins them into one list in
    // which index 1 is the second sample of the whole track.
    ASSERT_EQ(track->GetSegments().size(), 2u);
    const std::vector<CTrackSample*> samples = track->GetSamples();
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_NEAR(samples[1]->GetTime().GetTimeInterval(), 200.0, 1e-9);
    EXPECT_NEAR(samples[1]->GetCoordinate().GetLatitude(), 51.6, 1e-9);
    EXPECT_FLOAT_EQ(samples[1]->GetVelocity().GetEast(), 4.0f);
}

TEST(CLibraryDatabase2, SampleText)
{
    // Each row gives a text and the values expected from it. Tags may come in any order, PLL
    // carries no altitude, VNE no upward speed, and a short list such as "POS=7" fills just the
    // latitude. In the row with XYZ the position is read first, then reading stops, so T=100 is
    // not reached and the time stays 0.
    struct Case
    {
        const char* text;
        double time, lat, lon, alt;
        float north, east, up;
    } cases[] = {
        {"T=100;POS=51.5,-0.1,20;VEL=1,2,0", 100, 51.5, -0.1, 20, 1, 2, 0},
        {"VEL=1,2,0;POS=51.5,-0.1,20;T=100", 100, 51.5, -0.1, 20, 1, 2, 0},
        {"PLL=10,20;VNE=3,4", 0, 10, 20, 0, 3, 4, 0},
        {"POS=1,2,3;XYZ=5;T=100", 0, 1, 2, 3, 0, 0, 0}, // an unknown tag stops the reading
        {"T=5;", 5, 0, 0, 0, 0, 0, 0},
        {"POS=7", 0, 7, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A new sample for every row, so a value that the text does not mention cannot be left
        // over from the row before.
        CTrackSample sample;
        CLibraryDatabase2::ParseSample(NString(c.text), sample);
        EXPECT_NEAR(sample.GetTime().GetTimeInterval(), c.time, 1e-9) << c.text;
        EXPECT_NEAR(sample.GetCoordinate().GetLatitude(), c.lat, 1e-9) << c.text;
        EXPECT_NEAR(sample.GetCoordinate().GetLongitude(), c.lon, 1e-9) << c.text;
        EXPECT_NEAR(sample.GetCoordinate().GetAltitude(), c.alt, 1e-9) << c.text;
        EXPECT_FLOAT_EQ(sample.GetVelocity().GetNorth(), c.north) << c.text;
        EXPECT_FLOAT_EQ(sample.GetVelocity().GetEast(), c.east) << c.text;
        EXPECT_FLOAT_EQ(sample.GetVelocity().GetUp(), c.up) << c.text;
    }
}

TEST(CLibraryDatabase2, WaypointTypeNames)
{
    const std::pair<const char*, int32_t> known[] = {{"", 0},        {"Waypoint", 0},  {"Abbey", 1},
                                                     {"Doctor", 44}, {"Embassy", 46},  {"Zoo", 155},
                                                     {"Home", 65},   {"PinGreen", 102}};
    for (const auto& [name, number] : known)
    {
        // Starts at -1, which no row expects, so the names that give 0 prove that the number was
        // really written.
        int32_t type = -1;
        EXPECT_TRUE(CLibraryDatabase2::LookupWaypointType(NString(name), type)) << name;
        EXPECT_EQ(type, number) << name;
    }
    // A failed lookup leaves the caller's number as it was. "zoo" fails although "Zoo" is 155, so
    // the case of the letters matters.
    int32_t type = 7;
    EXPECT_FALSE(CLibraryDatabase2::LookupWaypointType(NString("zoo"), type));
    EXPECT_EQ(type, 7);
    // The code is the four characters packed into 32 bits, the first one highest: "wayp" gives
    // 0x77617970, which is how the common compilers also read the literal 'wayp'. Any other length
    // gives 0.
    EXPECT_EQ(CLibraryDatabase2::GetFourCharCode(NString("wayp")), uint32_t('wayp'));
    EXPECT_EQ(CLibraryDatabase2::GetFourCharCode(NString("way")), 0u);
    EXPECT_EQ(CLibraryDatabase2::GetFourCharCode(NString("wayps")), 0u);
}

TEST(CLibraryDatabase2, QueriesAnsweredFromMemory)
{
    CFeatureLibrary library;
    ASSERT_EQ(library.Open(PlistFixture("library.plist")), kNoErr);
    CLibraryDatabase& store = *library.GetStore();

    // Only simple queries are read.
    const std::vector<CQuery*> all = store.GetQueries(nullptr);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->GetId(), 40);
    EXPECT_EQ(all[0]->GetName(), NString("Favourites"));
    EXPECT_EQ(store.GetQueryNames(), (std::vector<NString>{NString("Favourites"), NString("Empty")}));
    auto* favourites = static_cast<CQuerySimple*>(all[0]);
    EXPECT_EQ(store.GetSimpleQueryObjectIds(favourites), (std::vector<int64_t>{5, 9}));

    // This container was never added to the store, yet it is given both queries: the plist store
    // keeps no nesting. Its list of object ids is empty, and a null smart query is accepted and
    // gives none.
    CQueryContainer container;
    EXPECT_EQ(store.GetQueries(&container).size(), 2u);
    EXPECT_TRUE(store.GetContainerObjectIds(&container).empty());
    EXPECT_TRUE(store.GetSmartQueryObjectIds(nullptr).empty());

    // Through the query: the features of its ids; none for an empty query.
    const std::vector<CFeature*> members = favourites->GetFeatures();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->GetName(), NString("Home"));
    EXPECT_TRUE(library.GetQueryObjectIds(all[1]).empty());
    EXPECT_TRUE(all[1]->GetFeatures().empty());
}

TEST(CLibraryDatabase2, CloseReleasesFeaturesThenQueries)
{
    CFeatureLibrary library;
    CLibraryDatabase2 store(&library);
    ASSERT_EQ(store.Open(PlistFixture("ids-binary.plist")), kNoErr);
    auto* query = new CQuerySimple();
    // The stored features are 5 and 9, so the query gets 10 from the sequence it shares with them.
    store.AddQueries({query});
    EXPECT_EQ(query->GetId(), 10);

    std::vector<int64_t> released;
    // Takes the place of the recorder's own message handling and notes ids alone. The id has to be
    // read inside the call, while the object that is being released still exists.
    struct Released : MessageRecorder
    {
        std::vector<int64_t>* ids;
        void DoMessage(NBroadcastMsg message, void* param) override
        {
            if (message == kMsgLibraryObjectReleasing)
                ids->push_back(static_cast<CLibraryObject*>(param)->GetId());
        }
    } listener;
    // The pointer has no initial value, so it must be set before the listener is added and can
    // receive a message.
    listener.ids = &released;
    library.AddListener(&listener);
    EXPECT_EQ(store.Close(), kNoErr);
    EXPECT_EQ(released, (std::vector<int64_t>{5, 9, 10}));
    EXPECT_TRUE(store.GetLoadedQueries().empty());
    // The listener is destroyed before the library, as it was declared later, so it has to be
    // taken off the library's list first.
    library.RemoveListener(&listener);
}
