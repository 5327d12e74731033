/*
 * Holds one libgps session, opened in the constructor, and reads it on a thread while reports are
 * registered. RegisterReports turns the JSON stream on and starts Run, which waits on the gpsd
 * socket and on an eventfd, converts messages with GetReport and passes them to the events object.
 * UnregisterReports signals the eventfd and joins the thread before it closes that descriptor or
 * uses the session again. A null mData means the daemon did not answer.
 */
#include "CLocationSensorGPSD.h"

#include "NDebug.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <gps.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

CLocationSensorGPSD::CLocationSensorGPSD(const NString& host, const NString& port)
    : CLocationSensor(false), mData(std::make_unique<gps_data_t>())
{
    memset(mData.get(), 0, sizeof(gps_data_t));
    if (gps_open(host.GetUTF8(), port.GetUTF8(), mData.get()) == 0)
        SetAvailable(true);
    else
    {
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Location sensor: no gpsd at %s:%s", host.GetUTF8(),
                                port.GetUTF8());
        mData.reset();
    }
}

CLocationSensorGPSD::~CLocationSensorGPSD()
{
    // Stop has to come first, while this class's overrides can still be reached and the session
    // that the thread reads is still open.
    Stop();
    if (mData != nullptr)
        gps_close(mData.get());
}

int32_t CLocationSensorGPSD::GetReport(const gps_data_t& data, const char* message,
                                       LocationSensorReport& report)
{
    report = LocationSensorReport();
    // The class is found by plain text search, so it must appear without blanks around the colon.
    if (message == nullptr || strstr(message, "\"class\":\"TPV\"") == nullptr)
        return kLocationReportOther;

    const gps_fix_t& fix = data.fix;
    // libgps marks missing values as NaN, so a fix mode alone does not prove that the numbers are
    // there.
    if (fix.mode >= MODE_2D && std::isfinite(fix.latitude) && std::isfinite(fix.longitude))
    {
        report.fields |= LocationSensorReport::kLatitude | LocationSensorReport::kLongitude;
        report.latitude = fix.latitude;
        report.longitude = fix.longitude;
    }
    if (fix.mode == MODE_3D && std::isfinite(fix.altMSL))
    {
        report.fields |= LocationSensorReport::kAltitude;
        report.altitude = fix.altMSL;
    }
    if (std::isfinite(fix.eph))
    {
        report.fields |= LocationSensorReport::kErrorRadius;
        report.errorRadius = fix.eph;
    }
    else if (std::isfinite(fix.epx) && std::isfinite(fix.epy))
    {
        report.fields |= LocationSensorReport::kErrorRadius;
        // Combines the two axis errors into one radius: 3 m and 4 m give 5 m.
        report.errorRadius = std::hypot(fix.epx, fix.epy);
    }
    if (std::isfinite(fix.epv))
    {
        report.fields |= LocationSensorReport::kAltitudeError;
        report.altitudeError = fix.epv;
    }
    // A TPV report without a fix is still of this kind, so receivers must check fields before
    // using a value.
    return kLocationReportLatLong;
}

bool CLocationSensorGPSD::RegisterReports(CLocationEvents* events)
{
    if (mData == nullptr || gps_stream(mData.get(), WATCH_ENABLE | WATCH_JSON, nullptr) != 0)
    {
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Location sensor: gpsd refused to send reports");
        return false;
    }
    mStopFD = eventfd(0, EFD_CLOEXEC);
    if (mStopFD < 0)
        return false;
    mThread = std::thread(&CLocationSensorGPSD::Run, this, events);
    return true;
}

void CLocationSensorGPSD::UnregisterReports()
{
    uint64_t one = 1;
    // The eventfd keeps its count until it is read, so the signal is not lost if the thread is
    // busy at this moment.
    if (mStopFD >= 0 && write(mStopFD, &one, sizeof(one)) != ssize_t(sizeof(one)))
        NDebug::Get().LogFormat(__FILE__, __LINE__, "Location sensor: cannot stop its reader (%d)", errno);
    if (mThread.joinable())
        mThread.join();
    if (mStopFD >= 0)
        close(mStopFD);
    mStopFD = -1;
    if (mData != nullptr)
        (void)gps_stream(mData.get(), WATCH_DISABLE, nullptr);
}

// The events object must stay valid until UnregisterReports has joined this thread.
void CLocationSensorGPSD::Run(CLocationEvents* events)
{
    pollfd descriptors[2] = {{int(mData->gps_fd), POLLIN, 0}, {mStopFD, POLLIN, 0}};
    char message[4096];
    while (true)
    {
        descriptors[0].revents = descriptors[1].revents = 0;
        int ready = poll(descriptors, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // The stop signal is checked before the data, so a stop wins when both are ready.
        if (ready < 0 || descriptors[1].revents != 0)
            return;
        // One call reads one report; the rest of a burst waits in libgps.
        do
        {
            // Empties the buffer so that text from the previous round cannot be taken for a new
            // report.
            message[0] = 0;
            if (gps_read(mData.get(), message, int(sizeof(message))) < 0)
            {
                NDebug::Get().LogFormat(__FILE__, __LINE__, "Location sensor: gpsd went away");
                return;
            }
            LocationSensorReport report;
            int32_t type = GetReport(*mData, message, report);
            (void)events->OnLocationChanged(type, &report);
        } while (gps_waiting(mData.get(), 0));
    }
}
