// The receiver of a location sensor's reports. Reports come on the sensor's
// own thread; the receiver never touches a device there: it hands each
// latitude/longitude report to the main thread, where the callback runs
// kLocationReportDelay seconds later.
#pragma once

#include "NTypes.h"

#include <cstdint>
#include <functional>
#include <mutex>

// The kinds of report a sensor sends; only latitude/longitude reports are
// delivered.
inline constexpr int32_t kLocationReportOther = 0;
inline constexpr int32_t kLocationReportLatLong = 1;

inline constexpr double kLocationReportDelay = 0.25;

// One latitude/longitude report: the values the sensor could give.
struct LocationSensorReport
{
    enum Field : uint32_t
    {
        kLatitude = 1,
        kLongitude = 2,
        kAltitude = 4,
        kErrorRadius = 8,
        kAltitudeError = 16
    };

    uint32_t fields = 0;
    double latitude = 0.0;
    double longitude = 0.0;
    // Metres above mean sea level.
    double altitude = 0.0;
    // Horizontal and vertical error estimates in metres.
    double errorRadius = 0.0;
    double altitudeError = 0.0;

    bool Has(uint32_t field) const { return (fields & field) == field; }
};

class CLocationEvents
{
public:
    using Callback = std::function<void(const LocationSensorReport&)>;

    // The callback for the reports delivered from now on; null delivers
    // nothing. Any thread.
    void SetCallback(const Callback& callback);

    // Any thread. Reports of another kind are ignored; a missing report is
    // kNErrParam. With a callback, schedules it on the main thread after
    // kLocationReportDelay with a copy of the report.
    NStatus OnLocationChanged(int32_t reportType, const LocationSensorReport* report);
    // Does nothing.
    NStatus OnStatusChanged(int32_t reportType, int32_t status);

private:
    std::mutex mLock;
    Callback mCallback;
};
