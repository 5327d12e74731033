/*
 * Starts and stops a sensor around a CLocationEvents receiver that exists only while reports are
 * registered, and picks the gpsd sensor as the system's.
 */
#include "CLocationSensor.h"

#include "Platform/CLocationSensorGPSD.h"

CLocationSensor::~CLocationSensor() = default;

bool CLocationSensor::Start(const Callback& callback)
{
    if (!mAvailable || mStarted)
        return false;
    mEvents = std::make_shared<CLocationEvents>();
    mEvents->SetCallback(callback);
    if (!RegisterReports(mEvents.get()))
    {
        mEvents.reset();
        return false;
    }
    mStarted = true;
    return true;
}

void CLocationSensor::Stop()
{
    if (!mStarted)
        return;
    // Unregistering comes before the receiver is released, because RegisterReports was given a
    // bare pointer to it.
    UnregisterReports();
    mStarted = false;
    mEvents.reset();
}

std::unique_ptr<CLocationSensor> CLocationSensor::CreateSystemSensor(const NString& host, const NString& port)
{
    return std::make_unique<CLocationSensorGPSD>(host.IsEmpty() ? NString("localhost") : host,
                                                 port.IsEmpty() ? NString("2947") : port);
}
