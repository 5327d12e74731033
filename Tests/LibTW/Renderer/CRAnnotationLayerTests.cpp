/*
 * Follows the balloon of a map annotation from its creation through painting, placing and
 * repainting to its fade out. The fixture puts a map view on a fake scene and finds the annotation
 * layer inside the renderer; annotations are then added to the map, whose message makes the layer
 * build the view. The scene counts the images it makes, and its layers note the animations they
 * are given. Animations end only when a test calls FinishRunning, so the states before and after
 * can both be checked.
 */
#include "CRAnnotationLayer.h"

#include "../../Graphics/FakeScene.h"
#include "CCanvasSk.h"
#include "CMapAnnotation.h"
#include "CMapRenderer.h"
#include "CMapRendererView.h"
#include "CMapView.h"
#include "CRAnnotationHelp.h"
#include "CRLayerContent.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace
{
// A layer that also notes every animation group and scale it is given.
class RecordingLayer : public FakeSceneLayer
{
public:
    using FakeSceneLayer::FakeSceneLayer;
    // Notes the settings and then passes them on, because FinishRunning needs the base class to
    // know about the group.
    void BeginAnimation(const CSceneAnimationSettings& settings) override
    {
        groups.push_back(settings);
        FakeSceneLayer::BeginAnimation(settings);
    }
    void SetScale(float value) override
    {
        scales.push_back(value);
        FakeSceneLayer::SetScale(value);
    }
    std::vector<CSceneAnimationSettings> groups;
    std::vector<float> scales;
};

class RecordingScene : public FakeScene
{
public:
    CSceneLayer* CreateLayer(CSceneView* view) override { return new RecordingLayer(view, nullptr); }
};

// The unchecked cast holds only for views on a RecordingScene, which makes every layer a
// RecordingLayer. It must not be used with a plain FakeScene.
RecordingLayer* LayerOf(const CSceneView* view) { return static_cast<RecordingLayer*>(view->GetLayer()); }

struct AnnotationFixture
{
    AnnotationFixture()
    {
        map = std::make_unique<CMapView>();
        map->SetScene(&scene);
        map->SetViewSize(NRectangle(0, 0, 800, 600));
        map->SetZoom(12);
        map->SetCentre(CCoordinate(51.5, -0.12));
        // The content host's topmost layer.
        auto* host =
            dynamic_cast<CRLayerContent*>(map->GetRenderer()->GetContentLayer()->GetSubviews().front());
        // If the host is not the front subview, the layer stays null and the expectation reports
        // it. An expectation does not stop the test, so code that goes on to use the layer would
        // then crash.
        layer = host != nullptr ? dynamic_cast<CRAnnotationLayer*>(host->GetLayer(9)) : nullptr;
        EXPECT_NE(layer, nullptr);
    }
    // The map view points at the scene and has to go first. The order of the members gives the
    // same result; this spells it out.
    ~AnnotationFixture() { map.reset(); }

    // Returns the view the layer made in answer to the map's message, or null if it made none. The
    // annotation stays the caller's and has to outlive its use here.
    CRAnnotationHelp* Add(CMapAnnotation& annotation)
    {
        map->AddAnnotation(&annotation); // 'Mcan'
        return static_cast<CRAnnotationHelp*>(layer->GetContentView(&annotation));
    }

    RecordingScene scene;
    std::unique_ptr<CMapView> map;
    CRAnnotationLayer* layer = nullptr;
};

// Rounded up to whole pixels, since the balloon's size is whole pixels built on the text's.
NSize TitleSize(const NString& text)
{
    CCanvasSk measurer;
    const NSize size = measurer.MeasureText(text, GetAnnotationTitleStyle());
    return NSize(std::ceil(size.width), std::ceil(size.height));
}

// Steps by the image's own row length, which may exceed four bytes per pixel times the width.
// There is no range check, so x and y must lie inside the image.
std::array<int, 4> PixelAt(const CImage& image, int32_t x, int32_t y)
{
    const uint8_t* p = image.GetData().GetBytes() + y * image.GetRowBytes() + x * 4;
    return {p[0], p[1], p[2], p[3]};
}
} // namespace

TEST(CRAnnotationLayer, MakesBalloonsForTheMapViewsAnnotationsOnly)
{
    AnnotationFixture f;
    CMapAnnotation annotation;
    int notAnnotation = 0;
    f.layer->AddContent(&annotation); // not the map view's
    // The layer takes untyped pointers, so it has to look the pointer up among the map's
    // annotations before treating it as one. This int would otherwise be read as an annotation.
    f.layer->AddContent(&notAnnotation);
    EXPECT_EQ(f.layer->GetContentViewCount(), 0u);
    CRAnnotationHelp* view = f.Add(annotation);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetAnnotation(), &annotation);
    EXPECT_EQ(view->GetCacheMode(), kCSCacheItem);
    EXPECT_EQ(view->GetShadow().blur, 8.0f);
    EXPECT_EQ(view->GetShadow().offsetY, 2.0f);

    // An empty text shows nothing.
    EXPECT_FALSE(view->HasImage());
    EXPECT_TRUE(view->GetFrame().size.IsZero());
    // A detail on its own makes no balloon; the text decides.
    EXPECT_FALSE(CRAnnotationHelp::PaintBalloon("", "detail").IsValid());
}

TEST(CRAnnotationLayer, BalloonSizesAndPaint)
{
    // Text only: 8 left and right, 6 above and below, 12 for the pointer.
    const NSize title = TitleSize("Lunch stop");
    CImage balloon = CRAnnotationHelp::PaintBalloon("Lunch stop", "");
    ASSERT_TRUE(balloon.IsValid());
    EXPECT_EQ(balloon.GetWidth(), int32_t(title.width + 16));
    EXPECT_EQ(balloon.GetHeight(), int32_t(title.height + 24));

    // A detail adds its line 3 px under the text.
    CImage both = CRAnnotationHelp::PaintBalloon("Lunch stop", "Open until late in the evening");
    EXPECT_GT(both.GetHeight(), balloon.GetHeight() + 3);

    // Too long a text is cut at 300 px.
    NString longText;
    // Four hundred characters, far wider than the limit.
    for (int i = 0; i < 40; i++)
        longText += "Long text ";
    CImage cut = CRAnnotationHelp::PaintBalloon(longText, "");
    // The 300 pixels of text plus 8 on each side.
    EXPECT_EQ(cut.GetWidth(), 316);

    // Pixels: dark body, white text, a pointer tip a quarter across at the
    // bottom with nothing beside it.
    const int32_t w = balloon.GetWidth(), h = balloon.GetHeight();
    // Both samples lie in the right margin, clear of the text, 3 pixels inside the body. The
    // pointer takes the lowest 12 rows, so h - 15 is near the bottom of the body and not of the
    // image.
    auto top = PixelAt(balloon, w - 6, 3), bottom = PixelAt(balloon, w - 6, h - 15);
    EXPECT_GT(top[3], 200);
    EXPECT_LT(top[0], 140);
    EXPECT_GT(top[0], bottom[0]); // lighter at the top
    // One bright pixel anywhere in the text area is enough, so the check does not depend on the
    // shapes of the glyphs.
    bool white = false;
    for (int32_t y = 6; y < 6 + int32_t(title.height); y++)
        for (int32_t x = 8; x < 8 + int32_t(title.width); x++)
            white = white || PixelAt(balloon, x, y)[0] > 240;
    EXPECT_TRUE(white);
    EXPECT_GT(PixelAt(balloon, w / 4, h - 3)[3], 100);
    EXPECT_EQ(PixelAt(balloon, w - 2, h - 3)[3], 0);
    EXPECT_EQ(PixelAt(balloon, 1, h - 3)[3], 0);
    EXPECT_LT(PixelAt(balloon, 0, 0)[3], 128); // rounded corner
}

TEST(CRAnnotationLayer, TheTipStaysOnThePositionAtEveryZoom)
{
    AnnotationFixture f;
    CMapAnnotation annotation;
    annotation.SetCoordinate(CCoordinate(51.507, -0.1277));
    annotation.SetText("Here");
    annotation.SetDetail("A place");
    CRAnnotationHelp* view = f.Add(annotation);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->HasImage());
    for (int32_t zoom = 0; zoom <= 18; zoom++)
    {
        f.map->SetZoom(zoom);
        const NRectangle frame = view->GetFrame();
        const NPoint anchor = view->GetAnchor();
        // The anchor is a fraction of the frame, so anchor times size, added to the origin, gives
        // the tip in the layer's coordinates.
        const NPoint tip(frame.origin.x + anchor.x * frame.size.width,
                         frame.origin.y + anchor.y * frame.size.height);
        const NPoint position =
            f.map->GetRenderer()->CoordinateToPoint(annotation.GetCoordinate(), f.layer, kMapZoomCurrent);
        EXPECT_LE(std::fabs(tip.x - position.x), 1.0f) << zoom;
        EXPECT_LE(std::fabs(tip.y - position.y), 1.0f) << zoom;
        // The balloon keeps its painted size at every level; zooming moves it but does not scale
        // it.
        EXPECT_EQ(frame.size, view->GetImage()->GetSize());
        // The tip drawn is the same point: a quarter across, at the bottom.
        EXPECT_LE(std::fabs(anchor.x * frame.size.width - frame.size.width * 0.25f), 1.0f);
        EXPECT_EQ(anchor.y, 1.0f);
    }
}

TEST(CRAnnotationLayer, OnlyAChangedTextOrDetailRepaints)
{
    AnnotationFixture f;
    CMapAnnotation annotation;
    annotation.SetText("Title");
    CRAnnotationHelp* view = f.Add(annotation);
    // Read after the first paint, so only later paints count.
    const int painted = f.scene.imagesCreated;
    const CSceneImage* first = view->GetImage();
    ASSERT_NE(first, nullptr);

    annotation.SetText("Title"); // 'mamo', nothing new
    EXPECT_EQ(f.scene.imagesCreated, painted);
    // The same pointer shows that the image was kept and not replaced by an equal one.
    EXPECT_EQ(view->GetImage(), first);

    annotation.SetDetail("More");
    EXPECT_EQ(f.scene.imagesCreated, painted + 1);
    EXPECT_NE(view->GetImage(), first);
    EXPECT_EQ(view->GetDetail(), NString("More"));

    annotation.SetText("");
    EXPECT_FALSE(view->HasImage());
    EXPECT_TRUE(view->GetFrame().size.IsZero());
}

TEST(CRAnnotationLayer, BalloonsGrowInAndShrinkOut)
{
    AnnotationFixture f;
    CMapAnnotation annotation;
    annotation.SetText("Title");
    CRAnnotationHelp* view = f.Add(annotation);
    RecordingLayer* layer = LayerOf(view);

    // Born at half size and transparent; one group of 0.7 s on curve 6
    // takes it to full size and opacity.
    ASSERT_GE(layer->scales.size(), 2u);
    EXPECT_EQ(layer->scales[0], 0.5f);
    EXPECT_EQ(layer->scales[1], 1.0f);
    ASSERT_EQ(layer->groups.size(), 1u);
    EXPECT_EQ(layer->groups[0].curve, 6);
    EXPECT_EQ(layer->groups[0].duration, 0.7);
    EXPECT_FALSE(layer->groups[0].removeWhenDone);
    // The fake keeps the opacity at its starting value until the animation is finished by hand.
    EXPECT_EQ(view->GetOpacity(), 0.0f);
    layer->FinishRunning();
    EXPECT_EQ(view->GetOpacity(), 1.0f);

    // Removal: back to half size while fading out, then the view goes.
    const int before = f.scene.imagesAlive.load();
    f.map->RemoveAnnotation(&annotation);
    // The layer forgets the pairing at once, although the view stays among its subviews until the
    // fade is over. The same annotation could therefore get a new view while the old one is
    // leaving.
    EXPECT_EQ(f.layer->GetContentView(&annotation), nullptr);
    ASSERT_EQ(layer->groups.size(), 2u);
    EXPECT_EQ(layer->groups[1].curve, 6);
    EXPECT_EQ(layer->groups[1].duration, 0.7);
    EXPECT_TRUE(layer->groups[1].removeWhenDone);
    EXPECT_EQ(layer->scales.back(), 0.5f);
    EXPECT_EQ(view->GetAnnotation(), nullptr);
    // Finishing this group removes the view, so neither the view nor its layer may be touched from
    // here on.
    layer->FinishRunning();
    EXPECT_TRUE(f.layer->GetSubviews().empty());
    // The balloon's image must go with the view.
    EXPECT_EQ(f.scene.imagesAlive, before - 1);
}

TEST(CRAnnotationLayer, AnAnnotationDestroyedUnderItsViewIsForgotten)
{
    AnnotationFixture f;
    auto annotation = std::make_unique<CMapAnnotation>();
    annotation->SetText("Gone soon");
    CRAnnotationHelp* view = f.Add(*annotation);
    annotation.reset(); // 'marm': the map view drops it and the view fades out
    EXPECT_EQ(view->GetAnnotation(), nullptr);
    EXPECT_TRUE(f.map->GetAnnotations().empty());
    // The view is still fading and can be asked to update. It has to drop its image and not reach
    // for the destroyed annotation.
    view->Update(); // no annotation to read
    EXPECT_FALSE(view->HasImage());
    LayerOf(view)->FinishRunning();
    EXPECT_TRUE(f.layer->GetSubviews().empty());
}

TEST(CRAnnotationLayer, AnnotationsAddedBeforeTheSceneAreShownWithIt)
{
    CMapAnnotation annotation;
    annotation.SetText("Early");
    FakeScene scene;
    CMapView map;
    map.AddAnnotation(&annotation);
    // The renderer and its layers come into being here, after the annotation's own message has
    // passed, so they have to pick up what the map already holds.
    map.SetScene(&scene);
    auto* host = dynamic_cast<CRLayerContent*>(map.GetRenderer()->GetContentLayer()->GetSubviews().front());
    ASSERT_NE(host, nullptr);
    CRContentLayer* layer = host->GetLayer(kCRAnnotationLayerType);
    ASSERT_NE(layer->GetContentView(&annotation), nullptr);
    // Only the annotation layer makes a view of it.
    for (int32_t type = 0; type < 9; type++)
        EXPECT_EQ(host->GetLayer(type)->GetContentView(&annotation), nullptr) << type;
    map.SetScene(nullptr);
}
