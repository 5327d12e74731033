/*
 * Checks how a route link turns its geometry into an instruction and how it announces changes. The
 * angle of a link, compared with the previous link if there is one, is sorted into a turn or a
 * compass heading, and that kind is then put into words together with the road name. ClassifyTurn
 * is tested on plain angles first, the later tests go through points.
 */
#include "CRouteLink.h"
#include "FeatureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CRouteLink, ClassifyTurn)
{
    struct Case
    {
        double angle;
        bool heading;
        int32_t kind;
    };
    // Angles wrap at 360, so -90 counts as 270 and 450 as 90. The two modes treat their limits
    // differently: 22.5 is already a turn of kind 3, but as a heading it still belongs to the
    // sector of kind 4, and 22.6 starts the next. Angles that are not finite give 1 in both modes.
    const Case cases[] = {
        {0.0, false, 1},     {22.4, false, 1},  {22.5, false, 3},  {180.0, false, 3}, {180.1, false, 2},
        {337.5, false, 2},   {337.6, false, 1}, {-90.0, false, 2}, {450.0, false, 3}, {NAN, false, 1},
        {INFINITY, true, 1}, {0.0, true, 4},    {22.5, true, 4},   {22.6, true, 8},   {67.5, true, 8},
        {112.5, true, 6},    {157.5, true, 10}, {202.5, true, 5},  {247.5, true, 11}, {292.5, true, 7},
        {337.5, true, 9},    {337.6, true, 4},  {-45.0, true, 9},  {720.0, true, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRouteLink::ClassifyTurn(c.angle, c.heading), c.kind) << c.angle << " " << c.heading;
}

TEST(CRouteLink, InstructionKinds)
{
    CRouteLink north, east, west, single, empty;
    // This link ends where the east and west links begin, so each of them can follow it.
    north.SetPoints({{0.0, 0.0}, {0.01, 0.0}});
    east.SetPoints({{0.01, 0.0}, {0.01, 0.01}});
    west.SetPoints({{0.01, 0.0}, {0.01, -0.01}});
    single.SetPoints({{0.01, 0.0}});

    EXPECT_EQ(CRouteLink::ComputeInstructionKind(&east, &north), kRouteInstructionTurnRight);
    EXPECT_EQ(west.ComputeInstructionKind(&north), kRouteInstructionTurnLeft);
    // Without a previous link there is no turn to measure, so the link's own compass heading is
    // announced.
    EXPECT_EQ(north.ComputeInstructionKind(nullptr), kRouteInstructionNorth);
    EXPECT_EQ(east.ComputeInstructionKind(nullptr), kRouteInstructionEast);
    EXPECT_EQ(west.ComputeInstructionKind(nullptr), kRouteInstructionWest);
    // Links of fewer than two points have no direction: continue.
    EXPECT_EQ(single.ComputeInstructionKind(&north), kRouteInstructionContinue);
    EXPECT_EQ(empty.ComputeInstructionKind(nullptr), kRouteInstructionContinue);
    // An empty previous link is not the same as none: it gives continue, not a heading.
    EXPECT_EQ(north.ComputeInstructionKind(&empty), kRouteInstructionContinue);

    // At 60 degrees north a leg heading 60 degrees true spans 0.01732 degrees
    // of longitude for 0.005 of latitude: unscaled it would measure 74
    // degrees and be announced as east.
    CRouteLink northEast;
    // Scaled by cos 60 the longitude span is 0.00866, and 0.00866 to 0.005 is an angle of 60
    // degrees, inside the north-east sector from 22.5 to 67.5.
    northEast.SetPoints({{60.0, 10.0}, {60.005, 10.01732}});
    EXPECT_EQ(northEast.ComputeInstructionKind(nullptr), kRouteInstructionNorthEast);

    EXPECT_EQ(CRouteLink::GetInstructionAfter(&east, &north), NString("Turn right"));
    east.SetRoadName("Mill Rd");
    EXPECT_EQ(east.GetInstructionAfter(&north), NString("Turn right into Mill Rd"));
    // The arrival text leaves out the road, although the link has a name by now.
    EXPECT_EQ(CRouteLink::GetInstruction(&east, kRouteInstructionDestination),
              NString("Arrive at your destination"));
    EXPECT_EQ(CRouteLink::GetInstruction(&east, 12), NString("UNKNOWN BEARING TO Mill Rd"));
}

TEST(CRouteLink, ChangesAreAnnounced)
{
    CRouteLink link;
    // Points, name and duration are set before the recorder listens, so the four messages below
    // come from the four later calls.
    link.SetPoints({{1.0, 1.0}, {2.0, 2.0}, {3.0, 3.0}});
    link.SetRoadName("A1");
    link.SetDuration(12.0);
    MessageRecorder recorder(&link);
    link.ReversePoints();
    EXPECT_EQ(link.GetPoints().front().GetLatitude(), 3.0);
    link.SetAttributes(kRouteLinkStraight);
    link.ClearPoints();
    link.SetFunction(kRouteLinkRoundabout);
    EXPECT_EQ(recorder.Count(kMsgRouteLinkModified), 4u);

    const CRouteLink copy(link);
    EXPECT_EQ(copy.GetRoadName(), NString("A1"));
    EXPECT_EQ(copy.GetDuration(), 12.0);
    EXPECT_EQ(copy.GetFunction(), kRouteLinkRoundabout);
    EXPECT_TRUE(copy.IsSet(kRouteLinkStraight));
    // A copy takes the values but not the listeners, so changes to it do not reach the recorder.
    EXPECT_FALSE(copy.HasListeners());
}
