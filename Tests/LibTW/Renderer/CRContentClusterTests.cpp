/*
 * Checks the badge that stands in for a group of views, from its text and size through its outline
 * to the views hidden behind it. The first two tests call the free functions for text, size, image
 * and outline directly and need at most a scene to make images. The last test drives a cluster
 * through its life on a fake scene: members are added one by one, removed, cleared and added again
 * in one call. It ends the cluster's animation with FinishRunning before it reads an opacity that
 * fades.
 */
#include "CRContentCluster.h"

#include "../../Graphics/FakeScene.h"
#include "CCanvasSk.h"
#include "CSceneImage.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(CRContentCluster, BadgesOfOneAndTwoDigitsAndTheirSharedImages)
{
    CCanvasSk canvas;
    CCanvasTextStyle style = GetClusterBadgeTextStyle();
    // Measures as a badge of this count would be measured, so the image made further down can be
    // compared with sizeOf(12).
    auto sizeOf = [&](int64_t count)
    { return GetClusterBadgeSize(canvas.MeasureText(GetClusterBadgeText(count), style)); };
    NSize two = sizeOf(2), nine = sizeOf(9), ten = sizeOf(10);
    EXPECT_EQ(GetClusterBadgeText(10), NString("10"));
    EXPECT_EQ(two.height, nine.height);
    EXPECT_EQ(ten.height, two.height);
    EXPECT_GT(ten.width, nine.width);
    EXPECT_GE(two.width, 21.0f);
    EXPECT_EQ(two.width, std::ceil(two.width));

    FakeScene scene;
    // A badge needs a count of two or more; 1 and 0 give null and create no image, which the total
    // of 2 below relies on.
    EXPECT_EQ(CreateClusterBadge(&scene, 1), nullptr);
    EXPECT_EQ(CreateClusterBadge(&scene, 0), nullptr);
    CSceneImage* a = CreateClusterBadge(&scene, 4);
    CSceneImage* b = CreateClusterBadge(&scene, 4);
    CSceneImage* c = CreateClusterBadge(&scene, 12);
    ASSERT_NE(a, nullptr);
    // Equal counts share one image: three calls for 4, 4 and 12 create two images. Each call still
    // hands out its own reference, so the shared image is released through a and again through b.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(scene.imagesCreated.load(), 2);
    EXPECT_EQ(c->GetBounds().size, sizeOf(12));
    EXPECT_NE(GetClusterBadgeKey("4"), GetClusterBadgeKey("12"));
    a->Release();
    b->Release();
    c->Release();
}

TEST(CRContentCluster, SerratedPillOutline)
{
    // With height 20 the radius r is 10, and the straight span is width - 2 r. Width 30 leaves 10,
    // which holds five teeth of 2, at two points each 10 points. Width 41 leaves 21, which holds
    // ten whole teeth, each stretched to 2.1.
    struct
    {
        float width, height;
        size_t edgePoints; // per straight edge
    } cases[] = {
        {20.0f, 20.0f, 0},  // no straight edge at all
        {21.0f, 20.0f, 0},  // span 1 below one tooth of 0.2 r = 2
        {30.0f, 20.0f, 10}, // span 10: five teeth
        {41.0f, 20.0f, 20}, // span 21: ten teeth, the rest spread
    };
    for (const auto& one : cases)
    {
        float r = one.height * 0.5f;
        std::vector<NPoint> outline = GetSerratedPillOutline(one.width, one.height, r);
        // Four corners of 14 points make 56, and the top and bottom edges add edgePoints each:
        // width 41 gives 56 + 2 x 20 = 96.
        ASSERT_EQ(outline.size(), 56 + 2 * one.edgePoints) << one.width;
        EXPECT_EQ(outline.front(), NPoint(0.155f * r, r));
        // The top-left corner ends on the top edge at r, the top-right
        // begins at width - r.
        EXPECT_NEAR(outline[13].x, r, 1e-5);
        EXPECT_NEAR(outline[14 + one.edgePoints].x, one.width - r, 1e-5);
        for (const NPoint& point : outline)
        {
            EXPECT_GE(point.x, -1e-4f);
            EXPECT_LE(point.x, one.width + 1e-4f);
            EXPECT_GE(point.y, -1e-4f);
            EXPECT_LE(point.y, one.height + 1e-4f);
        }
        if (one.edgePoints > 0)
        {
            // Teeth 0.18 r deep, the last one back on the edge at width - r.
            EXPECT_NEAR(outline[14].y, 0.18f * r, 1e-5);
            // Points alternate between tip and edge: index 14 is the first tip, 1.8 deep for r =
            // 10, and 15 is back on the edge. Index 13 + edgePoints is the edge's last point and
            // falls together with the first point of the top-right corner.
            EXPECT_NEAR(outline[15].y, 0.0f, 1e-5);
            EXPECT_NEAR(outline[13 + one.edgePoints].x, one.width - r, 1e-4);
        }
    }
}

TEST(CRContentCluster, MembersHideBehindTheBadgeAndTheLastOneShowsAgain)
{
    FakeScene scene;
    auto* cluster = new CRContentCluster(&scene);
    scene.GetRootView()->AddSubview(cluster);
    std::vector<CSceneView*> members;
    for (int n = 0; n < 3; n++)
    {
        members.push_back(new CSceneView(&scene));
        scene.GetRootView()->AddSubview(members.back());
        // The frames start at x = 100, 110 and 120 and are 20 wide, so they overlap and their
        // union runs from 100 to 140, with its middle at 120.
        members.back()->SetFrame(NRectangle(100.0f + 10.0f * float(n), 50, 20, 20));
    }
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(cluster->GetShadow().blur, 2.0f);

    cluster->AddMember(&a, members[0]);
    FakeScene::LayerOf(cluster)->FinishRunning();
    EXPECT_EQ(cluster->GetImage(), nullptr); // one member: no badge
    EXPECT_EQ(cluster->GetOpacity(), 0.0f);
    EXPECT_EQ(cluster->GetFrame(), NRectangle());

    cluster->AddMember(&b, members[1]);
    cluster->AddMember(&c, members[2]);
    FakeScene::LayerOf(cluster)->FinishRunning();
    EXPECT_EQ(cluster->GetMembersFrame(), NRectangle(100, 50, 40, 20));
    ASSERT_NE(cluster->GetImage(), nullptr);
    EXPECT_EQ(cluster->GetOpacity(), 1.0f);
    NRectangle frame = cluster->GetFrame();
    // The badge sits on a whole pixel, so its middle may miss 120 by a fraction; hence the
    // tolerance of 1 below.
    EXPECT_EQ(frame.origin.x, std::floor(frame.origin.x));
    EXPECT_NEAR(frame.GetMidX(), 120.0f, 1.0f);
    for (CSceneView* member : members)
        EXPECT_FALSE(member->IsVisible());
    EXPECT_TRUE(cluster->Overlaps(members[0]));

    // Two members remain, enough for a badge, so only the removed one shows again.
    cluster->RemoveMember(&c);
    EXPECT_TRUE(members[2]->IsVisible());
    EXPECT_FALSE(members[0]->IsVisible());
    // Down to one member while visible: that member shows, with no badge.
    cluster->RemoveMember(&b);
    FakeScene::LayerOf(cluster)->FinishRunning();
    EXPECT_TRUE(members[0]->IsVisible());
    EXPECT_TRUE(members[1]->IsVisible());
    EXPECT_EQ(cluster->GetImage(), nullptr);
    EXPECT_EQ(cluster->GetOpacity(), 0.0f);

    cluster->Clear();
    EXPECT_EQ(cluster->GetMemberCount(), 0u);

    // Added at once, the members end as when added one by one, with one
    // badge drawn.
    const int images = scene.imagesCreated.load();
    cluster->AddMembers({{&a, members[0]}, {&b, members[1]}, {&c, members[2]}});
    FakeScene::LayerOf(cluster)->FinishRunning();
    EXPECT_EQ(cluster->GetMemberCount(), 3u);
    EXPECT_EQ(cluster->GetMembersFrame(), NRectangle(100, 50, 40, 20));
    EXPECT_EQ(cluster->GetFrame(), frame);
    for (CSceneView* member : members)
        EXPECT_FALSE(member->IsVisible());
    // At most one, because a badge for three may already exist and be shared.
    EXPECT_LE(scene.imagesCreated.load(), images + 1);
    scene.GetRootView()->RemoveAllSubviews();
}
