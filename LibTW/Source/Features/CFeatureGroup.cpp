/*
 * Keeps a set of features split into selected, unselected and hidden ones, and listens to each of
 * them. mMembers records the place of every member, while mSelection, mUnselected and mHidden hold
 * the same split for lookups and counts, so a change of place must update both. mSelectionOrder
 * lists the selected features in the order they were picked, and mSelection maps each one to its
 * index there. Messages from the features arrive in DoMessage, which updates the group or passes
 * them on to the group's own listeners.
 */
#include "CFeatureGroup.h"

#include "CFeature.h"

#include <algorithm>

namespace
{
// The void pointer was made from a CLibraryObject pointer, so it must go back to that type before
// the downcast.
CFeature* FeatureOf(void* param) { return static_cast<CFeature*>(static_cast<CLibraryObject*>(param)); }
} // namespace

CFeatureGroup::~CFeatureGroup()
{
    // Sent before anything is torn down, so receivers can still query the members.
    BroadcastMessage(kMsgGroupRemoved, this);
    StopListening();
}

void CFeatureGroup::StopListening()
{
    // This listener keeps its broadcasters sorted by address: leaving them
    // from the highest address takes each off the end of that list.
    for (auto member = mMembers.rbegin(); member != mMembers.rend(); ++member)
        member->first->RemoveListener(this);
}

void CFeatureGroup::SetFeatures(const std::vector<CFeature*>& features)
{
    // Must come before mMembers is cleared, because it walks that map to find the features to
    // leave.
    StopListening();
    mMembers.clear();
    mUnselected.clear();
    mSelection.clear();
    mSelectionOrder.clear();
    mHidden.clear();
    for (CFeature* feature : features)
        if (feature != nullptr)
            mMembers[feature] = Place::Unselected;
    // In address order, so that each registration appends.
    for (const auto& member : mMembers)
        member.first->AddListener(this);
    ApplyFilter();
}

// Places every member afresh, which also empties the selection; kMsgGroupModified is the only
// message sent for that.
void CFeatureGroup::ApplyFilter()
{
    mUnselected.clear();
    mSelection.clear();
    mSelectionOrder.clear();
    mHidden.clear();
    for (auto& member : mMembers)
    {
        // The filter returns true to hide a feature; with no filter set, nothing is hidden.
        if (mFilter && mFilter(member.first))
        {
            member.second = Place::Hidden;
            mHidden.insert(member.first);
        }
        else
        {
            member.second = Place::Unselected;
            mUnselected.insert(member.first);
        }
    }
    BroadcastMessage(kMsgGroupModified, this);
}

void CFeatureGroup::SetFilter(const CFeatureGroupFilter& filter)
{
    mFilter = filter;
    ApplyFilter();
}

void CFeatureGroup::SetSelection(const std::vector<CFeature*>& features)
{
    // Features that were hidden before being selected become unselected here too, and stay visible
    // until the filter is applied again.
    for (CFeature* selected : mSelectionOrder)
    {
        mMembers[selected] = Place::Unselected;
        mUnselected.insert(selected);
    }
    mSelection.clear();
    mSelectionOrder.clear();

    for (CFeature* feature : features)
    {
        auto member = mMembers.find(feature);
        // Skips non-members and repeats: {A, B, A} selects A at index 0 and B at index 1.
        if (member == mMembers.end() || member->second == Place::Selected)
            continue;
        // A hidden member may be selected, as with SetSelected.
        if (member->second == Place::Hidden)
            mHidden.erase(feature);
        else
            mUnselected.erase(feature);
        member->second = Place::Selected;
        mSelection[feature] = NIndex(mSelectionOrder.size());
        mSelectionOrder.push_back(feature);
    }
    BroadcastMessage(kMsgGroupSelectionChanged, this);
}

void CFeatureGroup::SetSelected(CFeature* feature, bool selected)
{
    auto member = mMembers.find(feature);
    // No message is sent when the feature already has the requested state.
    if (member == mMembers.end() || (member->second == Place::Selected) == selected)
        return;
    if (selected)
    {
        if (member->second == Place::Hidden)
            mHidden.erase(feature);
        else
            mUnselected.erase(feature);
        member->second = Place::Selected;
        mSelection[feature] = NIndex(mSelectionOrder.size());
        mSelectionOrder.push_back(feature);
    }
    else
    {
        // Deselect updates only mSelection and mSelectionOrder, so the new place is recorded here.
        Deselect(feature);
        member->second = Place::Unselected;
        mUnselected.insert(feature);
    }
    BroadcastMessage(kMsgGroupSelectionChanged, this);
}

void CFeatureGroup::ClearSelection()
{
    if (HasSelection())
        SetSelection({});
}

std::vector<CFeature*> CFeatureGroup::GetFeatures(bool visibleOnly) const
{
    std::vector<CFeature*> features;
    features.reserve(mMembers.size());
    for (const auto& member : mMembers)
        if (!visibleOnly || member.second != Place::Hidden)
            features.push_back(member.first);
    return features;
}

std::vector<CFeature*> CFeatureGroup::GetSelection() const { return mSelectionOrder; }

NIndex CFeatureGroup::GetCount(bool visibleOnly) const
{
    // A member is in exactly one of the three sets: with 1 selected, 3 unselected and 1 hidden,
    // the count is 4 visible or 5 in all.
    size_t count = mSelection.size() + mUnselected.size();
    if (!visibleOnly)
        count += mHidden.size();
    return NIndex(count);
}

bool CFeatureGroup::IsSelected(const CFeature* feature) const
{
    return mSelection.count(const_cast<CFeature*>(feature)) != 0;
}

bool CFeatureGroup::IsMember(const CFeature* feature) const
{
    return mMembers.count(const_cast<CFeature*>(feature)) != 0;
}

bool CFeatureGroup::IsHidden(const CFeature* feature) const
{
    return mHidden.count(const_cast<CFeature*>(feature)) != 0;
}

NIndex CFeatureGroup::GetSelectionIndex(const CFeature* feature) const
{
    auto found = mSelection.find(const_cast<CFeature*>(feature));
    return found != mSelection.end() ? found->second : -1;
}

void CFeatureGroup::NotifyChanged() { BroadcastMessage(kMsgGroupReveal, this); }

void CFeatureGroup::DoMessage(NBroadcastMsg message, void* param)
{
    switch (message)
    {
    case kMsgLibraryObjectModified:
    {
        CFeature* feature = FeatureOf(param);
        if (IsMember(feature) && !IsHidden(feature))
            BroadcastMessage(kMsgGroupFeatureModified, static_cast<CLibraryObject*>(feature));
        break;
    }
    case kMsgLibraryObjectRemoved:
    {
        CFeature* feature = FeatureOf(param);
        if (IsMember(feature))
        {
            // Removed before the broadcast, so receivers already see the group without it.
            RemoveMember(feature);
            BroadcastMessage(kMsgGroupModified, this);
        }
        break;
    }
    case kMsgFeatureUndoInvalid:
        BroadcastMessage(kMsgGroupFeatureUndo, param);
        break;
    default:
        break;
    }
}

void CFeatureGroup::RemoveMember(CFeature* feature)
{
    auto member = mMembers.find(feature);
    if (member == mMembers.end())
        return;
    if (member->second == Place::Selected)
        Deselect(feature);
    mUnselected.erase(feature);
    mHidden.erase(feature);
    mMembers.erase(member);
    feature->RemoveListener(this);
}

void CFeatureGroup::Deselect(CFeature* feature)
{
    auto found = mSelection.find(feature);
    if (found == mSelection.end())
        return;
    // Copied out first, since erasing the entry invalidates the iterator.
    const NIndex place = found->second;
    mSelection.erase(found);
    mSelectionOrder.erase(mSelectionOrder.begin() + place);
    // Closes the gap in the indexes: removing B from A, B, C, D moves C from 2 to 1 and D from 3
    // to 2.
    for (size_t i = size_t(place); i < mSelectionOrder.size(); ++i)
        mSelection[mSelectionOrder[i]] = NIndex(i);
}

bool FeatureDoesNotMatchText(const CFeature* feature, const NString& text)
{
    return !feature->MatchesText(text);
}

CFeatureGroupFilter FeatureDoesNotMatchText(const NString& text)
{
    // The text is captured by value, so the filter can outlive the argument. As true means hide,
    // the matching features remain visible.
    return [text](const CFeature* feature) { return FeatureDoesNotMatchText(feature, text); };
}

bool FeatureIsNotOfClass(const CFeature* feature, int32_t code) { return !feature->IsClass(code); }

CFeatureGroupFilter FeatureIsNotOfClass(int32_t code)
{
    return [code](const CFeature* feature) { return FeatureIsNotOfClass(feature, code); };
}
