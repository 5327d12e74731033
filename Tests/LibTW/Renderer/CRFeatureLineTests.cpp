/*
 * Checks how a line feature's view lays out, answers hits and draws, with and without selection.
 * Each test builds a line from pixel offsets, shows it on a FeatureMap and asks the map for the
 * view. Pixels are then probed in a drawn image, with the view's frame placing the probe points,
 * while hits are asked in the view's own coordinates.
 */
#include "CRFeatureLine.h"
#include "FeatureViewTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const NColor kRed(1, 0, 0, 1);

// Dashes and gaps are 10 px each, so offset 5 along the line falls mid-dash and offset 15 mid-gap.
CFeatureStyle DashedRed()
{
    CFeatureStyle style;
    style.SetStrokeColour(kRed);
    style.SetStrokeWidth(4.0f);
    style.SetStrokeDash({10.0f, 10.0f});
    return style;
}
} // namespace

TEST(CRFeatureLine, OneVertexDrawsNothingAndCannotBeHit)
{
    FeatureMap map;
    std::unique_ptr<CFeatureLine> line = MakeLine(map, {NPoint(0, 0)});
    map.Show({line.get()});
    CRFeatureView* view = map.ViewOf(line.get());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(CRFeatureView::GetPoints(view->GetDrawData())->empty());
    const CImage image = DrawView(view);
    // The empty rectangle puts the probe origin at zero, so x and y run over the image's own
    // pixels.
    for (int y = 0; y < image.GetHeight(); y++)
        for (int x = 0; x < image.GetWidth(); x++)
            ASSERT_EQ(ProbeAt(image, NRectangle(), NPoint(float(x), float(y)))[3], 0);
    const NRectangle frame = view->GetFrame();
    EXPECT_EQ(view->HitTest(NPoint(frame.size.width / 2, frame.size.height / 2)), kCSHitNone);
}

TEST(CRFeatureLine, HitsWithinSixPixelsOfTheLine)
{
    FeatureMap map;
    std::unique_ptr<CFeatureLine> line = MakeLine(map, {NPoint(0, 0), NPoint(100, 0), NPoint(100, 100)});
    map.Show({line.get()});
    CRFeatureView* view = map.ViewOf(line.get());
    const NPoint origin = view->GetFrame().origin;
    struct Case
    {
        NPoint at;
        int32_t code;
    };
    // An edge hit answers the vertex at its nearer end: (104, 70) lies beside the second edge, 30
    // px from vertex 2 and 70 px from vertex 1, so the code is 2.
    const Case cases[] = {
        {NPoint(30, 5.9f), 0}, {NPoint(30, -6.0f), 0}, {NPoint(30, 6.5f), kCSHitNone}, {NPoint(104, 70), 2},
        {NPoint(0, 0), 0},     {NPoint(99, 3), 1},     {NPoint(50, 50), kCSHitNone},
    };
    for (const Case& c : cases)
    {
        const NPoint local = FeatureMap::Point(c.at.x, c.at.y) - origin;
        EXPECT_EQ(view->HitTest(local), c.code) << c.at.x << "," << c.at.y;
    }
}

TEST(CRFeatureLine, DrawsInItsStyleAndCasesTheSelection)
{
    FeatureMap map;
    std::unique_ptr<CFeatureLine> line = MakeLine(map, {NPoint(0, 0), NPoint(100, 0)}, DashedRed());
    map.Show({line.get()});
    CRFeatureView* view = map.ViewOf(line.get());
    const NPoint dash = FeatureMap::Point(5, 0), gap = FeatureMap::Point(15, 0);

    CImage image = DrawView(view);
    EXPECT_EQ(ProbeAt(image, view->GetFrame(), dash), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(ProbeAt(image, view->GetFrame(), gap)[3], 0);

    // Selected: the dash stays red, white shows through the gaps and beside
    // the line, and the soft shadow lies under it.
    map.group.SetSelection({line.get()});
    ASSERT_TRUE(view->IsSelected());
    image = DrawView(view);
    EXPECT_EQ(ProbeAt(image, view->GetFrame(), dash), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(ProbeAt(image, view->GetFrame(), gap), (std::array<int, 4>{255, 255, 255, 255}));
    // The casing shows 2 px beside the 4 px line.
    EXPECT_EQ(ProbeAt(image, view->GetFrame(), FeatureMap::Point(5, -3.5f)),
              (std::array<int, 4>{255, 255, 255, 255}));
    // Half the line and the 2 px casing end 4 px from the centre, so 6.5 px out only the shadow is
    // left: black and faint.
    const std::array<int, 4> shadow = ProbeAt(image, view->GetFrame(), FeatureMap::Point(50, 6.5f));
    EXPECT_GT(shadow[3], 0);
    EXPECT_LT(shadow[3], 64);
    EXPECT_EQ(shadow[0], 0);
}
