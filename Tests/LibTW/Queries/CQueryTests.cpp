/*
 * Drives simple, container and smart queries with a fake library in place of a database. A test
 * sets what the fake will answer (features, queryIds, containerQueries), attaches the query with
 * SetDatabase, and then broadcasts library messages by hand. The effect is read from the query's
 * ids and from a recorder that listens to the query. Recorders are cleared between steps where a
 * count must belong to one step only.
 */
#include "CFeatureWaypoint.h"
#include "CQueryContainer.h"
#include "CQuerySimple.h"
#include "CQuerySmart.h"
#include "FeatureTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

TEST(CQuerySimple, MemberIds)
{
    CFeatureWaypoint a, b, c;
    a.SetId(1);
    b.SetId(2);
    c.SetId(3);
    CQuerySimple query;
    MessageRecorder recorder(static_cast<CLibraryObject*>(&query));

    // Feature a comes twice here and once more in the next call. The ids stay {1, 2}, yet each
    // call sends one message, even the second, which adds nothing new.
    query.AddObjects(std::vector<CFeature*>{&a, &b, &a});
    query.AddObjects(std::vector<CFeature*>{&a});
    EXPECT_EQ(query.GetObjectIds(), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(recorder.Count(kMsgLibraryObjectModified), 2u);

    // A library removal of non-members changes nothing and sends nothing.
    FakeLibrary library;
    query.SetDatabase(&library);
    recorder.Clear();
    std::vector<CFeature*> removed = {&c};
    library.BroadcastMessage(kMsgLibraryFeaturesRemoved, &removed);
    EXPECT_TRUE(recorder.entries.empty());
    // Only a is a member, so of the two features listed just id 1 goes, with a single message.
    removed = {&c, &a};
    library.BroadcastMessage(kMsgLibraryFeaturesRemoved, &removed);
    EXPECT_EQ(query.GetObjectIds(), std::vector<int64_t>{2});
    EXPECT_EQ(recorder.Count(kMsgLibraryObjectModified), 1u);

    // Features come from the library by the ids it reports.
    library.features[2] = &b;
    // Being a member is not enough: id 2 is in the query and the library holds the feature, but
    // the result stays empty until the library reports the id for this query.
    EXPECT_TRUE(query.GetFeatures().empty());
    library.queryIds[&query] = {2};
    EXPECT_EQ(query.GetFeatures(), std::vector<CFeature*>{&b});

    // Moving to another library moves the listening.
    FakeLibrary other;
    query.SetDatabase(&other);
    EXPECT_FALSE(query.IsListeningTo(&library));
    EXPECT_TRUE(query.IsListeningTo(&other));

    // The caller owns the clone. It keeps the ids but belongs to no library.
    const std::unique_ptr<CQuerySimple> copy(static_cast<CQuerySimple*>(query.CloneQuery()));
    EXPECT_EQ(copy->GetObjectIds(), std::vector<int64_t>{2});
    EXPECT_EQ(copy->GetDatabase(), nullptr);
    CFeatureWaypoint renumbered;
    renumbered.SetId(20);
    copy->SetObjectIds({2, 5});
    // Id 2 maps to a feature that now has id 20, and 5 has no entry in the map, so {2, 5} becomes
    // {20}.
    copy->ResolveReferences({{2, &renumbered}});
    EXPECT_EQ(copy->GetObjectIds(), std::vector<int64_t>{20});
}

TEST(CQueryContainer, FollowsItsMembers)
{
    FakeLibrary library;
    CQueryContainer container;
    CQuerySimple inner, outsider;
    inner.SetId(5);
    container.SetDatabase(&library);
    library.containerQueries[&container] = {&inner};
    container.AddObjects(std::vector<CQuery*>{&inner});
    EXPECT_EQ(container.GetObjectIds(), std::vector<int64_t>{5});

    MessageRecorder recorder(static_cast<CLibraryObject*>(&container));
    inner.SetName("Renamed");
    // Not a member, so of the two renames only the one of inner is relayed.
    outsider.SetName("Elsewhere");
    EXPECT_EQ(recorder.Count(kMsgLibraryObjectModified), 1u);

    // Removing the member query takes its id and stops the relaying.
    recorder.Clear();
    // The fake's answer is emptied before the broadcast, so that the library and its message
    // agree.
    library.containerQueries[&container] = {};
    std::vector<CQuery*> removed = {&inner};
    library.BroadcastMessage(kMsgLibraryQueriesRemoved, &removed);
    EXPECT_TRUE(container.GetObjectIds().empty());
    EXPECT_EQ(recorder.Count(kMsgLibraryObjectModified), 1u);
    recorder.Clear();
    inner.SetName("Again");
    EXPECT_TRUE(recorder.entries.empty());
    EXPECT_TRUE(container.IsListeningTo(&library));
}

TEST(CQueryContainer, NestedContainersRelayOnce)
{
    FakeLibrary library;
    CQueryContainer first, second;
    first.SetDatabase(&library);
    second.SetDatabase(&library);
    // The two containers hold each other. Relaying a change without a stop would go round for
    // ever; one or two messages at first are both accepted.
    library.containerQueries[&first] = {&second};
    library.containerQueries[&second] = {&first};
    first.SetObjectIds({2});
    second.SetObjectIds({1});
    MessageRecorder recorder(static_cast<CLibraryObject*>(&first));
    second.SetName("Loop");
    EXPECT_GE(recorder.Count(kMsgLibraryObjectModified), 1u);
    EXPECT_LE(recorder.Count(kMsgLibraryObjectModified), 2u);
}

TEST(CQuerySmart, Criterion)
{
    FakeLibrary library;
    CQuerySmart query;
    query.SetDatabase(&library);
    query.SetCriterion("name LIKE 'x'");
    EXPECT_EQ(query.GetCriterion(), NString("name LIKE 'x'"));
    EXPECT_FALSE(query.HasReferences());
    // An empty list of added features must not make the query load anything.
    std::vector<CFeature*> none;
    library.BroadcastMessage(kMsgLibraryFeaturesAdded, &none);
    EXPECT_TRUE(library.loads.empty());

    const std::unique_ptr<CQuerySmart> copy(static_cast<CQuerySmart*>(query.Clone()));
    EXPECT_EQ(copy->GetCriterion(), NString("name LIKE 'x'"));
    EXPECT_TRUE(copy->IsClass(kLibraryClassSmart));
}
