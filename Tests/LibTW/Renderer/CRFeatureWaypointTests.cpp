/*
 * Shows waypoints through the fixture and compares the rectangles in the draw data with those the
 * view's symbol label computes, then checks hits and pixels against them. The "symbol" and "label"
 * rectangles are relative to the frame origin, while the frame and the points given to
 * HitTestFeature share the coordinates of the fixture's Point, so the tests add the origin when
 * going from one to the other. Changes to a waypoint already on show must reach its view through
 * the setters alone.
 */
#include "CRFeatureWaypoint.h"

#include "CFeatureWaypoint.h"
#include "CSymbol.h"
#include "MarkedFeatureTestSupport.h"
#include "RendererGeometry.h"

#include <gtest/gtest.h>

using namespace MarkedFeatureTest;

namespace
{
// Also used on a waypoint that is already shown, where each setter changes a live feature. The
// default type is the one the first test looks up in the symbol server.
void Place(CFeatureWaypoint& waypoint, const CCoordinate& coordinate, const char* name, int32_t type = 102)
{
    waypoint.SetCoordinate(coordinate);
    waypoint.SetName(name);
    waypoint.SetType(type);
}
} // namespace

TEST(CRFeatureWaypoint, SymbolStandsOnThePositionWithTheNameUnderIt)
{
    // Declared before the fixture, so it is destroyed after the fixture that shows it.
    CFeatureWaypoint waypoint;
    Fixture f;
    Place(waypoint, f.At(0, 0), "Old Mill");
    auto* view = f.Show<CRFeatureWaypoint>(&waypoint);
    EXPECT_EQ(view->GetCacheMode(), kCSCacheItem);
    EXPECT_FALSE(view->IsSet(kCSViewDrawsShadow));
    const CSymbol* symbol = GetSymbolServer()->GetSymbol(102);
    ASSERT_NE(symbol, nullptr);

    const DrawData data = view->GetDrawData();
    const NRectangle frame = CRFeatureView::GetRect(data);
    const NRectangle symbolRect = CRFeatureView::GetRect(data, "symbol");
    const NRectangle labelRect = CRFeatureView::GetRect(data, "label");
    const CSymbolLabel& label = view->GetLabel();
    const NPoint position = f.Point(0, 0);
    EXPECT_EQ(symbolRect.GetOffset(frame.origin.x, frame.origin.y), label.GetSymbolFrame(position));
    EXPECT_EQ(labelRect.GetOffset(frame.origin.x, frame.origin.y), label.GetLabelFrame(position));
    EXPECT_EQ(frame, UnionFrame(label.GetSymbolFrame(position), label.GetLabelFrame(position)));
    EXPECT_EQ(view->GetFrame(), frame);

    // Symbol and text block are hits (-2), edges included; beside them not.
    EXPECT_EQ(view->HitTestFeature(data, frame.origin + symbolRect.GetCenter()), -2);
    EXPECT_EQ(view->HitTestFeature(data, frame.origin + labelRect.GetCenter()), -2);
    EXPECT_EQ(view->HitTestFeature(data, frame.origin + labelRect.GetPoint(kNRectangleBottomRight)), -2);
    // One pixel right of the text block and one above it, the point is in neither rectangle.
    EXPECT_EQ(
        view->HitTestFeature(data, frame.origin + NPoint(labelRect.GetMaxX() + 1, labelRect.GetMinY() - 1)),
        -1);

    // Pixels: the symbol's image, then dark text in the block.
    const CImage image = Render(view);
    EXPECT_EQ(PixelAt(image, int32_t(symbolRect.GetMidX()), int32_t(symbolRect.GetMinY() + 8))[3], 255);
    bool dark = false;
    for (int32_t y = int32_t(labelRect.GetMinY()); y < int32_t(labelRect.GetMaxY()); y++)
        for (int32_t x = int32_t(labelRect.GetMinX()); x < int32_t(labelRect.GetMaxX()); x++)
        {
            // Where the glyphs fall depends on the font, so one opaque pixel with low red and
            // green anywhere in the block is enough.
            auto p = PixelAt(image, x, y);
            dark = dark || (p[3] == 255 && p[0] < 110 && p[1] < 110);
        }
    EXPECT_TRUE(dark);

    // Selected: the blue box behind the text.
    view->SetSelected(true);
    const CImage selected = Render(view);
    // One pixel in from the left edge at mid height should be the box itself and not a glyph,
    // which allows an exact colour.
    auto box = PixelAt(selected, int32_t(labelRect.GetMinX()) + 1, int32_t(labelRect.GetMidY()));
    EXPECT_EQ(box, (std::array<int, 4>{56, 117, 215, 255}));
}

TEST(CRFeatureWaypoint, NoNameNoCoordinateAndTheSameNameAgain)
{
    CFeatureWaypoint unnamed, unset, polar;
    Fixture f;
    Place(unnamed, f.At(50, 50), "");
    auto* view = f.Show<CRFeatureWaypoint>(&unnamed);
    const DrawData data = view->GetDrawData();
    // With no name the frame shrinks to the symbol alone instead of keeping room for an empty
    // line.
    EXPECT_EQ(CRFeatureView::GetRect(data), view->GetLabel().GetSymbolFrame(f.Point(50, 50)));
    EXPECT_TRUE(CRFeatureView::GetRect(data, "label").size.IsZero());

    // An unset coordinate: nothing drawn, nothing hit.
    Place(unset, CCoordinate(), "Nowhere");
    auto* nowhere = f.Show<CRFeatureWaypoint>(&unset);
    const DrawData none = nowhere->GetDrawData();
    EXPECT_TRUE(CRFeatureView::GetRect(none).size.IsZero());
    // Edges count as hits, so a plain inclusive test against an empty rectangle at the origin
    // would accept (0, 0). The answer must still be -1.
    EXPECT_EQ(nowhere->HitTestFeature(none, NPoint(0, 0)), -1);
    EXPECT_EQ(nowhere->HitTest(NPoint(0, 0)), -1);
    CImage blank(16, 16, 0, kCImageFormatRGBA32);
    {
        // The inner scope ends the canvas before the pixels are read.
        CCanvasSk canvas(&blank);
        nowhere->Draw(canvas);
    }
    for (int32_t y = 0; y < 16; y++)
        for (int32_t x = 0; x < 16; x++)
            ASSERT_EQ(PixelAt(blank, x, y)[3], 0);

    // The same name again neither lays out nor repaints.
    const int before = FakeScene::LayerOf(view)->updates;
    view->Update();
    EXPECT_EQ(FakeScene::LayerOf(view)->updates, before);
    // No Update call follows: the rename by itself has to lay out the text and repaint.
    unnamed.SetName("Named now"); // 'lomd'
    EXPECT_GT(FakeScene::LayerOf(view)->updates, before);
    EXPECT_FALSE(view->GetLabel().GetLines().empty());

    // A waypoint at the pole is placed or skipped, never a fault.
    Place(polar, CCoordinate(90.0, 0.0), "North Pole");
    auto* pole = f.Show<CRFeatureWaypoint>(&polar);
    const NRectangle frame = CRFeatureView::GetRect(pole->GetDrawData());
    // Only finite numbers are asked for, not a certain place, because skipping the pole is allowed
    // too.
    EXPECT_TRUE(std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y));
    Render(pole);
    // Moves the waypoint that is already on show, so the same view has to cope with the new
    // coordinate.
    Place(polar, CCoordinate(-90.0, 179.9999), "South Pole");
    EXPECT_TRUE(std::isfinite(CRFeatureView::GetRect(pole->GetDrawData()).origin.y));
}
