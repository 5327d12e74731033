// A GlobalSat DG-100 logger on a serial port: transfers through GPSBabel's
// "dg-100" format, and erasing the logger's memory. The erase runs on a
// worker thread with a time limit; its status reaches the main thread
// through the erase callback (when the device is still there).
#pragma once

#include "CDeviceBabel.h"
#include "CDeviceSerial.h"

#include <functional>

class CSerialGlobalSat : public CDeviceSerial, public CDeviceBabel
{
public:
    using EraseCallback = std::function<void(NStatus status)>;

    static CLocationDevice* Create(CLocationService* service, const NDictionary& properties);
    static bool IsGlobalSatType(int32_t type);

    CSerialGlobalSat(CLocationService* service, const NDictionary& properties);
    ~CSerialGlobalSat() override;

    NThreadTask* Transfer(CDeviceTransfer* transfer) override;

    // "-t" "-i" "dg-100,erase_only" "-f" port, on a worker thread; the
    // callback gets 0, -13 for a port that is not present, -1 while another
    // erase runs or GPSBabel stays busy, -17 at the time limit, or the exit
    // status.
    void Erase() override;
    bool IsErasing() const { return mErasing; }
    void SetEraseCallback(const EraseCallback& callback) { mEraseCallback = callback; }
    NStatus GetEraseResult() const { return mEraseResult; }

    NString GetBabelFormat() const override;
    NString GetBabelPort() const override;
    bool IsBabelPortAllowed() const override;

    static constexpr double kEraseTimeLimit = 120.0;

private:
    void EraseEnded(NStatus status);

    bool mErasing = false;
    NStatus mEraseResult = 0;
    EraseCallback mEraseCallback;
};
