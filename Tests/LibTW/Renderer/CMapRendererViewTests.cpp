#include "CMapRendererView.h"
#include "CSceneEvent.h"
#include "CSceneImage.h"
#include "CTileServer.h"
#include "MapViewTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A renderer view added to the map layer view, so its parent's coordinates are world pixels.
struct ViewOnMapLayer : MapViewOnScene
{
    static constexpr int32_t kLevel = 4;

    ViewOnMapLayer()
    {
        view->ShowCoordinate(CCoordinate(51.5, -0.12), kLevel);
        probe = new CMapRendererView(Renderer());
        Renderer()->GetMapLayerView()->AddSubview(probe);
        probe->SetFrame(NRectangle(10, 20, 100, 100));
    }

    std::vector<CCoordinate> AtPixels(const std::vector<float>& xs) const
    {
        std::vector<CCoordinate> coordinates;
        for (float x : xs)
            coordinates.push_back(GetTileServer()->PointToCoordinate(NPoint(base.x + x, base.y), kLevel));
        return coordinates;
    }

    CMapRendererView* probe = nullptr;
    NPoint base = NPoint(2000.0f, 1400.0f);
};

std::vector<float> OffsetsOf(const std::vector<NPoint>& points, const NPoint& base)
{
    std::vector<float> offsets;
    for (const NPoint& point : points)
    {
        EXPECT_NEAR(point.y, base.y, 1e-2);
        offsets.push_back(std::round((point.x - base.x) * 10.0f) / 10.0f);
    }
    return offsets;
}
} // namespace

TEST(CMapRendererView, ThinsPointsByTolerance)
{
    ViewOnMapLayer map;
    struct Case
    {
        const char* name;
        std::vector<float> given;
        float tolerance;
        std::vector<float> kept;
    };
    const Case cases[] = {
        {"no tolerance keeps all", {0, 1, 2.5, 3}, 0.0f, {0, 1, 2.5, 3}},
        {"over 2 pixels from the last kept, and the last",
         {0, 1, 2.5, 3, 5.5, 6, 6.5},
         2.0f,
         {0, 2.5, 5.5, 6.5}},
        {"a single coordinate twice", {4}, 2.0f, {4, 4}},
        {"the last even when close", {0, 0.5}, 2.0f, {0, 0.5}},
        {"nothing", {}, 2.0f, {}},
    };
    for (const Case& c : cases)
    {
        const std::vector<NPoint> points =
            map.probe->CoordinatesToPoints(map.AtPixels(c.given), ViewOnMapLayer::kLevel, c.tolerance);
        EXPECT_EQ(OffsetsOf(points, map.base), c.kept) << c.name;
    }
}

TEST(CMapRendererView, ConvertsInItsOwnAndItsParentsCoordinates)
{
    ViewOnMapLayer map;
    const CCoordinate c = map.AtPixels({50})[0];
    const NPoint parent = map.probe->CoordinateToParentPoint(c, -2);
    const NPoint own = map.probe->CoordinateToPoint(c, -2);
    EXPECT_NEAR(parent.x, map.base.x + 50, 1e-2);
    EXPECT_NEAR(own.x, parent.x - 10, 1e-2);
    EXPECT_NEAR(own.y, parent.y - 20, 1e-2);
    const CCoordinate back = map.probe->PointToCoordinate(own, -2);
    EXPECT_NEAR(back.GetLongitude(), c.GetLongitude(), 1e-7);

    const CCoordinateRect rect(map.AtPixels({0})[0], map.AtPixels({40})[0]);
    const NRectangle inParent = map.probe->CoordinateRectToParentRect(rect, -2);
    const NRectangle inOwn = map.probe->CoordinateRectToViewRect(rect, -2);
    EXPECT_NEAR(inParent.size.width, 40, 1e-2);
    EXPECT_NEAR(inOwn.origin.x, inParent.origin.x - 10, 1e-2);
    const CCoordinateRect again = map.probe->ViewRectToCoordinateRect(inOwn, -2);
    EXPECT_NEAR(again.GetTopLeft().GetLongitude(), rect.GetTopLeft().GetLongitude(), 1e-7);
    EXPECT_EQ(map.probe->GetMapView(), map.view.get());
}

TEST(CMapRendererView, AddsNothingToAPlainView)
{
    ViewOnMapLayer map;
    for (CSceneEventKind kind : {kCSEventMouseDown, kCSEventMouseUp, kCSEventMouseMoved, kCSEventMouseWheel,
                                 kCSEventViewContextMenu})
    {
        CSceneEvent event(kCSEventMouse, kind);
        EXPECT_EQ(map.probe->HandleEvent(event), kNErrNotHandled) << kind;
    }
    CSceneEvent key(kCSEventKeyboard, kCSEventKeyDown);
    EXPECT_EQ(map.probe->HandleEvent(key), kNErrNotHandled);
    EXPECT_EQ(map.probe->HitTest(NPoint(5, 5)), kCSHitNone);
    map.probe->SetAttributes(kCSViewHitTest);
    EXPECT_EQ(map.probe->HitTest(NPoint(5, 5)), kCSHitView);
    EXPECT_EQ(map.probe->HitTest(NPoint(500, 5)), kCSHitNone);
}

TEST(CMapRendererView, ChildViewsAndViewImages)
{
    ViewOnMapLayer map;
    // The tiles layer's loading placeholders hold images of their own.
    const int before = map.scene.imagesAlive;
    CSceneImage* first = map.scene.CreateImage(CImage(4, 3, 0, kCImageFormatRGBA32, NData()));
    CSceneView* child = map.probe->AddChildView(first, kCSCacheItem);
    EXPECT_EQ(map.probe->GetSubviews().back(), child);
    EXPECT_EQ(child->GetImage(), first);
    EXPECT_EQ(child->GetCacheMode(), kCSCacheItem);
    first->Release();
    EXPECT_EQ(map.scene.imagesAlive, before + 1);

    // The holder takes over the caller's reference and lets go of the old image.
    CSceneImage* holder = nullptr;
    CSceneImage* second = map.scene.CreateImage(CImage(8, 5, 0, kCImageFormatRGBA32, NData()));
    EXPECT_EQ(SetViewImage(child, holder, second), NRectangle(0, 0, 8, 5));
    EXPECT_EQ(holder, second);
    EXPECT_EQ(map.scene.imagesAlive, before + 1); // the first went with the view's reference
    CSceneImage* third = map.scene.CreateImage(CImage(2, 2, 0, kCImageFormatRGBA32, NData()));
    EXPECT_EQ(SetViewImage(child, holder, third), NRectangle(0, 0, 2, 2));
    EXPECT_EQ(map.scene.imagesAlive, before + 1);
    EXPECT_EQ(SetViewImage(child, holder, nullptr), NRectangle());
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(map.scene.imagesAlive, before);
    EXPECT_FALSE(child->HasImage());
}
