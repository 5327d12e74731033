// What the route and track editors share: the elevation data they sample
// (the installed elevation layers, unless a stand-in source is set), the
// tick labels of their graph axes and their altitude-over-distance graph.
#pragma once

#include "CCoordinate.h"
#include "CCoordinateRect.h"
#include "CElevationSampler.h"
#include "CGraphAxis.h"

#include <functional>
#include <vector>

class CEditorElevation
{
public:
    // A source of altitudes: whether it covers a rectangle, and a copy of a
    // coordinate with the altitude there.
    struct Source
    {
        std::function<bool(const CCoordinateRect&)> covers;
        std::function<CCoordinate(const CCoordinate&)> sample;
    };

    // The source every editor samples from now on; empty functions go back
    // to the installed elevation layers.
    static void SetSource(const Source& source);

    bool Covers(const CCoordinateRect& rect);
    CCoordinate SampleAt(const CCoordinate& coordinate);
    static double GetResolution(const CCoordinateRect& rect)
    {
        return CElevationSampler::GetResolution(rect);
    }

    // Four labels over low to high, a whole step apart above a range of 1
    // (0.1 up to 0.5, 0.2 up to 1): the values low + i × step, whole numbers
    // above a range of 1, at i × step / range. When four such steps would
    // pass the end of the axis, the step is the largest of 1, 2 or 5 times a
    // power of ten that keeps all four inside. None for an empty range.
    static std::vector<CGraphLabel> MakeAxisLabels(float low, float high);

    // The distance axis from 0 to the distance (metres): metres below 2 km,
    // else kilometres; imperial feet below half a mile, else miles. The
    // title keys are the prefix followed by "DistanceMetres", "DistanceKm",
    // "DistanceFeet" or "DistanceMiles".
    static CGraphAxis MakeDistanceAxis(const char* prefix, double distance, bool metric);

    struct Graph
    {
        CGraphAxis horizontal;
        CGraphAxis vertical;
        std::vector<float> values;
    };

    // Altitudes over the distance: the vertical axis runs from 10 % below
    // the lowest to 10 % above the highest altitude ("AltitudeMetres" or
    // "AltitudeFeet" after the prefix), its origin at sea level when the
    // altitudes cross it; each altitude draws at 0.1 to 0.9 of the height.
    static Graph MakeElevationGraph(const char* prefix, double distance, const std::vector<double>& altitudes,
                                    double lowest, double highest, bool metric);

    static constexpr double kMilesPerMetre = 0.0006213711922373339;
    static constexpr double kFeetPerMetre = 3.2808399;

private:
    CElevationSampler mSampler;
};
