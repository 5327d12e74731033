/*
 * Checks the guidance views by picture and by frame. A table test maps navigator state and
 * instruction kind to an image name. A scene test then drives a navigator along a route, lays out
 * the turn and info views in a 640 x 480 scene, and counts bright pixels in rendered images to see
 * what was drawn where. The views follow the navigator: hidden before the start, visible while it
 * guides, hidden again after Stop. Layout has to run before frames are read, and an image has to
 * be rendered again after each change.
 */
#include "../Application/NavigationTestSupport.h"
#include "CSceneQt.h"
#include "CViewNavigateInfo.h"
#include "CViewNavigateTurn.h"

#include <gtest/gtest.h>

namespace
{
// Pixels of a region brighter than grey.
int BrightPixels(const CImage& image, int x0, int y0, int width, int height)
{
    int bright = 0;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
        {
            // Rows are stepped by the image's own row length, which may exceed width * 4. The
            // region must lie inside the image, as nothing is clipped here.
            const uint8_t* p = image.GetData().GetBytes() + y * image.GetRowBytes() + x * 4;
            // All three colour bytes must pass 170, so their order does not matter. The scene's
            // background of (0.2, 0.4, 0.2) is about (51, 102, 51) and never counts.
            bright += (p[0] > 170 && p[1] > 170 && p[2] > 170) ? 1 : 0;
        }
    return bright;
}
} // namespace

TEST(CViewNavigateTurn, ShowsTheImageOfTheStatus)
{
    struct Case
    {
        int32_t state, kind;
        const char* image;
    };
    // An idle state gives no image even with a kind set, and neither does a kind outside the
    // table, such as 12. The diagonals share the picture of their east or west side, so NorthEast
    // shows NavigateEast.
    const Case cases[] = {
        {kNavigationIdle, 3, ""},
        {kNavigationCalculating, 1, "NavigateCalculating"},
        {kNavigationInstruction, kRouteInstructionDestination, "NavigateDestination"},
        {kNavigationInstruction, kRouteInstructionContinue, "NavigateContinue"},
        {kNavigationInstruction, kRouteInstructionTurnLeft, "NavigateLeft"},
        {kNavigationInstruction, kRouteInstructionTurnRight, "NavigateRight"},
        {kNavigationInstruction, kRouteInstructionNorth, "NavigateNorth"},
        {kNavigationInstruction, kRouteInstructionSouth, "NavigateSouth"},
        {kNavigationInstruction, kRouteInstructionEast, "NavigateEast"},
        {kNavigationInstruction, kRouteInstructionNorthEast, "NavigateEast"},
        {kNavigationInstruction, kRouteInstructionSouthEast, "NavigateEast"},
        {kNavigationInstruction, kRouteInstructionWest, "NavigateWest"},
        {kNavigationInstruction, kRouteInstructionNorthWest, "NavigateWest"},
        {kNavigationInstruction, kRouteInstructionSouthWest, "NavigateWest"},
        {kNavigationInstruction, 12, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CViewNavigateTurn::GetImageName(CViewNavigateTurn::GetImageIndex(c.state, c.kind)),
                     c.image)
            << c.state << "/" << c.kind;
}

TEST(CViewNavigateViews, DrawGuidanceOverTheMapAndHideWhenItStops)
{
    NavigationFixture f(ThreeLinks());
    CSceneQt scene;
    scene.SetFrame(NRectangle(0, 0, 640, 480));
    scene.SetBackgroundColor(NColor(0.2f, 0.4f, 0.2f, 1.0f));
    auto* turn = new CViewNavigateTurn(&scene, &f.navigator);
    auto* info = new CViewNavigateInfo(&scene, &f.navigator);
    scene.GetRootView()->AddSubview(turn);
    scene.GetRootView()->AddSubview(info);
    scene.GetRootView()->LayoutSubviews();
    EXPECT_FALSE(turn->IsVisible());

    // Heading east on the first link: the east arrow top right, the trip
    // figures along the bottom.
    f.navigator.Start();
    f.MoveTo(Between(kA, kB, 0.1));
    f.MoveTo(Between(kA, kB, 0.12));
    // The pixel checks below look for the east arrow, so another instruction ends the test here.
    ASSERT_EQ(f.navigator.GetStatus().kind, kRouteInstructionEast);
    EXPECT_TRUE(turn->IsVisible());
    const NRectangle turnFrame = turn->GetFrame();
    // A 150 wide view kept 30 from the right edge: 640 - 30 - 150 = 460.
    EXPECT_EQ(turnFrame.origin.x, 640 - 30 - 150);
    EXPECT_EQ(turnFrame.origin.y, 30);
    const NRectangle infoFrame = info->GetFrame();
    EXPECT_EQ(infoFrame.origin.x, 30);
    EXPECT_EQ(infoFrame.size.width, 640 - 60);
    EXPECT_EQ(infoFrame.size.height, 150);
    EXPECT_EQ(infoFrame.origin.y, 480 - 30 - 150);

    CImage shot = scene.RenderImage();
    ASSERT_TRUE(shot.IsValid());
    // Probes are offsets from the view's origin (460, 30): the arrow head is sought in x 555 to
    // 564, y 87 to 96, where more than 60 of the 100 pixels must be bright.
    const int tx = int(turnFrame.origin.x), ty = int(turnFrame.origin.y);
    // The east arrow's head is right of the middle, nothing left of it.
    EXPECT_GT(BrightPixels(shot, tx + 95, ty + 57, 10, 10), 60);
    EXPECT_EQ(BrightPixels(shot, tx + 45, ty + 57, 10, 10), 0);
    // The distance and time to the turn under it.
    EXPECT_GT(BrightPixels(shot, tx, ty + 125, 74, 25), 5);
    const std::array<NString, 4> corners = info->GetCornerTexts();
    EXPECT_NE(Text(corners[1]).find("to go"), std::string::npos);
    const int ix = int(infoFrame.origin.x), iy = int(infoFrame.origin.y);
    // The first quarter of the width, 580 / 4 = 145, holds a corner text. The middle half, from x
    // = 175, holds the instruction.
    EXPECT_GT(BrightPixels(shot, ix + 5, iy, int(infoFrame.size.width / 4), 70), 5);
    EXPECT_GT(
        BrightPixels(shot, ix + int(infoFrame.size.width / 4), iy + 50, int(infoFrame.size.width / 2), 50),
        20);

    // A narrow info view shows only the instruction: the corners stay dark.
    info->SetLayout(CSceneLayout{kCSLayoutBottom | kCSLayoutLeft, 0.0f, 30.0f, 30.0f, 0.0f});
    // At a width of 200 the corners give way. The frame is set directly, with no layout pass
    // before the next image.
    info->SetFrame(NRectangle(30, 300, 200, 150));
    shot = scene.RenderImage();
    EXPECT_EQ(BrightPixels(shot, 30 + 5, 300, 45, 45), 0);
    EXPECT_GT(BrightPixels(shot, 30 + 50, 300 + 50, 100, 50), 20);

    // Both views must be hidden when Stop returns: no layout or event loop runs in between.
    f.navigator.Stop();
    EXPECT_FALSE(turn->IsVisible());
    EXPECT_FALSE(info->IsVisible());
}
