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
    mLink.SelectInGroup(mGroup, GetSelectedFeatures());
}

void CBrowserQueryFeatures::SelectFromGroup()
{
    if (mModel == nullptr)
        return;
    mLink.SelectInView(mGroup, this,
                       [this](const CFeature* feature) { return mModel->GetIndexOfFeature(feature); });
}

void CBrowserQueryFeatures::DoMessage(NBroadcastMsg message, void* param)
{
    if (message == kMsgGroupSelectionChanged && param == mGroup)
        SelectFromGroup();
    else if (message == kMsgGroupRemoved && param == mGroup)
        mGroup = nullptr;
}
