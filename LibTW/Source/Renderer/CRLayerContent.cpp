/*
 * Builds the stack of content layers and keeps it in step with the features, beacons and
 * annotations to be shown. Each Sync call compares a new list with the set shown so far and passes
 * only the differences to the layers. Group and extra features share one set, so a change to
 * either goes through SyncFeatures, which joins them again.
 */
#include "CRLayerContent.h"

#include "CRAnnotationLayer.h"
#include "CRBeaconLayer.h"
#include "CRFeatureLayer.h"
#include "CRFeatureLayerWaypoints.h"
#include "CRFeatureView.h"
#include "CRLabelsLayer.h"
#include "CRToolsLayer.h"

#include <algorithm>

CRContentLayer* CreateContentLayer(CScene* scene, int32_t type, const CRTileVisitor& visitor,
                                   const std::function<int32_t()>& zoomSource, CMapRenderer* renderer)
{
    if (type < 0 || type >= kCRContentLayerCount)
        return nullptr;
    if (type == kCRLabelsLayerType)
        return new CRLabelsLayer(scene, visitor, zoomSource);
    // Without a renderer, every valid type but the labels layer falls through to a plain layer.
    if (renderer != nullptr)
        switch (type)
        {
        case kCRLayerPolygons:
        case kCRLayerTracks:
        case kCRLayerRoutes:
        case kCRLayerLines:
            return new CRFeatureLayer(renderer, type);
        case kCRLayerWaypoints:
            return new CRFeatureLayerWaypoints(renderer);
        case kCRBeaconAccuracyLayerType:
        case kCRBeaconLocationLayerType:
            return new CRBeaconLayer(renderer, type);
        case kCRToolsLayerType:
        {
            auto* tools = new CRToolsLayer(renderer);
            tools->CreateTools();
            return tools;
        }
        case kCRAnnotationLayerType:
            return new CRAnnotationLayer(renderer);
        default:
            break;
        }
    return new CRContentLayer(scene, type);
}

CRLayerContent::CRLayerContent(CScene* scene, const CRContentLayerFactory& factory) : CSceneView(scene)
{
    for (int32_t type = 0; type < kCRContentLayerCount; type++)
    {
        CRContentLayer* layer = factory ? factory(type) : nullptr;
        // A missing layer is replaced by a plain one rather than skipped, because GetLayer uses
        // the type as the index into mLayers.
        if (layer == nullptr)
            layer = new CRContentLayer(scene, type);
        mLayers.push_back(layer);
        AddSubview(layer);
    }
    SetLayout(kCSLayoutFill);
    SetAttributes(kCSViewContextMenu, kCSViewHasContent);
}

CRContentLayer* CRLayerContent::GetLayer(int32_t type) const
{
    if (type < 0 || type >= int32_t(mLayers.size()))
        return nullptr;
    return mLayers[size_t(type)];
}

CRLabelsLayer* CRLayerContent::GetLabelsLayer() const
{
    // Null as well when the factory supplied another kind of layer for this type.
    return dynamic_cast<CRLabelsLayer*>(GetLayer(kCRLabelsLayerType));
}

std::vector<CRFeatureView*> CRLayerContent::GetFeatureViews(const std::vector<CRContent>& features) const
{
    std::vector<CRFeatureView*> views;
    for (CRContentLayer* layer : mLayers)
    {
        auto* featureLayer = dynamic_cast<CRFeatureLayer*>(layer);
        if (featureLayer == nullptr)
            continue;
        if (features.empty())
        {
            std::vector<CRFeatureView*> all = featureLayer->GetFeatureViews();
            views.insert(views.end(), all.begin(), all.end());
            continue;
        }
        for (CRContent feature : features)
            if (auto* view = dynamic_cast<CRFeatureView*>(featureLayer->GetContentView(feature)))
                views.push_back(view);
    }
    return views;
}

CRFeatureView* CRLayerContent::GetFeatureViewAt(const NPoint& point)
{
    return dynamic_cast<CRFeatureView*>(FindViewAt(point));
}

void CRLayerContent::SyncFeatures(const std::vector<CRContent>& features)
{
    // AddExtraFeatures and RemoveExtraFeatures pass mGroupFeatures itself; assigning a vector to
    // itself leaves it unchanged, so the group's part survives.
    mGroupFeatures = features;
    std::vector<CRContent> list = features;
    list.insert(list.end(), mExtraFeatures.begin(), mExtraFeatures.end());
    Sync(mFeatures, list);
}

void CRLayerContent::SyncBeacons(const std::vector<CRContent>& beacons) { Sync(mBeacons, beacons); }

void CRLayerContent::SyncAnnotations(const std::vector<CRContent>& annotations)
{
    Sync(mAnnotations, annotations);
}

void CRLayerContent::AddExtraFeatures(const std::vector<CRContent>& features)
{
    mExtraFeatures.insert(mExtraFeatures.end(), features.begin(), features.end());
    SyncFeatures(mGroupFeatures);
}

void CRLayerContent::RemoveExtraFeatures(const std::vector<CRContent>& features)
{
    // Takes out every copy of the feature, even if it was added several times. It stays shown if
    // the group lists it too.
    for (CRContent feature : features)
        mExtraFeatures.erase(std::remove(mExtraFeatures.begin(), mExtraFeatures.end(), feature),
                             mExtraFeatures.end());
    SyncFeatures(mGroupFeatures);
}

void CRLayerContent::Sync(std::set<CRContent>& shown, const std::vector<CRContent>& list)
{
    // The set folds duplicates, so a feature that is both in the group and extra is offered once.
    // With A and B shown and a list of B, C, C, A is removed, C is added and B is left alone.
    std::set<CRContent> next(list.begin(), list.end());
    std::vector<CRContent> removed, added;
    for (CRContent content : shown)
        if (next.count(content) == 0)
            removed.push_back(content);
    for (CRContent content : next)
        if (shown.count(content) == 0)
            added.push_back(content);
    // The new set is in place before any layer is called, so IsFeature already answers for the new
    // state during the brackets; "next" holds the old set from here on.
    shown.swap(next);

    // Told by address, since the same code serves three sets: only features are announced through
    // mOfferedFeature.
    const bool features = &shown == &mFeatures;
    auto bracket = [this, features](const std::vector<CRContent>& contents, bool add)
    {
        if (contents.empty())
            return;
        // Counted separately for each bracket: with 10 contents going and 65 coming, the removals
        // fade and the additions appear at once.
        const bool fades = contents.size() <= kCRContentFadeLimit;
        for (CRContentLayer* layer : mLayers)
        {
            layer->SetFadesChanges(fades);
            layer->BeginUpdate();
        }
        for (CRContent content : contents)
        {
            mOfferedFeature = add && features ? content : nullptr;
            for (CRContentLayer* layer : mLayers)
            {
                if (add)
                    layer->AddContent(content);
                else
                    layer->RemoveContent(content);
            }
        }
        mOfferedFeature = nullptr;
        // Fading is switched back on only after EndUpdate, so that work finishing there still
        // follows this bracket's choice.
        for (CRContentLayer* layer : mLayers)
        {
            layer->EndUpdate();
            layer->SetFadesChanges(true);
        }
    };
    bracket(removed, false);
    bracket(added, true);
}
