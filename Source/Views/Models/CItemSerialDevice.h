// One cell of the serial-device table: a configured serial device shown by
// one column kind (1 enabled check box, 2 name with the type's image, 3 type
// name, 4 port, 5 speed). Unchecking or checking the box stores the setting.
#pragma once

#include "CDataBrowserItem.h"
#include "NString.h"

#include <cstdint>

class CDeviceManager;

inline constexpr int32_t kSerialDeviceColumnEnabled = 1;
inline constexpr int32_t kSerialDeviceColumnName = 2;
inline constexpr int32_t kSerialDeviceColumnType = 3;
inline constexpr int32_t kSerialDeviceColumnPort = 4;
inline constexpr int32_t kSerialDeviceColumnSpeed = 5;

class CItemSerialDevice : public CDataBrowserItem
{
public:
    CItemSerialDevice(CDeviceManager* manager, const NString& id, int32_t kind, Qt::ItemFlags flags);

    const NString& GetDeviceID() const { return mID; }
    int32_t GetKind() const { return mKind; }

protected:
    void UpdateIcon() override;
    void UpdateText() override;

private:
    CDeviceManager* mManager;
    NString mID;
    int32_t mKind;
};
