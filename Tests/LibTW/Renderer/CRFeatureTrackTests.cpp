/*
 * Shows tracks on a FeatureMap and checks the reduced points, chevrons, strokes, pixels and hit
 * codes their views produce. Each test first switches the shared theme to the 'mean' width, since
 * the expected pixel sizes depend on it, then makes a track, shows it and asks the map for its
 * view. Points and chevrons are read from the draw data, stroke widths from a recording canvas,
 * and colours from a rendered image. Hit points are given relative to the view's frame, so tests
 * subtract the frame origin from map points.
 */
#include "CMapTheme.h"
#include "CRFeatureTrack.h"
#include "FeatureViewTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The theme at width code 'mean' for a test, back to its stored values after.
struct MeanTrackTheme
{
    MeanTrackTheme() { GetMapTheme()->SetTrackWidth('mean'); }
    // Restoring in the destructor also covers a failed ASSERT, which returns from the test early
    // and would otherwise leave 'mean' set for later tests.
    ~MeanTrackTheme() { GetMapTheme()->Load(); }
};

class StrokeWidths : public CCanvasSk
{
public:
    using CCanvasSk::CCanvasSk;
    void DrawPath(CCanvasPathMode mode) override
    {
        // The width is read at the moment of the stroke, so the list keeps the painting order too.
        // Other path modes leave no entry.
        if (mode == kCCanvasPathStroke)
            widths.push_back(GetLineWidth());
        CCanvasSk::DrawPath(mode);
    }
    std::vector<float> widths;
};

std::vector<float> StrokesOf(CRFeatureView* view)
{
    CImage image(int32_t(view->GetFrame().size.width), int32_t(view->GetFrame().size.height), 0,
                 kCImageFormatRGBA32);
    // A new canvas for each call starts with an empty list, so two results can be compared without
    // clearing anything.
    StrokeWidths canvas(&image);
    view->Draw(canvas);
    return canvas.widths;
}

std::array<int, 4> Expected(const NColor& colour)
{
    // Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 128, not 127. Alpha is
    // fixed at 255, so this only describes opaque pixels.
    return {int(colour.GetRed() * 255.0f + 0.5f), int(colour.GetGreen() * 255.0f + 0.5f),
            int(colour.GetBlue() * 255.0f + 0.5f), 255};
}

bool Near(const std::array<int, 4>& a, const std::array<int, 4>& b)
{
    // Up to 2 steps of difference per channel, alpha included, are accepted as rounding in the
    // drawing.
    for (size_t i = 0; i < 4; i++)
        if (std::abs(a[i] - b[i]) > 2)
            return false;
    return true;
}
} // namespace

TEST(CRFeatureTrack, MeanWidthsAndChevronsEveryFiftyPixels)
{
    MeanTrackTheme theme;
    FeatureMap map;
    std::unique_ptr<CFeatureTrack> track = MakeTrack(map, {NPoint(0, 0), NPoint(60, 0), NPoint(120, 0)});
    map.Show({track.get()});
    CRFeatureView* view = map.ViewOf(track.get());
    ASSERT_NE(view, nullptr);

    const DrawData data = view->GetDrawData();
    const SpriteList& chevrons = *CRFeatureView::GetSprites(data);
    // The spacing runs on across the sample at 60: the second chevron stands 40 px into the second
    // leg. Starting again at each sample would put it at 110.
    ASSERT_EQ(chevrons.size(), 2u);
    EXPECT_NEAR(chevrons[0].x, FeatureMap::Point(50, 0).x, 0.01f);
    EXPECT_NEAR(chevrons[1].x, FeatureMap::Point(100, 0).x, 0.01f);
    // The frame grows by the casing width 9 + 3.
    EXPECT_EQ(view->GetFrame(), NRectangle(FeatureMap::Point(-12, -12), NSize(144, 24)));

    EXPECT_EQ(StrokesOf(view), (std::vector<float>{3.0f}));
    // The three shadow passes narrow by 1.5 px each. Casing and line must come after them, as
    // later strokes paint over earlier ones, so the order of this list matters as much as its
    // values.
    map.group.SetSelection({track.get()});
    // Shadow passes from 9 + 2, the white casing at 9, the line at 4.
    EXPECT_EQ(StrokesOf(view), (std::vector<float>{11.0f, 9.5f, 8.0f, 9.0f, 4.0f}));
}

TEST(CRFeatureTrack, SelectionTurnsLineAndChevronsBlue)
{
    MeanTrackTheme theme;
    FeatureMap map;
    std::unique_ptr<CFeatureTrack> track = MakeTrack(map, {NPoint(0, 0), NPoint(120, 0)});
    map.Show({track.get()});
    CRFeatureView* view = map.ViewOf(track.get());
    const NColor normal = GetMapTheme()->GetColor(kMapThemeTrackColor);

    CImage image = DrawView(view);
    // The probe at 20 px is well short of the chevron at 50, so it reads the line's own colour.
    EXPECT_TRUE(Near(ProbeAt(image, view->GetFrame(), FeatureMap::Point(20, 0)), Expected(normal)));
    map.group.SetSelection({track.get()});
    image = DrawView(view);
    EXPECT_TRUE(
        Near(ProbeAt(image, view->GetFrame(), FeatureMap::Point(20, 0)), Expected(kCRSelectedColour)));
    // Beside the 4 px line, inside the 9 px casing: white.
    EXPECT_TRUE(Near(ProbeAt(image, view->GetFrame(), FeatureMap::Point(20, -3.5f)), {255, 255, 255, 255}));

    // The chevron: an upward triangle of the marker size 10 x 12.
    for (bool selected : {false, true})
    {
        const CImage chevron = CRFeatureTrack::MakeChevronImage(selected);
        ASSERT_EQ(chevron.GetWidth(), 10);
        ASSERT_EQ(chevron.GetHeight(), 12);
        const NColor colour = selected ? kCRSelectedColour : normal;
        EXPECT_TRUE(Near(ProbeAt(chevron, NRectangle(), NPoint(5, 6)), Expected(colour)));
        // Near the top the left edge lies outside a triangle with its apex up; one pointing down
        // would have colour here.
        EXPECT_EQ(ProbeAt(chevron, NRectangle(), NPoint(0, 1))[3], 0);
    }
}

TEST(CRFeatureTrack, OneSampleIsNeitherDrawnNorHit)
{
    MeanTrackTheme theme;
    FeatureMap map;
    std::unique_ptr<CFeatureTrack> track = MakeTrack(map, {NPoint(0, 0)});
    map.Show({track.get()});
    CRFeatureView* view = map.ViewOf(track.get());
    ASSERT_NE(view, nullptr);
    // Both lists are dereferenced, so the draw data must hold them as empty entries. A key left
    // out would read as null.
    EXPECT_TRUE(CRFeatureView::GetPoints(view->GetDrawData())->empty());
    EXPECT_TRUE(CRFeatureView::GetSprites(view->GetDrawData())->empty());
    EXPECT_TRUE(StrokesOf(view).empty());
    EXPECT_EQ(view->HitTest(NPoint(12, 12)), kCSHitNone);
}

TEST(CRFeatureTrack, HitsAnswerTheIndexOfTheFullSampleList)
{
    MeanTrackTheme theme;
    FeatureMap map;
    // Eleven samples 1 px apart that the reduction mostly drops, then two
    // far apart.
    const std::vector<NPoint> samples = RowThen(10, {NPoint(100, 0), NPoint(100, 100)});
    std::unique_ptr<CFeatureTrack> track = MakeTrack(map, samples);
    map.Show({track.get()});
    CRFeatureView* view = map.ViewOf(track.get());
    // Without this the hits below would prove little: in an unreduced list both ways of counting
    // give the same index.
    EXPECT_LT(CRFeatureView::GetPoints(view->GetDrawData())->size(), samples.size());
    const NPoint origin = view->GetFrame().origin;
    // The row fills indices 0 to 10, so (100, 0) is 11 and (100, 100) is 12. Each probe is a pixel
    // or two from the sample it should name.
    EXPECT_EQ(view->HitTest(FeatureMap::Point(101, 99) - origin), 12);
    EXPECT_EQ(view->HitTest(FeatureMap::Point(98, 2) - origin), 11);
    // This point is 40 px from the vertical leg and 50 px from the horizontal one.
    EXPECT_EQ(view->HitTest(FeatureMap::Point(60, 50) - origin), kCSHitNone);
    EXPECT_EQ(CRFeatureTrack::DecodeHitIndex(12), 12);
    EXPECT_EQ(CRFeatureTrack::DecodeHitIndex(-1), -1);
}

TEST(CRFeatureTrack, SegmentsReduceAndHitAsOneListOfSamples)
{
    MeanTrackTheme theme;
    FeatureMap map;
    const std::vector<NPoint> samples = RowThen(10, {NPoint(40, 0), NPoint(40, 1), NPoint(80, 30)});
    std::unique_ptr<CFeatureTrack> whole = MakeTrack(map, samples);
    // The same samples in three segments, split inside the row and between
    // two close samples.
    auto split = std::make_unique<CFeatureTrack>();
    std::vector<CTrackSegment*> segments;
    const std::vector<CCoordinate> coordinates = map.Coordinates(samples);
    // Half-open index ranges of 5, 7 and 2 samples, 14 together. The last cut parts (40, 0) from
    // (40, 1).
    for (auto [from, to] : {std::pair<size_t, size_t>{0, 5}, {5, 12}, {12, coordinates.size()}})
    {
        std::vector<CTrackSample*> part;
        for (size_t i = from; i < to; i++)
        {
            auto* sample = new CTrackSample();
            sample->SetCoordinate(coordinates[i]);
            part.push_back(sample);
        }
        auto* segment = new CTrackSegment();
        segment->SetSamples(part);
        segments.push_back(segment);
    }
    split->InsertSegments(segments, kSegmentIndexEnd);
    map.Show({whole.get(), split.get()});

    CRFeatureView* one = map.ViewOf(whole.get());
    CRFeatureView* three = map.ViewOf(split.get());
    ASSERT_NE(one, nullptr);
    ASSERT_NE(three, nullptr);
    const PointList& expected = *CRFeatureView::GetPoints(one->GetDrawData());
    // Reducing each segment by itself could keep points at the cuts that the whole track drops,
    // and the lists would differ.
    EXPECT_EQ(*CRFeatureView::GetPoints(three->GetDrawData()), expected);
    EXPECT_LT(expected.size(), samples.size());
    EXPECT_EQ(three->GetFrame(), one->GetFrame());
    // The last sample is index 13 of all samples, counted over the segments.
    const NPoint origin = three->GetFrame().origin;
    // The sample is the second of the third segment: 5 + 7 + 1 = 13. An index counted within the
    // segment would be 1.
    EXPECT_EQ(three->HitTest(FeatureMap::Point(79, 29) - origin), 13);
}
