/*
 * Keeps one view for each content and passes selection and zoom changes on to them. AddContent
 * asks CreateView for the view and attaches it; RemoveContent detaches it again. While fades are
 * off, removed views are collected and then deleted together when SetFadesChanges turns fades back
 * on.
 */
#include "CRContentLayer.h"

#include "CMapView.h"
#include "CRContentView.h"

#include <iterator>

CRContentLayer::CRContentLayer(CScene* scene, int32_t type) : CSceneView(scene), mType(type)
{
    SetLayout(kCSLayoutFill);
    SetAttributes(0, kCSViewHasContent);
}

bool CRContentLayer::RemoveContent(CRContent content)
{
    auto found = mViews.find(content);
    if (found == mViews.end())
        return false;
    CRContentView* view = found->second;
    // Taken out of the map first, so lookups and zoom changes no longer reach the view, and the
    // same content can be added again while the old view fades.
    mViews.erase(found);
    if (mFadesChanges)
    {
        view->Detach();
        return true;
    }
    view->SetFades(false);
    view->Detach();
    mRemovedViews.push_back(view);
    return true;
}

void CRContentLayer::SetFadesChanges(bool fades)
{
    mFadesChanges = fades;
    if (!fades || mRemovedViews.empty())
        return;
    std::vector<CSceneView*> removed;
    // The swap empties the member list before the deletion starts.
    removed.swap(mRemovedViews);
    DeleteSubviews(removed);
}

void CRContentLayer::SelectionChanged()
{
    for (auto& [content, view] : mViews)
        view->SelectionChanged();
}

void CRContentLayer::ZoomChanged()
{
    for (auto& [content, view] : mViews)
        view->ZoomChanged();
}

void CRContentLayer::AddContent(CRContent content)
{
    // Contents mostly come in address order: past the last one, the place
    // is found without a search.
    auto place = mViews.end();
    // With keys 10 and 20, 30 goes straight to the end, 15 is searched for and placed before 20,
    // and a second 20 is ignored.
    if (!mViews.empty() && !mViews.key_comp()(std::prev(place)->first, content))
    {
        place = mViews.lower_bound(content);
        if (place != mViews.end() && place->first == content)
            return;
    }
    CRContentView* view = CreateView(content);
    if (view == nullptr)
        return;
    mViews.emplace_hint(place, content, view);
    // The layer's setting governs only the appearance during Attach; fading is then turned on for
    // later changes.
    view->SetFades(mFadesChanges);
    view->Attach(this);
    view->SetFades(true);
}

CRContentView* CRContentLayer::GetContentView(CRContent content) const
{
    auto found = mViews.find(content);
    return found == mViews.end() ? nullptr : found->second;
}

void CRContentLayer::DoMessage(NBroadcastMsg message, void*)
{
    if (message == kMsgMapViewSelection)
        SelectionChanged();
    else if (message == kMsgMapViewVisible)
        VisibleAreaChanged();
    else if (message == kMsgMapViewZoom)
        ZoomChanged();
}
