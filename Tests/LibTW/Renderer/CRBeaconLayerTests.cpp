#include "../../Graphics/FakeScene.h"
#include "CCanvasSk.h"
#include "CLocationBeacon.h"
#include "CMapRenderer.h"
#include "CMapRendererView.h"
#include "CMapView.h"
#include "CRBeaconAccuracy.h"
#include "CRBeaconLayer.h"
#include "CRBeaconLocation.h"
#include "CRLayerContent.h"
#include "CSceneImage.h"
#include "Geodesy.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// A recording layer that also keeps the last animation group's settings and
// the frame it moves from and to, so that a test clock can tell where the
// view is shown at any time of the group.
class ClockedLayer : public FakeSceneLayer
{
public:
    using FakeSceneLayer::FakeSceneLayer;

    void BeginAnimation(const CSceneAnimationSettings& value) override
    {
        FakeSceneLayer::BeginAnimation(value);
        settings = value;
        collecting = true;
        moves = false;
    }
    void CommitAnimation() override
    {
        collecting = false;
        FakeSceneLayer::CommitAnimation();
    }
    void SetFrame(const NRectangle& value) override
    {
        if (collecting && !(value == frame))
        {
            from = frame;
            to = value;
            moves = true;
        }
        FakeSceneLayer::SetFrame(value);
    }

    // The frame shown t seconds into the running group (ease in and out).
    NRectangle ShownFrame(double t) const
    {
        if (!IsAnimating() || !moves)
            return frame;
        const double x = std::min(1.0, t / settings.duration);
        const float k = float(x < 0.5 ? 2.0 * x * x : 1.0 - 2.0 * (1.0 - x) * (1.0 - x));
        return NRectangle(from.origin.x + k * (to.origin.x - from.origin.x),
                          from.origin.y + k * (to.origin.y - from.origin.y), to.size.width, to.size.height);
    }

    CSceneAnimationSettings settings;
    bool collecting = false;
    bool moves = false;
    NRectangle from, to;
};

class ClockedScene : public FakeScene
{
public:
    ClockedScene() { RecreateRoot(); }
    CSceneLayer* CreateLayer(CSceneView* view) override { return new ClockedLayer(view, nullptr); }

private:
    void RecreateRoot()
    {
        // The root made by the base was made by the base's factory.
        DeleteRootView();
        CreateRootView();
    }
};

ClockedLayer* LayerOf(const CSceneView* view) { return static_cast<ClockedLayer*>(view->GetLayer()); }

struct BeaconMap
{
    explicit BeaconMap(float width = 1000.0f, float height = 600.0f)
    {
        view = std::make_unique<CMapView>();
        view->SetScene(&scene);
        view->SetViewSize(NRectangle(0.0f, 0.0f, width, height));
        view->ShowCoordinate(kCentre, 14);
        beacon.SetImage(CImage(20, 20, 0, kCImageFormatRGBA32));
        view->SetBeacons({&beacon});
    }
    ~BeaconMap() { view.reset(); }

    CRLayerContent* Content() const
    {
        return dynamic_cast<CRLayerContent*>(view->GetRenderer()->GetContentLayer()->GetSubviews().front());
    }
    CRBeaconAccuracy* Disc() const
    {
        return dynamic_cast<CRBeaconAccuracy*>(Content()->GetLayer(1)->GetContentView(&beacon));
    }
    CRBeaconLocation* Marker() const
    {
        return dynamic_cast<CRBeaconLocation*>(Content()->GetLayer(5)->GetContentView(&beacon));
    }
    // Ground metres across the view's width, as the disc measures them.
    double Ground() const
    {
        const CCoordinateRect bounds = view->GetVisibleBounds(0.0f);
        return GetCoordinateDistance(bounds.GetLeftCenter(), bounds.GetRightCenter());
    }
    void Fix(const CCoordinate& position, float accuracy, int32_t extraFlags = 0, double heading = 0.0)
    {
        LocationFix fix;
        fix.flags = kLocationFixPosition | kLocationFixAccuracy | extraFlags;
        fix.position = position;
        fix.accuracy[0] = accuracy;
        fix.heading = heading;
        beacon.SetLocation(fix);
    }

    static inline const CCoordinate kCentre = CCoordinate(51.5, -0.12, 0.0);
    CLocationBeacon beacon;
    ClockedScene scene;
    std::unique_ptr<CMapView> view;
};

// The disc drawn as the scene shows it: the 1 by 1 view scaled about its
// centre, into a 200 by 200 image centred on the view.
CImage DrawDisc(CRBeaconAccuracy* disc)
{
    CImage image(200, 200, 0, kCImageFormatRGBA32);
    CCanvasSk canvas(&image);
    const float scale = disc->GetScale();
    canvas.Translate(100.0f, 100.0f);
    canvas.Scale(scale, scale);
    canvas.Translate(-0.5f, -0.5f);
    disc->Draw(canvas);
    return image;
}

int Alpha(const CImage& image, int x, int y)
{
    return image.GetData().GetBytes()[size_t(y) * size_t(image.GetRowBytes()) + size_t(x) * 4 + 3];
}
} // namespace

TEST(CRBeaconLayer, BeaconsOfTheMapViewGetADiscAndAMarker)
{
    BeaconMap map;
    ASSERT_NE(map.Disc(), nullptr);
    ASSERT_NE(map.Marker(), nullptr);
    EXPECT_EQ(map.Disc()->GetBeacon(), &map.beacon);
    // Other layers and other contents make no beacon views.
    int other = 0;
    EXPECT_EQ(CRBeaconLayer(map.view->GetRenderer(), 1).CreateView(&other), nullptr);
    EXPECT_EQ(map.Content()->GetLayer(3)->GetContentView(&map.beacon), nullptr);
    // Without a valid position both are transparent.
    EXPECT_EQ(LayerOf(map.Disc())->opacity, 0.0f);
    EXPECT_EQ(LayerOf(map.Marker())->opacity, 0.0f);

    // A beacon that goes leaves the map view and its views fade out.
    auto* extra = new CLocationBeacon;
    map.view->SetBeacons({&map.beacon, extra});
    ASSERT_NE(map.Content()->GetLayer(5)->GetContentView(extra), nullptr);
    delete extra;
    EXPECT_EQ(map.view->GetBeacons(), std::vector<CLocationBeacon*>{&map.beacon});
    EXPECT_EQ(map.Content()->GetLayer(5)->GetContentView(extra), nullptr);
}

TEST(CRBeaconLayer, FirstFixPlacesAtOnceThenMovesGlideAndALostFixFades)
{
    BeaconMap map;
    CRBeaconLocation* marker = map.Marker();
    ClockedLayer* layer = LayerOf(marker);

    map.Fix(BeaconMap::kCentre, 10.0f);
    // Centred on the position at once, fading in over the move animation.
    const NPoint centre =
        map.view->GetRenderer()->CoordinateToPoint(BeaconMap::kCentre, marker->GetParent(), -2);
    const NRectangle placed(centre.x - 10.0f, centre.y - 10.0f, 20.0f, 20.0f);
    EXPECT_EQ(layer->frame, placed);
    EXPECT_FALSE(layer->moves);
    EXPECT_EQ(layer->settings.duration, kCRBeaconMoveDuration);
    EXPECT_EQ(layer->settings.curve, kCSCurveEaseInOut);
    layer->FinishRunning();
    EXPECT_EQ(layer->opacity, 1.0f);

    // A move glides over 0.5 s: half way at 0.25 s.
    const CCoordinate east =
        map.view->PointToCoordinate(map.view->CoordinateToPoint(BeaconMap::kCentre) + NPoint(100.0f, 0.0f));
    map.Fix(east, 10.0f);
    EXPECT_TRUE(layer->IsAnimating());
    EXPECT_EQ(layer->settings.duration, 0.5);
    EXPECT_EQ(layer->frame, placed);
    EXPECT_NEAR(layer->ShownFrame(0.25).origin.x, placed.origin.x + 50.0f, 0.5f);
    EXPECT_NEAR(layer->ShownFrame(0.5).origin.x, placed.origin.x + 100.0f, 0.5f);
    layer->FinishRunning();
    EXPECT_NEAR(layer->frame.origin.x, placed.origin.x + 100.0f, 0.5f);

    // A lost position fades out where it is.
    const NRectangle last = layer->frame;
    map.beacon.SetLocation(LocationFix());
    layer->FinishRunning();
    EXPECT_EQ(layer->opacity, 0.0f);
    EXPECT_EQ(layer->frame, last);
}

TEST(CRBeaconLayer, AccuracyDiscRadiusAgainstTheGroundAcrossTheView)
{
    BeaconMap map;
    CRBeaconAccuracy* disc = map.Disc();
    const double ground = map.Ground();
    ASSERT_GT(ground, 100.0);

    // 20 m of 2000 m across 1000 px: 10 px, too small to draw.
    map.Fix(BeaconMap::kCentre, float(ground * 20.0 / 2000.0));
    LayerOf(disc)->FinishRunning();
    EXPECT_NEAR(disc->GetAccuracyRadius(), 10.0f, 0.05f);
    EXPECT_EQ(disc->GetScale(), 2.0f * std::ceil(disc->GetAccuracyRadius()));
    EXPECT_EQ(disc->GetFrame().size, NSize(1.0f, 1.0f));
    CImage none = DrawDisc(disc);
    for (int x = 0; x < 200; x += 5)
        for (int y = 0; y < 200; y += 5)
            ASSERT_EQ(Alpha(none, x, y), 0) << x << " " << y;

    // 20 m of 500 m: 40 px, drawn: outline at the radius, light fill inside.
    map.Fix(BeaconMap::kCentre, float(ground * 20.0 / 500.0));
    EXPECT_NEAR(disc->GetAccuracyRadius(), 40.0f, 0.05f);
    EXPECT_EQ(disc->GetScale(), 2.0f * std::ceil(disc->GetAccuracyRadius()));
    CImage drawn = DrawDisc(disc);
    EXPECT_NEAR(Alpha(drawn, 100, 130), int(0.08f * 255.0f), 3);
    EXPECT_NEAR(Alpha(drawn, 100, 170), 0, 1);
    const float radius = disc->GetScale() / 2.0f;
    EXPECT_GT(std::max(Alpha(drawn, 100 + int(radius) - 1, 100), Alpha(drawn, 100 + int(radius), 100)), 30);
    EXPECT_EQ(Alpha(drawn, 100 + int(radius) + 5, 100), 0);

    // Zooming in keeps the disc in step with the ground: twice the radius.
    map.view->SetZoom(15);
    EXPECT_NEAR(disc->GetAccuracyRadius(), 80.0f, 0.5f);
    EXPECT_EQ(disc->GetScale(), 2.0f * std::ceil(disc->GetAccuracyRadius()));

    // Without accuracy there is no disc.
    LocationFix plain;
    plain.flags = kLocationFixPosition;
    plain.position = BeaconMap::kCentre;
    map.beacon.SetLocation(plain);
    EXPECT_EQ(disc->GetAccuracyRadius(), 0.0f);
}

TEST(CRBeaconLayer, CourseTurnsTheDiscAndCutsANotch)
{
    BeaconMap map;
    CRBeaconAccuracy* disc = map.Disc();
    const double ground = map.Ground();
    map.Fix(BeaconMap::kCentre, float(ground * 60.0 / 1000.0), kLocationFixHeading, 90.0);
    ASSERT_TRUE(disc->HasCourse());
    EXPECT_EQ(disc->GetRotation(), 90.0);
    EXPECT_NEAR(disc->GetScale(), 120.0f, 2.0f);
    // The notch's half disc: the marker's larger side, more than a quarter of 60.
    EXPECT_EQ(disc->GetNotchRadius(60.0f), 20.0f);
    EXPECT_EQ(disc->GetNotchRadius(100.0f), 25.0f);
    // A small disc keeps its notch inside its rim.
    EXPECT_EQ(disc->GetNotchRadius(16.0f), 8.0f);

    // Drawn before the view's turn, the notch opens upwards (north).
    CImage drawn = DrawDisc(disc);
    EXPECT_EQ(Alpha(drawn, 100, 100 - 45), 0);
    EXPECT_NEAR(Alpha(drawn, 100, 100 + 45), int(0.08f * 255.0f), 3);
    EXPECT_NEAR(Alpha(drawn, 100 - 45, 100), int(0.08f * 255.0f), 3);
    EXPECT_NEAR(Alpha(drawn, 100 + 45, 100), int(0.08f * 255.0f), 3);

    // A report without course draws a whole disc again.
    map.Fix(BeaconMap::kCentre, float(ground * 60.0 / 1000.0));
    EXPECT_FALSE(disc->HasCourse());
    EXPECT_EQ(disc->GetRotation(), 0.0);
    EXPECT_NEAR(Alpha(DrawDisc(disc), 100, 100 - 45), int(0.08f * 255.0f), 3);
}

TEST(CRBeaconLayer, AViewOfNoSizeHasNoDisc)
{
    BeaconMap map(0.0f, 0.0f);
    map.Fix(BeaconMap::kCentre, 50.0f);
    CRBeaconAccuracy* disc = map.Disc();
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->GetAccuracyRadius(), 0.0f);
    EXPECT_EQ(disc->GetScale(), 0.0f);
    EXPECT_TRUE(std::isfinite(disc->GetScale()));
    CImage image = DrawDisc(disc);
    EXPECT_EQ(Alpha(image, 100, 100), 0);
}
