#include "CBrowserSearchResults.h"

#include "CFeatureGroup.h"
#include "CModelSearchResults.h"

#include <QHeaderView>

CBrowserSearchResults::CBrowserSearchResults(QWidget* parent) : CDataBrowser(parent)
{
    header()->setVisible(true);
    setRootIsDecorated(false);
    SetStyleVariant(0);
    setSortingEnabled(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragOnly);
}

CBrowserSearchResults::~CBrowserSearchResults() = default;

void CBrowserSearchResults::SetModel(CModelSearchResults* model)
{
    if (mGroup != nullptr)
        mGroup->RemoveListener(this);
    mGroup = nullptr;
    mModel = model;
    mColumnCount = -1;
    setModel(model);
    if (model == nullptr)
        return;
    mGroup = model->GetFeatureGroup();
    mGroup->AddListener(this);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CBrowserSearchResults::ItemSelected);
    ModelDidReset();
}

std::vector<CFeature*> CBrowserSearchResults::GetSelectedFeatures() const
{
    if (mModel == nullptr || selectionModel() == nullptr)
        return {};
    return mModel->GetFeaturesOfIndexes(selectionModel()->selectedRows());
}

void CBrowserSearchResults::ItemSelected(const QItemSelection&, const QItemSelection&)
{
    mLink.SelectInGroup(mGroup, GetSelectedFeatures());
}

void CBrowserSearchResults::ModelDidReset()
{
    CDataBrowser::ModelDidReset();
    if (mModel == nullptr)
        return;
    const int columns = mModel->columnCount();
    if (mModel->rowCount() > 0 && columns != mColumnCount)
    {
        if (columns > 1)
            setColumnWidth(0, 400);
        mColumnCount = columns;
    }
}

void CBrowserSearchResults::DoMessage(NBroadcastMsg message, void* param)
{
    if (message == kMsgGroupSelectionChanged && param == mGroup && mModel != nullptr)
        mLink.SelectInView(mGroup, this,
                           [this](const CFeature* feature) { return mModel->GetIndexOfFeature(feature); });
    else if (message == kMsgGroupRemoved && param == mGroup)
        mGroup = nullptr;
}
