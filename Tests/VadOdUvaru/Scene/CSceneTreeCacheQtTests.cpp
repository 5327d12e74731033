// A branch of views that repaints from one image: the same pixels as a
// direct draw after every kind of change, the image kept across repaints
// and whole-pixel pans, and a direct draw where an image cannot match.
#include "CCanvas.h"
#include "CSceneLayerQt.h"
#include "CSceneQt.h"
#include "CSceneTreeCacheQt.h"
#include "CSceneView.h"
#include "ImageCompareSupport.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QGraphicsDropShadowEffect>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace
{
class FillView : public CSceneView
{
public:
    FillView(CScene* scene, NColor color) : CSceneView(scene), mColor(color)
    {
        SetAttributes(kCSViewHasContent);
    }

    void Draw(CCanvas& canvas) override
    {
        canvas.SetFillColor(mColor);
        canvas.BeginPath();
        canvas.AddEllipse(GetBounds());
        canvas.FillPath();
        draws++;
    }

    void SetColor(NColor color)
    {
        mColor = color;
        Invalidate();
    }

    int draws = 0;

private:
    NColor mColor;
};

// A moving host, the cached branch in it (three overlapping half-clear
// discs at fractional places, one with a child of its own) and a view
// outside the branch.
struct Branch
{
    explicit Branch(bool cached)
    {
        GetTestApplication();
        scene = std::make_unique<CSceneQt>();
        scene->SetFrame(NRectangle(0, 0, 160, 120));
        scene->SetBackgroundColor(NColor(0.1f, 0.2f, 0.9f, 1.0f));
        host = new CSceneView(scene.get());
        host->SetFrame(NRectangle(0, 0, 160, 120));
        scene->GetRootView()->AddSubview(host);
        root = new CSceneView(scene.get());
        root->SetFrame(NRectangle(0, 0, 160, 120));
        root->SetAttributes(0, kCSViewHasContent);
        root->SetCachesSubviews(cached);
        host->AddSubview(root);
        a = Add(root, NRectangle(10.25f, 10.5f, 60, 50), NColor(1, 0.5f, 0, 0.5f));
        b = Add(root, NRectangle(40.5f, 30.25f, 70, 60), NColor(0, 0.8f, 0.2f, 0.6f));
        c = Add(root, NRectangle(90, 20, 50, 80), NColor(0.9f, 0.9f, 0.1f, 0.7f));
        d = Add(c, NRectangle(5, 40, 30, 30), NColor(0.5f, 0, 0.5f, 0.8f));
        outside = Add(scene->GetRootView(), NRectangle(120, 90, 30, 20), NColor(1, 1, 1, 1));
    }

    FillView* Add(CSceneView* parent, const NRectangle& frame, NColor color)
    {
        auto* view = new FillView(scene.get(), color);
        view->SetFrame(frame);
        parent->AddSubview(view);
        return view;
    }

    CSceneTreeCacheQt* Cache() const
    {
        return static_cast<CSceneLayerQt*>(root->GetLayer())->GetSubviewCache();
    }
    uint64_t Draws() const { return Cache() != nullptr ? Cache()->GetDrawCount() : 0; }

    std::unique_ptr<CSceneQt> scene;
    CSceneView* host;
    CSceneView* root;
    FillView *a, *b, *c, *d, *outside;
};

// Blending into a clear image first rounds differently from blending onto
// the background, by a step or two of a channel.
constexpr int kRounding = 2;
} // namespace

TEST(CSceneTreeCacheQt, RepaintsFromOneImageWithTheDirectPixels)
{
    Branch direct(false), cached(true);
    ASSERT_NE(cached.Cache(), nullptr);
    EXPECT_EQ(direct.Cache(), nullptr);
    const CImage expected = direct.scene->RenderImage();
    const CImage first = cached.scene->RenderImage();
    EXPECT_TRUE(cached.Cache()->HasImage());
    const int drawsBefore = cached.a->draws;
    const CImage second = cached.scene->RenderImage();
    EXPECT_LE(MaxChannelDifference(first, expected), kRounding);
    EXPECT_EQ(MaxChannelDifference(second, first), 0);
    EXPECT_EQ(cached.Draws(), 1u);
    EXPECT_EQ(cached.a->draws, drawsBefore);

    // Leaving the mode draws directly again.
    cached.root->SetCachesSubviews(false);
    EXPECT_EQ(cached.Cache(), nullptr);
    EXPECT_EQ(MaxChannelDifference(cached.scene->RenderImage(), expected), 0);
}

TEST(CSceneTreeCacheQt, EveryChangeInTheBranchDrawsItAnew)
{
    struct Case
    {
        const char* name;
        std::function<void(Branch&)> change;
        bool redraws;
    };
    const Case cases[] = {
        {"content", [](Branch& t) { t.b->SetColor(NColor(1, 0, 0, 0.4f)); }, true},
        {"grandchild content", [](Branch& t) { t.d->SetColor(NColor(0, 1, 1, 1)); }, true},
        {"move", [](Branch& t) { t.a->SetPosition(NPoint(20.75f, 12.0f)); }, true},
        {"resize", [](Branch& t) { t.c->SetFrame(NRectangle(90, 20, 40, 90)); }, true},
        {"opacity", [](Branch& t) { t.b->SetOpacity(0.3f); }, true},
        {"hide", [](Branch& t) { t.a->SetVisible(false); }, true},
        {"scale", [](Branch& t) { t.b->SetScale(0.5f); }, true},
        {"rotation", [](Branch& t) { t.c->SetRotation(30.0); }, true},
        {"raise", [](Branch& t) { t.root->MoveSubview(kCSOrderAbove, t.a, nullptr); }, true},
        {"add", [](Branch& t) { t.Add(t.root, NRectangle(0, 60, 50, 50), NColor(1, 1, 1, 0.5f)); }, true},
        {"remove", [](Branch& t) { t.root->RemoveSubview(t.b, true); }, true},
        {"reparent", [](Branch& t) { t.scene->GetRootView()->AddSubview(t.d); }, true},
        {"content shown", [](Branch& t) { t.a->SetAttributes(0, kCSViewHasContent); }, true},
        {"outside the branch", [](Branch& t) { t.outside->SetColor(NColor(0, 0, 0, 1)); }, false},
    };
    for (const Case& test : cases)
    {
        Branch direct(false), cached(true);
        direct.scene->RenderImage();
        cached.scene->RenderImage();
        const uint64_t draws = cached.Draws();
        test.change(direct);
        test.change(cached);
        const CImage expected = direct.scene->RenderImage();
        EXPECT_LE(MaxChannelDifference(cached.scene->RenderImage(), expected), kRounding) << test.name;
        EXPECT_EQ(cached.Draws(), draws + (test.redraws ? 1 : 0)) << test.name;
    }
}

TEST(CSceneTreeCacheQt, WholePixelPansReuseTheImage)
{
    struct Case
    {
        NPoint position;
        bool redraws;
    };
    // In turn: whole pixels within the margin, a new fraction, whole pixels
    // again, and further than the image reaches.
    const Case cases[] = {
        {NPoint(-30, 12), false},    {NPoint(25, -40), false},     {NPoint(25.5f, -40), true},
        {NPoint(26.5f, -39), false}, {NPoint(-100.5f, -39), true},
    };
    Branch direct(false), cached(true);
    // A band much wider than the scene, which the image holds only a
    // margin of.
    for (Branch* branch : {&direct, &cached})
        branch->Add(branch->root, NRectangle(-300, 70, 900, 40), NColor(0.3f, 0.3f, 0.3f, 0.5f));
    cached.scene->RenderImage();
    for (const Case& test : cases)
    {
        const uint64_t draws = cached.Draws();
        direct.host->SetPosition(test.position);
        cached.host->SetPosition(test.position);
        const CImage expected = direct.scene->RenderImage();
        EXPECT_LE(MaxChannelDifference(cached.scene->RenderImage(), expected), kRounding) << test.position.x;
        EXPECT_EQ(cached.Draws(), draws + (test.redraws ? 1 : 0)) << test.position.x;
    }
}

TEST(CSceneTreeCacheQt, DrawsDirectlyWhereAnImageWouldDiffer)
{
    struct Case
    {
        const char* name;
        std::function<void(Branch&)> change;
    };
    const Case cases[] = {
        {"scaled host", [](Branch& t) { t.host->SetScale(1.5f); }},
        {"faded branch", [](Branch& t) { t.root->SetOpacity(0.5f); }},
        {"Qt shadow inside", [](Branch& t) { t.c->SetShadow(kCSShadowMedium); }},
        {"animation inside",
         [](Branch& t)
         {
             CSceneAnimationSettings settings;
             settings.duration = 10.0;
             t.a->BeginAnimation(settings);
             t.a->SetOpacity(0.2f);
             t.a->CommitAnimation();
         }},
    };
    for (const Case& test : cases)
    {
        Branch direct(false), cached(true);
        cached.scene->RenderImage();
        test.change(direct);
        test.change(cached);
        const CImage expected = direct.scene->RenderImage();
        EXPECT_EQ(MaxChannelDifference(cached.scene->RenderImage(), expected), 0) << test.name;
        EXPECT_FALSE(cached.Cache()->HasImage()) << test.name;
    }

    // A Qt shadow of the branch's own view takes the image's place while shown.
    Branch cached(true);
    cached.root->SetShadow(kCSShadowMedium);
    auto* layer = static_cast<CSceneLayerQt*>(cached.root->GetLayer());
    EXPECT_NE(qobject_cast<QGraphicsDropShadowEffect*>(layer->graphicsEffect()), nullptr);
    EXPECT_EQ(cached.Cache(), nullptr);
    cached.root->SetShadow(kCSShadowNone);
    ASSERT_NE(cached.Cache(), nullptr);
    cached.scene->RenderImage();
    EXPECT_TRUE(cached.Cache()->HasImage());
}

TEST(CSceneTreeCacheQt, TheSceneRendersAsQtsListingRenderDoes)
{
    // The scene's render walks the items from the top through a view;
    // Qt's own lists and sorts them all first. Both give the same pixels,
    // kept branch images, Qt effects and scene offsets alike.
    struct Case
    {
        const char* name;
        std::function<void(Branch&)> change;
    };
    const Case cases[] = {
        {"unchanged", [](Branch&) {}},
        {"panned", [](Branch& t) { t.host->SetPosition(NPoint(-20, 14)); }},
        {"Qt shadow outside the branch", [](Branch& t) { t.outside->SetShadow(kCSShadowMedium); }},
        {"Qt shadow inside", [](Branch& t) { t.c->SetShadow(kCSShadowMedium); }},
        {"faded and turned",
         [](Branch& t)
         {
             t.root->SetOpacity(0.6f);
             t.host->SetRotation(10.0);
         }},
        {"raised above the branch",
         [](Branch& t) { t.scene->GetRootView()->MoveSubview(kCSOrderBelow, t.outside, nullptr); }},
        {"clear background", [](Branch& t) { t.scene->SetBackgroundColor(NColor(1, 1, 1, 0.25f)); }},
        {"moved frame", [](Branch& t) { t.scene->SetFrame(NRectangle(30, -20, 150, 110)); }},
        {"fractional frame", [](Branch& t) { t.scene->SetFrame(NRectangle(0.5f, 0, 150.25f, 110)); }},
    };
    for (const Case& test : cases)
    {
        Branch cached(true);
        cached.scene->RenderImage();
        test.change(cached);
        const CImage listed = cached.scene->RenderImageListingItems();
        const CImage rendered = cached.scene->RenderImage();
        ASSERT_EQ(rendered.GetWidth(), listed.GetWidth()) << test.name;
        ASSERT_EQ(rendered.GetHeight(), listed.GetHeight()) << test.name;
        EXPECT_EQ(MaxChannelDifference(rendered, listed), 0) << test.name;
        // A repaint without changes gives the same picture again.
        EXPECT_EQ(MaxChannelDifference(cached.scene->RenderImage(), rendered), 0) << test.name;
    }
}

TEST(CSceneTreeCacheQt, AViewFarOffTheDeviceLeavesTheBranchDrawn)
{
    // A branch whose bounds reach past the device's integer range (a view
    // laid out far off the world) still shows its views on the device.
    const NRectangle farFrames[] = {
        NRectangle(-4.0e9f, 10, 20, 20),
        NRectangle(10, 10, 5.0e9f, 20),
        NRectangle(3.0e9f, -3.0e9f, 20, 20),
    };
    for (const NRectangle& frame : farFrames)
    {
        Branch direct(false), cached(true);
        direct.Add(direct.root, frame, NColor(1, 0, 0, 1));
        cached.Add(cached.root, frame, NColor(1, 0, 0, 1));
        const CImage expected = direct.scene->RenderImage();
        EXPECT_LE(MaxChannelDifference(cached.scene->RenderImage(), expected), kRounding)
            << frame.origin.x << " " << frame.size.width;
    }
}
