// The base of the content layers: one view per content object it accepted,
// and the map view's selection, zoom and visible-area changes passed on.
#pragma once

#include "CSceneView.h"
#include "NListener.h"

#include <cstdint>
#include <map>
#include <vector>

class CRContentView;

// The object a content holds (feature, beacon or annotation), ordered by
// address whatever its kind.
using CRContent = const void*;

class CRContentLayer : public CSceneView, public NListener
{
public:
    // Fills its parent and draws no content.
    CRContentLayer(CScene* scene, int32_t type);
    ~CRContentLayer() override = default;

    int32_t GetType() const { return mType; }

    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
    // Whether views fade in and out as contents come and go (true at
    // construction). While they do not, a new view shows at once and a
    // removed one is hidden; turning fading back on deletes the hidden ones
    // in one pass.
    bool GetFadesChanges() const { return mFadesChanges; }
    void SetFadesChanges(bool fades);
    // Detaches the content's view; false when the layer has none.
    virtual bool RemoveContent(CRContent content);
    virtual void SelectionChanged();
    virtual void ZoomChanged();
    virtual void VisibleAreaChanged() {}
    // The base accepts no content.
    virtual CRContentView* CreateView(CRContent) { return nullptr; }

    // Stores and attaches the view CreateView makes, if any.
    void AddContent(CRContent content);
    CRContentView* GetContentView(CRContent content) const;
    size_t GetContentViewCount() const { return mViews.size(); }
    // Every content and its view, in content order.
    const std::map<CRContent, CRContentView*>& GetContentViews() const { return mViews; }

    // 'Mcsl', 'Mcvi' and 'Mczo' of the map view.
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    int32_t mType;
    bool mFadesChanges = true;
    std::map<CRContent, CRContentView*> mViews;
    std::vector<CSceneView*> mRemovedViews;
};
