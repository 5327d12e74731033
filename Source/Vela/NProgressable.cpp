/*
 * Passes progress to a callback, dropping updates that come too soon after the last accepted
 * report. Begin and end reports skip the throttle.
 */
#include "NProgressable.h"

#include "NTimeUtilities.h"

int32_t NProgressable::BeginProgress(float value)
{
    mActive = true;
    return Report(kNProgressBegin, value);
}

int32_t NProgressable::UpdateProgress(float value) { return Report(kNProgressUpdate, value); }

int32_t NProgressable::UpdateProgress(int32_t done, int32_t total)
{
    return Report(kNProgressUpdate, float(double(done) / double(total)));
}

int32_t NProgressable::EndProgress(float value)
{
    int32_t result = Report(kNProgressEnd, value);
    // Cleared after the report, so the callback still runs with the object active.
    mActive = false;
    return result;
}

int32_t NProgressable::Report(NProgressState state, float value)
{
    // The throttle measures on the monotonic clock, so a change of the system
    // time neither floods nor suppresses reports.
    double now = NTimeUtilities::GetUpTime();
    bool signChanged = (value < 0.0f) != (mLastValue < 0.0f);
    bool due = !mReported || (now - mLastTime) >= mInterval;
    // A dropped update leaves the saved time and value alone, so the interval runs from the last
    // accepted report.
    if (state == kNProgressUpdate && !due && !signChanged)
        return 0;

    mReported = true;
    mLastTime = now;
    mLastValue = value;

    if (!mFunction)
        return 0;
    // Negative values pass unscaled. With scale 0.5 and offset 0.5, a value of 0.5 is reported as
    // 0.75.
    if (value >= 0.0f)
        value = value * mScale + mOffset;
    return mFunction(state, value);
}
