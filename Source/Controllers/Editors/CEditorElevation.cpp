/*
 * Turns altitudes and distances into what the route and track editors draw. Altitudes come from
 * one process-wide source, and each of its two functions falls back on its own to the installed
 * layers when it is empty. Both graph axes take their ticks from MakeAxisLabels, and
 * MakeElevationGraph combines them with values scaled to the graph's height.
 */
#include "CEditorElevation.h"

#include "CAppShell.h"
#include "NNumber.h"

#include <cmath>
#include <string>

namespace
{
CEditorElevation::Source& GetSource()
{
    static CEditorElevation::Source source;
    return source;
}

NString GetTitle(const char* prefix, const char* name)
{
    return CAppShell::GetString((std::string(prefix) + name).c_str());
}

// The largest of 1, 2 and 5 times a power of ten that is not above the limit.
float GetNiceStep(float limit)
{
    // For a limit of 0.3 the power is 0.1: 0.5 is too large, so 0.2 is returned. The small
    // tolerance keeps rounding from rejecting an exact match.
    const double power = std::pow(10.0, std::floor(std::log10(double(limit))));
    for (double multiple : {5.0, 2.0, 1.0})
        if (multiple * power <= double(limit) * (1.0 + 1e-6))
            return float(multiple * power);
    return float(power);
}
} // namespace

void CEditorElevation::SetSource(const Source& source) { GetSource() = source; }

bool CEditorElevation::Covers(const CCoordinateRect& rect)
{
    const Source& source = GetSource();
    return source.covers ? source.covers(rect) : CElevationSampler::HasElevation(rect);
}

CCoordinate CEditorElevation::SampleAt(const CCoordinate& coordinate)
{
    const Source& source = GetSource();
    return source.sample ? source.sample(coordinate) : mSampler.SampleAt(coordinate);
}

std::vector<CGraphLabel> CEditorElevation::MakeAxisLabels(float low, float high)
{
    std::vector<CGraphLabel> labels;
    const float diff = high - low;
    // Written as a negation so that a NaN range yields no labels either.
    if (!(diff > 0.0f) || !std::isfinite(diff))
        return labels;
    float step = diff <= 0.5f ? 0.1f : (diff <= 1.0f ? 0.2f : std::ceil(diff / 5.0f));
    bool whole = diff > 1.0f;
    // The first step can overshoot: a range of 7 gives ceil(1.4) = 2, whose fourth label would lie
    // at 8. The step is then taken from 7 / 4 = 1.75 and becomes 1.
    if (4.0f * step > diff * (1.0f + 1e-5f))
    {
        step = GetNiceStep(diff / 4.0f);
        whole = step >= 1.0f && std::floor(step) == step;
    }
    for (int i = 1; i <= 4; ++i)
    {
        const float offset = float(i) * step;
        const float value = low + offset;
        CGraphLabel label;
        label.position = offset / diff;
        label.text = whole ? NNumber(int64_t(std::trunc(value))).GetString() : NNumber(value).GetString();
        labels.push_back(label);
    }
    return labels;
}

CGraphAxis CEditorElevation::MakeDistanceAxis(const char* prefix, double distance, bool metric)
{
    CGraphAxis axis;
    double end = distance;
    if (metric)
    {
        const bool metres = distance < 2000.0;
        axis.title = GetTitle(prefix, metres ? "DistanceMetres" : "DistanceKm");
        end = metres ? distance : distance / 1000.0;
    }
    else
    {
        const double miles = distance * kMilesPerMetre;
        const bool feet = miles < 0.5;
        axis.title = GetTitle(prefix, feet ? "DistanceFeet" : "DistanceMiles");
        end = feet ? distance * kFeetPerMetre : miles;
    }
    axis.labels = MakeAxisLabels(0.0f, float(end));
    axis.origin = 0.0f;
    return axis;
}

CEditorElevation::Graph CEditorElevation::MakeElevationGraph(const char* prefix, double distance,
                                                             const std::vector<double>& altitudes,
                                                             double lowest, double highest, bool metric)
{
    Graph graph;
    graph.horizontal = MakeDistanceAxis(prefix, distance, metric);
    const double factor = metric ? 1.0 : kFeetPerMetre;
    const double low = lowest * factor, high = highest * factor;
    double span = high - low;
    const double pad = span * 0.1;
    graph.vertical.title = GetTitle(prefix, metric ? "AltitudeMetres" : "AltitudeFeet");
    graph.vertical.labels = MakeAxisLabels(float(low - pad), float(high + pad));
    // A flat profile would divide by zero below; with a span of 1 its values all become 0.1.
    if (std::fabs(span) < 1e-9)
        span = 1.0;
    // Uses the same scaling as the values, so sea level lines up with them: from -10 to 30 the
    // origin is 10 / 40 * 0.8 + 0.1 = 0.3.
    graph.vertical.origin = (low < 0.0 && high > 0.0) ? float((0.0 - low) / span * 0.8 + 0.1) : 0.0f;
    graph.values.reserve(altitudes.size());
    for (double altitude : altitudes)
        graph.values.push_back(float((altitude * factor - low) / span * 0.8 + 0.1));
    return graph;
}
