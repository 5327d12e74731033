// The location sensor of gpsd: a client of the daemon through libgps that
// watches its JSON reports on a thread of its own. TPV reports become
// latitude/longitude reports (altitude above mean sea level, horizontal error
// from eph or from epx and epy, vertical from epv); other reports are passed
// on as reports of another kind. Available when the daemon answered.
#pragma once

#include "CLocationSensor.h"

#include <thread>

struct gps_data_t;

class CLocationSensorGPSD : public CLocationSensor
{
public:
    CLocationSensorGPSD(const NString& host, const NString& port);
    ~CLocationSensorGPSD() override;

    // The report of one gpsd report (TPV: a latitude/longitude report with
    // the values its fix holds), and its kind.
    static int32_t GetReport(const gps_data_t& data, const char* message, LocationSensorReport& report);

protected:
    bool RegisterReports(CLocationEvents* events) override;
    void UnregisterReports() override;

private:
    void Run(CLocationEvents* events);

    std::unique_ptr<gps_data_t> mData;
    int mStopFD = -1;
    std::thread mThread;
};
