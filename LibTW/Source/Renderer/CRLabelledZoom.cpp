/*
 * Places the labels of one zoom level greedily and keeps a view for those that have won a place.
 * Refresh gathers and sorts the labels of the visited tiles, then Place lets them claim room in
 * mFootprint in that order, so an earlier label beats a later one. mViews carries the views from
 * one placement to the next by label key, which lets a label fade between shown and hidden instead
 * of being rebuilt.
 */
#include "CRLabelledZoom.h"

#include "CScene.h"
#include "CSceneImage.h"
#include "CTile.h"
#include "CTileLabel.h"
#include "CTileServer.h"

#include <algorithm>
#include <set>

namespace
{
constexpr float kLabelMargin = 3.0f;
constexpr float kHiddenScale = 0.5f;
} // namespace

CRLabelledZoom::CRLabelledZoom(CScene* scene, int32_t zoom) : CRContentView(scene)
{
    SetFrame(NRectangle(NPoint(0.0f, 0.0f), GetTileServer()->GetWorldSize(zoom)));
    SetAttributes(0, kCSViewHasContent);
}

std::vector<CRPlacedLabel> CRLabelledZoom::GatherLabels(const CRTileVisitor& visitor)
{
    std::vector<CRPlacedLabel> labels;
    if (visitor)
        visitor(
            [&labels](CTile* tile)
            {
                for (CTileLabel* label : tile->GetLabels())
                    labels.push_back({{tile->GetTileset(), tile->GetLocation(), label->GetSerial()}, label});
            });
    // Placement is first come, first served, so this order decides which labels win. The key
    // breaks ties, so equal priorities don't depend on the order in which tiles are visited.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const CRPlacedLabel& a, const CRPlacedLabel& b)
                     {
                         if (a.label->GetPriority() != b.label->GetPriority())
                             return a.label->GetPriority() > b.label->GetPriority();
                         return a.key < b.key;
                     });
    return labels;
}

void CRLabelledZoom::Refresh(const CRTileVisitor& visitor) { Place(GatherLabels(visitor)); }

void CRLabelledZoom::Place(const std::vector<CRPlacedLabel>& labels)
{
    // Every placement starts from an empty area, so a label hidden last time can win its place
    // back.
    mFootprint.Clear();
    std::set<CRLabelKey> present;
    for (const CRPlacedLabel& one : labels)
    {
        present.insert(one.key);
        auto found = mViews.find(one.key);
        CSceneView* view = found == mViews.end() ? nullptr : found->second;
        // A negative inset grows the frame on all four sides: a 40 by 10 label claims 46 by 16.
        NRectangle claim = one.label->GetFrame().GetInset(-kLabelMargin, -kLabelMargin);
        bool placed = mFootprint.Claim(claim);
        // A view is made only once a label first fits. One that has never fitted has no view to
        // hide and is skipped below; one that fitted before keeps its view and fades out.
        if (placed && view == nullptr)
            view = CreateLabelView(one);
        if (view == nullptr)
            continue;
        view->BeginAnimation(GetStandardAnimation());
        view->SetOpacity(placed ? 1.0f : 0.0f);
        view->SetScale(placed ? 1.0f : kHiddenScale);
        view->CommitAnimation();
    }

    // The labels of tiles that are gone (or rebuilt with new labels) lose
    // their views, so no view outlives its label.
    for (auto entry = mViews.begin(); entry != mViews.end();)
    {
        if (present.count(entry->first) != 0)
        {
            ++entry;
            continue;
        }
        RemoveSubview(entry->second, true);
        entry = mViews.erase(entry);
    }
}

CSceneView* CRLabelledZoom::GetLabelView(const CRLabelKey& key) const
{
    auto found = mViews.find(key);
    return found == mViews.end() ? nullptr : found->second;
}

CSceneView* CRLabelledZoom::CreateLabelView(const CRPlacedLabel& label)
{
    CSceneImage* image = GetScene()->GetSceneImage(label.label->GetImage(), label.label->GetCacheKey());
    auto* view = new CRContentView(GetScene());
    AddSubview(view);
    view->SetFrame(label.label->GetFrame());
    // Starts in the hidden state, so the animation in Place has something to fade and grow from.
    view->SetOpacity(0.0f);
    view->SetScale(kHiddenScale);
    view->SetImage(image);
    // Gives up the reference obtained from GetSceneImage once the view has been given the image.
    if (image != nullptr)
        image->Release();
    mViews[label.key] = view;
    return view;
}
