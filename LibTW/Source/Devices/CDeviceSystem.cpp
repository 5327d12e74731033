/*
 * Represents the computer itself as a location device and passes sensor reports to its beacon as
 * fixes. The constructor starts an available sensor with a callback, GetFix converts each report,
 * and the destructor stops the sensor.
 */
#include "CDeviceSystem.h"

#include "CLocationBeacon.h"

CLocationDevice* CDeviceSystem::Create(CLocationService* service, const NDictionary& properties)
{
    // Any other device class gives null and creates nothing.
    if (properties.GetInt64(kDeviceClassKey) != kDeviceClassSystem)
        return nullptr;
    return new CDeviceSystem(service, properties);
}

CDeviceSystem::CDeviceSystem(CLocationService* service, const NDictionary& properties)
    : CDeviceSystem(service, properties, CLocationSensor::CreateSystemSensor())
{
}

CDeviceSystem::CDeviceSystem(CLocationService* service, const NDictionary& properties,
                             std::unique_ptr<CLocationSensor> sensor)
    : CLocationDevice(service, properties), mSensor(std::move(sensor))
{
    SetIdentity(0, 1, kDeviceClassSystem);
    SetStatus(kDeviceStatusOpen);
    // Without a usable sensor the device stays open but feeds its beacon nothing.
    if (mSensor == nullptr || !mSensor->IsAvailable())
        return;
    // Reports reach the main thread a little later: the device may be gone.
    std::weak_ptr<void> alive = GetLifeToken();
    CLocationBeacon* beacon = GetBeacon();
    mSensor->Start(
        [alive, beacon](const LocationSensorReport& report)
        {
            if (!alive.expired())
                beacon->UpdateLocation(GetFix(report));
        });
}

CDeviceSystem::~CDeviceSystem()
{
    // The same condition as in the constructor, so a sensor that was never started for lack of
    // availability is not stopped either.
    if (mSensor != nullptr && mSensor->IsAvailable())
        mSensor->Stop();
    mSensor.reset();
}

LocationFix CDeviceSystem::GetFix(const LocationSensorReport& report)
{
    LocationFix fix;
    // Altitude counts only along with a position, and altitude error only along with an error
    // radius. A report with just an altitude and a radius of 12 sets the accuracy flag and
    // accuracy[0] = 12, and its altitude is dropped.
    if (report.Has(LocationSensorReport::kLatitude | LocationSensorReport::kLongitude))
    {
        fix.flags |= kLocationFixPosition;
        fix.position = CCoordinate(report.latitude, report.longitude);
        if (report.Has(LocationSensorReport::kAltitude))
            fix.position.SetAltitude(report.altitude);
    }
    if (report.Has(LocationSensorReport::kErrorRadius))
    {
        fix.flags |= kLocationFixAccuracy;
        fix.accuracy[0] = float(report.errorRadius);
        if (report.Has(LocationSensorReport::kAltitudeError))
            fix.accuracy[1] = float(report.altitudeError);
    }
    return fix;
}
