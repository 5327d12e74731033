// The features a view shows, with an ordered selection and a filter. Every
// member is in exactly one of three sets: unselected, selected (with its
// place in the selection order, 0 upwards without gaps) or hidden by the
// filter. The group follows its members and reports what changed.
#pragma once

#include "NBroadcaster.h"
#include "NListener.h"
#include "NString.h"
#include "NTypes.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

class CFeature;

inline constexpr NBroadcastMsg kMsgGroupSelectionChanged = 'gsel'; // the group
inline constexpr NBroadcastMsg kMsgGroupModified = 'gmod';         // the group
inline constexpr NBroadcastMsg kMsgGroupFeatureModified = 'gfmd';  // the feature
inline constexpr NBroadcastMsg kMsgGroupFeatureUndo = 'gund';      // the feature
inline constexpr NBroadcastMsg kMsgGroupReveal = 'grev';           // the group
inline constexpr NBroadcastMsg kMsgGroupRemoved = 'grrm';          // the group

// True hides the feature.
using CFeatureGroupFilter = std::function<bool(const CFeature*)>;

class CFeatureGroup : public NBroadcaster, public NListener
{
public:
    CFeatureGroup() = default;
    CFeatureGroup(const CFeatureGroup&) = delete;
    CFeatureGroup& operator=(const CFeatureGroup&) = delete;
    ~CFeatureGroup() override;

    void SetFeatures(const std::vector<CFeature*>& features);
    void RemoveAllFeatures() { SetFeatures({}); }

    // Sorts every member into hidden or unselected; the selection is lost.
    void ApplyFilter();
    void SetFilter(const CFeatureGroupFilter& filter);
    CFeatureGroupFilter GetFilter() const { return mFilter; }

    // The listed members become the selection in list order; features that
    // are no members and repeats are skipped.
    void SetSelection(const std::vector<CFeature*>& features);
    void SetSelected(CFeature* feature, bool selected);
    void ClearSelection();

    // Members in a stable order, without hidden ones when asked.
    std::vector<CFeature*> GetFeatures(bool visibleOnly) const;
    std::vector<CFeature*> GetSelection() const;
    NIndex GetCount(bool visibleOnly) const;
    bool IsEmpty(bool visibleOnly) const { return GetCount(visibleOnly) == 0; }
    bool HasSelection() const { return !mSelection.empty(); }
    bool IsSelected(const CFeature* feature) const;
    bool IsMember(const CFeature* feature) const;
    bool IsHidden(const CFeature* feature) const;
    // The selection's place of a selected member, else -1.
    NIndex GetSelectionIndex(const CFeature* feature) const;

    void NotifyChanged();

    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    enum class Place
    {
        Unselected,
        Selected,
        Hidden
    };

    void StopListening();
    void RemoveMember(CFeature* feature);
    void Deselect(CFeature* feature);

    CFeatureGroupFilter mFilter;
    std::map<CFeature*, Place> mMembers;
    std::set<CFeature*> mUnselected;
    std::map<CFeature*, NIndex> mSelection;
    std::vector<CFeature*> mSelectionOrder;
    std::set<CFeature*> mHidden;
};

// Filters: hide features that do not match the text, or of another class.
bool FeatureDoesNotMatchText(const CFeature* feature, const NString& text);
CFeatureGroupFilter FeatureDoesNotMatchText(const NString& text);
bool FeatureIsNotOfClass(const CFeature* feature, int32_t code);
CFeatureGroupFilter FeatureIsNotOfClass(int32_t code);
