#include "CBrowserSerialDevices.h"

#include "CModelSerialDevices.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>

CBrowserSerialDevices::CBrowserSerialDevices(QWidget* parent) : CDataBrowser(parent)
{
    header()->setVisible(true);
    setRootIsDecorated(false);
    setFrameShape(QFrame::NoFrame);
    SetStyleVariant(0);
    setSortingEnabled(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAttribute(Qt::WA_MacSmallSize);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QApplication::palette().color(QPalette::Window));
    setPalette(colours);
}

void CBrowserSerialDevices::SetModel(CModelSerialDevices* model)
{
    mModel = model;
    setModel(model);
    if (model == nullptr)
        return;
    setColumnWidth(0, 26);
    SortByColumn(1, Qt::AscendingOrder);
}

NString CBrowserSerialDevices::GetSelectedDeviceName() const
{
    if (mModel == nullptr || selectionModel() == nullptr)
        return NString();
    QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? NString() : mModel->GetDeviceName(rows.first());
}

NString CBrowserSerialDevices::GetSelectedDeviceID() const
{
    if (mModel == nullptr || selectionModel() == nullptr)
        return NString();
    QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? NString() : mModel->GetDeviceID(rows.first());
}
