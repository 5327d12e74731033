// How a group of layer property changes is animated.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>

using CSceneAnimationCurve = int32_t;

inline constexpr CSceneAnimationCurve kCSCurveLinear = 0;
inline constexpr CSceneAnimationCurve kCSCurveEaseIn = 1;
inline constexpr CSceneAnimationCurve kCSCurveEaseOut = 2;
inline constexpr CSceneAnimationCurve kCSCurveEaseInOut = 3;
inline constexpr CSceneAnimationCurve kCSCurveElasticIn = 4;
inline constexpr CSceneAnimationCurve kCSCurveElasticOut = 5;
inline constexpr CSceneAnimationCurve kCSCurveElasticInOut = 6;

// Called with true when the animation ran to its end, false when stopped.
using CSceneAnimationCompletion = std::function<void(bool finished)>;

struct CSceneAnimationSettings
{
    CSceneAnimationCurve curve = kCSCurveLinear;
    double duration = 0.0; // seconds
    bool removeWhenDone = false;
    CSceneAnimationCompletion completion;

    // A curve outside 0 to 6 is linear.
    CSceneAnimationCurve GetValidCurve() const
    {
        return (curve >= kCSCurveLinear && curve <= kCSCurveElasticInOut) ? curve : kCSCurveLinear;
    }

    // The duration in whole milliseconds, rounded to nearest (so 0.35 s is
    // 350 ms, not the 349 that truncating the product gives); never negative.
    int32_t GetDurationMilliseconds() const { return ToMilliseconds(duration); }

    static int32_t ToMilliseconds(double seconds)
    {
        if (!(seconds > 0.0))
            return 0;
        if (seconds >= 2147483.647)
            return INT32_MAX;
        return int32_t(std::llround(seconds * 1000.0));
    }
};
