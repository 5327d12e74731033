/*
 * Lists the manager's serial devices as table rows and keeps a map from each device id to its cell
 * in column 0, so ids and indexes can be turned into each other. The constructor fills the table
 * before it starts listening; later device messages schedule a reset and the other messages go to
 * the base class. The map only borrows its cells from the model, so its pointers last no longer
 * than the next rebuild.
 */
#include "CModelSerialDevices.h"

#include "CDeviceManager.h"
#include "CItemSerialDevice.h"
#include "ModelColumns.h"
#include "QtConversions.h"

#include <QMetaObject>

namespace
{
// 33 is Qt's selectable (1) plus enabled (32); 49 adds user-checkable (16), for the first column
// alone.
const ModelColumn kColumns[kSerialDeviceColumnCount] = {
    {"BrowserEnabled", kSerialDeviceColumnEnabled, 49}, {"BrowserName", kSerialDeviceColumnName, 33},
    {"BrowserType", kSerialDeviceColumnType, 33},       {"BrowserPort", kSerialDeviceColumnPort, 33},
    {"BrowserSpeed", kSerialDeviceColumnSpeed, 33},
};
} // namespace

CModelSerialDevices::CModelSerialDevices(CDeviceManager* manager)
    : mManager(manager == nullptr ? CDeviceManager::Instance() : manager)
{
    SetModelHeaders(*this, kColumns, kSerialDeviceColumnCount);
    ResetModel();
    mManager->AddListener(this);
}

CModelSerialDevices::~CModelSerialDevices()
{
    RemoveAllBroadcasters();
    mDevices.clear();
    Clear();
}

void CModelSerialDevices::Rebuild()
{
    std::vector<NString> ids = mManager->GetSerialDevices();
    // Emptied before setRowCount(0) deletes the cells that the map points at.
    mDevices.clear();
    setRowCount(0);
    setRowCount(int(ids.size()));
    setColumnCount(kSerialDeviceColumnCount);
    for (int row = 0; row < int(ids.size()); ++row)
        for (int column = 0; column < kSerialDeviceColumnCount; ++column)
        {
            auto* cell = new CItemSerialDevice(mManager, ids[size_t(row)], kColumns[column].kind,
                                               Qt::ItemFlags(kColumns[column].flags));
            setItem(row, column, cell);
            // One cell stands for the whole row, as its index gives the row number.
            if (column == 0)
                mDevices[ids[size_t(row)]] = cell;
        }
}

void CModelSerialDevices::DoMessage(NBroadcastMsg message, void* param)
{
    if (message == kMsgSerialDeviceAdded || message == kMsgSerialDeviceModified ||
        message == kMsgSerialDeviceRemoved)
        ScheduleReset();
    else
        CStandardItemModel::DoMessage(message, param);
}

NString CModelSerialDevices::GetDeviceName(const QModelIndex& index) const
{
    if (!index.isValid())
        return NString();
    return ToNString(index.siblingAtColumn(1).data().toString());
}

QModelIndex CModelSerialDevices::GetIndexOfDevice(const NString& id) const
{
    auto found = mDevices.find(id);
    return found == mDevices.end() ? QModelIndex() : found->second->index();
}

NString CModelSerialDevices::GetDeviceID(const QModelIndex& index) const
{
    if (!index.isValid())
        return NString();
    // The map is keyed by id, so a row is found by walking it; an index in any column will do.
    for (const auto& [id, item] : mDevices)
        if (item->row() == index.row())
            return id;
    return NString();
}
