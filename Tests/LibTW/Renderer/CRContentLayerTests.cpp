#include "CRContentLayer.h"

#include "../../Graphics/FakeScene.h"
#include "CRContentView.h"

#include <gtest/gtest.h>

namespace
{
class CountingView : public CRContentView
{
public:
    CountingView(CScene* scene, int* alive) : CRContentView(scene), mAlive(alive) { ++*mAlive; }
    ~CountingView() override { --*mAlive; }
    void Update() override { updates++; }
    int updates = 0;

private:
    int* mAlive;
};

// Accepts every content but the null one.
class AcceptingLayer : public CRContentLayer
{
public:
    AcceptingLayer(CScene* scene, int* alive) : CRContentLayer(scene, 3), mAlive(alive) {}
    CRContentView* CreateView(CRContent content) override
    {
        return content == nullptr ? nullptr : new CountingView(GetScene(), mAlive);
    }

private:
    int* mAlive;
};
} // namespace

TEST(CRContentLayer, ViewsFadeInWhenAddedAndAreDeletedWhenTheirFadeOutEnds)
{
    FakeScene scene;
    int alive = 0;
    auto* layer = new AcceptingLayer(&scene, &alive);
    scene.GetRootView()->AddSubview(layer);
    int object = 0, other = 0;

    layer->AddContent(nullptr);
    EXPECT_EQ(layer->GetContentViewCount(), 0u);
    layer->AddContent(&object);
    layer->AddContent(&object);
    EXPECT_EQ(alive, 1);
    auto* view = static_cast<CountingView*>(layer->GetContentView(&object));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetParent(), layer);
    EXPECT_EQ(view->GetOpacity(), 0.0f); // born transparent
    EXPECT_EQ(view->updates, 1);
    FakeScene::LayerOf(view)->FinishRunning();
    EXPECT_EQ(view->GetOpacity(), 1.0f);

    // Zoom and change messages update; unrelated ones do nothing.
    layer->DoMessage(kMsgMapZoom, nullptr);
    view->DoMessage('mamo', nullptr);
    view->DoMessage('xxxx', nullptr);
    EXPECT_EQ(view->updates, 3);

    EXPECT_FALSE(layer->RemoveContent(&other));
    EXPECT_TRUE(layer->RemoveContent(&object));
    EXPECT_EQ(layer->GetContentView(&object), nullptr);
    EXPECT_EQ(alive, 1); // still fading out
    FakeScene::LayerOf(view)->FinishRunning();
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(layer->GetSubviews().empty());

    scene.GetRootView()->RemoveSubview(layer, true);
}
