// Mix-in base of long operations that report progress through a function.
//
// A value of -1.0 means the amount is unknown; 0.0 to 1.0 is the fraction
// done. A non-zero result of the progress function asks the operation to stop.
#pragma once

#include <cstdint>
#include <functional>

enum NProgressState : int32_t
{
    kNProgressBegin = 0,
    kNProgressUpdate = 1,
    kNProgressEnd = 2,
};

using NProgressFunction = std::function<int32_t(NProgressState state, float value)>;

inline constexpr double kNProgressInterval = 0.2;

class NProgressable
{
public:
    virtual ~NProgressable() = default;

    int32_t BeginProgress(float value = -1.0f);
    int32_t UpdateProgress(float value);
    int32_t UpdateProgress(int32_t done, int32_t total);
    int32_t EndProgress(float value = 1.0f);

    bool IsProgressActive() const { return mActive; }

    // A sub-operation's 0..1 maps to offset + value * scale.
    void GetProgressRange(float& offset, float& scale) const
    {
        offset = mOffset;
        scale = mScale;
    }
    void SetProgressRange(float offset, float scale)
    {
        mOffset = offset;
        mScale = scale;
    }

    double GetProgressInterval() const { return mInterval; }
    void SetProgressInterval(double interval) { mInterval = interval; }

    NProgressFunction GetProgressFunction() const { return mFunction; }
    void SetProgressFunction(const NProgressFunction& function) { mFunction = function; }

private:
    int32_t Report(NProgressState state, float value);

    bool mActive = false;
    NProgressFunction mFunction;
    double mInterval = kNProgressInterval;
    double mLastTime = 0.0;
    float mLastValue = 0.0f;
    float mOffset = 0.0f;
    float mScale = 1.0f;
    bool mReported = false;
};
