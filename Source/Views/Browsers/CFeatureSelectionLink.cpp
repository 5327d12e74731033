#include "CFeatureSelectionLink.h"

#include "CFeatureGroup.h"

#include <QAbstractItemView>
#include <QItemSelection>

void CFeatureSelectionLink::SelectInGroup(CFeatureGroup* group, const std::vector<CFeature*>& features)
{
    if (mInSync || group == nullptr)
        return;
    mInSync = true;
    group->SetSelection(features);
    if (!features.empty())
        group->NotifyChanged();
    mInSync = false;
}

void CFeatureSelectionLink::SelectInView(CFeatureGroup* group, QAbstractItemView* view,
                                         const IndexOfFeature& indexOf)
{
    if (mInSync || group == nullptr || view == nullptr || view->selectionModel() == nullptr || !indexOf)
        return;
    QItemSelection selection;
    for (CFeature* feature : group->GetSelection())
    {
        QModelIndex index = indexOf(feature);
        if (index.isValid())
            selection.merge(QItemSelection(index, index), QItemSelectionModel::Select);
    }
    mInSync = true;
    view->selectionModel()->select(selection,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!selection.isEmpty())
        view->scrollTo(selection.indexes().first());
    mInSync = false;
}
