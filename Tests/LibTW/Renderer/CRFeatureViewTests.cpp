#include "CRFeatureLine.h"
#include "CSceneEvent.h"
#include "FeatureViewTestSupport.h"
#include "MapContextInfo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Records the stroke settings of every path stroke.
class StrokeRecorder : public CCanvasSk
{
public:
    using CCanvasSk::CCanvasSk;

    struct Stroke
    {
        float width;
        float alpha;
        NPoint translation;
    };

    void Translate(float dx, float dy) override
    {
        mTranslation += NPoint(dx, dy);
        CCanvasSk::Translate(dx, dy);
    }
    void SaveState() override
    {
        mSaved.push_back(mTranslation);
        CCanvasSk::SaveState();
    }
    void RestoreState() override
    {
        if (!mSaved.empty())
        {
            mTranslation = mSaved.back();
            mSaved.pop_back();
        }
        CCanvasSk::RestoreState();
    }
    void DrawPath(CCanvasPathMode mode) override
    {
        if (mode == kCCanvasPathStroke)
            strokes.push_back({GetLineWidth(), GetStrokeColor().GetAlpha(), mTranslation});
        CCanvasSk::DrawPath(mode);
    }

    std::vector<Stroke> strokes;

private:
    NPoint mTranslation;
    std::vector<NPoint> mSaved;
};

struct ContextListener : NListener
{
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        if (message == kMsgMapViewContextMenu)
        {
            infos.push_back(*static_cast<MapContextInfo*>(param));
        }
    }
    std::vector<MapContextInfo> infos;
};

NStatus SendContextMenu(CSceneView* view, const NPoint& location)
{
    CSceneEvent event(kCSEventView, kCSEventViewContextMenu);
    event.SetMouseLocation(location);
    return view->HandleEvent(event);
}
} // namespace

TEST(CRFeatureView, KeepsOneDrawDataPerZoomUntilTheFeatureChanges)
{
    FeatureMap map;
    std::unique_ptr<CFeatureLine> line = MakeLine(map, {NPoint(0, 0), NPoint(100, 0)});
    map.Show({line.get()});
    CRFeatureView* view = map.ViewOf(line.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetFeature(), line.get());
    EXPECT_TRUE(view->IsSet(kCSViewContextMenu | kCSViewHitTest));
    EXPECT_TRUE(view->IsSet(kCRFeatureViewShowsSelection));

    // Attach laid the view out at the current zoom: one entry, and -2 is it.
    EXPECT_EQ(view->GetCachedZoomCount(), 1u);
    const NRectangle frame = view->GetFrameAtZoom(kMapZoomCurrent);
    EXPECT_EQ(frame, view->GetFrameAtZoom(kFeatureTestZoom));
    EXPECT_EQ(view->GetCachedZoomCount(), 1u);
    EXPECT_EQ(view->GetFrame(), frame);
    // Stroke width 1 + 9 on every side of the points' box.
    EXPECT_EQ(frame, NRectangle(FeatureMap::Point(-10, -10), NSize(120, 20)));

    // Another zoom adds its own entry, in its own pixels.
    EXPECT_NEAR(view->GetFrameAtZoom(kFeatureTestZoom + 1).size.width, 200.0f + 20.0f, 0.01f);
    EXPECT_EQ(view->GetCachedZoomCount(), 2u);

    // A change of the feature empties the cache and rebuilds only the
    // current zoom, at once.
    line->SetPoints(map.Coordinates({NPoint(0, 0), NPoint(50, 0)}));
    EXPECT_EQ(view->GetCachedZoomCount(), 1u);
    EXPECT_NEAR(view->GetFrame().size.width, 70.0f, 0.01f);

    // Zooming the map lays the view out for the new zoom.
    map.view->SetZoom(kFeatureTestZoom + 1);
    EXPECT_NEAR(view->GetFrame().size.width, 120.0f, 0.01f);
    EXPECT_EQ(view->GetCachedZoomCount(), 2u);
}

TEST(CRFeatureView, SelectionShadowAndRaise)
{
    FeatureMap map;
    std::unique_ptr<CFeatureLine> a = MakeLine(map, {NPoint(0, 0), NPoint(100, 0)});
    std::unique_ptr<CFeatureLine> b = MakeLine(map, {NPoint(0, 10), NPoint(100, 10)});
    std::unique_ptr<CFeatureLine> c = MakeLine(map, {NPoint(0, 20), NPoint(100, 20)});
    map.Show({a.get(), b.get(), c.get()});
    CRFeatureLayer* layer = map.Layer(kCRLayerLines);
    std::vector<CSceneView*> order = layer->GetSubviews();
    ASSERT_EQ(order.size(), 3u);

    // The lowest view, selected, goes to the top with the selection shadow.
    auto* lowest = dynamic_cast<CRFeatureView*>(order.front());
    map.group.SetSelection({lowest->GetFeature()});
    EXPECT_TRUE(lowest->IsSelected());
    EXPECT_EQ(layer->GetSubviews().back(), lowest);
    const CCanvasShadow shadow = lowest->GetShadow();
    EXPECT_FLOAT_EQ(shadow.blur, 2.0f);
    EXPECT_FLOAT_EQ(shadow.color.GetAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(shadow.offsetX, 0.0f);
    EXPECT_FLOAT_EQ(shadow.offsetY, 2.0f);

    // Deselected, it keeps its place and loses the shadow.
    const std::vector<CSceneView*> raised = layer->GetSubviews();
    map.group.ClearSelection();
    EXPECT_FALSE(lowest->IsSelected());
    EXPECT_EQ(layer->GetSubviews(), raised);
    EXPECT_FALSE(lowest->GetShadow().IsVisible());

    // A feature selected before its view is made shows selected at once.
    map.group.SetSelection({b.get()});
    map.Host()->SyncFeatures({a.get(), c.get()});
    EXPECT_EQ(map.ViewOf(b.get()), nullptr);
    map.Host()->SyncFeatures({a.get(), b.get(), c.get()});
    ASSERT_NE(map.ViewOf(b.get()), nullptr);
    EXPECT_TRUE(map.ViewOf(b.get())->IsSelected());
    map.group.ClearSelection();

    // Without attribute 1024 the view keeps its look.
    lowest->SetAttributes(0, kCRFeatureViewShowsSelection);
    map.group.SetSelection({lowest->GetFeature()});
    EXPECT_FALSE(lowest->IsSelected());
}

TEST(CRFeatureView, ContextMenuHitsTheGeometryAndSelects)
{
    FeatureMap map;
    std::unique_ptr<CFeatureLine> a = MakeLine(map, {NPoint(0, 0), NPoint(100, 0)});
    std::unique_ptr<CFeatureLine> b = MakeLine(map, {NPoint(0, 100), NPoint(100, 100)});
    std::unique_ptr<CFeatureLine> c = MakeLine(map, {NPoint(0, 200), NPoint(100, 200)});
    map.Show({a.get(), b.get(), c.get()});
    ContextListener listener;
    map.view->AddListener(&listener);
    CRFeatureView* view = map.ViewOf(a.get());
    const NPoint onLine = NPoint(80, 10); // view coordinates: the frame starts 10 left of and above the line
    const NPoint offLine = NPoint(50, 1); // inside the frame, 9 px from the line

    // Off the geometry, inside the frame: not handled, nothing selected.
    EXPECT_EQ(SendContextMenu(view, offLine), kNErrNotHandled);
    EXPECT_TRUE(map.group.GetSelection().empty());
    EXPECT_TRUE(listener.infos.empty());

    // On it: this feature alone becomes the selection, the hit code goes on.
    map.group.SetSelection({b.get()});
    EXPECT_EQ(SendContextMenu(view, onLine), kNoErr);
    EXPECT_EQ(map.group.GetSelection(), (std::vector<CFeature*>{a.get()}));
    ASSERT_EQ(listener.infos.size(), 1u);
    EXPECT_EQ(listener.infos[0].item, 1); // the segment's end nearer to the point
    const NPoint scene = CSceneView::ConvertPoint(onLine, view, nullptr);
    EXPECT_EQ(listener.infos[0].point, scene);

    // Part of a selection of three: all three stay; the map view reports -1.
    map.group.SetSelection({a.get(), b.get(), c.get()});
    EXPECT_EQ(SendContextMenu(view, onLine), kNoErr);
    EXPECT_EQ(map.group.GetSelection().size(), 3u);
    ASSERT_EQ(listener.infos.size(), 2u);
    EXPECT_EQ(listener.infos[1].item, -1);
    EXPECT_EQ(listener.infos[1].selection.size(), 3u);

    // A view that lost its feature handles nothing.
    map.Show({b.get(), c.get()});
    EXPECT_FALSE(view->HasFeature());
    EXPECT_EQ(SendContextMenu(view, onLine), kNErrNotHandled);
    map.view->RemoveListener(&listener);
}

TEST(CRFeatureView, AFeatureThatGoesAwayUnbindsItsView)
{
    FeatureMap map;
    auto line = MakeLine(map, {NPoint(0, 0), NPoint(100, 0)});
    map.Host()->AddExtraFeatures({line.get()});
    CRFeatureView* view = map.ViewOf(line.get());
    ASSERT_NE(view, nullptr);
    line.reset();
    EXPECT_FALSE(view->HasFeature());
    EXPECT_TRUE(CRFeatureView::GetPoints(view->GetDrawData())->empty());
    EXPECT_EQ(view->HitTest(NPoint(50, 10)), kCSHitNone);
    DrawView(view);
}

TEST(CRFeatureView, PathShadowPasses)
{
    CImage image(40, 40, 0, kCImageFormatRGBA32);
    StrokeRecorder canvas(&image);
    canvas.SetLineWidth(5.0f);
    CRFeatureView::DrawPathShadow(canvas, {NPoint(0, 10), NPoint(30, 10)}, kSelectionShadow);
    ASSERT_EQ(canvas.strokes.size(), 3u);
    const float widths[] = {7.0f, 5.5f, 4.0f};
    const float alphas[] = {0.03125f, 0.0625f, 0.125f};
    for (size_t i = 0; i < 3; i++)
    {
        EXPECT_FLOAT_EQ(canvas.strokes[i].width, widths[i]);
        EXPECT_FLOAT_EQ(canvas.strokes[i].alpha, alphas[i]);
        EXPECT_EQ(canvas.strokes[i].translation, NPoint(0, 3));
    }
    // The canvas comes back as it was.
    EXPECT_FLOAT_EQ(canvas.GetLineWidth(), 5.0f);

    // The alpha never starts above 0.05; one point draws nothing.
    CCanvasShadow strong{0.0f, NColor(0, 0, 0, 1.0f), 0.0f, 0.0f};
    canvas.strokes.clear();
    CRFeatureView::DrawPathShadow(canvas, {NPoint(0, 10), NPoint(30, 10)}, strong);
    ASSERT_EQ(canvas.strokes.size(), 1u);
    EXPECT_FLOAT_EQ(canvas.strokes[0].alpha, 0.05f);
    canvas.strokes.clear();
    CRFeatureView::DrawPathShadow(canvas, {NPoint(0, 10)}, kSelectionShadow);
    EXPECT_TRUE(canvas.strokes.empty());
}

TEST(CRFeatureView, ChevronsAlongAPolyline)
{
    // 120 px with spacing 50: at 50 and 100, pointing along the line.
    SpriteList sprites = CRFeatureView::PlaceChevrons({NPoint(0, 0), NPoint(120, 0)}, 50.0f);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_FLOAT_EQ(sprites[0].x, 50.0f);
    EXPECT_FLOAT_EQ(sprites[1].x, 100.0f);
    EXPECT_DOUBLE_EQ(sprites[0].rotation, 90.0);
    EXPECT_FLOAT_EQ(sprites[0].scaleX, 1.0f);
    EXPECT_FLOAT_EQ(sprites[0].alpha, 1.0f);

    // Round a corner: 30 right then 40 down puts the first 20 down the
    // second leg, turned to point down (180 degrees).
    sprites = CRFeatureView::PlaceChevrons({NPoint(0, 0), NPoint(30, 0), NPoint(30, 40)}, 50.0f);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_FLOAT_EQ(sprites[0].x, 30.0f);
    EXPECT_FLOAT_EQ(sprites[0].y, 20.0f);
    EXPECT_DOUBLE_EQ(sprites[0].rotation, 180.0);

    // A remainder equal to a leg places the sprite at the next leg's start.
    sprites = CRFeatureView::PlaceChevrons({NPoint(0, 0), NPoint(50, 0), NPoint(50, 10)}, 50.0f);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_FLOAT_EQ(sprites[0].x, 50.0f);
    EXPECT_FLOAT_EQ(sprites[0].y, 0.0f);

    // Too few points, and spacings that would never advance, give none.
    EXPECT_TRUE(CRFeatureView::PlaceChevrons({NPoint(0, 0)}, 50.0f).empty());
    EXPECT_TRUE(CRFeatureView::PlaceChevrons({NPoint(0, 0), NPoint(120, 0)}, 0.0f).empty());
    EXPECT_TRUE(CRFeatureView::PlaceChevrons({NPoint(0, 0), NPoint(120, 0)}, -5.0f).empty());
    EXPECT_TRUE(CRFeatureView::PlaceChevrons({NPoint(0, 0), NPoint(120, 0)}, NAN).empty());
}

TEST(CRFeatureView, TypedReadsOfTheDrawData)
{
    DrawData data;
    data.SetValue(kDrawDataPoints, PointList{NPoint(1, 2)});
    data.SetValue(kDrawDataFrame, NRectangle(1, 2, 3, 4));
    ASSERT_NE(CRFeatureView::GetPoints(data), nullptr);
    EXPECT_EQ(CRFeatureView::GetPoints(data)->size(), 1u);
    EXPECT_EQ(CRFeatureView::GetRect(data), NRectangle(1, 2, 3, 4));
    // Absent keys and keys of another type read as nothing.
    EXPECT_EQ(CRFeatureView::GetSprites(data), nullptr);
    EXPECT_EQ(CRFeatureView::GetPoints(data, kDrawDataFrame), nullptr);
    EXPECT_EQ(CRFeatureView::GetRect(data, kDrawDataPoints), NRectangle());
}
