// A Garmin receiver on a serial port: transfers through GPSBabel's "garmin"
// format; its status is the port's (4 while present, else 0).
#pragma once

#include "CDeviceBabel.h"
#include "CDeviceSerial.h"

class CSerialGarmin : public CDeviceSerial, public CDeviceBabel
{
public:
    // A device for a dictionary whose "DeviceType" is a Garmin serial type,
    // else null.
    static CLocationDevice* Create(CLocationService* service, const NDictionary& properties);
    static bool IsGarminSerialType(int32_t type);

    CSerialGarmin(CLocationService* service, const NDictionary& properties);
    ~CSerialGarmin() override;

    NThreadTask* Transfer(CDeviceTransfer* transfer) override;

    NString GetBabelFormat() const override;
    NString GetBabelPort() const override;
    bool IsBabelPortAllowed() const override;
};
