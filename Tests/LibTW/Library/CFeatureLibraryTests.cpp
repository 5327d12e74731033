/*
 * Exercises CFeatureLibrary over two kinds of store: property lists, which take additions in
 * memory, and .db3 files, which are closed and reopened to see what was really written. Objects
 * are created with new and handed over by AddFeatures or AddQueries, which assign ids and unique
 * names; from then on the library frees them. That fixes the order in most tests: add an object
 * before using its id, add inner queries before their container, and copy ids or names out before
 * removing or closing. Import tests add that links between objects must lead to the copies, not to
 * the source.
 */
#include "CFeatureLibrary.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CLibraryDatabase.h"
#include "CLibraryNameSet.h"
#include "CQueryContainer.h"
#include "CQuerySimple.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "FeatureTestSupport.h"
#include "CFeatureTrack.h"
#include "NBundle.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <algorithm>
#include <map>

namespace
{
// TW_FIXTURES has to be a string literal, since it is joined to the next literal at compile time.
NFile PlistFixture(const char* name)
{
    return NFile((std::string(TW_FIXTURES "/Library/Plist/") + name).c_str());
}

// The caller owns the result until it is added to a library, which then frees it.
CFeatureWaypoint* NewWaypoint(const char* name)
{
    auto* waypoint = new CFeatureWaypoint();
    waypoint->SetName(NString(name));
    return waypoint;
}

// Points are placed 0.1 degree of latitude apart, starting at 50. An empty string makes a point
// without a name, which the default-name test relies on.
CFeatureRoute* NewRoute(const std::vector<const char*>& pointNames)
{
    auto* route = new CFeatureRoute();
    std::vector<CRouteSegment*> segments;
    double latitude = 50.0;
    for (const char* name : pointNames)
    {
        auto* segment = new CRouteSegment(CCoordinate(latitude, 1.0));
        segment->GetRoutePoint()->SetName(NString(name));
        segments.push_back(segment);
        latitude += 0.1;
    }
    route->InsertSegments(segments, kSegmentIndexEnd);
    return route;
}

// Expected names are read from the same string table as the library's own, so the tests do not
// depend on the language in use.
NString LibGeo(const char* key) { return GetMainBundleString(NString(key), NString(), NString("LibGeo")); }

// Counts the objects a store releases.
struct ReleaseCounter : NListener
{
    size_t count = 0;
    void DoMessage(NBroadcastMsg message, void*) override
    {
        // Other messages arrive here as well and must not be counted.
        count += message == kMsgLibraryObjectReleasing ? 1 : 0;
    }
};

// An open library over an empty property-list store, which keeps additions
// in memory.
class CFeatureLibraryTest : public ::testing::Test
{
protected:
    // The fixture is built anew for each test, so ids and names start afresh every time. A fatal
    // failure here keeps the test body from running on a closed library.
    void SetUp() override { ASSERT_EQ(library.Open(PlistFixture("empty.plist")), kNoErr); }

    std::vector<NString> Names(const std::vector<CFeature*>& features)
    {
        std::vector<NString> names;
        for (CFeature* feature : features)
            names.push_back(feature->GetName());
        return names;
    }

    CFeatureLibrary library;
};
} // namespace

TEST(CFeatureLibrary, StatusAndStoreByExtension)
{
    // Only the last file opens. In the other cases the library must stay closed as well as return
    // the right status, and each case gets its own library so that none inherits state.
    struct Case
    {
        NFile file;
        NStatus status;
    } cases[] = {
        {NFile("/tmp/Library.twb"), kNErrVersionOld},    {NFile("/tmp/Library.txt"), kNErrNotSupported},
        {PlistFixture("missing.plist"), kNErrMalformed}, {PlistFixture("newer.plist"), kNErrVersionUnknown},
        {PlistFixture("library.plist"), kNoErr},
    };
    for (const Case& c : cases)
    {
        CFeatureLibrary library;
        EXPECT_EQ(library.Open(c.file), c.status) << c.file.GetPath().GetUTF8();
        EXPECT_EQ(library.IsOpen(), c.status == kNoErr);
    }

    // Opening again closes the first store (its objects are released).
    CFeatureLibrary library;
    // Declared after the library and so destroyed before it, which is why it must be removed as a
    // listener at the end; otherwise the library could notify a dead object when it closes.
    ReleaseCounter counter;
    ASSERT_EQ(library.Open(PlistFixture("library.plist")), kNoErr);
    // Listening starts after the first open, so the count covers only what the second open
    // releases.
    library.AddListener(&counter);
    ASSERT_EQ(library.Open(PlistFixture("ids-binary.plist")), kNoErr);
    EXPECT_EQ(counter.count, 11u); // nine features and two queries
    EXPECT_EQ(library.GetFeatures({}).size(), 2u);
    library.RemoveListener(&counter);
}

TEST_F(CFeatureLibraryTest, NumberedNamesForDuplicates)
{
    library.AddFeatures({NewWaypoint("Home")});
    std::vector<CFeature*> added = {NewWaypoint("Home"), NewWaypoint("Home"), NewWaypoint("Home"),
                                    NewWaypoint("Home 2")};
    library.AddFeatures(added);
    // Names are settled one after another within the batch, each seeing those before it. By the
    // time the last one comes, "Home 2" is taken, and the suffix goes on the whole name instead of
    // raising its number, which gives "Home 2 2".
    EXPECT_EQ(Names(added), (std::vector<NString>{NString("Home 2"), NString("Home 3"), NString("Home 4"),
                                                  NString("Home 2 2")}));

    // Queries have a name space of their own.
    auto* query = new CQuerySimple();
    query->SetName(NString("Home"));
    library.AddQueries({query});
    EXPECT_EQ(query->GetName(), NString("Home"));
}

TEST_F(CFeatureLibraryTest, DefaultNames)
{
    const NString waypointName = LibGeo("LibraryNameWaypoint");
    // An empty string here would mean that the table was not found, and the comparisons below
    // would prove little.
    ASSERT_FALSE(waypointName.IsEmpty());
    std::vector<CFeature*> added = {new CFeatureWaypoint(), new CFeatureWaypoint()};
    library.AddFeatures(added);
    EXPECT_EQ(added[0]->GetName(), waypointName);
    // Default names pass through the same numbering as given ones, so the second unnamed waypoint
    // gets the suffix 2.
    EXPECT_EQ(added[1]->GetName(), NString().Format("%@ 2", waypointName));

    // These routes never enter a library, so the test has to free them itself.
    const std::unique_ptr<CFeatureRoute> both(NewRoute({"Oxford", "Didcot", "Reading"}));
    const std::unique_ptr<CFeatureRoute> oneSegment(NewRoute({"Oxford"}));
    const std::unique_ptr<CFeatureRoute> unnamedEnd(NewRoute({"Oxford", ""}));
    // Only the first and last points are named; Didcot in the middle is left out. Without two
    // named ends, as in the next two checks, the plain route name is used.
    EXPECT_EQ(CFeatureLibrary::GetDefaultName(both.get()),
              NString().Format(LibGeo("LibraryNameRouteAToB"), NString("Oxford"), NString("Reading")));
    EXPECT_EQ(CFeatureLibrary::GetDefaultName(oneSegment.get()), LibGeo("LibraryNameRoute"));
    EXPECT_EQ(CFeatureLibrary::GetDefaultName(unnamedEnd.get()), LibGeo("LibraryNameRoute"));
    CQueryContainer container;
    EXPECT_EQ(CFeatureLibrary::GetDefaultName(&container), LibGeo("LibraryNameQuery"));
}

TEST_F(CFeatureLibraryTest, AddAnnouncesAndSkipsStoredObjects)
{
    MessageRecorder recorder(&library);
    std::vector<CFeature*> added = {NewWaypoint("A"), NewWaypoint("B")};
    library.AddFeatures(added);
    ASSERT_EQ(recorder.Messages(), (std::vector<NBroadcastMsg>{kMsgLibraryFeaturesAdded}));
    // The message carries the address of the caller's own vector, not of a copy, so a listener
    // must not keep it beyond the call.
    EXPECT_EQ(recorder.entries[0].param, &added);
    // Over this store the first id handed out is 2. The tests on removal and on query ids use 2
    // and 3 as literals and depend on it.
    EXPECT_EQ(added[0]->GetId(), 2);
    EXPECT_EQ(added[1]->GetId(), 3);

    // Already stored: neither stored again nor announced.
    recorder.Clear();
    library.AddFeatures({added[0], added[0]});
    EXPECT_TRUE(recorder.entries.empty());
    EXPECT_EQ(added[0]->GetId(), 2);
    EXPECT_EQ(library.GetFeatures({}).size(), 2u);
}

TEST_F(CFeatureLibraryTest, RemoveAnnouncesWhileAliveThenFrees)
{
    std::vector<CFeature*> added = {NewWaypoint("A"), NewWaypoint("B")};
    library.AddFeatures(added);

    // The ids are read while the message is being delivered, because the features are freed once
    // it has gone round. Keeping the pointers and reading them later would touch freed memory.
    struct Check : NListener
    {
        std::vector<int64_t> ids;
        void DoMessage(NBroadcastMsg message, void* param) override
        {
            if (message == kMsgLibraryFeaturesRemoved)
                for (CFeature* feature : *static_cast<std::vector<CFeature*>*>(param))
                    ids.push_back(feature->GetId());
        }
    } check;
    library.AddListener(&check);

    // A repeat and a free object are left out: one removal, one free each.
    CFeatureWaypoint foreign;
    // The foreign waypoint lives on the stack, so freeing it would be an error, and the repeated
    // entry would be freed twice if it were not dropped.
    library.RemoveFeatures({added[0], added[0], &foreign});
    EXPECT_EQ(check.ids, (std::vector<int64_t>{2}));
    EXPECT_FALSE(library.Contains(2));
    EXPECT_TRUE(library.Contains(3));
    EXPECT_EQ(library.GetFeatures({}), (std::vector<CFeature*>{added[1]}));
    library.RemoveListener(&check);
}

TEST_F(CFeatureLibraryTest, RemovingAContainerTakesItsQueries)
{
    auto* inner = new CQuerySimple();
    // Storing the inner query first gives it the id that the container refers to.
    library.AddQueries({inner});
    auto* container = new CQueryContainer();
    container->SetObjectIds({inner->GetId()});
    library.AddQueries({container});
    // With a property-list store a null parent lists nested queries too, hence 2. The .db3 test
    // further down gets only the container from the same call.
    ASSERT_EQ(library.GetQueries(nullptr).size(), 2u);

    std::vector<int64_t> removedIds;
    struct Check : NListener
    {
        // A local struct cannot use the enclosing function's variables, so it reaches the vector
        // through a pointer.
        std::vector<int64_t>* ids;
        void DoMessage(NBroadcastMsg message, void* param) override
        {
            if (message == kMsgLibraryQueriesRemoved)
                for (CQuery* query : *static_cast<std::vector<CQuery*>*>(param))
                    ids->push_back(query->GetId());
        }
    } check;
    check.ids = &removedIds;
    library.AddListener(&check);
    // Both queries are freed by the removal, so their ids are saved first.
    const int64_t innerId = inner->GetId(), containerId = container->GetId();
    library.RemoveQueries({container});
    // The contained query is reported before its container, and both arrive through the same kind
    // of message.
    EXPECT_EQ(removedIds, (std::vector<int64_t>{innerId, containerId}));
    EXPECT_TRUE(library.GetQueries(nullptr).empty());
    library.RemoveListener(&check);
}

TEST_F(CFeatureLibraryTest, QueryObjectIds)
{
    std::vector<CFeature*> added = {NewWaypoint("A"), NewWaypoint("B")};
    library.AddFeatures(added);
    auto* empty = new CQuerySimple();
    auto* some = new CQuerySimple();
    some->SetObjectIds({added[1]->GetId()});
    library.AddQueries({empty, some});

    // A null query stands for the whole library.
    EXPECT_EQ(library.GetQueryObjectIds(nullptr), (std::vector<int64_t>{2, 3}));
    // GetFeatures({}) on the library means every feature, so a query with no ids must not pass its
    // empty list on unchanged.
    EXPECT_TRUE(library.GetQueryObjectIds(empty).empty());
    EXPECT_TRUE(empty->GetFeatures().empty()); // none rather than all
    EXPECT_EQ(some->GetFeatures(), (std::vector<CFeature*>{added[1]}));
}

TEST(CFeatureLibrary, CopiesFeaturesAndRelinksRoutes)
{
    CFeatureLibrary source, target;
    ASSERT_EQ(source.Open(PlistFixture("library.plist")), kNoErr);
    ASSERT_EQ(target.Open(PlistFixture("empty.plist")), kNoErr);
    // The target already has a "Home", so the imported one must be renamed and its id cannot be
    // taken for granted either.
    target.AddFeatures({NewWaypoint("Home")});

    target.ImportFrom(source);
    const std::vector<CFeature*> copies = target.GetFeatures({});
    // The extra one is the Home that was there before the import.
    ASSERT_EQ(copies.size(), source.GetFeatures({}).size() + 1);

    CFeatureRoute* route = nullptr;
    CFeatureWaypoint* home = nullptr;
    for (CFeature* feature : copies)
    {
        if (feature->GetName() == NString("To the zoo"))
            route = static_cast<CFeatureRoute*>(feature);
        if (feature->GetName() == NString("Home 2"))
            home = static_cast<CFeatureWaypoint*>(feature);
    }
    ASSERT_NE(route, nullptr);
    ASSERT_NE(home, nullptr); // the imported Home made unique
    ASSERT_EQ(route->GetSegments().size(), 2u);
    // Comparing pointers shows that the route point leads to the renamed copy in the target. A
    // link carried over by its old id could hit another feature, or none.
    EXPECT_EQ(route->GetSegments()[0]->GetRoutePoint()->GetWaypoint(), home);
    EXPECT_EQ(route->GetSegments()[1]->GetRoutePoint()->GetWaypoint()->GetDatabase(), &target);
    EXPECT_EQ(route->GetSegments()[0]->GetState(), kRouteSegmentRouted); // the links came along
    EXPECT_EQ(route->GetSegments()[0]->GetLinks().size(), 3u);

    // The simple query names the copies.
    const std::vector<CQuery*> queries = target.GetQueries(nullptr);
    ASSERT_EQ(queries.size(), 2u);
    const std::vector<CFeature*> members = queries[0]->GetFeatures();
    ASSERT_EQ(members.size(), 2u);
    // The query's ids must likewise be translated to those of the copies for its members to be
    // found here.
    EXPECT_EQ(members[0], home);
    EXPECT_EQ(members[1]->GetDatabase(), &target);

    // The source is unchanged.
    EXPECT_EQ(source.GetFeatures({5})[0]->GetName(), NString("Home"));
}

TEST(CFeatureLibrary, KeepsNestedQueries)
{
    CFeatureLibrary source, target;
    ASSERT_EQ(source.Open(PlistFixture("empty.plist")), kNoErr);
    // This target already holds features of its own, so ids copied unchanged from the source could
    // clash with them or name the wrong object.
    ASSERT_EQ(target.Open(PlistFixture("ids-binary.plist")), kNoErr);
    CFeatureWaypoint* waypoint = NewWaypoint("Inside");
    source.AddFeatures({waypoint});
    auto* inner = new CQuerySimple();
    inner->SetName(NString("Inner"));
    // Valid only because the waypoint was added above; the inner query is likewise stored before
    // the container takes its id.
    inner->SetObjectIds({waypoint->GetId()});
    source.AddQueries({inner});
    auto* outer = new CQueryContainer();
    outer->SetName(NString("Outer"));
    outer->SetObjectIds({inner->GetId()});
    source.AddQueries({outer});

    target.ImportFrom(source);
    CQuerySimple* innerCopy = nullptr;
    CQueryContainer* outerCopy = nullptr;
    for (CQuery* query : target.GetQueries(nullptr))
    {
        if (query->GetName() == NString("Inner"))
            innerCopy = static_cast<CQuerySimple*>(query);
        if (query->GetName() == NString("Outer"))
            outerCopy = static_cast<CQueryContainer*>(query);
    }
    ASSERT_NE(innerCopy, nullptr);
    ASSERT_NE(outerCopy, nullptr);
    EXPECT_NE(innerCopy, inner);
    // The container must hold the new id of the inner copy, whatever that is, so the expected
    // value is read from the copy itself.
    EXPECT_EQ(outerCopy->GetObjectIds(), (std::vector<int64_t>{innerCopy->GetId()}));
    const std::vector<CFeature*> members = innerCopy->GetFeatures();
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0]->GetName(), NString("Inside"));
    EXPECT_NE(members[0], waypoint);
}

TEST(CFeatureLibrary, RememberedNumbersGiveTheFirstFreeName)
{
    // The name set skips numbers it found taken before; names added between
    // requests must still be avoided and the lowest free number returned.
    CLibraryNameSet names({NString("Home"), NString("Home 3")});
    EXPECT_EQ(CFeatureLibrary::MakeUniqueName(names, NString("Trip")), NString("Trip"));
    // "Home" and "Home 3" are taken at the start, so 2 comes first and then 4. "Home 5" is slipped
    // in after that, so the search must pass over it and return 6, then 7.
    const char* expected[] = {"Home 2", "Home 4", "Home 6", "Home 7"};
    for (const char* name : expected)
    {
        const NString unique = CFeatureLibrary::MakeUniqueName(names, NString("Home"));
        EXPECT_EQ(unique, NString(name));
        names.Insert(unique);
        if (unique == NString("Home 4"))
            names.Insert(NString("Home 5")); // taken meanwhile by someone else
    }
}

TEST(CFeatureLibrary, ImportsAPropertyListLibrary)
{
    TempFolder folder;
    // Opening a .db3 path in the fresh folder creates the library.
    const NFile file = folder.File("Library.db3");
    {
        // Both libraries end with this block, so the checks below see only what reached the file.
        CFeatureLibrary source, target;
        ASSERT_EQ(source.Open(PlistFixture("library.plist")), kNoErr);
        ASSERT_EQ(target.Open(file), kNoErr);
        target.ImportFrom(source);
        EXPECT_EQ(target.Close(), kNoErr);
    }

    CFeatureLibrary library;
    ASSERT_EQ(library.Open(file), kNoErr);
    // Equal names would collapse into one entry, so the size check below also shows that all nine
    // names differ.
    std::map<NString, CFeature*> byName;
    for (CFeature* feature : library.GetFeatures({}))
        byName[feature->GetName()] = feature;
    EXPECT_EQ(byName.size(), 9u);
    // This must be fatal: operator[] on a missing name would insert a null pointer, which the
    // lines below would follow.
    ASSERT_TRUE(byName.count(NString("Home")) && byName.count(NString("To the zoo")) &&
                byName.count(NString("Walk")));

    auto* home = static_cast<CFeatureWaypoint*>(byName[NString("Home")]);
    EXPECT_EQ(home->GetType(), 44);
    EXPECT_EQ(home->GetDescription(), NString("Front door"));
    auto* route = static_cast<CFeatureRoute*>(byName[NString("To the zoo")]);
    EXPECT_EQ(route->GetType(), kRouteTypeDirect);
    const std::vector<CRouteSegment*> segments = route->GetSegments();
    ASSERT_EQ(segments.size(), 2u);
    // The route point gives the very object that GetFeatures returned, so a feature is loaded once
    // and shared, not read again for each reference.
    EXPECT_EQ(segments[0]->GetRoutePoint()->GetWaypoint(), home);
    EXPECT_EQ(segments[1]->GetRoutePoint()->GetWaypoint(), byName[NString("Zoo")]);
    EXPECT_EQ(segments[0]->GetLinks().size(), 3u);
    EXPECT_EQ(static_cast<CFeatureTrack*>(byName[NString("Walk")])->GetSamples().size(), 3u);

    const std::vector<CQuery*> queries = library.GetQueries(nullptr);
    ASSERT_EQ(queries.size(), 2u);
    // Members of both queries are pooled and sorted, so the check depends neither on the order of
    // the queries nor on that of their members.
    std::vector<NString> memberNames;
    for (CQuery* query : queries)
        for (CFeature* member : query->GetFeatures())
            memberNames.push_back(member->GetName());
    std::sort(memberNames.begin(), memberNames.end());
    EXPECT_EQ(memberNames, (std::vector<NString>{NString("Home"), NString("Zoo")}));
}

TEST(CFeatureLibrary, ImportKeepsNestedQueries)
{
    TempFolder folder;
    const NFile sourceFile = folder.File("Old.db3"), targetFile = folder.File("New.db3");
    {
        CFeatureLibrary source;
        ASSERT_EQ(source.Open(sourceFile), kNoErr);
        CFeatureWaypoint* waypoint = NewWaypoint("Inside");
        source.AddFeatures({waypoint});
        auto* inner = new CQuerySimple();
        inner->SetName(NString("Inner"));
        inner->SetObjectIds({waypoint->GetId()});
        source.AddQueries({inner});
        auto* outer = new CQueryContainer();
        outer->SetName(NString("Outer"));
        outer->SetObjectIds({inner->GetId()});
        source.AddQueries({outer});
        EXPECT_EQ(source.Close(), kNoErr);
    }
    {
        CFeatureLibrary source, target;
        ASSERT_EQ(source.Open(sourceFile), kNoErr);
        ASSERT_EQ(target.Open(targetFile), kNoErr);
        // Takes up an id before the import, so the copies cannot simply keep their old numbers and
        // the references must be translated.
        target.AddFeatures({NewWaypoint("Taking id 1")});
        target.ImportFrom(source);
        EXPECT_EQ(target.Close(), kNoErr);
    }

    CFeatureLibrary library;
    ASSERT_EQ(library.Open(targetFile), kNoErr);
    const std::vector<CQuery*> top = library.GetQueries(nullptr);
    ASSERT_EQ(top.size(), 1u); // the inner query lies in the container
    ASSERT_TRUE(top[0]->IsClass(kLibraryClassContainer));
    auto* outer = static_cast<CQueryContainer*>(top[0]);
    EXPECT_EQ(outer->GetName(), NString("Outer"));
    const std::vector<CQuery*> inside = library.GetQueries(outer);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0]->GetName(), NString("Inner"));
    const std::vector<CFeature*> members = inside[0]->GetFeatures();
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0]->GetName(), NString("Inside"));
    // The container itself lists query ids, but this call follows them down and returns the ids of
    // the features inside.
    EXPECT_EQ(library.GetQueryObjectIds(outer), (std::vector<int64_t>{members[0]->GetId()}));

    // Removing the container takes the inner query with it.
    library.RemoveQueries({outer});
    EXPECT_TRUE(library.GetQueries(nullptr).empty());
    // Closing and opening again shows that the removal reached the file and not just the objects
    // in memory.
    EXPECT_EQ(library.Close(), kNoErr);
    ASSERT_EQ(library.Open(targetFile), kNoErr);
    EXPECT_TRUE(library.GetQueries(nullptr).empty());
    // Removing queries leaves their features alone: "Inside" and the waypoint added before the
    // import are both still there.
    EXPECT_EQ(library.GetFeatures({}).size(), 2u);
}

TEST(CFeatureLibrary, RemoveFeaturesFromTheFile)
{
    TempFolder folder;
    const NFile file = folder.File("Library.db3");
    CFeatureLibrary library;
    ASSERT_EQ(library.Open(file), kNoErr);
    std::vector<CFeature*> added = {NewWaypoint("Home"), NewWaypoint("Home"), NewWaypoint("Work")};
    library.AddFeatures(added);
    EXPECT_EQ(added[1]->GetName(), NString("Home 2"));
    // The waypoint is freed when the library closes, so its id is noted now for the comparison
    // after reopening.
    const int64_t keptId = added[2]->GetId();
    library.RemoveFeatures({added[0], added[1], added[0]});
    EXPECT_EQ(library.Close(), kNoErr);

    ASSERT_EQ(library.Open(file), kNoErr);
    const std::vector<CFeature*> left = library.GetFeatures({});
    ASSERT_EQ(left.size(), 1u);
    // An id belongs to the stored feature and stays the same across sessions, even with its
    // neighbours removed.
    EXPECT_EQ(left[0]->GetId(), keptId);
    EXPECT_EQ(left[0]->GetName(), NString("Work"));
}
