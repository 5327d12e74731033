#include "CBrowserDeviceTypes.h"

#include "CModelDeviceTypes.h"

#include <QHeaderView>

CBrowserDeviceTypes::CBrowserDeviceTypes(QWidget* parent) : CDataBrowser(parent)
{
    header()->setVisible(false);
    setRootIsDecorated(false);
    setFrameShape(QFrame::NoFrame);
    SetStyleVariant(1);
    setSortingEnabled(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CBrowserDeviceTypes::SetModel(CModelDeviceTypes* model)
{
    mModel = model;
    setModel(model);
    if (model != nullptr)
        SortByColumn(0, Qt::AscendingOrder);
}

int32_t CBrowserDeviceTypes::GetSelectedDeviceType() const
{
    if (mModel == nullptr || selectionModel() == nullptr)
        return 0;
    QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : mModel->GetDeviceType(rows.first());
}

void CBrowserDeviceTypes::showEvent(QShowEvent* event)
{
    CDataBrowser::showEvent(event);
    if (selectionModel() != nullptr && !selectionModel()->selectedRows().isEmpty())
        scrollTo(selectionModel()->selectedRows().first());
}
