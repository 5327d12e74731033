/*
 * Drives the zoom tool with synthetic mouse and modifier events on an 800 x 600 map that starts at
 * zoom 15, then checks the map's zoom and centre, the tool's cursor and its drawing. Expected
 * centres are taken from scene points before a drag, because zooming moves the map under them.
 * Pointer, button and modifier state lives in the scene and outlasts an event, so the tests set
 * and clear it themselves.
 */
#include "CRToolZoom.h"

#include "CCanvasSk.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The tolerance of 1e-7 degree is about a centimetre of latitude, enough to absorb rounding in the
// conversions between points and coordinates.
void ExpectNear(const CCoordinate& a, const CCoordinate& b)
{
    EXPECT_NEAR(a.GetLatitude(), b.GetLatitude(), 1e-7);
    EXPECT_NEAR(a.GetLongitude(), b.GetLongitude(), 1e-7);
}
} // namespace

TEST(CRToolZoom, AClickZoomsInThereAndControlOrTheRightButtonZoomsOut)
{
    ToolMap map(kMapToolZoom);
    CRTool* tool = map.Active();
    const CCoordinate target = map.SceneCoordinate(NPoint(600, 100));
    map.Drag(tool, {NPoint(600, 100)});
    EXPECT_EQ(map.view->GetZoom(), 16);
    ExpectNear(map.view->GetCentre(), target);

    map.scene.modifiers = kCSModifierControl;
    map.Drag(tool, {NPoint(400, 300)}, 1, kCSModifierControl);
    EXPECT_EQ(map.view->GetZoom(), 15);
    map.scene.modifiers = 0;
    map.scene.buttons = kCSMouseRight;
    map.Drag(tool, {NPoint(400, 300)});
    EXPECT_EQ(map.view->GetZoom(), 14);
    map.scene.buttons = 0;
}

TEST(CRToolZoom, ABoxZoomsInUntilItFillsTheShorterSide)
{
    struct Case
    {
        float width, height;
        int32_t levels;
    };
    // The view is 800 x 600: the height decides.
    const Case cases[] = {{150, 150, 2}, {200, 149, 2}, {400, 300, 1},
                          {500, 301, 0}, {2, 2, 1},     {-150, -150, 2}};
    for (const Case& c : cases)
    {
        ToolMap map(kMapToolZoom);
        CRTool* tool = map.Active();
        const NPoint from(300, 200), to(300 + c.width, 200 + c.height);
        const CCoordinate centre = map.SceneCoordinate(NPoint(300 + c.width / 2, 200 + c.height / 2));
        map.Drag(tool, {from, NPoint(from.x + c.width / 2, from.y + c.height / 2), to});
        EXPECT_EQ(map.view->GetZoom(), 15 + c.levels) << c.width << " x " << c.height;
        if (c.levels > 0)
            ExpectNear(map.view->GetCentre(), centre);
    }
}

TEST(CRToolZoom, TheCursorShowsZoomStopAtTheEnds)
{
    ToolMap map(kMapToolZoom);
    CRTool* tool = map.Active();
    EXPECT_EQ(tool->GetCursor(), kCSCursorZoomIn);
    map.scene.modifiers = kCSModifierControl;
    CSceneEvent modifiers(kCSEventKeyboard, kCSEventKeyModifiers);
    // Changing the scene's modifiers notifies nobody; the cursor follows only once the tool
    // handles this event.
    tool->HandleEvent(modifiers);
    EXPECT_EQ(tool->GetCursor(), kCSCursorZoomOut);
    map.scene.modifiers = 0;
    tool->HandleEvent(modifiers);

    // The zoom message updates the cursor: at 18 there is no zooming in.
    map.view->SetZoom(18);
    EXPECT_EQ(tool->GetCursor(), kCSCursorZoomStop);
    map.Drag(tool, {NPoint(400, 300)});
    EXPECT_EQ(map.view->GetZoom(), 18);
    map.scene.modifiers = kCSModifierControl;
    tool->HandleEvent(modifiers);
    EXPECT_EQ(tool->GetCursor(), kCSCursorZoomOut);

    map.view->SetZoom(0);
    EXPECT_EQ(tool->GetCursor(), kCSCursorZoomStop);
    map.scene.modifiers = 0;
    tool->HandleEvent(modifiers);
    EXPECT_EQ(tool->GetCursor(), kCSCursorZoomIn);
}

TEST(CRToolZoom, TheBoxDimsTheMapAroundIt)
{
    ToolMap map(kMapToolZoom);
    CRTool* tool = map.Active();
    map.Mouse(tool, kCSEventMouseDown, NPoint(100, 100));
    map.Mouse(tool, kCSEventMouseDragged, NPoint(300, 250));
    // The view's area drawn into an image of its size.
    CImage image(800, 600, 800 * 4, kCImageFormatRGBA32);
    {
        CCanvasSk canvas(&image);
        // Shifts the drawing so that the scene's top left corner falls on image pixel (0, 0),
        // which lets the probes below use scene coordinates.
        const NPoint origin = CSceneView::ConvertPoint(NPoint(), nullptr, tool);
        canvas.Translate(-origin.x, -origin.y);
        tool->Draw(canvas);
    }
    auto alpha = [&](int x, int y)
    { return image.GetData().GetBytes()[y * image.GetRowBytes() + x * 4 + 3]; };
    // 0.3 x 255 is 76.5, hence 77 with some room for rounding.
    EXPECT_NEAR(alpha(50, 50), 77, 3); // outside: 0.3 black
    EXPECT_EQ(alpha(200, 170), 0);     // inside the box: clear
    EXPECT_GT(alpha(200, 100), 200);   // the box's white outline
    map.Mouse(tool, kCSEventMouseUp, NPoint(100, 100));
}
