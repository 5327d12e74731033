// A GPX file decoded, stored in a fresh library file, closed, reopened and
// compared with what was decoded.
#include "CFeatureEncoder.h"
#include "CFeatureLibrary.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// " value" with a fixed number of decimals.
std::string Fixed(double value, int decimals)
{
    char buffer[64];
    // snprintf cuts an overlong number short instead of writing past the buffer. The fixed
    // decimals also keep differences beyond the last printed digit out of most comparisons.
    snprintf(buffer, sizeof(buffer), " %.*f", decimals, value);
    return buffer;
}

std::string Describe(const CCoordinate& c)
{
    // Seven decimals of a degree are about a centimetre on the ground; altitude is compared to
    // three decimals.
    return " (" + Fixed(c.GetLatitude(), 7) + Fixed(c.GetLongitude(), 7) + Fixed(c.GetAltitude(), 3) + ")";
}

// One line per feature with everything the library stores of it.
std::vector<std::string> Describe(const std::vector<CFeature*>& features)
{
    std::vector<std::string> lines;
    for (CFeature* feature : features)
    {
        std::string line = std::to_string(feature->GetClass()) + " " + feature->GetName().GetUTF8() + " | " +
                           feature->GetDescription().GetUTF8() + " | " + feature->GetUrl().GetUTF8();
        if (feature->IsClass(kLibraryClassWaypoint))
        {
            auto* waypoint = static_cast<CFeatureWaypoint*>(feature);
            line += " type " + std::to_string(waypoint->GetType()) + Describe(waypoint->GetCoordinate());
        }
        else if (feature->IsClass(kLibraryClassRoute))
        {
            // Route points are described by their own name and position, in route order, so a
            // changed order shows up as a different line.
            for (CRouteSegment* segment : static_cast<CFeatureRoute*>(feature)->GetSegments())
                line += std::string(" [") + segment->GetRoutePoint()->GetName().GetUTF8() +
                        Describe(segment->GetRoutePoint()->GetCoordinate()) + "]";
        }
        else if (feature->IsClass(kLibraryClassTrack))
        {
            for (CTrackSegment* segment : static_cast<CFeatureTrack*>(feature)->GetSegments())
            {
                line += " {";
                for (const CTrackSample* sample : segment->GetSamples())
                {
                    const CVelocity v = sample->GetVelocity();
                    line += Describe(sample->GetCoordinate()) + " t" +
                            Fixed(sample->GetTime().GetTimeInterval(), 3) + " v" + Fixed(v.GetNorth(), 4) +
                            Fixed(v.GetEast(), 4) + Fixed(v.GetUp(), 4);
                }
                line += " }";
            }
        }
        lines.push_back(line);
    }
    // The library need not hand features back in the order they were decoded, so both sides are
    // sorted before they are compared. Order within a route or track still counts, as it lies
    // inside one line.
    std::sort(lines.begin(), lines.end());
    return lines;
}
} // namespace

TEST(CFeatureLibraryRoundTrip, GPXThroughALibraryFileComesBackTheSame)
{
    NStatus status = kNoErr;
    const std::vector<CFeature*> decoded = DecodeFeaturesFromFile(
        NFile((std::string(TW_FIXTURES) + "/Encoders/GPX/round-trip.gpx").c_str()), &status);
    ASSERT_EQ(status, kNoErr);
    // The text is taken before the features go into the library. Adding can rename them, and the
    // library releases its objects on closing, so the decoded pointers must not be read after
    // that.
    const std::vector<std::string> expected = Describe(decoded);
    ASSERT_EQ(expected.size(), 5u); // three waypoints, a route, a track
    size_t samples = 0;
    for (CFeature* feature : decoded)
        if (feature->IsClass(kLibraryClassTrack))
            samples = static_cast<CFeatureTrack*>(feature)->GetSamples().size();
    EXPECT_EQ(samples, 5u);

    // Declared before the libraries, so it is destroyed after them and the file is closed by the
    // time the folder goes.
    TempFolder folder;
    const NFile file = folder.File("Library.db3");
    {
        // The block ends the first library's life before the second opens the file, so what is
        // compared below has been read back from disk and not from objects still in memory.
        CFeatureLibrary library;
        ASSERT_EQ(library.Open(file), kNoErr);
        library.AddFeatures(decoded);
        EXPECT_EQ(library.Close(), kNoErr);
    }

    CFeatureLibrary library;
    ASSERT_EQ(library.Open(file), kNoErr);
    EXPECT_EQ(Describe(library.GetFeatures({})), expected);
    EXPECT_EQ(library.Close(), kNoErr);
}
