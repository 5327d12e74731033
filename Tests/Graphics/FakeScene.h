// A recording scene back end with no toolkit behind it: layers keep their
// properties in plain fields, log the calls the scene graph makes, and keep
// the animation contract with a group that the test finishes by hand.
#pragma once

#include "CImage.h"
#include "CScene.h"
#include "CSceneImage.h"
#include "CSceneLayer.h"
#include "CSceneView.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

// Keeps a count of living images in a counter owned by someone else, so a test can see whether
// every reference was released. The counter may be null; otherwise it must outlive the image.
class FakeSceneImage : public CSceneImage
{
public:
    explicit FakeSceneImage(const CImage& image, std::atomic<int>* alive) : mImage(image), mAlive(alive)
    {
        if (mAlive != nullptr)
            ++*mAlive;
    }
    ~FakeSceneImage() override
    {
        if (mAlive != nullptr)
            --*mAlive;
    }

    bool IsValid() const override { return mImage.IsValid(); }
    NRectangle GetBounds() const override { return mImage.GetBounds(); }

private:
    CImage mImage;
    std::atomic<int>* mAlive;
};

// Between BeginAnimation and CommitAnimation, changes of frame and opacity are queued instead of
// applied, and the getters keep giving the old values until FinishRunning. The other properties
// change at once even inside a group.
class FakeSceneLayer : public CSceneLayer
{
public:
    explicit FakeSceneLayer(CSceneView* view, std::vector<std::string>* log) : CSceneLayer(view), mLog(log) {}

    ~FakeSceneLayer() override
    {
        // Stopping comes first, so that a running group's completion is told false while the layer
        // is still whole. Then the layer leaves its parent, which adds a log entry, and its
        // children are detached but not deleted.
        StopAnimation();
        SetParent(nullptr);
        for (FakeSceneLayer* child : children)
            child->parent = nullptr;
        if (image != nullptr)
            image->Release();
    }

    void SetVisible(bool value) override
    {
        Log("SetVisible");
        visible = value;
    }
    NPoint GetPosition() const override { return frame.origin; }
    // Moving goes through SetFrame, so it is queued inside a group as well.
    void SetPosition(const NPoint& position) override { SetFrame(NRectangle(position, frame.size)); }
    NRectangle GetFrame() const override { return frame; }
    void SetFrame(const NRectangle& value) override
    {
        // Setting the current frame again queues nothing, so a group with only such calls is empty
        // and ends on commit. SetOpacity has no such check and queues even an unchanged value.
        if (value == frame)
            return;
        if (mCollecting)
        {
            NRectangle target = value;
            mPending.push_back([this, target] { frame = target; });
            return;
        }
        frame = value;
    }
    float GetOpacity() const override { return opacity; }
    void SetOpacity(float value) override
    {
        if (mCollecting)
        {
            mPending.push_back([this, value] { opacity = value; });
            return;
        }
        opacity = value;
    }
    CCanvasShadow GetShadow() const override { return shadow; }
    void SetShadow(const CCanvasShadow& value) override { shadow = value; }
    NPoint GetAnchor() const override { return anchor; }
    void SetAnchor(const NPoint& value) override { anchor = value; }
    float GetScale() const override { return scale; }
    void SetScale(float value) override { scale = value; }
    double GetRotation() const override { return rotation; }
    void SetRotation(double value) override { rotation = value; }

    void BeginAnimation(const CSceneAnimationSettings& settings) override
    {
        // The old group is ended before its settings are overwritten; otherwise its completion
        // would never be called.
        if (mHasGroup)
            StopAnimation();
        mSettings = settings;
        mHasGroup = true;
        mCollecting = true;
        mPending.clear();
    }
    void CommitAnimation() override
    {
        mCollecting = false;
        // An empty group has nothing to wait for and finishes here with true. That can delete the
        // view and this layer, so a caller must not touch the layer afterwards if removeWhenDone
        // was set.
        if (mHasGroup && mPending.empty())
            Finished(true);
    }
    void StopAnimation() override
    {
        // Cleared first, so that stopping a group does not delete the view. Queued changes are
        // dropped, and the fields keep their values from before the group.
        mSettings.removeWhenDone = false;
        if (mHasGroup)
        {
            mCollecting = false;
            mPending.clear();
            Finished(false);
        }
    }

    // Runs the group to its end.
    void FinishRunning()
    {
        // The changes are applied before the completion runs, so the callback sees the final
        // values. Call this after CommitAnimation, since it does not end the collecting itself.
        for (auto& apply : mPending)
            apply();
        mPending.clear();
        Finished(true);
    }
    bool IsAnimating() const { return mHasGroup; }

    void SetCursor(CSceneCursor value) override { cursor = value; }
    CSceneImage* GetImage() const override { return image; }
    void SetImage(CSceneImage* value) override
    {
        if (value == image)
            return;
        // The layer holds one reference to its image. The new one is retained before the old one
        // is released, and null just drops the old one.
        if (value != nullptr)
            value->Retain();
        if (image != nullptr)
            image->Release();
        image = value;
        Update();
    }
    void SetCacheMode(CSceneCacheMode value) override
    {
        // A value outside 0 to 2 is ignored and the previous mode stays.
        if (value >= 0 && value <= 2)
            cacheMode = value;
    }
    void Update() override
    {
        updates++;
        Log("Update");
    }
    void SetParent(CSceneLayer* value) override
    {
        if (parent != nullptr)
        {
            // Leaving the old parent first keeps the layer in one list only; setting the same
            // parent again moves it to the end.
            auto& list = parent->children;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
        parent = static_cast<FakeSceneLayer*>(value);
        if (parent != nullptr)
            parent->children.push_back(this);
        Log(parent != nullptr ? "SetParent" : "SetParent(null)");
    }
    // The layer must have a parent. With children a, b, c, stacking c before a gives c, a, b; a
    // sibling that is not in the list puts the layer at the end.
    void StackBefore(CSceneLayer* sibling) override
    {
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        list.insert(std::find(list.begin(), list.end(), sibling), this);
    }
    void SetFocus() override { Log("SetFocus"); }
    void SetAttributes(NBitfield value) override { attributes = value; }

    bool visible = true;
    NRectangle frame;
    float opacity = 1.0f;
    CCanvasShadow shadow = kCSShadowNone;
    NPoint anchor = NPoint(0.5f, 0.5f);
    float scale = 1.0f;
    double rotation = 0.0;
    CSceneCursor cursor = 0;
    CSceneImage* image = nullptr;
    CSceneCacheMode cacheMode = 0;
    int updates = 0;
    NBitfield attributes = 0;
    FakeSceneLayer* parent = nullptr;
    std::vector<FakeSceneLayer*> children;

private:
    void Log(const char* what)
    {
        if (mLog != nullptr)
            mLog->push_back(what);
    }

    void Finished(bool finished)
    {
        // The group is closed and its settings are moved aside before the completion runs, so the
        // callback can begin a new animation without having it wiped here.
        mHasGroup = false;
        CSceneAnimationSettings settings = mSettings;
        mSettings = CSceneAnimationSettings();
        if (settings.completion)
            settings.completion(finished);
        if (settings.removeWhenDone && GetView() != nullptr)
            delete GetView(); // last action: this layer goes with it
    }

    std::vector<std::string>* mLog;
    CSceneAnimationSettings mSettings;
    bool mHasGroup = false;
    bool mCollecting = false;
    std::vector<std::function<void()>> mPending;
};

class FakeScene : public CScene
{
public:
    // The root view is made here because virtual calls reach this class's CreateLayer only once
    // the base is constructed. It is deleted in the destructor's body, while the log and the
    // counters that layers and images point to still exist.
    FakeScene() { CreateRootView(); }
    ~FakeScene() override { DeleteRootView(); }

    CSceneModifiers GetKeyboardModifiers() const override { return 0; }
    NPoint GetMouseLocation() const override { return NPoint(); }
    CSceneMouseButtons GetMouseButtons() const override { return 0; }
    CImage RenderImage() override { return CImage(); }

    CSceneLayer* CreateLayer(CSceneView* view) override { return new FakeSceneLayer(view, &log); }

    CSceneImage* CreateImage(const CImage& image) override
    {
        ++imagesCreated;
        return new FakeSceneImage(image, &imagesAlive);
    }

    // The cast is unchecked, so the view's layer must have come from this class's CreateLayer.
    static FakeSceneLayer* LayerOf(const CSceneView* view)
    {
        return static_cast<FakeSceneLayer*>(view->GetLayer());
    }

    // One log is shared by the scene's layers in call order; entries do not say which layer made
    // them.
    std::vector<std::string> log;
    // This total only grows, while imagesAlive falls again as images are destroyed.
    std::atomic<int> imagesCreated{0};
    std::atomic<int> imagesAlive{0};
};
