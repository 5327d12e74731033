// Any bytes as a TomTom points-of-interest file: decoding must never fault
// or read outside the data, a failure must hand back no waypoints, and the
// waypoints of a file that decodes must survive being written and read again.
#include "CEncoderOv2.h"
#include "CFeatureWaypoint.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CEncoderOv2 encoder;
    const NData input(NIndex(size), data);
    (void)encoder.CanDecode(input);
    std::vector<CFeature*> features;
    const NStatus status = encoder.Decode(input, features);
    if (status != 0)
    {
        if (!features.empty())
        {
            fprintf(stderr, "FAILED DECODE KEPT %zu FEATURES\n", features.size());
            abort();
        }
        return 0;
    }

    std::vector<CLibraryObject*> objects(features.begin(), features.end());
    NData output;
    if (encoder.Encode(output, objects) != 0)
        abort();
    std::vector<CFeature*> again;
    if (encoder.Decode(output, again) != 0 || again.size() != features.size())
        abort();
    for (size_t i = 0; i < features.size(); i++)
    {
        const CFeatureWaypoint* a = static_cast<const CFeatureWaypoint*>(features[i]);
        const CFeatureWaypoint* b = static_cast<const CFeatureWaypoint*>(again[i]);
        if (a->GetName() != b->GetName() || a->GetCoordinate() != b->GetCoordinate())
        {
            fprintf(stderr, "ROUND TRIP CHANGED WAYPOINT %zu: [%s] (%.7f, %.7f) became [%s] (%.7f, %.7f)\n",
                    i, a->GetName().GetUTF8(), a->GetCoordinate().GetLatitude(),
                    a->GetCoordinate().GetLongitude(), b->GetName().GetUTF8(),
                    b->GetCoordinate().GetLatitude(), b->GetCoordinate().GetLongitude());
            abort();
        }
    }
    DeleteObjects(features);
    DeleteObjects(again);
    return 0;
}
