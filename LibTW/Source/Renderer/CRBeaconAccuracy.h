// A beacon's accuracy disc under the features: a 1 by 1 pixel view whose
// scene scale is the disc's diameter, drawn with a notch towards the course
// when the report has one.
#pragma once

#include "CRBeaconView.h"
#include "NColor.h"

#include <vector>

inline const NColor kCRBeaconAccuracyStroke(0.0f, 0.3f, 1.0f, 0.3f);
inline const NColor kCRBeaconAccuracyFill(0.0f, 0.3f, 1.0f, 0.08f);
// Discs of a smaller radius (pixels) are not drawn.
inline constexpr float kCRBeaconAccuracyMinRadius = 15.0f;

class CRBeaconAccuracy : public CRBeaconView
{
public:
    CRBeaconAccuracy(CMapRenderer* renderer, CLocationBeacon* beacon);
    ~CRBeaconAccuracy() override = default;

    // Pixels of the horizontal accuracy across the map view's width: 0
    // without a valid position and accuracy, for an empty view, or when the
    // view spans no ground.
    float GetAccuracyRadius() const;

    // Course, scale (twice the whole radius) and rotation, then the base.
    void ApplyFix() override;
    NSize GetMarkerSize() const override { return NSize(1.0f, 1.0f); }
    void Draw(CCanvas& canvas) override;

    bool HasCourse() const { return mHasCourse; }
    // The larger of a quarter of the radius and the marker image's larger
    // side, but at most half the radius.
    float GetNotchRadius(float radius) const;

private:
    bool mHasCourse = false;
    // The beacon's marker size at the last apply, kept while fading out.
    NSize mMarkerSize;
};
