#include "CBrowserQueryFeatures.h"

#include "CFeatureGroup.h"
#include "CModelQueryFeatures.h"

#include <QHeaderView>

CBrowserQueryFeatures::CBrowserQueryFeatures(QWidget* parent) : CDataBrowser(parent)
{
    header()->setVisible(true);
    setRootIsDecorated(false);
    SetStyleVariant(0);
    setSortingEnabled(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragOnly);
}

CBrowserQueryFeatures::~CBrowserQueryFeatures() = default;

void CBrowserQueryFeatures::SetModel(CModelQueryFeatures* model)
{
    if (mGroup != nullptr)
        mGroup->RemoveListener(this);
    mGroup = nullptr;
    mModel = model;
    setModel(model);
    if (model == nullptr)
        return;
    setColumnWidth(0, 220);
    mGroup = model->GetGroup();
    if (mGroup != nullptr)
        mGroup->AddListener(this);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CBrowserQueryFeatures::ItemSelected);
}

std::vector<CFeature*> CBrowserQueryFeatures::GetSelectedFeatures() const
{
    if (mModel == nullptr || selectionModel() == nullptr)
        return {};
    return mModel->GetFeaturesOfIndexes(selectionModel()->selectedRows());
}

void CBrowserQueryFeatures::ItemSelected(const QItemSelection&, const QItemSelection&)
{
    if (mInSync || mGroup == nullptr)
        return;
    std::vector<CFeature*> features = GetSelectedFeatures();
    mInSync = true;
    mGroup->SetSelection(features);
    if (!features.empty())
        mGroup->NotifyChanged();
    mInSync = false;
}

void CBrowserQueryFeatures::SelectFromGroup()
{
    if (mInSync || mModel == nullptr || selectionModel() == nullptr)
        return;
    QItemSelection selection;
    for (CFeature* feature : mGroup->GetSelection())
    {
        QModelIndex index = mModel->GetIndexOfFeature(feature);
        if (index.isValid())
            selection.merge(QItemSelection(index, index), QItemSelectionModel::Select);
    }
    mInSync = true;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!selection.isEmpty())
        scrollTo(selection.indexes().first());
    mInSync = false;
}

void CBrowserQueryFeatures::DoMessage(NBroadcastMsg message, void* param)
{
    if (message == kMsgGroupSelectionChanged && param == mGroup)
        SelectFromGroup();
    else if (message == kMsgGroupRemoved && param == mGroup)
        mGroup = nullptr;
}
