#include "CCanvasSk.h"
#include "CImageEncoder.h"
#include "CRLayerZoom.h"
#include "CSceneImage.h"
#include "MapViewTestSupport.h"
#include "NBundle.h"
#include "NFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// The six pieces as plain grey images of known sizes in a bundle of the
// test's own; the zoom-in button's first column is transparent.
class ZoomImages
{
public:
    ZoomImages()
    {
        Write("ZoomIn.png", 30, 20);
        Write("ZoomOut.png", 30, 22);
        Write("ZoomThumb.png", 30, 6);
        Write("ZoomTrack.png", 30, 6);
        Write("ZoomTop.png", 30, 3);
        Write("ZoomBottom.png", 30, 5);
        NBundle::SetMainBundleFolder(mFolder.File());
    }
    ~ZoomImages() { NBundle::SetMainBundleFolder(NFile()); }

private:
    void Write(const std::string& name, int32_t width, int32_t height)
    {
        CImage image(width, height, 0, kCImageFormatRGBA32);
        {
            CCanvasSk canvas(&image);
            canvas.SetFillColor(NColor(0.5f, 0.5f, 0.5f, 1.0f));
            canvas.FillRect(
                NRectangle(name == "ZoomIn.png" ? 1.0f : 0.0f, 0.0f, float(width), float(height)));
        }
        const NData data = CImageEncoder().EncodePNG(image);
        mFolder.Write("Contents/Resources/MapView/" + name,
                      std::string(reinterpret_cast<const char*>(data.GetBytes()), size_t(data.GetSize())));
    }

    TempFolder mFolder;
};

CRLayerZoom* ZoomOf(const MapViewOnScene& map)
{
    return dynamic_cast<CRLayerZoom*>(map.Renderer()->GetLayer(kMapLayerZoom));
}

void Finish(CSceneView* view) { FakeScene::LayerOf(view)->FinishRunning(); }

// Buttons 20 and 22 high, a track of 3 + 19 x 6 + 5 = 122 between them.
constexpr float kControlHeight = 20.0f + 122.0f + 22.0f;
} // namespace

TEST(CRLayerZoom, PartsFromTheResourcesAndTheirPressedImages)
{
    ZoomImages images;
    MapViewOnScene map(800.0f, 600.0f);
    map.view->SetZoom(10);
    CRLayerZoom* zoom = ZoomOf(map);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->GetFrame(), NRectangle(20.0f, 20.0f, 30.0f, kControlHeight));
    EXPECT_EQ(zoom->GetStep(), 6.0f);
    EXPECT_EQ(zoom->GetFullHeight(), kControlHeight + 45.0f);
    EXPECT_EQ(zoom->GetSubviews().back(), zoom->GetThumbView());
    EXPECT_EQ(zoom->GetTrackView()->GetImage()->GetBounds(), NRectangle(0.0f, 0.0f, 30.0f, 122.0f));
    EXPECT_TRUE(zoom->GetTrackView()->IsSet(kCSViewHitTest));
    EXPECT_FALSE(zoom->IsSet(kCSViewHasContent));
    EXPECT_TRUE(zoom->IsSet(kCSViewMouse));

    // Shown at the first refresh; the parts placed at once.
    EXPECT_TRUE(zoom->IsShown());
    Finish(zoom);
    EXPECT_EQ(zoom->GetOpacity(), 1.0f);
    EXPECT_FALSE(zoom->IsCompact());
    EXPECT_EQ(zoom->GetTrackView()->GetFrame(), NRectangle(0.0f, 20.0f, 30.0f, 122.0f));
    EXPECT_EQ(zoom->GetZoomOutView()->GetFrame(), NRectangle(0.0f, 142.0f, 30.0f, 22.0f));
    // Level 18 on the first track step, level 0 on the last.
    EXPECT_EQ(zoom->GetThumbFrame(18), NRectangle(0.0f, 23.0f, 30.0f, 6.0f));
    EXPECT_EQ(zoom->GetThumbFrame(0), NRectangle(0.0f, 23.0f + 18.0f * 6.0f, 30.0f, 6.0f));
    Finish(zoom->GetThumbView());
    EXPECT_EQ(zoom->GetThumbView()->GetFrame(), zoom->GetThumbFrame(10));

    // The pressed variant darkens the image's own pixels only.
    const CImage normal = CRLayerZoom::LoadImage("ZoomIn.png", false);
    const CImage pressed = CRLayerZoom::LoadImage("ZoomIn.png", true);
    ASSERT_EQ(pressed.GetWidth(), 30);
    const uint8_t* n = normal.GetData().GetBytes();
    const uint8_t* p = pressed.GetData().GetBytes();
    EXPECT_NEAR(n[4 * 5], 128, 2);
    EXPECT_NEAR(p[4 * 5], 90, 3);
    EXPECT_EQ(p[4 * 5 + 3], 255);
    EXPECT_EQ(p[3], 0); // the transparent column stays clear
}

TEST(CRLayerZoom, CompactWhenTheViewIsShortAndTheThumbFollowsTheZoom)
{
    ZoomImages images;
    MapViewOnScene map(800.0f, kControlHeight + 45.0f);
    CRLayerZoom* zoom = ZoomOf(map);
    // Buttons touching, track and thumb folded.
    EXPECT_TRUE(zoom->IsCompact());
    EXPECT_EQ(zoom->GetZoomOutView()->GetFrame().GetMinY(), 19.0f);
    EXPECT_EQ(zoom->GetTrackView()->GetFrame().size.height, 0.0f);
    EXPECT_EQ(zoom->GetThumbView()->GetFrame().size.height, 0.0f);
    EXPECT_EQ(zoom->GetTrackView()->GetOpacity(), 0.5f);
    // Zooming while compact moves nothing, and the track cannot be pressed.
    map.view->SetZoom(7);
    EXPECT_EQ(zoom->GetThumbLevel(), 7);
    EXPECT_EQ(zoom->GetThumbView()->GetFrame().size.height, 0.0f);
    EXPECT_EQ(zoom->OnMouseDown(NPoint(15.0f, 60.0f)), kNErrNotHandled);

    // A taller view unfolds them with an animation.
    map.view->SetViewSize(NRectangle(0.0f, 0.0f, 800.0f, 600.0f));
    EXPECT_FALSE(zoom->IsCompact());
    EXPECT_TRUE(FakeScene::LayerOf(zoom->GetZoomOutView())->IsAnimating());
    EXPECT_EQ(zoom->GetZoomOutView()->GetFrame().GetMinY(), 19.0f);
    for (CSceneView* part : {zoom->GetZoomOutView(), zoom->GetTrackView(), zoom->GetThumbView()})
        Finish(part);
    EXPECT_EQ(zoom->GetZoomOutView()->GetFrame().GetMinY(), 142.0f);
    EXPECT_EQ(zoom->GetThumbView()->GetFrame(), zoom->GetThumbFrame(7));
    EXPECT_EQ(zoom->GetTrackView()->GetOpacity(), 1.0f);

    // Zooming by other means moves the thumb over an animation.
    map.view->SetZoom(12);
    EXPECT_TRUE(FakeScene::LayerOf(zoom->GetThumbView())->IsAnimating());
    EXPECT_EQ(zoom->GetThumbView()->GetFrame(), zoom->GetThumbFrame(7));
    Finish(zoom->GetThumbView());
    EXPECT_EQ(zoom->GetThumbView()->GetFrame(), zoom->GetThumbFrame(12));

    // Clearing option bit 2 fades the control out.
    map.view->SetAttributes(0, kMapViewCanZoom);
    EXPECT_FALSE(zoom->IsShown());
    EXPECT_TRUE(FakeScene::LayerOf(zoom)->IsAnimating());
    Finish(zoom);
    EXPECT_EQ(zoom->GetOpacity(), 0.0f);
    // Hidden, it takes no presses.
    EXPECT_EQ(zoom->OnMouseDown(NPoint(15.0f, 10.0f)), kNErrNotHandled);
    EXPECT_EQ(zoom->OnMouseUp(NPoint(15.0f, 10.0f)), kNErrNotHandled);
    EXPECT_EQ(map.view->GetZoom(), 12);
}

TEST(CRLayerZoom, PressAndDragOnTheTrack)
{
    ZoomImages images;
    MapViewOnScene map(800.0f, 600.0f);
    map.view->SetZoom(3);
    CRLayerZoom* zoom = ZoomOf(map);
    CSceneView* thumb = zoom->GetThumbView();
    CSceneImage* normalThumb = thumb->GetImage();

    // Pressing on the level 12 step moves the thumb there at once.
    const NRectangle step12 = zoom->GetThumbFrame(12);
    CSceneEvent down(kCSEventMouse, kCSEventMouseDown);
    down.SetMouseLocation(NPoint(15.0f, step12.GetMidY()));
    EXPECT_EQ(zoom->HandleMouseDown(down), kNoErr);
    EXPECT_EQ(zoom->GetTargetLevel(), 12);
    EXPECT_EQ(thumb->GetFrame(), step12);
    EXPECT_NE(thumb->GetImage(), normalThumb);
    EXPECT_EQ(map.view->GetZoom(), 3);
    EXPECT_EQ(zoom->OnMouseUp(NPoint(15.0f, step12.GetMidY())), kNoErr);
    EXPECT_EQ(map.view->GetZoom(), 12);
    EXPECT_EQ(thumb->GetImage(), normalThumb);

    // Dragging past the ends clamps to 18 and 0.
    ASSERT_EQ(zoom->OnMouseDown(thumb->GetFrame().GetPoint(kNRectangleCenter)), kNoErr);
    zoom->OnMouseDragged(NPoint(15.0f, -50.0f));
    EXPECT_EQ(zoom->GetTargetLevel(), 18);
    EXPECT_EQ(thumb->GetFrame(), zoom->GetThumbFrame(18));
    zoom->OnMouseDragged(NPoint(15.0f, 500.0f));
    EXPECT_EQ(zoom->GetTargetLevel(), 0);
    zoom->OnMouseUp(NPoint(15.0f, 500.0f));
    EXPECT_EQ(map.view->GetZoom(), 0);

    // A drag cancel puts the thumb back and leaves the zoom.
    Finish(thumb);
    ASSERT_EQ(zoom->OnMouseDown(NPoint(15.0f, zoom->GetThumbFrame(9).GetMidY())), kNoErr);
    zoom->OnMouseDragged(NPoint(15.0f, zoom->GetThumbFrame(14).GetMidY()));
    EXPECT_EQ(thumb->GetFrame(), zoom->GetThumbFrame(14));
    EXPECT_EQ(zoom->HandleMouseDragCancel(CSceneEvent(kCSEventMouse, kCSEventMouseDragCancel)), kNoErr);
    EXPECT_EQ(map.view->GetZoom(), 0);
    EXPECT_EQ(thumb->GetFrame(), zoom->GetThumbFrame(0));
    EXPECT_EQ(thumb->GetImage(), normalThumb);
    // Outside the parts nothing is handled.
    EXPECT_EQ(zoom->OnMouseDown(NPoint(100.0f, 10.0f)), kNErrNotHandled);
    EXPECT_EQ(zoom->OnMouseUp(NPoint(100.0f, 10.0f)), kNErrNotHandled);
}

TEST(CRLayerZoom, ButtonsZoomOnlyWhenReleasedOverThemselves)
{
    ZoomImages images;
    MapViewOnScene map(800.0f, 600.0f);
    map.view->SetZoom(8);
    CRLayerZoom* zoom = ZoomOf(map);
    CSceneView* in = zoom->GetZoomInView();
    CSceneImage* normal = in->GetImage();
    const NPoint onIn(15.0f, 10.0f), off(15.0f, 300.0f);

    // Press, move off, release: no zoom.
    ASSERT_EQ(zoom->OnMouseDown(onIn), kNoErr);
    CSceneImage* pressed = in->GetImage();
    EXPECT_NE(pressed, normal);
    zoom->OnMouseDragged(off);
    EXPECT_EQ(in->GetImage(), normal);
    zoom->OnMouseUp(off);
    EXPECT_EQ(map.view->GetZoom(), 8);

    // Press, move off and back, release: one level in.
    zoom->OnMouseDown(onIn);
    zoom->OnMouseDragged(off);
    zoom->OnMouseDragged(onIn);
    EXPECT_EQ(in->GetImage(), pressed);
    zoom->OnMouseUp(onIn);
    EXPECT_EQ(map.view->GetZoom(), 9);
    EXPECT_EQ(in->GetImage(), normal);

    // The zoom-out button, pressed and released in place.
    const NPoint onOut = zoom->GetZoomOutView()->GetFrame().GetPoint(kNRectangleCenter);
    zoom->OnMouseDown(onOut);
    zoom->OnMouseUp(onOut);
    EXPECT_EQ(map.view->GetZoom(), 8);
}
