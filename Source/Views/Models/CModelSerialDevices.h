// The configured serial devices of the device manager, five columns
// (enabled, name, type, port, speed), one row a device in the manager's
// order; rebuilt when a device is added, modified or removed.
#pragma once

#include "CStandardItemModel.h"
#include "NString.h"

#include <map>

class CDeviceManager;
class CItemSerialDevice;

inline constexpr int kSerialDeviceColumnCount = 5;

class CModelSerialDevices : public CStandardItemModel
{
    Q_OBJECT

public:
    // The devices of that manager (null: the process's).
    explicit CModelSerialDevices(CDeviceManager* manager = nullptr);
    ~CModelSerialDevices() override;

    void Rebuild() override;
    void DoMessage(NBroadcastMsg message, void* param) override;

    // The name text of the index's row; empty for an invalid index.
    NString GetDeviceName(const QModelIndex& index) const;
    QModelIndex GetIndexOfDevice(const NString& id) const;
    // The id of the device of the row; empty for none.
    NString GetDeviceID(const QModelIndex& index) const;

private:
    CDeviceManager* mManager;
    std::map<NString, CItemSerialDevice*> mDevices;
};
