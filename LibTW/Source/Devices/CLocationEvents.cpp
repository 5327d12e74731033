/*
 * Passes latitude/longitude reports from the sensor's thread to the main thread, with mLock
 * guarding the callback against a SetCallback at the same time.
 */
#include "CLocationEvents.h"

#include "NThreadUtilities.h"

void CLocationEvents::SetCallback(const Callback& callback)
{
    std::lock_guard<std::mutex> guard(mLock);
    mCallback = callback;
}

NStatus CLocationEvents::OnLocationChanged(int32_t reportType, const LocationSensorReport* report)
{
    if (reportType != kLocationReportLatLong)
        return kNoErr;
    if (report == nullptr)
        return kNErrParam;
    Callback callback;
    {
        // Copying releases the lock before scheduling; a report already scheduled keeps the
        // callback it was given.
        std::lock_guard<std::mutex> guard(mLock);
        callback = mCallback;
    }
    if (callback)
    {
        LocationSensorReport copy = *report;
        NThreadUtilities::PerformFunctor([callback, copy] { callback(copy); }, kLocationReportDelay, true);
    }
    return kNoErr;
}

NStatus CLocationEvents::OnStatusChanged(int32_t, int32_t) { return kNoErr; }
