// The Qt scene back end offscreen: layer properties, shadows, images,
// cursors, rendering, animation groups and input through a graphics view.
#include "CCanvas.h"
#include "CSceneImageQt.h"
#include "CSceneLayerQt.h"
#include "CSceneQt.h"
#include "CSceneView.h"
#include "NBundle.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QGraphicsDropShadowEffect>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

namespace
{
// Fills itself and logs the events it is given.
class ProbeView : public CSceneView
{
public:
    ProbeView(CScene* scene, NColor color) : CSceneView(scene), mColor(color) {}

    // One flat colour over the whole bounds, so a single pixel read inside the frame tells whether
    // this view was painted there and how it was blended.
    void Draw(CCanvas& canvas) override
    {
        canvas.SetFillColor(mColor);
        canvas.FillRect(GetBounds());
    }

    // Takes the events nothing else has handled, logs them and answers with a status the test sets
    // beforehand. That status steers what the layer does next, such as whether a press is taken.
    NStatus HandleUnhandled(const CSceneEvent& event) override
    {
        CSceneEventKind kind = event.GetKind();
        // Pointer motion can slip in between the presses a test sends, so hover events are told
        // apart here and stay out of the log unless logHover is set. Otherwise the exact sequences
        // compared through Kinds would depend on where the pointer was.
        bool hover =
            event.GetClass() == kCSEventMouse &&
            (kind == kCSEventMouseEntered || kind == kCSEventMouseMoved || kind == kCSEventMouseExited);
        // Draw events are left out whatever logHover says, since a repaint may come at any moment.
        // The event is turned into an Entry here by the converting constructor.
        if ((event.GetClass() != kCSEventView || kind != kCSEventViewDraw) && (logHover || !hover))
            log.push_back(event);
        // The condition covers the whole conjunction: a mouse down gets pressResult when that is
        // an error, and everything else gets answer. With pressResult at kNoErr, a mouse down gets
        // answer too.
        return pressResult != kNoErr && event.GetKind() == kCSEventMouseDown ? pressResult : answer;
    }

    // Copies the values out of the event, which is only passed by reference to the handler, so the
    // log can be read after the call has ended.
    struct Entry
    {
        CSceneEventKind kind;
        int32_t clicks;
        CSceneKeyCode key;
        NPoint location;
        NPoint wheel;
        Entry(const CSceneEvent& e)
            : kind(e.GetKind()), clicks(e.GetMouseClicks()), key(e.GetKeyCode()),
              location(e.GetMouseLocation()), wheel(e.GetWheelDelta())
        {
        }
    };

    // Reduces the log to the order of the kinds, so a test can compare a whole sequence at once
    // and notice extra events as well as absent ones.
    std::vector<CSceneEventKind> Kinds() const
    {
        std::vector<CSceneEventKind> kinds;
        for (const Entry& e : log)
            kinds.push_back(e.kind);
        return kinds;
    }

    std::vector<Entry> log;
    NStatus answer = kNoErr;
    // Refuses presses alone while other events still get answer; kNoErr means there is no separate
    // reply for presses.
    NStatus pressResult = kNoErr;
    bool logHover = false;

private:
    NColor mColor;
};

// The cast is unchecked, so the view must belong to a CSceneQt, as those of the fixture below do.
CSceneLayerQt* LayerOf(CSceneView* view) { return static_cast<CSceneLayerQt*>(view->GetLayer()); }

// A plain struct that a test creates as its first local, not a GoogleTest fixture class. Locals
// declared after it are destroyed before the scene is.
struct SceneFixture
{
    SceneFixture()
    {
        // Qt needs its application object before widgets and scenes are used, so this comes before
        // the scene is made.
        GetTestApplication();
        scene = new CSceneQt;
        scene->SetFrame(NRectangle(0, 0, 200, 200));
    }
    ~SceneFixture() { delete scene; }

    // Views are stacked in the order they are added, a later one above an earlier one. The
    // returned pointer is for use only: the tests leave the view to the scene unless its deletion
    // is what they check.
    ProbeView* Add(const NRectangle& frame, NColor color, NBitfield attributes)
    {
        ProbeView* view = new ProbeView(scene, color);
        view->SetFrame(frame);
        view->SetAttributes(attributes);
        scene->GetRootView()->AddSubview(view);
        return view;
    }

    CSceneQt* scene;
};
} // namespace

TEST(CSceneQt, PropertiesAndShadows)
{
    SceneFixture f;
    ProbeView* view = f.Add(NRectangle(10, 20, 30, 40), NColor(1, 0, 0, 1), 0);
    CSceneLayerQt* layer = LayerOf(view);
    // The layer's rectangle starts at its own origin and holds just the size; the frame's origin
    // goes into the position. The default anchor is the middle: 30 / 2 = 15 and 40 / 2 = 20.
    EXPECT_EQ(layer->boundingRect(), QRectF(0, 0, 30, 40));
    EXPECT_EQ(layer->pos(), QPointF(10, 20));
    EXPECT_EQ(layer->transformOriginPoint(), QPointF(15, 20));

    QSignalSpy opacity(layer, &QGraphicsObject::opacityChanged);
    view->SetOpacity(0.3f);
    view->SetOpacity(0.3f);
    // Setting the same opacity again must cause no second signal, so two calls count as one
    // change.
    EXPECT_EQ(opacity.count(), 1);

    view->SetAnchor(NPoint(0, 1));
    // The anchor is a fraction of the size, not a point: (0, 1) on a 30 by 40 view gives (0 * 30,
    // 1 * 40) = (0, 40), the lower left corner.
    EXPECT_EQ(layer->transformOriginPoint(), QPointF(0, 40));

    view->SetShadow(kCSShadowSoft);
    auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(layer->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->blurRadius(), 2.0);
    view->SetShadow(kCSShadowNone);
    EXPECT_EQ(layer->graphicsEffect(), nullptr);

    view->SetShadow(kCSShadowStrong);
    ASSERT_NE(layer->graphicsEffect(), nullptr);
    // A view with this attribute paints its shadow itself. The effect it already had must go, and
    // a shadow set later must not bring one back, or the shadow would show twice.
    view->SetAttributes(kCSViewDrawsShadow);
    EXPECT_EQ(layer->graphicsEffect(), nullptr);
    view->SetShadow(kCSShadowSolid);
    EXPECT_EQ(layer->graphicsEffect(), nullptr);

    view->SetAttributes(kCSViewKeyboard | kCSViewMouse, kCSViewHasContent);
    EXPECT_TRUE(layer->flags() & QGraphicsItem::ItemHasNoContents);
    EXPECT_TRUE(layer->flags() & QGraphicsItem::ItemIsFocusable);
    EXPECT_TRUE(layer->acceptHoverEvents());

    view->SetCacheMode(kCSCacheDevice);
    EXPECT_EQ(layer->GetCacheMode(), kCSCacheDevice);
    // 3 is not an accepted mode: the call leaves the earlier mode in place instead of falling back
    // to no cache.
    view->SetCacheMode(3);
    EXPECT_EQ(layer->GetCacheMode(), kCSCacheDevice);
    // The layer keeps its own content image, never Qt's shared pixmap cache.
    EXPECT_EQ(layer->cacheMode(), QGraphicsItem::NoCache);
}

TEST(CSceneQt, CachedViewsRepaintFromTheirLastDraw)
{
    SceneFixture f;
    f.scene->SetBackgroundColor(NColor(0, 0, 1, 1));
    // Half-transparent and at a fractional place, so the blend and the
    // antialiased edges show any difference from a direct draw.
    const NColor colour(1, 0.5f, 0, 0.5f);
    ProbeView* direct = f.Add(NRectangle(10.25f, 10.5f, 50, 50), colour, kCSViewHasContent);
    // Rendered before a cache mode is set, so this is the direct draw the cached ones are measured
    // against.
    CImage expected = f.scene->RenderImage();

    direct->SetCacheMode(kCSCacheItem);
    CSceneLayerQt* layer = LayerOf(direct);
    // This render draws the view and fills its image; the next one paints from that image. Both
    // must match the direct draw byte for byte.
    CImage first = f.scene->RenderImage();
    EXPECT_TRUE(layer->HasCachedImage());
    CImage second = f.scene->RenderImage();
    const size_t bytes = size_t(expected.GetRowBytes()) * size_t(expected.GetHeight());
    // The comparison runs over rows and their stride as one block, so a different stride would
    // shift the rows against each other. The test stops here in that case.
    ASSERT_EQ(first.GetRowBytes(), expected.GetRowBytes());
    EXPECT_EQ(std::memcmp(first.GetData().GetBytes(), expected.GetData().GetBytes(), bytes), 0);
    EXPECT_EQ(std::memcmp(second.GetData().GetBytes(), expected.GetData().GetBytes(), bytes), 0);

    // Invalidation, a new size and leaving the mode each drop the image.
    direct->Invalidate();
    // No render lies between the call and this check: the image is dropped at once, not at the
    // next paint.
    EXPECT_FALSE(layer->HasCachedImage());
    // Builds the image anew, so that the next step has one to drop.
    f.scene->RenderImage();
    direct->SetFrame(NRectangle(10.25f, 10.5f, 60, 50));
    EXPECT_FALSE(layer->HasCachedImage());
    f.scene->RenderImage();
    EXPECT_TRUE(layer->HasCachedImage());
    direct->SetCacheMode(kCSCacheNone);
    EXPECT_FALSE(layer->HasCachedImage());

    // A scaled view draws directly and keeps no image.
    direct->SetCacheMode(kCSCacheItem);
    direct->SetScale(2.0f);
    f.scene->RenderImage();
    EXPECT_FALSE(layer->HasCachedImage());

    // So does a view over a million pixels, which would crowd out many others.
    ProbeView* large = f.Add(NRectangle(0, 0, 1100, 1000), colour, kCSViewHasContent);
    // 1100 * 1000 is 1,100,000 pixels. Only 200 by 200 of them lie inside the scene, so it is the
    // view's full size that counts, not its visible part.
    large->SetCacheMode(kCSCacheItem);
    f.scene->RenderImage();
    EXPECT_FALSE(LayerOf(large)->HasCachedImage());
}

TEST(CSceneQt, AViewInvalidatedWhileDrawingKeepsNoImage)
{
    // Invalidates itself on its first draw, as a view whose layout is made lazily.
    class SelfInvalidating : public CSceneView
    {
    public:
        using CSceneView::CSceneView;
        void Draw(CCanvas&) override
        {
            // The increment comes after the comparison, so only the first draw, which sees 0,
            // invalidates.
            if (draws++ == 0)
                Invalidate();
        }
        int draws = 0;
    };
    SceneFixture f;
    auto* view = new SelfInvalidating(f.scene);
    view->SetFrame(NRectangle(0, 0, 20, 20));
    view->SetAttributes(kCSViewHasContent);
    view->SetCacheMode(kCSCacheItem);
    f.scene->GetRootView()->AddSubview(view);
    f.scene->RenderImage();
    // What was painted during the first draw was already out of date when the draw ended. Keeping
    // it would show the old content until something else invalidated the view.
    EXPECT_FALSE(LayerOf(view)->HasCachedImage());
    f.scene->RenderImage();
    EXPECT_TRUE(LayerOf(view)->HasCachedImage());
    f.scene->RenderImage();
    // The first render draws and keeps nothing, the second draws and keeps its image, and the
    // third paints from that image: two draws for three renders.
    EXPECT_EQ(view->draws, 2);
}

TEST(CSceneQt, CursorsFallBackToForbidden)
{
    SceneFixture f;
    // A bundle whose resources hold two of the three zoom cursors.
    NBundle::SetMainBundleFolder(NFile(NString(TW_FIXTURES "/CursorBundle")));
    ProbeView* view = f.Add(NRectangle(0, 0, 10, 10), NColor(1, 0, 0, 1), 0);
    CSceneLayerQt* layer = LayerOf(view);

    // Pairs each cursor kind with the shape Qt should report. A file cursor shows as BitmapCursor
    // when its image loads and as ForbiddenCursor when it does not; 9 stands for a kind the layer
    // does not know.
    const std::pair<CSceneCursor, Qt::CursorShape> cases[] = {
        {kCSCursorArrow, Qt::ArrowCursor},
        {kCSCursorCrosshair, Qt::CrossCursor},
        {kCSCursorOpenHand, Qt::OpenHandCursor},
        {kCSCursorClosedHand, Qt::ClosedHandCursor},
        {kCSCursorZoomIn, Qt::ForbiddenCursor}, // its file is missing
        {kCSCursorZoomOut, Qt::BitmapCursor},
        {kCSCursorZoomStop, Qt::BitmapCursor},
        {9, Qt::ForbiddenCursor},
    };
    for (auto [kind, shape] : cases)
    {
        view->SetCursor(kind);
        EXPECT_EQ(layer->cursor().shape(), shape) << kind;
    }
    view->SetCursor(kCSCursorZoomOut);
    EXPECT_EQ(layer->cursor().hotSpot(), QPoint(6, 6));
    // No cursor means the layer's own is unset, which is different from an arrow: Qt then uses the
    // cursor of whatever lies behind.
    view->SetCursor(kCSCursorNone);
    EXPECT_FALSE(layer->hasCursor());
    // The bundle folder is shared by the whole process, so it is put back for later tests, such as
    // the next one, which needs all three zoom cursors. Only EXPECT checks come before this line,
    // so a failed one does not skip it.
    NBundle::SetMainBundleFolder(NFile());
}

TEST(CSceneQt, ZoomCursorsComeFromTheApplicationResources)
{
    SceneFixture f;
    ProbeView* view = f.Add(NRectangle(0, 0, 10, 10), NColor(1, 0, 0, 1), 0);
    CSceneLayerQt* layer = LayerOf(view);
    for (CSceneCursor kind : {kCSCursorZoomIn, kCSCursorZoomOut, kCSCursorZoomStop})
    {
        view->SetCursor(kind);
        EXPECT_EQ(layer->cursor().shape(), Qt::BitmapCursor) << kind;
        EXPECT_EQ(layer->cursor().hotSpot(), QPoint(6, 6)) << kind;
    }
}

TEST(CSceneQt, RenderImageAndSceneImages)
{
    SceneFixture f;
    f.scene->SetBackgroundColor(NColor(0, 0, 1, 1));
    ProbeView* red = f.Add(NRectangle(10, 10, 50, 50), NColor(1, 0, 0, 1), kCSViewHasContent);
    ProbeView* pictured = f.Add(NRectangle(100, 100, 20, 20), NColor(1, 0, 0, 1), kCSViewHasContent);

    CImage green(2, 2, 0, kCImageFormatRGBA32);
    uint8_t* bytes = green.GetData().GetMutableBytes();
    // Sets green and alpha of the four pixels, at offsets 1 and 3 of every four bytes. Red and
    // blue are not written, so the result counts on the new image starting at zero.
    for (int i = 0; i < 4; i++)
    {
        bytes[i * 4 + 1] = 255;
        bytes[i * 4 + 3] = 255;
    }
    CSceneImage* image = f.scene->GetSceneImage(green, NCacheKey());
    ASSERT_TRUE(image->IsValid());
    EXPECT_EQ(image->GetSize(), NSize(2, 2));
    pictured->SetImage(image);
    // One reference belongs to the test, from GetSceneImage, and one to the view. The Release
    // below gives up the test's own, after which the view's keeps the image alive.
    EXPECT_EQ(image->GetRetainCount(), 2);
    EXPECT_TRUE(pictured->HasImage());
    image->Release();

    CImage rendered = f.scene->RenderImage();
    ASSERT_EQ(rendered.GetWidth(), 200);
    ASSERT_EQ(rendered.GetFormat(), kCImageFormatRGB32);
    // Reads red, green and blue of one pixel. Rows are stepped by the image's stride and not by
    // width * 4, so padding at the end of a row would do no harm.
    auto probe = [&](int x, int y)
    {
        const uint8_t* p = rendered.GetData().GetBytes() + y * rendered.GetRowBytes() + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(probe(30, 30), (std::array<int, 3>{255, 0, 0}));
    // The view's own colour is red, so green here proves that the 2 by 2 picture was stretched
    // over the 20 by 20 frame.
    EXPECT_EQ(probe(110, 110), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(probe(180, 20), (std::array<int, 3>{0, 0, 255}));
    (void)red;

    // An empty frame leaves nothing to render: the result is an invalid image, which callers have
    // to check for.
    f.scene->SetFrame(NRectangle());
    EXPECT_FALSE(f.scene->RenderImage().IsValid());

    // Another back end's image counts as none.
    EXPECT_EQ(LayerOf(pictured)->GetImage(), pictured->GetImage());
}

TEST(CSceneQt, AnimationGroups)
{
    SceneFixture f;
    CSceneView* root = f.scene->GetRootView();
    ProbeView* view = f.Add(NRectangle(0, 0, 10, 10), NColor(1, 0, 0, 1), kCSViewHasContent);
    std::vector<int> results;
    // The same settings serve the whole test and are changed step by step, so each part also works
    // with what earlier parts set, removeWhenDone above all.
    CSceneAnimationSettings settings;
    settings.duration = 0.05;
    settings.curve = kCSCurveEaseOut;
    // Records 1 for a group that ran to its end and 0 for one that was cut short. The vector is
    // captured by reference and goes before the scene does, so no group may still be running when
    // the test ends.
    settings.completion = [&](bool finished) { results.push_back(finished ? 1 : 0); };

    view->BeginAnimation(settings);
    view->SetOpacity(0.5f);
    view->SetFrame(NRectangle(20, 20, 40, 40));
    // Between BeginAnimation and CommitAnimation, changes are only collected: the getters still
    // give the old values, and nothing moves until the commit.
    EXPECT_FLOAT_EQ(view->GetOpacity(), 1.0f);
    EXPECT_EQ(view->GetFrame(), NRectangle(0, 0, 10, 10));
    view->CommitAnimation();
    EXPECT_TRUE(LayerOf(view)->IsAnimating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, 5000));
    EXPECT_EQ(results, (std::vector<int>{1}));
    EXPECT_FLOAT_EQ(view->GetOpacity(), 0.5f);
    EXPECT_EQ(view->GetFrame(), NRectangle(20, 20, 40, 40));

    // An empty group finishes at once.
    results.clear();
    view->BeginAnimation(settings);
    view->CommitAnimation();
    // No event loop has run since the commit, so the completion must have been called from inside
    // CommitAnimation.
    EXPECT_EQ(results, (std::vector<int>{1}));

    // A second group stops the first.
    results.clear();
    // Far longer than the test takes, so a result can only come from stopping the group and not
    // from its natural end.
    settings.duration = 10.0;
    view->BeginAnimation(settings);
    view->SetScale(2.0f);
    view->CommitAnimation();
    // Beginning is enough to stop the running group; the result is there before the new group is
    // committed.
    view->BeginAnimation(settings);
    EXPECT_EQ(results, (std::vector<int>{0}));
    view->StopAnimation(); // while collecting: forgotten, with false
    EXPECT_EQ(results, (std::vector<int>{0, 0}));

    // Stopping cancels the removal.
    results.clear();
    settings.removeWhenDone = true;
    view->BeginAnimation(settings);
    view->SetOpacity(0.0f);
    view->CommitAnimation();
    view->StopAnimation();
    EXPECT_EQ(results, (std::vector<int>{0}));
    // The stopped group asked for its view to be removed when done, but the view is still under
    // the root and can be used below.
    EXPECT_EQ(root->GetSubviews().size(), 1u);

    // A finished group removes its view, after the signal has returned.
    results.clear();
    settings.duration = 0.02;
    view->BeginAnimation(settings);
    view->SetOpacity(0.25f);
    view->CommitAnimation();
    // Waits for the removal rather than for the result, because the completion comes first and the
    // view goes later. From here on the view is deleted and its pointer must not be used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->GetSubviews().empty(); }, 5000));
    EXPECT_EQ(results, (std::vector<int>{1}));

    // An empty group with removal deletes the view at once.
    ProbeView* other = f.Add(NRectangle(0, 0, 10, 10), NColor(1, 0, 0, 1), kCSViewHasContent);
    other->BeginAnimation(settings);
    other->CommitAnimation();
    EXPECT_TRUE(root->GetSubviews().empty());

    // A view deleted while its group runs finishes it with false.
    results.clear();
    ProbeView* doomed = f.Add(NRectangle(0, 0, 10, 10), NColor(1, 0, 0, 1), kCSViewHasContent);
    settings.duration = 10.0;
    doomed->BeginAnimation(settings);
    doomed->SetRotation(45.0);
    doomed->CommitAnimation();
    // The layer has to finish its group while it is being destroyed. The result is checked without
    // running the event loop, so the completion comes from within the delete.
    delete doomed;
    EXPECT_EQ(results, (std::vector<int>{0}));
    // Lets events left over from the deleted view run while the scene still exists, so that a late
    // one shows up in this test.
    QTest::qWait(20);
}

namespace
{
// Adds a shown window to the scene. The base makes the scene first, and this destructor runs
// before the base's, so the graphics view goes while its scene still exists.
struct InputFixture : SceneFixture
{
    InputFixture()
    {
        graphicsView = new QGraphicsView(scene);
        // Without frame and scroll bars, aligned to the top left and as large as the scene's
        // frame, the viewport maps one to one: pixel (20, 30) is scene point (20, 30).
        graphicsView->setFrameShape(QFrame::NoFrame);
        graphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        graphicsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        graphicsView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        graphicsView->setFixedSize(200, 200);
        graphicsView->show();
        // ASSERT returns from the function and so cannot be used in a constructor; a window that
        // fails to appear is reported here and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(graphicsView));
    }
    ~InputFixture() { delete graphicsView; }

    QWidget* Viewport() { return graphicsView->viewport(); }

    QGraphicsView* graphicsView;
};
} // namespace

TEST(CSceneQt, PressesAndClicks)
{
    InputFixture f;
    ProbeView* lower =
        f.Add(NRectangle(0, 0, 100, 100), NColor(1, 0, 0, 1), kCSViewHasContent | kCSViewMouse);
    ProbeView* upper = f.Add(NRectangle(0, 0, 50, 50), NColor(0, 1, 0, 1), kCSViewHasContent);

    // The upper view takes no mouse: the press reaches the one below.
    QTest::mousePress(f.Viewport(), Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_TRUE(upper->log.empty());
    // The pressed layer is one value shared by all layers, so a press left open in one test would
    // be seen by the next.
    EXPECT_EQ(CSceneLayerQt::GetPressedLayer(), LayerOf(lower));
    QTest::mouseRelease(f.Viewport(), Qt::LeftButton, {}, QPoint(20, 30));
    ASSERT_EQ(lower->Kinds(), (std::vector<CSceneEventKind>{kCSEventMouseDown, kCSEventMouseUp}));
    EXPECT_EQ(lower->log[0].clicks, 1);
    EXPECT_EQ(lower->log[1].clicks, 1);
    EXPECT_EQ(lower->log[0].location, NPoint(20, 30));
    EXPECT_EQ(CSceneLayerQt::GetPressedLayer(), nullptr);

    // A double click: down 1, up, down 2, up 2.
    lower->log.clear();
    // (60, 60) lies outside the 50 by 50 upper view, so only the lower one is under the pointer.
    QTest::mousePress(f.Viewport(), Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mouseRelease(f.Viewport(), Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mouseDClick(f.Viewport(), Qt::LeftButton, {}, QPoint(60, 60)); // the second press
    QTest::mouseRelease(f.Viewport(), Qt::LeftButton, {}, QPoint(60, 60));
    std::vector<int32_t> clicks;
    // Keeps the downs and ups only, so the click counts line up whatever else was logged.
    for (auto& e : lower->log)
        if (e.kind == kCSEventMouseDown || e.kind == kCSEventMouseUp)
            clicks.push_back(e.clicks);
    EXPECT_EQ(clicks, (std::vector<int32_t>{1, 1, 2, 2}));

    // A refused press is ignored: no grab, so no up follows.
    lower->log.clear();
    QTest::qWait(500); // past the double-click interval
    lower->pressResult = kNErrNotHandled;
    QTest::mousePress(f.Viewport(), Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mouseRelease(f.Viewport(), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(lower->Kinds(), (std::vector<CSceneEventKind>{kCSEventMouseDown}));

    // -1 is accepted by Qt but is no press: the up carries clicks 0.
    lower->log.clear();
    QTest::qWait(500);
    lower->pressResult = kNErrBusy;
    QTest::mousePress(f.Viewport(), Qt::LeftButton, {}, QPoint(61, 60));
    EXPECT_EQ(CSceneLayerQt::GetPressedLayer(), nullptr);
    QTest::mouseRelease(f.Viewport(), Qt::LeftButton, {}, QPoint(61, 60));
    ASSERT_EQ(lower->Kinds(), (std::vector<CSceneEventKind>{kCSEventMouseDown, kCSEventMouseUp}));
    EXPECT_EQ(lower->log[1].clicks, 0);
}

TEST(CSceneQt, KeysWheelContextMenuAndDragCancel)
{
    InputFixture f;
    ProbeView* view = f.Add(NRectangle(0, 0, 100, 100), NColor(1, 0, 0, 1),
                            kCSViewHasContent | kCSViewMouse | kCSViewKeyboard | kCSViewContextMenu);
    CSceneLayerQt* layer = LayerOf(view);

    // Sends straight to the layer through the scene, so the keys arrive without the view having
    // the focus.
    auto sendKey = [&](QEvent::Type type, int key)
    {
        QKeyEvent event(type, key, Qt::NoModifier);
        f.scene->sendEvent(layer, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(sendKey(QEvent::KeyPress, Qt::Key_Shift));
    sendKey(QEvent::KeyPress, Qt::Key_Return);
    sendKey(QEvent::KeyRelease, Qt::Key_Return);
    sendKey(QEvent::KeyPress, Qt::Key_Enter);
    sendKey(QEvent::KeyPress, Qt::Key_A);
    // Five events for five calls, the release included. The test stops if the number differs, as
    // the checks below index into the log.
    ASSERT_EQ(view->log.size(), 5u);
    EXPECT_EQ(view->log[0].kind, kCSEventKeyModifiers);
    EXPECT_EQ(view->log[0].key, 0);
    EXPECT_EQ(view->log[1].kind, kCSEventKeyDown);
    EXPECT_EQ(view->log[1].key, kCSKeyReturn);
    EXPECT_EQ(view->log[2].kind, kCSEventKeyUp);
    EXPECT_EQ(view->log[2].key, kCSKeyReturn);
    EXPECT_EQ(view->log[3].key, kCSKeyEnter);
    EXPECT_EQ(view->log[4].key, kCSKeyOther);

    view->log.clear();
    QGraphicsSceneWheelEvent wheel(QEvent::GraphicsSceneWheel);
    wheel.setPos(QPointF(5, 6));
    wheel.setDelta(120);
    wheel.setOrientation(Qt::Vertical);
    f.scene->sendEvent(layer, &wheel);
    ASSERT_EQ(view->log.size(), 1u);
    EXPECT_EQ(view->log[0].kind, kCSEventMouseWheel);
    // A vertical turn goes into y and leaves x at 0; 120 is one notch of a common wheel in Qt's
    // units.
    EXPECT_EQ(view->log[0].wheel, NPoint(0, 120));

    // Escape with no press: no drag cancel. Escape unhandled during a drag:
    // a drag cancel follows.
    view->log.clear();
    view->answer = kNErrNotHandled;
    sendKey(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(view->Kinds(), (std::vector<CSceneEventKind>{kCSEventKeyDown}));
    // The press must be accepted for a drag to exist, so the answer is kNoErr for this one event
    // and refuses again before Escape is sent.
    view->answer = kNoErr;
    QTest::mousePress(f.Viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    view->answer = kNErrNotHandled;
    view->log.clear();
    sendKey(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(view->Kinds(), (std::vector<CSceneEventKind>{kCSEventKeyDown, kCSEventMouseDragCancel}));
    // The cancel is only a message to the view: the press itself lasts until a release or, as
    // below, a context menu.
    EXPECT_EQ(CSceneLayerQt::GetPressedLayer(), layer);

    // A context menu during the press ends it first.
    view->answer = kNoErr;
    view->log.clear();
    QGraphicsSceneContextMenuEvent menu(QEvent::GraphicsSceneContextMenu);
    menu.setPos(QPointF(30, 30));
    f.scene->sendEvent(layer, &menu);
    ASSERT_EQ(view->Kinds(), (std::vector<CSceneEventKind>{kCSEventMouseUp, kCSEventViewContextMenu}));
    // The up that ends the press carries the press's own place (20, 20), not the menu's (30, 30).
    EXPECT_EQ(view->log[0].location, NPoint(20, 20));
    EXPECT_EQ(CSceneLayerQt::GetPressedLayer(), nullptr);
    // The view has had its up already; this closes the press on Qt's side before the next one
    // begins.
    QTest::mouseRelease(f.Viewport(), Qt::LeftButton, {}, QPoint(20, 20));

    // A view deleted while pressed leaves no pressed layer behind.
    QTest::qWait(500);
    QTest::mousePress(f.Viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(CSceneLayerQt::GetPressedLayer(), layer);
    // Deletes the view between press and release. The shared pressed layer must be cleared with
    // it, or the release below would go to a destroyed object.
    delete view;
    EXPECT_EQ(CSceneLayerQt::GetPressedLayer(), nullptr);
    QTest::mouseRelease(f.Viewport(), Qt::LeftButton, {}, QPoint(20, 20));
}
