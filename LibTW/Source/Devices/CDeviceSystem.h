// The computer's own location device (class 2, type 1): it exists while the
// location server runs with a non-empty catalogue, is always open (status
// 4) and feeds its beacon from the system's location sensor when there is
// one. Main thread.
#pragma once

#include "CLocationDevice.h"
#include "CLocationSensor.h"
#include "LocationFix.h"

#include <memory>

class CDeviceSystem : public CLocationDevice
{
public:
    // The creator of class 2: a system device for { "DeviceClass": 2 }.
    static CLocationDevice* Create(CLocationService* service, const NDictionary& properties);

    // With the system's sensor.
    CDeviceSystem(CLocationService* service, const NDictionary& properties);
    // With the given sensor (null: none). Identity (0, type 1, class 2),
    // status 4; an available sensor is started with reports for the beacon.
    CDeviceSystem(CLocationService* service, const NDictionary& properties,
                  std::unique_ptr<CLocationSensor> sensor);
    // Stops and deletes the sensor.
    ~CDeviceSystem() override;

    CLocationSensor* GetSensor() const { return mSensor.get(); }

    // The fix of a report: position (and altitude) when latitude and
    // longitude are known, horizontal accuracy (and vertical) when the error
    // radius is known; given to the beacon as a live report.
    static LocationFix GetFix(const LocationSensorReport& report);

private:
    std::unique_ptr<CLocationSensor> mSensor;
};
