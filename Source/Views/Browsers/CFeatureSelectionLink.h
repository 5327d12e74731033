// Keeps a list view's selected rows and a feature group's selection in step,
// both ways, for browsers whose rows stand for features of the group. A
// re-entry flag stops each side from answering the change the other made.
#pragma once

#include <QModelIndex>

#include <functional>
#include <vector>

class CFeature;
class CFeatureGroup;
class QAbstractItemView;

class CFeatureSelectionLink
{
public:
    using IndexOfFeature = std::function<QModelIndex(const CFeature*)>;

    // The view's selection became the features: they become the group's
    // selection, and the group is told to reveal them when there are any.
    void SelectInGroup(CFeatureGroup* group, const std::vector<CFeature*>& features);

    // The group's selection became the view's: its features' rows, selected
    // whole (clear and select), the view scrolled to the first.
    void SelectInView(CFeatureGroup* group, QAbstractItemView* view, const IndexOfFeature& indexOf);

    bool IsSyncing() const { return mInSync; }

private:
    bool mInSync = false;
};
