/*
 * Checks how a feature group keeps its members, its ordered selection and its hidden set in step,
 * and what it broadcasts when they change. Two tests walk through fixed scenarios: selecting and
 * filtering, then members being deleted or edited while they belong to the group. The last one
 * applies random operations to a small pool of waypoints. ExpectConsistent ties them together by
 * comparing the group's answers with one another over a list of candidate features that must
 * include all its members.
 */
#include "CFeatureGroup.h"
#include "CFeatureLine.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CRouteSegment.h"
#include "FeatureTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

namespace
{
// Every member in exactly one set; the selection order gap-free.
void ExpectConsistent(const CFeatureGroup& group, const std::vector<CFeature*>& universe)
{
    // Counted through IsMember, one feature at a time, to give a total that does not come from the
    // group's own counters.
    size_t members = 0;
    for (CFeature* feature : universe)
    {
        if (!group.IsMember(feature))
        {
            // A feature that left the group must not linger in either set.
            EXPECT_FALSE(group.IsSelected(feature) || group.IsHidden(feature));
            continue;
        }
        ++members;
        EXPECT_FALSE(group.IsSelected(feature) && group.IsHidden(feature));
    }
    const std::vector<CFeature*> selection = group.GetSelection();
    // A set drops repeats, so equal sizes prove that no feature is selected twice.
    EXPECT_EQ(std::set<CFeature*>(selection.begin(), selection.end()).size(), selection.size());
    // The index lookup must be the inverse of the list: entry i reports i, with no gaps.
    for (size_t i = 0; i < selection.size(); ++i)
        EXPECT_EQ(group.GetSelectionIndex(selection[i]), NIndex(i));
    // Passing false counts hidden members too; passing true leaves them out.
    EXPECT_EQ(size_t(group.GetCount(false)), members);
    EXPECT_EQ(group.GetFeatures(false).size(), members);
}
} // namespace

TEST(CFeatureGroup, SelectionAndFilter)
{
    CFeatureWaypoint a, b, c;
    CFeatureLine line;
    a.SetName("Alpha");
    b.SetName("Beta");
    c.SetName("Gamma");
    line.SetName("Alpine path");
    const std::vector<CFeature*> all = {&a, &b, &c, &line};

    CFeatureGroup group;
    MessageRecorder recorder(&group);
    group.SetFeatures(all);
    // Four features added in one call cause one broadcast, not four.
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgGroupModified});
    EXPECT_EQ(group.GetCount(true), 4);

    // Deselecting the first of three closes the gap.
    group.SetSelection({&a, &b, &c});
    // The order was a 0, b 1, c 2; without a, b and c move down to 0 and 1.
    group.SetSelected(&a, false);
    EXPECT_EQ(group.GetSelection(), (std::vector<CFeature*>{&b, &c}));
    EXPECT_EQ(group.GetSelectionIndex(&b), 0);
    EXPECT_EQ(group.GetSelectionIndex(&c), 1);
    ExpectConsistent(group, all);

    // Non-members and repeats in a selection list are skipped.
    CFeatureWaypoint stranger;
    // The first mention decides the place: c takes 0, stranger and the second c use up no index,
    // and a takes 1.
    group.SetSelection({&c, &stranger, &c, &a});
    EXPECT_EQ(group.GetSelection(), (std::vector<CFeature*>{&c, &a}));
    EXPECT_FALSE(group.IsMember(&stranger));
    ExpectConsistent(group, all);

    // A filter clears the selection and hides what it refuses.
    recorder.Clear();
    // The predicate answers true for features to hide. Ignoring case, "alp" occurs in "Alpha" and
    // "Alpine path", so Beta and Gamma are hidden but remain members.
    group.SetFilter(FeatureDoesNotMatchText("alp"));
    EXPECT_FALSE(group.HasSelection());
    EXPECT_EQ(group.GetCount(true), 2);
    EXPECT_EQ(group.GetCount(false), 4);
    EXPECT_TRUE(group.IsHidden(&b));
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgGroupModified});
    group.SetFilter(FeatureIsNotOfClass(kLibraryClassLine));
    EXPECT_EQ(group.GetFeatures(true), std::vector<CFeature*>{&line});
    ExpectConsistent(group, all);

    // Modified members are relayed unless hidden.
    recorder.Clear();
    // Under the class filter line is the one visible member and b is hidden, so two edits give one
    // relayed message.
    line.SetDescription("x");
    b.SetDescription("y");
    // ASSERT, because the next line reads the first entry.
    ASSERT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgGroupFeatureModified});
    // The parameter travels as void*, so the comparison must use the address of the CLibraryObject
    // base, which the cast selects.
    EXPECT_EQ(recorder.entries[0].param, static_cast<CLibraryObject*>(&line));

    recorder.Clear();
    // The filter already emptied the selection, so clearing it again changes nothing and stays
    // silent.
    group.ClearSelection();
    EXPECT_TRUE(recorder.entries.empty());
    group.NotifyChanged();
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgGroupReveal});
}

TEST(CFeatureGroup, MembersLeaving)
{
    // Held by pointer so that it can be destroyed while the group still lists it.
    std::unique_ptr<CFeatureWaypoint> a = std::make_unique<CFeatureWaypoint>();
    CFeatureWaypoint b, c;
    CFeatureRoute route;
    route.SetSegments({new CRouteSegment(CCoordinate(50.0, 1.0)), new CRouteSegment(CCoordinate(51.0, 1.0))});

    // Declared outside the inner block to outlive the group and catch what its destructor sends.
    MessageRecorder recorder;
    {
        CFeatureGroup group;
        recorder.Listen(&group);
        group.SetFeatures({a.get(), &b, &c, &route});
        group.SetSelection({&b, a.get(), &c});

        // A deleted selected member leaves a gap-free order.
        recorder.Clear();
        // The order was b 0, a 1, c 2, so c must move down to 1.
        a.reset();
        EXPECT_EQ(group.GetSelection(), (std::vector<CFeature*>{&b, &c}));
        EXPECT_EQ(group.GetSelectionIndex(&c), 1);
        EXPECT_EQ(recorder.Count(kMsgGroupModified), 1u);

        group.SetFeatures({&route});
        recorder.Clear();
        route.RemoveSegment(route.GetSegment(1));
        EXPECT_EQ(recorder.Count(kMsgGroupFeatureUndo), 1u);
        // Leaves only the messages of the group's destruction for the check after the block.
        recorder.Clear();
    }
    EXPECT_EQ(recorder.Messages(), std::vector<NBroadcastMsg>{kMsgGroupRemoved});
}

TEST(CFeatureGroup, RandomOperationsKeepTheSetsApart)
{
    std::vector<std::unique_ptr<CFeatureWaypoint>> owned;
    std::vector<CFeature*> universe;
    for (int i = 0; i < 12; ++i)
    {
        owned.push_back(std::make_unique<CFeatureWaypoint>());
        owned.back()->SetName(i % 2 ? "odd" : "even");
        universe.push_back(owned.back().get());
    }
    // The fixed seed repeats the same steps on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    // Picks from all 12 waypoints while the group starts with 8, so operations also hit
    // non-members.
    auto pick = [&] { return universe[random() % universe.size()]; };

    CFeatureGroup group;
    group.SetFeatures(std::vector<CFeature*>(universe.begin(), universe.begin() + 8));
    for (int step = 0; step < 400; ++step)
    {
        switch (random() % 6)
        {
        case 0:
            // The four picks may repeat or name features outside the group.
            group.SetSelection({pick(), pick(), pick(), pick()});
            break;
        case 1:
            group.SetSelected(pick(), random() % 2 == 0);
            break;
        case 2:
            group.SetFilter(random() % 2 ? FeatureDoesNotMatchText("odd") : CFeatureGroupFilter());
            break;
        case 3:
            group.ClearSelection();
            break;
        case 4:
            // Marks without freeing: owned keeps the waypoint alive, so later steps may pick it
            // again or put it back into the group.
            pick()->MarkDeleted();
            break;
        default:
        {
            // A coin toss per feature; the list may come out empty.
            std::vector<CFeature*> members;
            for (CFeature* feature : universe)
                if (random() % 2)
                    members.push_back(feature);
            group.SetFeatures(members);
            break;
        }
        }
        // Checked after each step, so the first failure belongs to the operation just made; the
        // break below spares the remaining steps.
        ExpectConsistent(group, universe);
        if (HasFailure())
            break;
    }
}
