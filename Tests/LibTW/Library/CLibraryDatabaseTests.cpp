/*
 * Exercises the object maps that CLibraryDatabase keeps for loaded features and queries, through a
 * subclass whose storage overrides do nothing, so what the tests observe comes from the base
 * class. AddObject gives an object its id and database and files it by class; it leaves the maps
 * through RemoveObject, or through the release done by Close or the destructor. A listener on the
 * library collects the ids announced during a release. The last test covers how
 * OpenLibraryDatabase picks a store from the file extension.
 */
#include "CFeatureLibrary.h"
#include "CFeatureLine.h"
#include "CFeatureWaypoint.h"
#include "CLibraryDatabase.h"
#include "CQueryContainer.h"
#include "CQuerySimple.h"
#include "CQuerySmart.h"
#include "FeatureTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A store that keeps nothing but the base class's maps.
class MapOnlyStore : public CLibraryDatabase
{
public:
    using CLibraryDatabase::CLibraryDatabase;
    ~MapOnlyStore() override = default;

    NStatus Open(const NFile&) override { return kNoErr; }
    NStatus Close() override
    {
        // Without this call Close would leave the maps as they are, and the check that closing
        // with empty maps sends no message would prove nothing.
        ReleaseLoadedObjects();
        return kNoErr;
    }
    void AddFeatures(const std::vector<CFeature*>&) override {}
    void RemoveFeatures(const std::vector<CFeature*>&) override {}
    void AddQueries(const std::vector<CQuery*>&) override {}
    void RemoveQueries(const std::vector<CQuery*>&) override {}
    bool Contains(int64_t id) override
    {
        // Features and queries sit in separate maps, so an id counts as present when either lookup
        // finds it.
        return GetLoadedFeature(id) != nullptr || GetLoadedQuery(id) != nullptr;
    }
    std::vector<CFeature*> GetFeatures(const std::vector<int64_t>&) override { return {}; }
    std::vector<NString> GetFeatureNames() override { return {}; }
    std::vector<CQuery*> GetQueries(CQueryContainer*) override { return {}; }
    std::vector<NString> GetQueryNames() override { return {}; }
    std::vector<int64_t> GetFeatureIds() override { return {}; }
    std::vector<int64_t> GetContainerObjectIds(CQueryContainer*) override { return {}; }
    std::vector<int64_t> GetSimpleQueryObjectIds(CQuerySimple*) override { return {}; }
    std::vector<int64_t> GetSmartQueryObjectIds(CQuerySmart*) override { return {}; }
    NStatus LoadParts(CLibraryObject*, uint32_t) override { return kNoErr; }
};

// Records the id of every object announced with 'loda' while it still lives.
class ReleaseRecorder : public NListener
{
public:
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        // The cast holds for this message alone. The id is copied out at once, because the object
        // may be gone by the time the test reads the list.
        if (message == kMsgLibraryObjectReleasing)
            ids.push_back(static_cast<CLibraryObject*>(param)->GetId());
    }
    std::vector<int64_t> ids;
};
} // namespace

TEST(CLibraryDatabase, AddObjectRegistersByClass)
{
    CFeatureLibrary library;
    MapOnlyStore store(&library);
    auto* waypoint = new CFeatureWaypoint();
    auto* smart = new CQuerySmart();
    // There is no delete for these two: the store takes them over and releases them when it goes
    // out of scope.
    store.AddObject(waypoint, 4);
    store.AddObject(smart, 7);

    EXPECT_EQ(waypoint->GetId(), 4);
    EXPECT_EQ(waypoint->GetDatabase(), &library);
    EXPECT_EQ(store.GetLoadedFeature(4), waypoint);
    EXPECT_EQ(smart->GetDatabase(), &library);
    EXPECT_EQ(store.GetLoadedQuery(7), smart);
    // Id 7 belongs to a query, so the feature lookup must miss it.
    EXPECT_EQ(store.GetLoadedFeature(7), nullptr);
}

TEST(CLibraryDatabase, AddObjectRefusesATakenId)
{
    CFeatureLibrary library;
    MapOnlyStore store(&library);
    auto* first = new CFeatureWaypoint();
    store.AddObject(first, 3);
    // An object on the stack works here because the add is refused. Had the store kept it, the
    // release at the end would treat it as one of its own.
    CFeatureLine second;
    store.AddObject(&second, 3);
    EXPECT_EQ(store.GetLoadedFeature(3), first);
    EXPECT_EQ(second.GetId(), 0);
    EXPECT_EQ(second.GetDatabase(), nullptr);

    // The same object again, or under a new id, keeps one entry.
    store.AddObject(first, 3);
    // A new id moves the entry from 3 to 8. A second entry for the same pointer would have it
    // released twice.
    store.AddObject(first, 8);
    EXPECT_EQ(store.GetLoadedFeatures().size(), 1u);
    EXPECT_EQ(store.GetLoadedFeature(8), first);
}

TEST(CLibraryDatabase, RemoveObjectLeavesTheObjectToTheCaller)
{
    CFeatureLibrary library;
    MapOnlyStore store(&library);
    ReleaseRecorder recorder;
    library.AddListener(&recorder);
    // The test keeps ownership. Both pointers are declared after the store and so are destroyed
    // before it, which means the store must have let go of them by then.
    const auto waypoint = std::make_unique<CFeatureWaypoint>();
    const auto query = std::make_unique<CQuerySimple>();
    store.AddObject(waypoint.get(), 2);
    store.AddObject(query.get(), 5);
    store.RemoveObject(waypoint.get());
    store.RemoveObject(query.get());

    EXPECT_EQ(waypoint->GetDatabase(), nullptr);
    EXPECT_EQ(query->GetDatabase(), nullptr);
    EXPECT_FALSE(store.Contains(2));
    EXPECT_FALSE(store.Contains(5));
    store.Close();
    EXPECT_TRUE(recorder.ids.empty()); // releasing with empty maps sends nothing
    library.RemoveListener(&recorder);
}

TEST(CLibraryDatabase, ReleaseAnnouncesFeaturesThenQueriesInIdOrder)
{
    CFeatureLibrary library;
    ReleaseRecorder recorder;
    library.AddListener(&recorder);
    MessageRecorder objectMessages;
    {
        // The inner scope ends the store while the library and the recorder are still alive to
        // pass on and receive the messages.
        MapOnlyStore store(&library);
        auto* container = new CQueryContainer();
        store.AddObject(container, 1);
        store.AddObject(new CFeatureWaypoint(), 9);
        store.AddObject(new CFeatureLine(), 2);
        // An id above 32 bits and a negative one show that the order uses the full signed 64-bit
        // value.
        store.AddObject(new CFeatureWaypoint(), int64_t(1) << 40);
        store.AddObject(new CFeatureLine(), -3);
        store.AddObject(new CQuerySimple(), 4);
        for (const auto& entry : store.GetLoadedFeatures())
            objectMessages.Listen(entry.second);
        // Destruction releases what Close did not.
    }
    // Ordering is by id within each map: query 1 comes after feature 2^40 because all the features
    // go first.
    EXPECT_EQ(recorder.ids, (std::vector<int64_t>{-3, 2, 9, int64_t(1) << 40, 1, 4}));
    EXPECT_EQ(objectMessages.Count(kMsgLibraryObjectRemoved), 0u); // broadcasting was off
    library.RemoveListener(&recorder);
}

TEST(CLibraryDatabase, StoreByExtension)
{
    // The store flag tells whether an object must come back, which here is true for .plist alone.
    // An old .twb file gets its own status, while .DB3 and .Plist show that the extension is
    // matched with regard to case.
    struct Case
    {
        const char* path;
        NStatus status;
        bool store;
    } cases[] = {
        {"/tmp/Library.plist", kNoErr, true},
        {"/tmp/Library.twb", kNErrVersionOld, false},
        {"/tmp/Library.txt", kNErrNotSupported, false},
        {"/tmp/Library.DB3", kNErrNotSupported, false},
        {"/tmp/Library.Plist", kNErrNotSupported, false},
        {"/tmp/Library", kNErrNotSupported, false},
    };
    CFeatureLibrary library;
    for (const Case& c : cases)
    {
        // A fresh pointer for each case keeps a store opened earlier from passing as this one's
        // result.
        std::unique_ptr<CLibraryDatabase> store;
        EXPECT_EQ(OpenLibraryDatabase(&library, NFile(c.path), store), c.status) << c.path;
        EXPECT_EQ(store != nullptr, c.store) << c.path;
        if (store != nullptr)
        {
            EXPECT_EQ(store->GetOwner(), &library);
        }
    }
}
