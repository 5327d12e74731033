// The scene graph against a recording back end: events, routing, the view
// tree, layout, hit tests, stacking, scene images and animation groups.
#include "CCanvasSk.h"
#include "CScene.h"
#include "CSceneEvent.h"
#include "CSceneImage.h"
#include "CSceneView.h"
#include "FakeScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace
{
// Logs which handler slot ran and answers what the test asks of it.
class RecordingHandler : public CSceneEventHandler
{
public:
    // Slot 1 has an answer of its own, so a test can tell the result of the fallback from that of
    // the first handler.
    NStatus Record(int slot)
    {
        slots.push_back(slot);
        return slot == 1 ? unhandledResult : result;
    }

    // The slot numbers are the test's own labels, and the routing table below relies on them.
    NStatus HandleUnhandled(const CSceneEvent&) override { return Record(1); }
    NStatus HandleKeyDown(const CSceneEvent&) override { return Record(2); }
    NStatus HandleKeyUp(const CSceneEvent&) override { return Record(3); }
    NStatus HandleKeyModifiers(const CSceneEvent&) override { return Record(4); }
    NStatus HandleMouseDown(const CSceneEvent&) override { return Record(5); }
    NStatus HandleMouseUp(const CSceneEvent&) override { return Record(6); }
    NStatus HandleMouseMoved(const CSceneEvent&) override { return Record(7); }
    NStatus HandleMouseDragged(const CSceneEvent&) override { return Record(8); }
    NStatus HandleMouseDragCancel(const CSceneEvent&) override { return Record(9); }
    NStatus HandleMouseEntered(const CSceneEvent&) override { return Record(10); }
    NStatus HandleMouseExited(const CSceneEvent&) override { return Record(11); }
    NStatus HandleMouseScroll(const CSceneEvent&) override { return Record(12); }
    NStatus HandleMouseWheel(const CSceneEvent&) override { return Record(13); }
    NStatus HandleViewDraw(const CSceneEvent&) override { return Record(14); }
    NStatus HandleViewContextMenu(const CSceneEvent&) override { return Record(15); }

    std::vector<int> slots;
    // By default every specific handler succeeds, so the fallback is not reached unless a test
    // changes this.
    NStatus result = kNoErr;
    NStatus unhandledResult = kNErrNotHandled;
};

// Counts the calls a view gets from the scene code, so tests can check that a hook ran and how
// often.
class CountingView : public CSceneView
{
public:
    using CSceneView::CSceneView;
    void Draw(CCanvas& canvas) override
    {
        draws++;
        canvas.SetAlpha(0.25f); // undone by the draw handler's restore
    }
    void DidMoveToParent() override { moves++; }
    void DidChangeVisibility() override { visibilityChanges++; }
    int draws = 0;
    int moves = 0;
    int visibilityChanges = 0;
};

// The new view belongs to its parent once added, so callers keep the pointer but do not delete it.
// Frame and attributes are set before the view joins the tree.
CSceneView* MakeView(CScene& scene, CSceneView* parent, const NRectangle& frame, bool hitTest = true)
{
    CSceneView* view = new CSceneView(&scene);
    view->SetFrame(frame);
    if (hitTest)
        view->SetAttributes(kCSViewHitTest);
    parent->AddSubview(view);
    return view;
}
} // namespace

TEST(CSceneEvent, FieldsAndDefaults)
{
    CSceneEvent empty;
    // Class 0 is also the keyboard class, so GetClass alone cannot tell an empty event from a
    // keyboard one; IsClass does.
    EXPECT_FALSE(empty.IsClass());
    EXPECT_EQ(empty.GetClass(), 0);
    EXPECT_EQ(empty.GetKind(), 0);
    EXPECT_EQ(empty.GetCanvas(), nullptr);

    CSceneEvent cancel(kCSEventMouse, kCSEventMouseDragCancel);
    EXPECT_TRUE(cancel.IsClass());
    // Mouse values that were not set read as zero and are no error, so a cancel event needs no
    // location.
    EXPECT_EQ(cancel.GetMouseLocation(), NPoint());
    EXPECT_EQ(cancel.GetMouseButtons(), 0);
    EXPECT_EQ(cancel.GetMouseClicks(), 0);

    CSceneEvent wheel(kCSEventMouse, kCSEventMouseWheel);
    wheel.SetKeyModifiers(kCSModifierShift | kCSModifierMeta);
    wheel.SetMouseLocation(NPoint(1.5f, -2.0f));
    wheel.SetWheelDelta(NPoint(0.0f, 120.0f));
    // Modifiers are bits joined into one number: shift and meta read back as 9, while control
    // alone shows as 4 in the descriptions below.
    EXPECT_EQ(wheel.GetKeyModifiers(), 9);
    EXPECT_EQ(wheel.GetMouseLocation(), NPoint(1.5f, -2.0f));
    EXPECT_EQ(wheel.GetWheelDelta(), NPoint(0.0f, 120.0f));

    // The keys are stored with their asterisks.
    EXPECT_TRUE(wheel.HasValue(NString("mouse*wheel*delta")));
    EXPECT_TRUE(wheel.HasValue(NString("key*modifiers")));

    // A value under the canvas key that is no canvas reads as none.
    CSceneEvent draw(kCSEventView, kCSEventViewDraw);
    draw.SetValue(kCSEventCanvasKey, int32_t(5));
    EXPECT_EQ(draw.GetCanvas(), nullptr);
}

TEST(CSceneEvent, Descriptions)
{
    struct Case
    {
        CSceneEventClass eventClass;
        CSceneEventKind kind;
        const char* expected;
    };
    // An unknown kind is printed as its number after the class name, and an unknown class as its
    // number too. Kind 12 is unknown for the mouse, though the view class has it.
    const Case cases[] = {
        {0, 1, "kCSEventKeyboard/kCSEventKeyDown (key=5; modifiers=4)"},
        {0, 2, "kCSEventKeyboard/kCSEventKeyModifiers (key=5; modifiers=4)"},
        {0, 7, "kCSEventKeyboard/7 (unknown)"},
        {1, 4, "kCSEventMouse/kCSEventMouseDown (pos=1.5,-2; buttons=1; clicks=2; delta=0.25,0)"},
        {1, 10,
         "kCSEventMouse/kCSEventMouseScroll (pos=1.5,-2; buttons=1; clicks=2; delta=0.25,0; scroll=3,4)"},
        {1, 11,
         "kCSEventMouse/kCSEventMouseWheel (pos=1.5,-2; buttons=1; clicks=2; delta=0.25,0; wheel=0,120)"},
        {1, 12, "kCSEventMouse/12 (unknown)"},
        {2, 13, "kCSEventView/13 (unknown)"},
        {5, 3, "5/3 (unknown)"},
    };
    for (const Case& c : cases)
    {
        CSceneEvent event(c.eventClass, c.kind);
        // Every event gets all the fields, whatever its class. The expected texts thus also show
        // that a description leaves out what does not belong to its kind: a scroll event lists
        // scroll but not wheel.
        event.SetKeyCode(kCSKeyReturn);
        event.SetKeyModifiers(kCSModifierControl);
        event.SetMouseLocation(NPoint(1.5f, -2.0f));
        event.SetMouseButtons(kCSMouseLeft);
        event.SetMouseClicks(2);
        event.SetMouseDelta(NPoint(0.25f, 0.0f));
        event.SetScrollDelta(NPoint(3.0f, 4.0f));
        event.SetWheelDelta(NPoint(0.0f, 120.0f));
        // The text of the temporary string is valid until the end of this whole expression, which
        // is long enough for the comparison.
        EXPECT_STREQ(event.Description().GetUTF8(), c.expected) << c.eventClass << "/" << c.kind;
    }

    CImage image(1, 1, 0, kCImageFormatRGBA32);
    CCanvasSk canvas(&image);
    CSceneEvent draw(kCSEventView, kCSEventViewDraw);
    draw.SetCanvas(&canvas);
    // The canvas address is known only at run time, so the expected text is built here with the
    // same pointer format.
    char expected[96];
    snprintf(expected, sizeof(expected), "kCSEventView/kCSEventViewDraw (canvas=%p)",
             static_cast<void*>(&canvas));
    EXPECT_STREQ(draw.Description().GetUTF8(), expected);
}

TEST(CSceneEventHandler, RoutesEveryKindToItsSlot)
{
    struct Case
    {
        CSceneEventClass eventClass;
        CSceneEventKind kind;
        int slot;
    };
    // Kinds are numbered on across the classes: 0 to 2 for the keyboard, 3 to 11 for the mouse, 12
    // and 13 for views. A kind is therefore valid with one class only.
    const Case cases[] = {
        {0, 0, 3},
        {0, 1, 2},
        {0, 2, 4},
        {1, 3, 6},
        {1, 4, 5},
        {1, 5, 7},
        {1, 6, 8},
        {1, 7, 9},
        {1, 8, 10},
        {1, 9, 11},
        {1, 10, 12},
        {1, 11, 13},
        {2, 12, 14},
        {2, 13, 15},
        // A kind of another class, or an unknown class, goes straight to slot 1.
        {1, 12, 1},
        {0, 4, 1},
        {2, 0, 1},
        {3, 0, 1},
        {-1, 4, 1},
    };
    for (const Case& c : cases)
    {
        // A fresh handler for each case keeps the slot list to a single entry.
        RecordingHandler handler;
        // The value 7 differs from the handler's other answers, so the result shows that the
        // fallback's own answer is passed back.
        handler.unhandledResult = 7;
        NStatus result = handler.HandleEvent(CSceneEvent(c.eventClass, c.kind));
        ASSERT_EQ(handler.slots.size(), 1u) << c.eventClass << "/" << c.kind;
        EXPECT_EQ(handler.slots[0], c.slot) << c.eventClass << "/" << c.kind;
        EXPECT_EQ(result, c.slot == 1 ? 7 : kNoErr);
    }
}

TEST(CSceneEventHandler, OnlyNotHandledFallsBack)
{
    RecordingHandler handler;
    handler.result = kNErrNotHandled;
    handler.unhandledResult = kNoErr;
    EXPECT_EQ(handler.HandleEvent(CSceneEvent(kCSEventMouse, kCSEventMouseDown)), kNoErr);
    // The specific slot runs first, and slot 1 follows because the first answered that it had not
    // handled the event. The caller sees the second answer.
    EXPECT_EQ(handler.slots, (std::vector<int>{5, 1}));

    handler.slots.clear();
    // Another error is a final answer: it is returned as it is, and slot 1 must not run.
    handler.result = kNErrBusy;
    EXPECT_EQ(handler.HandleEvent(CSceneEvent(kCSEventMouse, kCSEventMouseDown)), kNErrBusy);
    EXPECT_EQ(handler.slots, (std::vector<int>{5}));

    // The base handlers answer -12 everywhere.
    CSceneEventHandler base;
    EXPECT_EQ(base.HandleEvent(CSceneEvent(kCSEventKeyboard, kCSEventKeyDown)), kNErrNotHandled);
}

TEST(CSceneView, DrawEventSavesAndRestoresTheCanvas)
{
    FakeScene scene;
    CountingView* view = new CountingView(&scene);
    scene.GetRootView()->AddSubview(view);

    CImage image(8, 8, 0, kCImageFormatRGBA32);
    CCanvasSk canvas(&image);
    CSceneEvent draw(kCSEventView, kCSEventViewDraw);
    draw.SetCanvas(&canvas);
    EXPECT_EQ(view->HandleEvent(draw), kNoErr);
    EXPECT_EQ(view->draws, 1);
    // Draw left alpha at 0.25, so a value of 1 here shows that the handler put the canvas state
    // back.
    EXPECT_FLOAT_EQ(canvas.GetAlpha(), 1.0f);

    // Without a canvas nothing is drawn.
    EXPECT_EQ(view->HandleEvent(CSceneEvent(kCSEventView, kCSEventViewDraw)), kNErrNotHandled);
    EXPECT_EQ(view->draws, 1);
}

TEST(CSceneView, RootViewAndAttributes)
{
    FakeScene scene;
    CSceneView* root = scene.GetRootView();
    ASSERT_NE(root, nullptr);
    // The root is made without content and its layer starts with no attributes, while an ordinary
    // view starts with kCSViewHasContent, as checked below.
    EXPECT_FALSE(root->IsSet(kCSViewHasContent));
    EXPECT_EQ(FakeScene::LayerOf(root)->attributes, 0u);
    EXPECT_EQ(scene.GetBackgroundColor(), NColor(0.0f, 0.0f, 0.0f, 1.0f));

    CSceneView* view = new CSceneView(&scene);
    root->AddSubview(view);
    EXPECT_EQ(FakeScene::LayerOf(view)->attributes, kCSViewHasContent);
    // The first argument holds the bits to set and the second those to clear, so the content bit
    // goes while the mouse and keyboard bits come.
    view->SetAttributes(kCSViewMouse | kCSViewKeyboard, kCSViewHasContent);
    EXPECT_EQ(FakeScene::LayerOf(view)->attributes, kCSViewMouse | kCSViewKeyboard);

    // Update repaints the root view's layer.
    int before = FakeScene::LayerOf(root)->updates;
    scene.Update();
    EXPECT_EQ(FakeScene::LayerOf(root)->updates, before + 1);

    scene.SetFrame(NRectangle(0, 0, 300, 200));
    EXPECT_EQ(scene.GetFrame(), NRectangle(0, 0, 300, 200));
}

TEST(CSceneView, TreeOwnershipAndNotifications)
{
    FakeScene scene;
    CSceneView* root = scene.GetRootView();
    CountingView* a = new CountingView(&scene);
    CountingView* b = new CountingView(&scene);
    root->AddSubview(a);
    a->AddSubview(b);
    EXPECT_EQ(a->moves, 1);
    EXPECT_EQ(b->GetRootView(), root);
    // The layers form a tree of their own that has to follow the tree of the views, so both are
    // checked after a change.
    EXPECT_EQ(FakeScene::LayerOf(b)->parent, FakeScene::LayerOf(a));

    // Removing without deleting keeps the view, parentless, with a
    // parentless layer.
    a->RemoveSubview(b);
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(FakeScene::LayerOf(b)->parent, nullptr);
    // DidMoveToParent also runs when a view loses its parent: once for the add and once for the
    // removal.
    EXPECT_EQ(b->moves, 2);
    EXPECT_TRUE(a->GetSubviews().empty());

    // Adding a view that has a parent moves it.
    root->AddSubview(b);
    a->AddSubview(b);
    // Only a is left under the root. A view that stayed in both lists would have two owners.
    EXPECT_EQ(root->GetSubviews().size(), 1u);
    EXPECT_EQ(b->GetParent(), a);

    // SetVisible with the current value changes nothing.
    scene.log.clear();
    b->SetVisible(true);
    EXPECT_TRUE(scene.log.empty());
    EXPECT_EQ(b->visibilityChanges, 0);
    b->SetVisible(false);
    // A real change reaches the layer once and notifies the view once.
    EXPECT_EQ(scene.log, (std::vector<std::string>{"SetVisible"}));
    EXPECT_EQ(b->visibilityChanges, 1);

    // Deleting a view deletes its subtree and leaves its parent.
    delete a;
    EXPECT_TRUE(root->GetSubviews().empty());
}

TEST(CSceneView, DeleteSubviewsDeletesTheListedAndKeepsTheOrderOfTheRest)
{
    FakeScene scene;
    CSceneView* root = scene.GetRootView();
    // other is both a sibling that must survive and the parent of the foreign view listed below.
    CSceneView* other = new CSceneView(&scene);
    root->AddSubview(other);
    std::vector<CSceneView*> views;
    for (int n = 0; n < 10; n++)
    {
        views.push_back(new CSceneView(&scene));
        root->AddSubview(views.back());
    }
    // Every third, one of another parent and a null are listed.
    CSceneView* foreign = new CSceneView(&scene);
    other->AddSubview(foreign);
    // The order of the list is mixed on purpose: which views go must not depend on their place in
    // it.
    std::vector<CSceneView*> doomed = {views[6], views[0], foreign, nullptr, views[3], views[9]};
    root->DeleteSubviews(doomed);

    // Views 0, 3, 6 and 9 are gone, and their pointers in views are dead from here on. The rest
    // keep their places behind other, which was added first.
    const std::vector<CSceneView*> expected = {other,    views[1], views[2], views[4],
                                               views[5], views[7], views[8]};
    EXPECT_EQ(root->GetSubviews(), expected);
    for (CSceneView* view : expected)
    {
        EXPECT_EQ(view->GetParent(), root);
        EXPECT_EQ(FakeScene::LayerOf(view)->parent, FakeScene::LayerOf(root));
    }
    // A listed view with another parent is passed over, neither deleted nor moved.
    EXPECT_EQ(foreign->GetParent(), other);

    // Nothing listed changes nothing; the rest can go too.
    root->DeleteSubviews({});
    EXPECT_EQ(root->GetSubviews(), expected);
    root->DeleteSubviews(expected);
    EXPECT_TRUE(root->GetSubviews().empty());
}

TEST(CSceneView, FindViewAt)
{
    FakeScene scene;
    CSceneView* root = scene.GetRootView();
    root->SetFrame(NRectangle(0, 0, 100, 100));
    // In the root's coordinates lower covers 10 to 60 and upper 30 to 80 on both axes. The child's
    // frame is in lower's coordinates, so it covers 50 to 80 in the root's.
    CSceneView* lower = MakeView(scene, root, NRectangle(10, 10, 50, 50));
    CSceneView* upper = MakeView(scene, root, NRectangle(30, 30, 50, 50));
    CSceneView* child = MakeView(scene, lower, NRectangle(40, 40, 30, 30)); // hangs outside lower
    CSceneView* plain = MakeView(scene, root, NRectangle(0, 80, 20, 20), false);

    EXPECT_EQ(root->FindViewAt(NPoint(15, 15)), lower);
    EXPECT_EQ(root->FindViewAt(NPoint(40, 40)), upper);   // upper wins
    EXPECT_EQ(root->FindViewAt(NPoint(10, 10)), lower);   // edges count
    EXPECT_EQ(root->FindViewAt(NPoint(5, 85)), nullptr);  // no hit-test attribute
    EXPECT_EQ(root->FindViewAt(NPoint(95, 95)), nullptr); // the root has no hit test
    // The point is in the coordinates of the view that is asked: 45 lies inside lower's size of 50
    // and inside the child's 40 to 70.
    EXPECT_EQ(lower->FindViewAt(NPoint(45, 45)), child);
    // The child does cover 55, but lower ends at 50. A parent's bounds limit the search for its
    // children too.
    EXPECT_EQ(lower->FindViewAt(NPoint(55, 55)), nullptr); // outside lower's bounds

    // A hidden view is passed over and the one beneath it is found.
    upper->SetVisible(false);
    EXPECT_EQ(root->FindViewAt(NPoint(40, 40)), lower);
    lower->SetVisible(false);
    // Hiding a view takes its children out of the search as well, even when the hidden view itself
    // is asked.
    EXPECT_EQ(lower->FindViewAt(NPoint(45, 45)), nullptr);
    (void)plain;

    // A null view stands for the scene's own coordinates. The child's 1 becomes 1 + 40 + 10 = 51
    // on the way up through lower.
    EXPECT_EQ(CSceneView::ConvertPoint(NPoint(1, 1), child, nullptr), NPoint(51, 51));
    EXPECT_EQ(CSceneView::ConvertPoint(NPoint(51, 51), nullptr, child), NPoint(1, 1));
    // Between two views the point goes through common coordinates: the child's origin is at 50,
    // and upper starts at 30, which leaves 20.
    EXPECT_EQ(CSceneView::ConvertPoint(NPoint(0, 0), child, upper), NPoint(20, 20));
    EXPECT_EQ(CSceneView::ConvertRect(NRectangle(0, 0, 5, 5), child, nullptr), NRectangle(50, 50, 5, 5));
}

TEST(CSceneView, LayoutFrames)
{
    FakeScene scene;
    CSceneView* root = scene.GetRootView();
    root->SetFrame(NRectangle(0, 0, 15, 40));
    CSceneView* view = MakeView(scene, root, NRectangle(2, 3, 4, 5));

    struct Case
    {
        // After the edge flags the four distances come in the order top, left, bottom, right.
        CSceneLayout layout;
        NRectangle expected;
    };
    // The parent is 15 by 40 and the frame 4 by 5. Held at the bottom by 1, the top is 40 - 5 - 1
    // = 34; held at the right by 1, the left is 15 - 4 - 1 = 10. Held on both sides by 10, the
    // width would be 15 - 20 = -5 and becomes 0.
    const Case cases[] = {
        {{kCSLayoutLeft | kCSLayoutRight, 0, 10, 0, 10}, NRectangle(10, 3, 0, 5)}, // never negative
        {{kCSLayoutTop, 7, 0, 0, 0}, NRectangle(2, 7, 4, 5)},
        {{kCSLayoutBottom, 0, 0, 1, 0}, NRectangle(2, 34, 4, 5)},
        {{kCSLayoutRight, 0, 0, 0, 1}, NRectangle(10, 3, 4, 5)},
        {{kCSLayoutTop | kCSLayoutBottom, 5, 0, 5, 0}, NRectangle(2, 5, 4, 30)},
        {kCSLayoutNone, NRectangle(2, 3, 4, 5)},
    };
    for (const Case& c : cases)
    {
        view->SetLayout(c.layout);
        // The same frame is passed in each time, so a case does not build on the frame an earlier
        // layout may have left.
        EXPECT_EQ(view->GetLayoutFrame(NRectangle(2, 3, 4, 5)), c.expected);
    }

    // Fill snaps back after any SetFrame and follows the parent.
    root->SetFrame(NRectangle(0, 0, 200, 100));
    view->SetLayout(kCSLayoutFill);
    EXPECT_EQ(view->GetFrame(), NRectangle(0, 0, 200, 100));
    view->SetFrame(NRectangle(5, 5, 10, 10));
    EXPECT_EQ(view->GetFrame(), NRectangle(0, 0, 200, 100));
    root->SetFrame(NRectangle(0, 0, 50, 60));
    EXPECT_EQ(view->GetFrame(), NRectangle(0, 0, 50, 60));

    // A view without a parent keeps its frame.
    CSceneView loose(&scene);
    loose.SetLayout(kCSLayoutFill);
    loose.SetFrame(NRectangle(1, 2, 3, 4));
    EXPECT_EQ(loose.GetFrame(), NRectangle(1, 2, 3, 4));
}

TEST(CSceneView, StackingFollowsTheSubviewOrder)
{
    FakeScene scene;
    CSceneView* root = scene.GetRootView();
    CSceneView* v[4];
    for (auto& view : v)
        view = MakeView(scene, root, NRectangle(0, 0, 1, 1));

    // Compares the subviews and the layers' children, as an order changed in one and not in the
    // other would draw differently from what hit tests find. The first entry is at the bottom, the
    // last on top.
    auto expectOrder = [&](std::vector<CSceneView*> order)
    {
        EXPECT_EQ(root->GetSubviews(), order);
        std::vector<FakeSceneLayer*> layers;
        for (CSceneView* view : order)
            layers.push_back(FakeScene::LayerOf(view));
        EXPECT_EQ(FakeScene::LayerOf(root)->children, layers);
    };

    root->MoveSubview(kCSOrderBelow, v[3], nullptr); // to the bottom
    expectOrder({v[3], v[0], v[1], v[2]});
    root->MoveSubview(kCSOrderAbove, v[3], nullptr); // to the top
    expectOrder({v[0], v[1], v[2], v[3]});
    // Only v[0] moves, to the place right after v[2]; the views it passes keep their order.
    v[0]->MoveSubview(kCSOrderAbove, v[2]); // asked of the child
    expectOrder({v[1], v[2], v[0], v[3]});
    root->MoveSubview(kCSOrderBelow, v[3], v[1]);
    expectOrder({v[3], v[1], v[2], v[0]});
    root->MoveSubview(kCSOrderAbove, v[1], v[1]); // itself: nothing
    expectOrder({v[3], v[1], v[2], v[0]});

    // A reference that is no sibling puts the view on top, never loses it.
    CSceneView stranger(&scene);
    root->MoveSubview(kCSOrderBelow, v[3], &stranger);
    expectOrder({v[1], v[2], v[0], v[3]});

    // Sorting with a compare that calls every pair equal keeps the order.
    root->SortSubviews([](const CSceneView*, const CSceneView*) { return 0; });
    expectOrder({v[1], v[2], v[0], v[3]});
    root->SortSubviews(
        [&](const CSceneView* a, const CSceneView* b)
        {
            // A view's rank is its place in v, and a negative answer puts the first view lower in
            // the stack, so the sort restores the order of creation.
            auto index = [&](const CSceneView* x) { return std::find(v, v + 4, x) - v; };
            return index(a) < index(b) ? -1 : 1;
        });
    expectOrder({v[0], v[1], v[2], v[3]});
}

TEST(CSceneView, ForwardsVisualProperties)
{
    FakeScene scene;
    CSceneView* view = MakeView(scene, scene.GetRootView(), NRectangle(0, 0, 10, 10));
    FakeSceneLayer* layer = FakeScene::LayerOf(view);

    // Values set on the view are read back partly from the layer and partly through the view's
    // getters.
    view->SetOpacity(0.5f);
    view->SetScale(2.0f);
    view->SetRotation(90.0);
    view->SetAnchor(NPoint(0, 1));
    view->SetCursor(kCSCursorZoomIn);
    view->SetCacheMode(kCSCacheDevice);
    EXPECT_FLOAT_EQ(layer->opacity, 0.5f);
    EXPECT_FLOAT_EQ(view->GetScale(), 2.0f);
    EXPECT_DOUBLE_EQ(view->GetRotation(), 90.0);
    EXPECT_EQ(view->GetAnchor(), NPoint(0, 1));
    EXPECT_EQ(view->GetCursor(), kCSCursorZoomIn);
    EXPECT_EQ(layer->cacheMode, kCSCacheDevice);

    // A shadow change repaints only a view that draws its own shadow.
    int updates = layer->updates;
    view->SetShadow(kCSShadowSoft);
    EXPECT_EQ(layer->updates, updates);
    view->SetAttributes(kCSViewDrawsShadow);
    view->SetShadow(kCSShadowStrong);
    // One update covers both calls above, so setting the attribute alone repaints nothing and the
    // shadow change does.
    EXPECT_EQ(layer->updates, updates + 1);
    EXPECT_FLOAT_EQ(view->GetShadow().blur, 3.0f);

    EXPECT_FALSE(view->HasImage());
    // An image object made from an empty CImage does not count as an image, though the view was
    // given a non-null pointer.
    CSceneImage* empty = scene.CreateImage(CImage());
    view->SetImage(empty);
    EXPECT_FALSE(view->HasImage());
    CSceneImage* image = scene.CreateImage(CImage(2, 2, 0, kCImageFormatRGBA32));
    view->SetImage(image);
    EXPECT_TRUE(view->HasImage());
    // One reference is the test's from CreateImage, the other the view's from SetImage.
    EXPECT_EQ(image->GetRetainCount(), 2);
    // The test gives up only its own references; the view still holds the one it took on the
    // second image.
    empty->Release();
    image->Release();
}

TEST(CSceneView, ShadowConstants)
{
    EXPECT_TRUE(kCSShadowNone.color.IsTransparent());
    EXPECT_FLOAT_EQ(kCSShadowSoft.blur, 2.0f);
    EXPECT_FLOAT_EQ(kCSShadowSoft.color.GetAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(kCSShadowMedium.blur, 2.5f);
    EXPECT_FLOAT_EQ(kCSShadowMedium.color.GetAlpha(), 0.33f);
    EXPECT_FLOAT_EQ(kCSShadowStrong.color.GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(kCSShadowSolid.blur, 3.0f);
    EXPECT_FLOAT_EQ(kCSShadowSolid.color.GetAlpha(), 1.0f);
}

TEST(CSceneAnimationSettings, SettingsConvertToMilliseconds)
{
    struct Case
    {
        double seconds;
        int32_t milliseconds;
    };
    // Seconds are rounded to the nearest millisecond and not cut off: 0.0004 is 0.4 ms and gives
    // 0, 0.0006 is 0.6 ms and gives 1. A negative time becomes 0, and one too long for 32 bits
    // stops at INT32_MAX.
    const Case cases[] = {{0.35, 350}, {0.7, 700},  {0.25, 250}, {1.0, 1000},
                          {0.0004, 0}, {0.0006, 1}, {-1.0, 0},   {1e12, INT32_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(CSceneAnimationSettings::ToMilliseconds(c.seconds), c.milliseconds) << c.seconds;

    CSceneAnimationSettings settings;
    // Numbers below or above the known curves fall back to linear, so a bad setting still gives a
    // usable curve. Seven is already out of range.
    for (CSceneAnimationCurve curve : {-1, 7, 100})
    {
        settings.curve = curve;
        EXPECT_EQ(settings.GetValidCurve(), kCSCurveLinear);
    }
    settings.curve = kCSCurveElasticInOut;
    EXPECT_EQ(settings.GetValidCurve(), kCSCurveElasticInOut);
}

TEST(CSceneAnimationSettings, GroupsThroughTheView)
{
    FakeScene scene;
    CSceneView* root = scene.GetRootView();
    std::vector<int> results;
    CSceneAnimationSettings settings;
    settings.duration = 0.25;
    // Logs 1 for a group that ran to its end and 0 for one that was stopped.
    settings.completion = [&](bool finished) { results.push_back(finished ? 1 : 0); };

    // Changes wait for the group, then apply.
    CSceneView* view = MakeView(scene, root, NRectangle(0, 0, 10, 10));
    view->BeginAnimation(settings);
    view->SetOpacity(0.5f);
    EXPECT_FLOAT_EQ(view->GetOpacity(), 1.0f);
    view->CommitAnimation();
    // The fake layer is told to finish, so the test does not wait for the quarter second to pass.
    FakeScene::LayerOf(view)->FinishRunning();
    EXPECT_FLOAT_EQ(view->GetOpacity(), 0.5f);
    EXPECT_EQ(results, (std::vector<int>{1}));

    // A second group stops the first.
    results.clear();
    view->BeginAnimation(settings);
    view->SetOpacity(0.2f);
    view->CommitAnimation();
    view->BeginAnimation(settings);
    // The first group's completion has already run with false when BeginAnimation returns, before
    // the second group is committed.
    EXPECT_EQ(results, (std::vector<int>{0}));
    view->CommitAnimation();
    // The second group changed nothing, so there is nothing to run and it counts as finished as
    // soon as it is committed.
    EXPECT_EQ(results, (std::vector<int>{0, 1}));

    // An empty group with remove-when-done removes the view at once.
    settings.removeWhenDone = true;
    view->BeginAnimation(settings);
    view->CommitAnimation();
    // The removal has taken the view out of the tree, so the pointer is not used again.
    EXPECT_TRUE(root->GetSubviews().empty());

    // Stopping cancels the removal.
    results.clear();
    CSceneView* other = MakeView(scene, root, NRectangle(0, 0, 10, 10));
    other->BeginAnimation(settings);
    other->SetOpacity(0.0f);
    other->CommitAnimation();
    // The completion still runs, with false, but the view stays although removeWhenDone is set.
    other->StopAnimation();
    EXPECT_EQ(results, (std::vector<int>{0}));
    EXPECT_EQ(root->GetSubviews().size(), 1u);
}

TEST(CSceneImage, RegistrySharesKeyedImages)
{
    FakeScene scene;
    NCacheKey key(0x5C3E, 1, 2, 3);
    // The registry is shared by the whole process and may hold images of other tests, so later
    // checks count from this value.
    size_t registered = CSceneImage::GetRegistrySize();

    CSceneImage* first = scene.GetSceneImage(CImage(4, 4, 0, kCImageFormatRGBA32), key);
    CSceneImage* second = scene.GetSceneImage(CImage(9, 9, 0, kCImageFormatRGBA32), key);
    EXPECT_EQ(first, second);
    EXPECT_EQ(scene.imagesCreated, 1);
    EXPECT_EQ(first->GetRetainCount(), 3); // two callers and the registry
    // The key alone decides: the second request brought a 9 by 9 image and still got the 4 by 4
    // one made first.
    EXPECT_EQ(first->GetSize(), NSize(4, 4));
    EXPECT_EQ(first->GetKey(), key);
    EXPECT_EQ(CSceneImage::GetRegistrySize(), registered + 1);
    // Each GetSceneImage call hands out a reference of its own, so there is one Release for each
    // call, even though both pointers are the same.
    first->Release();
    second->Release();

    // Without a key every call makes a fresh image, and the registry is
    // untouched; releasing the last reference destroys it.
    int alive = scene.imagesAlive;
    CSceneImage* a = scene.GetSceneImage(CImage(4, 4, 0, kCImageFormatRGBA32), NCacheKey());
    CSceneImage* b = scene.GetSceneImage(CImage(4, 4, 0, kCImageFormatRGBA32), NCacheKey());
    EXPECT_NE(a, b);
    // The caller's reference is the only one, as the registry takes no part without a key.
    EXPECT_EQ(a->GetRetainCount(), 1);
    EXPECT_EQ(CSceneImage::GetRegistrySize(), registered + 1);
    a->Release();
    b->Release();
    EXPECT_EQ(scene.imagesAlive, alive);
}

TEST(CSceneImage, ConcurrentRequestsShareOneImage)
{
    FakeScene scene;
    // This key differs from the one in the test above, so an image registered there cannot answer
    // these requests.
    NCacheKey key(0x5C3F, 7, 7, 7);
    // Each thread touches only its own slot and the vector keeps its size, so the slots need no
    // lock.
    std::vector<CSceneImage*> results(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); i++)
        threads.emplace_back(
            [&, i]
            {
                // Every call returns a reference. A thread keeps its first and releases the other
                // 49, so it ends up holding exactly one.
                for (int n = 0; n < 50; n++)
                {
                    CSceneImage* image = scene.GetSceneImage(CImage(2, 2, 0, kCImageFormatRGBA32), key);
                    if (results[i] == nullptr)
                        results[i] = image;
                    else
                        image->Release();
                }
            });
    for (auto& thread : threads)
        thread.join();
    // Eight threads made 400 requests, and looking up the key and creating the image must act as
    // one step for the count to stay at 1.
    EXPECT_EQ(scene.imagesCreated, 1);
    for (CSceneImage* image : results)
    {
        EXPECT_EQ(image, results[0]);
        image->Release();
    }
    // The loop released the eight references of the threads. The registry's own is left, which
    // also keeps the image alive for this call.
    EXPECT_EQ(results[0]->GetRetainCount(), 1);
}
