/*
 * Checks a bare renderer view: the thinning of projected points, conversions to its own and its
 * parent's pixels, events, hit tests and image references. ViewOnMapLayer places the probe at (10,
 * 20) in the map layer, so parent points are world pixels and own points are those less (10, 20).
 * The first thinning test turns chosen pixel offsets into coordinates and back. The second
 * compares random walks with Reduced, which thins the full list of projected points.
 */
#include "CMapRendererView.h"
#include "CSceneEvent.h"
#include "CSceneImage.h"
#include "CTileServer.h"
#include "MapViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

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

    // Turns offsets along one pixel row into coordinates. Projecting them again at kLevel gives
    // base.x plus the offset, so a test can state its distances directly in pixels.
    std::vector<CCoordinate> AtPixels(const std::vector<float>& xs) const
    {
        std::vector<CCoordinate> coordinates;
        for (float x : xs)
            coordinates.push_back(GetTileServer()->PointToCoordinate(NPoint(base.x + x, base.y), kLevel));
        return coordinates;
    }

    CMapRendererView* probe = nullptr;
    // At level 4 the world is 256 * 16 = 4096 pixels wide, so this point and the small offsets
    // from it stay well inside.
    NPoint base = NPoint(2000.0f, 1400.0f);
};

// Undoes AtPixels. Projecting there and back leaves small float errors, so offsets are rounded to
// tenths: 2.4998 reads as 2.5. It also checks that the points stayed on their row.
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
    // Traced for the second case with tolerance 2: 0 is kept, 1 is too near, 2.5 is kept, 3 is
    // only 0.5 from it, 5.5 is 3 away and kept, 6 is too near, and 6.5 stays only because it is
    // the last.
    const Case cases[] = {
        {"no tolerance keeps all", {0, 1, 2.5, 3}, 0.0f, {0, 1, 2.5, 3}},
        {"over 2 pixels from the last kept, and the last",
         {0, 1, 2.5, 3, 5.5, 6, 6.5},
         2.0f,
         {0, 2.5, 5.5, 6.5}},
        {"a single coordinate twice", {4}, 2.0f, {4, 4}},
        {"the last even when close", {0, 0.5}, 2.0f, {0, 0.5}},
        {"the last once when far", {0, 3}, 2.0f, {0, 3}},
        {"nothing", {}, 2.0f, {}},
    };
    for (const Case& c : cases)
    {
        const std::vector<NPoint> points =
            map.probe->CoordinatesToPoints(map.AtPixels(c.given), ViewOnMapLayer::kLevel, c.tolerance);
        EXPECT_EQ(OffsetsOf(points, map.base), c.kept) << c.name;
    }
}

// The reduction as described: the first point, each farther than the
// tolerance from the last kept one, and the last.
std::vector<NPoint> Reduced(const std::vector<NPoint>& all, float tolerance)
{
    std::vector<NPoint> kept;
    if (all.empty())
        return kept;
    kept.push_back(all.front());
    for (size_t i = 1; i < all.size(); i++)
    {
        const float dx = all[i].x - kept.back().x, dy = all[i].y - kept.back().y;
        // Squares are compared, which saves the root, and the test is strict: at tolerance 2 a
        // point exactly 2 away gives 4 > 4 and is dropped. A distance that is not a number
        // compares false, so such a point stays out unless it is the last.
        if (dx * dx + dy * dy > tolerance * tolerance || i + 1 == all.size())
            kept.push_back(all[i]);
    }
    // The loop does not run for a single point, so it is doubled here, giving a line with a start
    // and an end.
    if (all.size() == 1)
        kept.push_back(all.front());
    return kept;
}

// The points' exact values (NPoint compares within a tolerance).
std::vector<std::pair<float, float>> Exact(const std::vector<NPoint>& points)
{
    std::vector<std::pair<float, float>> values;
    for (const NPoint& point : points)
        values.emplace_back(point.x, point.y);
    return values;
}

TEST(CMapRendererView, ThinningKeepsWhatProjectingEveryPointKeeps)
{
    ViewOnMapLayer map;
    struct Walk
    {
        const char* name;
        double latitude, longitude;
    };
    const Walk walks[] = {
        {"a city", 51.5, -0.12},     {"across the equator", 0.0001, 10.0},
        {"far north", 84.9, 20.0},   {"past the plane's edge", 85.2, 30.0},
        {"the south", -33.9, 151.2}, {"at the date line", 10.0, 179.9999},
    };
    // A fixed start value gives the same walks on each run, so a failure can be repeated.
    uint32_t state = 7;
    auto next = [&state]
    {
        // The unsigned product wraps at 32 bits. The upper 24 bits divided by 2^24 then give a
        // value from 0 up to but not including 1.
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    };
    for (const Walk& walk : walks)
        for (int32_t level : {0, 3, 8, 10, 12, 15, 18})
        {
            // Steps of up to 1.5 pixels at the equator, so that points fall
            // on both sides of the tolerance and close to it.
            const double pixel = 360.0 / (256.0 * std::pow(2.0, level));
            std::vector<CCoordinate> coordinates;
            double latitude = walk.latitude, longitude = walk.longitude;
            for (int i = 0; i < 2000; i++)
            {
                // The length is drawn before the angle, as declarators are evaluated in order, so
                // the sequence is the same everywhere.
                const double length = next() * 1.5 * pixel, angle = next() * 6.283185307179586;
                latitude += length * std::sin(angle);
                longitude += length * std::cos(angle);
                coordinates.emplace_back(latitude, longitude);
            }
            // A coordinate that is not a number, in the middle, is never kept.
            coordinates[1000] = CCoordinate(std::nan(""), longitude);
            // With tolerance 0 nothing is thinned, so this list is the reference that Reduced
            // works from.
            const std::vector<NPoint> all = map.probe->CoordinatesToPoints(coordinates, level, 0.0f);
            for (float tolerance : {2.0f, 0.5f})
                EXPECT_EQ(Exact(map.probe->CoordinatesToPoints(coordinates, level, tolerance)),
                          Exact(Reduced(all, tolerance)))
                    << walk.name << " at level " << level << ", tolerance " << tolerance;
        }
}

TEST(CMapRendererView, ConvertsInItsOwnAndItsParentsCoordinates)
{
    ViewOnMapLayer map;
    const CCoordinate c = map.AtPixels({50})[0];
    // Level -2 is the view's own zoom, set to kLevel by ViewOnMapLayer, so the offset of 50 pixels
    // comes back unscaled.
    const NPoint parent = map.probe->CoordinateToParentPoint(c, -2);
    const NPoint own = map.probe->CoordinateToPoint(c, -2);
    EXPECT_NEAR(parent.x, map.base.x + 50, 1e-2);
    EXPECT_NEAR(own.x, parent.x - 10, 1e-2);
    EXPECT_NEAR(own.y, parent.y - 20, 1e-2);
    const CCoordinate back = map.probe->PointToCoordinate(own, -2);
    EXPECT_NEAR(back.GetLongitude(), c.GetLongitude(), 1e-7);

    // Both corners lie on the same pixel row, so the rectangle has no height and only its width of
    // 40 is checked.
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
    // Without this attribute the view is never hit. With it, (5, 5) lies inside the 100 by 100
    // frame and hits, while (500, 5) is outside and still misses.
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
    // This gives up the reference from CreateImage. The image stays alive through the one the
    // child view holds, so the count remains one above the start.
    first->Release();
    EXPECT_EQ(map.scene.imagesAlive, before + 1);

    // The holder takes over the caller's reference and lets go of the old image.
    CSceneImage* holder = nullptr;
    CSceneImage* second = map.scene.CreateImage(CImage(8, 5, 0, kCImageFormatRGBA32, NData()));
    // The result is the image's size at the origin, here 8 by 5. The holder was null, so there was
    // no earlier reference for it to release.
    EXPECT_EQ(SetViewImage(child, holder, second), NRectangle(0, 0, 8, 5));
    EXPECT_EQ(holder, second);
    EXPECT_EQ(map.scene.imagesAlive, before + 1); // the first went with the view's reference
    CSceneImage* third = map.scene.CreateImage(CImage(2, 2, 0, kCImageFormatRGBA32, NData()));
    // Now both the holder and the view let go of the second image, which leaves only the third
    // alive.
    EXPECT_EQ(SetViewImage(child, holder, third), NRectangle(0, 0, 2, 2));
    EXPECT_EQ(map.scene.imagesAlive, before + 1);
    // A null image clears the view and the holder and gives an empty rectangle. The count returns
    // to its start, so no reference is left over.
    EXPECT_EQ(SetViewImage(child, holder, nullptr), NRectangle());
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(map.scene.imagesAlive, before);
    EXPECT_FALSE(child->HasImage());
}
