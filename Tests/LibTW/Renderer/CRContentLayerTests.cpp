/*
 * Checks how content layers create, fade and delete the views of their contents, and how a host
 * keeps ten such layers in step with lists of features and beacons. Contents are plain addresses
 * here, so local ints serve as objects. The helper classes report through an int or a log owned by
 * the test, which must outlive the layers. Fades run on the fake scene until FinishRunning ends
 * them, so a test can look at a view in the middle of its fade.
 */
#include "CRContentLayer.h"

#include "../../Graphics/FakeScene.h"
#include "CMapView.h"
#include "CRContentView.h"
#include "CRLabelsLayer.h"
#include "CRLayerContent.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Keeps the shared alive count equal to the number of existing instances, which shows when a view
// is really deleted and not just detached. Update only counts its calls and does not run the base
// version.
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
    // Returning null refuses the content, and the layer then holds no view for it.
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
    // Adding the same content again neither makes a second view nor updates the first, as alive
    // and updates both stay at 1.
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
    layer->DoMessage(kMsgMapViewZoom, nullptr);
    view->DoMessage('mamo', nullptr);
    view->DoMessage('xxxx', nullptr);
    // One update came from adding, one from the zoom message, which the layer passes on to its
    // view, and one from 'mamo'; 'xxxx' adds none.
    EXPECT_EQ(view->updates, 3);

    EXPECT_FALSE(layer->RemoveContent(&other));
    EXPECT_TRUE(layer->RemoveContent(&object));
    // The content is forgotten as soon as it is removed, while its view lives on as a subview
    // until the fade ends. The test therefore keeps its own pointer, which is valid only up to the
    // next FinishRunning.
    EXPECT_EQ(layer->GetContentView(&object), nullptr);
    EXPECT_EQ(alive, 1); // still fading out
    FakeScene::LayerOf(view)->FinishRunning();
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(layer->GetSubviews().empty());

    scene.GetRootView()->RemoveSubview(layer, true);
}

namespace
{
// Logs every layer call as "type:call".
class RecordingLayer : public CRContentLayer
{
public:
    RecordingLayer(CScene* scene, int32_t type, std::vector<std::string>* log)
        : CRContentLayer(scene, type), mLog(log)
    {
    }
    void BeginUpdate() override { Log("begin"); }
    void EndUpdate() override { Log("end"); }
    // Logs and then runs the base version, so that a view made for the content really goes.
    bool RemoveContent(CRContent content) override
    {
        Log("remove");
        return CRContentLayer::RemoveContent(content);
    }
    // Only the waypoint layer (7) takes contents.
    CRContentView* CreateView(CRContent) override
    {
        // Logged before the type is checked, so an offer counts even when the layer refuses it.
        Log("create");
        return GetType() == 7 ? new CRContentView(GetScene()) : nullptr;
    }

private:
    void Log(const char* what) { mLog->push_back(std::to_string(GetType()) + ":" + what); }
    std::vector<std::string>* mLog;
};
} // namespace

TEST(CRLayerContent, SyncOffersAddedAndRemovedContentsToAllTenLayersInBrackets)
{
    FakeScene scene;
    std::vector<std::string> log;
    auto* host =
        new CRLayerContent(&scene, [&](int32_t type) { return new RecordingLayer(&scene, type, &log); });
    scene.GetRootView()->AddSubview(host);
    ASSERT_EQ(host->GetSubviews().size(), 10u);
    EXPECT_EQ(host->GetSubviews().front(), host->GetLayer(0));
    EXPECT_EQ(host->GetSubviews().back(), host->GetLayer(9));
    EXPECT_EQ(host->GetLayer(10), nullptr);
    // There is a layer of type 6, but it is a RecordingLayer: the type number alone does not make
    // a labels layer.
    EXPECT_EQ(host->GetLabelsLayer(), nullptr);

    int a = 0, b = 0, c = 0;
    // The second &a is a duplicate and is offered once, which gives 10 + 2 x 10 + 10 = 40 calls.
    // Ten begins fill entries 0 to 9, so the first create is entry 10.
    host->SyncFeatures({&a, &b, &a});
    ASSERT_EQ(log.size(), 40u); // 10 begins, 2 x 10 creates, 10 ends
    EXPECT_EQ(log.front(), "0:begin");
    EXPECT_EQ(log[10], "0:create");
    EXPECT_EQ(log.back(), "9:end");
    EXPECT_NE(host->GetLayer(7)->GetContentView(&a), nullptr);

    // An unchanged list calls nothing.
    log.clear();
    // The order differs from the first call, yet counts as unchanged: only which contents are
    // listed matters.
    host->SyncFeatures({&b, &a});
    EXPECT_TRUE(log.empty());

    // A removal that no layer shows still goes through every layer once.
    log.clear();
    host->SyncBeacons({&c});
    log.clear();
    host->SyncBeacons({});
    // Ten begins, ten removes and ten ends; the removes fill entries 10 to 19 in layer order.
    ASSERT_EQ(log.size(), 30u);
    EXPECT_EQ(log[10], "0:remove");
    EXPECT_EQ(log[19], "9:remove");

    // Extra features are shown beside the group's and leave again.
    log.clear();
    host->AddExtraFeatures({&c});
    EXPECT_NE(host->GetLayer(7)->GetContentView(&c), nullptr);
    // Taking the extras away must leave the contents that came through SyncFeatures alone.
    host->RemoveExtraFeatures({&c});
    EXPECT_EQ(host->GetLayer(7)->GetContentView(&c), nullptr);
    EXPECT_NE(host->GetLayer(7)->GetContentView(&a), nullptr);

    scene.GetRootView()->RemoveSubview(host, true);
}

TEST(CRLayerContent, ManyContentsChangeAtOnceAndFewFade)
{
    FakeScene scene;
    int alive = 0;
    CRLayerContent* host = new CRLayerContent(&scene,
                                              [&](int32_t type) -> CRContentLayer*
                                              {
                                                  // Only this layer makes counted views, so alive
                                                  // speaks for layer 7 alone.
                                                  if (type == 7)
                                                      return new AcceptingLayer(&scene, &alive);
                                                  return new CRContentLayer(&scene, type);
                                              });
    scene.GetRootView()->AddSubview(host);
    CRContentLayer* layer = host->GetLayer(7);
    // The elements' addresses are the contents, so the vector must not be resized once they are
    // taken.
    std::vector<int> objects(10000);
    std::vector<CRContent> all, tenth;
    for (size_t n = 0; n < objects.size(); n++)
    {
        all.push_back(&objects[n]);
        if (n % 10 == 0)
            tenth.push_back(&objects[n]);
    }
    // Checks the settled state without any FinishRunning. A removed view still fading out would
    // raise both the subview count and alive above the number shown.
    auto expectShownAtOnce = [&](const std::vector<CRContent>& shown)
    {
        ASSERT_EQ(layer->GetContentViewCount(), shown.size());
        ASSERT_EQ(layer->GetSubviews().size(), shown.size()); // the others are deleted
        EXPECT_EQ(size_t(alive), shown.size());
        for (CRContent content : shown)
        {
            CRContentView* view = layer->GetContentView(content);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->GetOpacity(), 1.0f);
            EXPECT_TRUE(view->IsVisible());
            EXPECT_FALSE(FakeScene::LayerOf(view)->IsAnimating());
            EXPECT_TRUE(view->GetFades()); // the next few changes fade again
        }
    };

    // Many at once: no view animates, the removed are gone at once, and
    // the ones kept stay in their order.
    host->SyncFeatures(all);
    expectShownAtOnce(all);
    const std::vector<CSceneView*> before = layer->GetSubviews();
    host->SyncFeatures(tenth);
    expectShownAtOnce(tenth);
    std::vector<CSceneView*> kept;
    // Both lists follow the order of objects, so the views kept are those at 0, 10, 20 and so on.
    // The other pointers in before belong to deleted views and may be neither followed nor
    // compared with live ones.
    for (size_t n = 0; n < before.size(); n += 10)
        kept.push_back(before[n]);
    EXPECT_EQ(layer->GetSubviews(), kept);
    host->SyncFeatures(all);
    expectShownAtOnce(all);

    // A few still fade in and out.
    host->SyncFeatures(tenth);
    std::vector<CRContent> fewMore = tenth;
    fewMore.push_back(&objects[1]);
    host->SyncFeatures(fewMore);
    CRContentView* added = layer->GetContentView(&objects[1]);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetOpacity(), 0.0f);
    EXPECT_TRUE(FakeScene::LayerOf(added)->IsAnimating());
    FakeScene::LayerOf(added)->FinishRunning();
    host->SyncFeatures(tenth);
    // 1000 views shown plus the one that is still fading out make 1001.
    EXPECT_EQ(size_t(alive), tenth.size() + 1); // fading out
    FakeScene::LayerOf(added)->FinishRunning();
    EXPECT_EQ(size_t(alive), tenth.size());

    scene.GetRootView()->RemoveSubview(host, true);
    // Removing the host with true deletes it along with its layers and their views.
    EXPECT_EQ(alive, 0);
}

TEST(CRLayerContent, TheFactoryMakesTheLabelsLayerAndNothingAboveNine)
{
    FakeScene scene;
    CRTileVisitor visitor;
    auto zoom = [] { return 3; };
    // Types run from 0 to 9, so the first value past either end gives null.
    EXPECT_EQ(CreateContentLayer(&scene, 10, visitor, zoom), nullptr);
    EXPECT_EQ(CreateContentLayer(&scene, -1, visitor, zoom), nullptr);
    auto* host = new CRLayerContent(&scene, [&](int32_t type)
                                    { return CreateContentLayer(&scene, type, visitor, zoom); });
    scene.GetRootView()->AddSubview(host);
    // The real factory makes a true labels layer for type 6, which the host then finds.
    ASSERT_NE(host->GetLabelsLayer(), nullptr);
    EXPECT_EQ(host->GetLabelsLayer()->GetType(), 6);
    EXPECT_EQ(host->GetLayer(2)->GetType(), 2);
    scene.GetRootView()->RemoveSubview(host, true);
}
