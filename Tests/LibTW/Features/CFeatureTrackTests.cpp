/*
 * Checks how a track derives velocities, durations, distances and bounds from time-stamped
 * samples. Samples are created on the heap and handed to a segment, and segments are handed to a
 * track; the tests keep the raw pointers for reading and moving samples but do not delete them.
 * The short tests use distances that can be worked out by hand. The last one drives a
 * pseudo-random walk through the same calls and compares bit patterns with a reference formula, so
 * its expected velocities have to be computed before the samples reach a segment.
 */
#include "CFeatureTrack.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "FeatureTestSupport.h"
#include "Geodesy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
// A zero velocity means that none was recorded, which is what lets the segment fill one in.
// Callers that leave the last argument out therefore ask for a derived velocity.
CTrackSample* Sample(double latitude, double longitude, double time, CVelocity velocity = CVelocity())
{
    CTrackSample* sample = new CTrackSample();
    sample->SetCoordinate(CCoordinate(latitude, longitude));
    sample->SetTime(NDate(time));
    sample->SetVelocity(velocity);
    return sample;
}
} // namespace

TEST(CTrackSegment, VelocitiesAreFilled)
{
    CTrackSegment segment;
    // Due south, 111 m in 10 s; a recorded velocity; then a 1000 km jump in 1 s.
    segment.SetSamples({Sample(51.001, 0.0, 1000.0), Sample(51.0, 0.0, 1010.0),
                        Sample(50.999, 0.0, 1020.0, CVelocity(1.0f, 2.0f, 3.0f)), Sample(60.0, 0.0, 1021.0)});
    const std::vector<CTrackSample*>& samples = segment.GetSamples();
    // The first sample has no predecessor to measure from, so it stays at zero.
    EXPECT_TRUE(samples[0]->GetVelocity().IsZero());
    // 0.001 degrees of latitude is about 111 m; over 10 s that is 11.1 m/s, negative because the
    // move is southward.
    EXPECT_NEAR(samples[1]->GetVelocity().GetNorth(), -11.1, 0.1);
    EXPECT_NEAR(samples[1]->GetVelocity().GetEast(), 0.0, 1e-3);
    // The positions alone would give about -11.1 m/s north here, so this shows that a recorded
    // velocity wins over a derived one.
    EXPECT_EQ(samples[2]->GetVelocity().Compare(CVelocity(1.0f, 2.0f, 3.0f)), kNCompareEqualTo);
    // Nine degrees of latitude in one second is far beyond the 500 m/s limit, so the sample is
    // left without a velocity.
    EXPECT_TRUE(samples[3]->GetVelocity().IsZero());

    EXPECT_EQ(segment.GetDuration(), 21.0);
    EXPECT_EQ(segment.GetStartTime().GetTimeInterval(), 1000.0);
    EXPECT_EQ(segment.GetEndTime().GetTimeInterval(), 1021.0);

    // Appending a sample fills its velocity too.
    segment.AddSample(Sample(60.0, 0.001, 1031.0));
    // At 60 degrees north a degree of longitude is about half as long as at the equator: 0.001
    // degrees is some 56 m, covered in 10 s.
    EXPECT_NEAR(segment.GetSamples().back()->GetVelocity().GetEast(), 5.6, 0.1);
}

TEST(CFeatureTrack, SegmentsJoinAndTotal)
{
    CFeatureTrack track;
    EXPECT_FALSE(track.GetStartTime().IsValid());
    CTrackSegment* first = new CTrackSegment();
    first->SetSamples({Sample(50.0, 0.0, 100.0)});
    CTrackSegment* second = new CTrackSegment();
    second->SetSamples({Sample(50.01, 0.0, 200.0), Sample(50.02, 0.0, 300.0)});
    track.SetSegments({first, second});

    // One sample: no duration, but a path reaching the next segment.
    EXPECT_EQ(first->GetDuration(), 0.0);
    // The path is the segment's own sample plus the first sample of the segment that follows.
    EXPECT_EQ(first->GetPath().size(), 2u);
    EXPECT_EQ(second->GetPath().size(), 2u);
    // Two legs of 0.01 degrees, about 1112 m each. The first one is the gap between the segments,
    // and it counts towards the distance.
    EXPECT_NEAR(track.GetDistance(), 2224.0, 5.0);
    // Durations are summed per segment, 0 + 100, so the 100 s gap between the segments is left out
    // although start and end lie 200 s apart.
    EXPECT_EQ(track.GetDuration(), 100.0);
    EXPECT_EQ(track.GetStartTime().GetTimeInterval(), 100.0);
    EXPECT_EQ(track.GetEndTime().GetTimeInterval(), 300.0);
    EXPECT_EQ(track.GetSamples().size(), 3u);

    // A moved sample updates the totals.
    MessageRecorder recorder(&track);
    // The sample is changed directly, not through the track, so the change has to travel up
    // through the segment. The track now spans 0.03 degrees, about 3336 m.
    second->GetSamples().back()->SetCoordinate(CCoordinate(50.03, 0.0));
    EXPECT_NEAR(track.GetDistance(), 3336.0, 5.0);
    EXPECT_EQ(recorder.Count(kMsgFeatureMoved), 1u);

    // The clone belongs to the caller, hence the unique_ptr.
    const std::unique_ptr<CFeatureTrack> copy(static_cast<CFeatureTrack*>(track.Clone()));
    EXPECT_EQ(copy->GetSamples().size(), 3u);
    // The copy is deep: its samples are separate objects, so moving one track's samples leaves the
    // other alone.
    EXPECT_NE(copy->GetSamples()[0], track.GetSamples()[0]);
    EXPECT_NEAR(copy->GetDistance(), track.GetDistance(), 1e-9);
}

TEST(CFeatureTrack, AddSampleMakesASegment)
{
    CFeatureTrack track;
    track.AddSample(Sample(50.0, 0.0, 10.0));
    track.AddSample(Sample(50.0, 0.01, 20.0));
    // The first sample had no segment to go into and the second joined the one made for it.
    EXPECT_EQ(track.GetCount(), 1);
    EXPECT_EQ(track.GetSamples().size(), 2u);
    EXPECT_NEAR(track.GetDistance(), 716.0, 5.0);
    EXPECT_EQ(track.GetDuration(), 10.0);
}

namespace
{
// The velocity of a sample from its predecessor as first written: two
// distances of the local flat approximation at the later sample, computed
// straight from the coordinates, GetVelocityBetween beyond a kilometre or
// near the antimeridian, nothing from 500 m/s.
CVelocity ReferenceDirectVelocity(const CCoordinate& c1, double t1, const CCoordinate& c2, double t2)
{
    const double dt = t2 - t1;
    // Written as a negation so that a NaN difference is caught together with stalled and backward
    // times.
    if (!(dt > 0.0))
        return CVelocity();
    const double lat1 = c1.GetLatitude(), lon1 = c1.GetLongitude();
    const double lat2 = c2.GetLatitude(), lon2 = c2.GetLongitude();
    // Longitudes of exactly 180 or -180 leave the flat formula here. A crossing such as 179.9999
    // to -179.9999 passes this check, but its difference of nearly 360 degrees normally exceeds
    // the kilometre limit below.
    if (!(std::fabs(lon1) < 180.0 && std::fabs(lon2) < 180.0))
        return GetVelocityBetween(c1, t1, c2, t2);
    constexpr double kRadians = 0.017453292519943295;
    double north = 0.0, east = 0.0;
    // A difference below 1e-9 degrees counts as no move, so that component stays exactly zero
    // instead of picking up rounding noise.
    const bool movedNorth = !(std::fabs(lat1 - lat2) < 1.0e-9);
    const bool movedEast = !(std::fabs(lon1 - lon2) < 1.0e-9);
    if (movedNorth || movedEast)
    {
        const double phi = lat2 * kRadians;
        const double sinPhi = std::sin(phi);
        // w and its root give the ellipsoid's radii of curvature at the later latitude: w * rootW
        // for the north-south radius, rootW alone for the east-west one.
        const double w = 1.0 - 0.006694380060409966 * sinPhi * sinPhi;
        const double rootW = std::sqrt(w);
        if (movedNorth)
        {
            // The root of the square drops the sign; the direction is put back at the end from the
            // order of the coordinates.
            const double d = (0.99330561993959 / (w * rootW)) * 6378137.0 * (lat1 * kRadians - phi);
            north = std::sqrt(d * d);
        }
        if (movedEast)
        {
            const double d = std::cos(phi) * (6378137.0 / rootW) * ((lon1 - lon2) * kRadians);
            east = std::sqrt(d * d);
        }
        // The limit applies to the distance in metres, before the division by time. The negation
        // sends NaN the same way.
        if (!(north < 1000.0 && east < 1000.0))
            return GetVelocityBetween(c1, t1, c2, t2);
    }
    north /= dt;
    east /= dt;
    // A southward move below the tolerance turns zero into minus zero here, and a comparison of
    // bits tells the two apart.
    if (lat2 < lat1)
        north = -north;
    if (lon2 < lon1)
        east = -east;
    return CVelocity(float(north), float(east), float((c2.GetAltitude() - c1.GetAltitude()) / dt));
}

CVelocity ReferenceVelocity(const CCoordinate& c1, double t1, const CCoordinate& c2, double t2)
{
    // The speed limit is applied after either formula has been used, so it also covers results
    // from GetVelocityBetween.
    const CVelocity velocity = ReferenceDirectVelocity(c1, t1, c2, t2);
    return velocity.GetSpeed() < 500.0f ? velocity : CVelocity();
}

// Comparing bit patterns is stricter than ==: plus and minus zero differ, and a NaN matches an
// identical NaN.
uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

void ExpectSameBits(const CCoordinateRect& actual, const CCoordinateRect& expected)
{
    for (const auto& [a, e] : {std::pair(actual.GetTopLeft(), expected.GetTopLeft()),
                               std::pair(actual.GetBottomRight(), expected.GetBottomRight())})
    {
        EXPECT_EQ(Bits(a.GetLatitude()), Bits(e.GetLatitude()));
        EXPECT_EQ(Bits(a.GetLongitude()), Bits(e.GetLongitude()));
    }
}

// Segments of a varied walk: steps of centimetres to metres, standstills,
// moves below the coordinate tolerance, jumps of kilometres, crossings of the
// antimeridian and points on it, high latitudes, times that stall or go
// back, recorded velocities and bursts beyond 500 m/s.
std::vector<std::vector<CTrackSample*>> VariedWalk()
{
    // The fixed seed gives the same walk in each run. Every draw advances this state, so adding or
    // removing a call to next() changes all the steps after it.
    uint64_t state = 0x9E3779B97F4A7C15u;
    auto next = [&state]()
    {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The top 53 bits fit a double exactly, so the result lies from 0 up to but not including
        // 1.
        return double(state >> 11) / double(uint64_t(1) << 53);
    };
    const std::vector<std::pair<double, double>> starts = {{51.5, -0.1},  {-33.9, 151.2},     {0.0, 179.9995},
                                                           {89.99, 10.0}, {-60.0, -179.9999}, {12.0, 180.0}};
    std::vector<std::vector<CTrackSample*>> segments;
    for (const auto& [startLatitude, startLongitude] : starts)
    {
        double latitude = startLatitude, longitude = startLongitude, time = 1.0e9, altitude = 50.0;
        std::vector<CTrackSample*> samples;
        for (int n = 0; n < 400; ++n)
        {
            // The remaining fifth of the draws, from 0.8 up, changes neither latitude nor
            // longitude.
            const double kind = next();
            if (kind < 0.55)
            {
                latitude += (next() - 0.5) * 2.0e-4;
                longitude += (next() - 0.5) * 2.0e-4;
            }
            else if (kind < 0.65)
                longitude += (next() - 0.5) * 1.0e-10;
            else if (kind < 0.75)
            {
                latitude += (next() - 0.5) * 0.2;
                longitude += (next() - 0.5) * 0.2;
            }
            else if (kind < 0.8)
                longitude = next() < 0.5 ? 180.0 : -180.0;
            latitude = std::clamp(latitude, -89.999, 89.999);
            // Strict comparisons leave exactly 180 and -180 as they are, while 180.00005 becomes
            // -179.99995.
            if (longitude > 180.0)
                longitude -= 360.0;
            if (longitude < -180.0)
                longitude += 360.0;
            const double step = next();
            // One step in ten stalls, one in twenty goes back a second and one in twenty lasts 10
            // ms, where any move over 5 m exceeds 500 m/s. The others take 2 to 10 s.
            time += step < 0.1 ? 0.0 : step < 0.15 ? -1.0 : step < 0.2 ? 0.01 : step * 10.0;
            altitude += (next() - 0.5) * 20.0;
            const CVelocity recorded = next() < 0.1 ? CVelocity(1.5f, -2.5f, 0.25f) : CVelocity();
            CTrackSample* sample = new CTrackSample();
            sample->SetCoordinate(CCoordinate(latitude, longitude, altitude));
            sample->SetTime(NDate(time));
            sample->SetVelocity(recorded);
            samples.push_back(sample);
        }
        segments.push_back(samples);
    }
    // Two edge cases close the list: a segment without samples and one with a single sample.
    segments.push_back({});
    segments.push_back({Sample(40.0, 20.0, 5.0)});
    return segments;
}
} // namespace

TEST(CFeatureTrack, TotalsVelocitiesAndBoundsMatchTheDirectFormulas)
{
    const std::vector<std::vector<CTrackSample*>> walk = VariedWalk();
    // What each sample's velocity must become, from the values before filling.
    std::vector<std::vector<CVelocity>> expectedVelocities;
    for (const std::vector<CTrackSample*>& samples : walk)
    {
        std::vector<CVelocity> velocities;
        for (size_t i = 0; i < samples.size(); ++i)
        {
            const CTrackSample* sample = samples[i];
            // Mirrors the rule for filling: the first sample and those with a recorded velocity
            // keep what they have.
            if (i == 0 || !sample->GetVelocity().IsZero())
                velocities.push_back(sample->GetVelocity());
            else
                velocities.push_back(ReferenceVelocity(
                    samples[i - 1]->GetCoordinate(), samples[i - 1]->GetTime().GetTimeInterval(),
                    sample->GetCoordinate(), sample->GetTime().GetTimeInterval()));
        }
        expectedVelocities.push_back(velocities);
    }

    CFeatureTrack track;
    std::vector<CTrackSegment*> segments;
    for (const std::vector<CTrackSample*>& samples : walk)
    {
        segments.push_back(new CTrackSegment());
        segments.back()->SetSamples(samples);
    }
    track.SetSegments(segments);

    for (size_t s = 0; s < segments.size(); ++s)
        for (size_t i = 0; i < walk[s].size(); ++i)
        {
            const CVelocity actual = walk[s][i]->GetVelocity();
            const CVelocity& expected = expectedVelocities[s][i];
            EXPECT_EQ(Bits(actual.GetNorth()), Bits(expected.GetNorth())) << s << ":" << i;
            EXPECT_EQ(Bits(actual.GetEast()), Bits(expected.GetEast())) << s << ":" << i;
            EXPECT_EQ(Bits(actual.GetUp()), Bits(expected.GetUp())) << s << ":" << i;
        }

    // Totals as the path functions give them, before and after a sample moves
    // and after the segments change order.
    auto expectTotals = [&]()
    {
        // Floating-point sums depend on the order of addition, so the distances are added in the
        // track's current segment order to reach the same bits.
        double distance = 0.0;
        CCoordinateRect bounds;
        for (CTrackSegment* segment : track.GetSegments())
        {
            const std::vector<CCoordinate> path = segment->GetPath();
            distance += GetPathDistance(path);
            EXPECT_EQ(Bits(segment->GetDistance()), Bits(GetPathDistance(path)));
            ExpectSameBits(segment->GetBounds(), GetPathBounds(path));
            // An empty path has no corners to contribute to the bounds.
            if (!path.empty())
            {
                bounds.Include(GetPathBounds(path).GetTopLeft());
                bounds.Include(GetPathBounds(path).GetBottomRight());
            }
        }
        EXPECT_EQ(Bits(track.GetDistance()), Bits(distance));
        ExpectSameBits(track.GetBounds(), bounds);
    };
    expectTotals();
    walk[1][200]->SetCoordinate(CCoordinate(-33.0, 150.0, 10.0));
    expectTotals();
    track.ReverseSegments();
    expectTotals();
}
