/*
 * Feeds elevation profiles with short paths running north from one point and checks the totals
 * they gather. Each step between neighbouring points is sorted by its grade into climb, drop or
 * flat, and this decides both which distance it adds to and whether its height difference counts
 * as ascent or descent. Track samples additionally supply the speed range. Setting new input
 * replaces the earlier results.
 */
#include "CElevationProfile.h"

#include "CTrackSample.h"
#include "Geodesy.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A point the given metres north of (51, -1) at the altitude.
CCoordinate North(double metres, double altitude)
{
    // The metres per degree are approximate, so expected distances are measured with
    // GetCoordinateDistance instead of being taken as the round number.
    return CCoordinate(51.0 + metres / 111250.0, -1.0, altitude);
}
} // namespace

TEST(CElevationProfile, GradesSplitTheDistanceAndSumTheTotals)
{
    // The step fields count steps of each sort and are multiplied by the measured step length. In
    // "up and down" the changes are +30, -30, -30 and +1: one climb, two drops and one flat step,
    // whose metre is left out of the ascent of 30.
    struct Case
    {
        const char* name;
        std::vector<double> altitudes; // one point every 100 m (about)
        double climbSteps, dropSteps, flatSteps, ascent, descent, minAltitude, maxAltitude;
    };
    // 3 m over 100 m climbs (grade 0.03), 1 m over 100 m is flat (0.01).
    for (const Case& c : {Case{"level", {20, 20, 20, 20}, 0, 0, 3, 0, 0, 20, 20},
                          Case{"3 m in 100 m climbs, 1 m is flat", {0, 3, 4}, 1, 0, 1, 3, 0, 0, 4},
                          Case{"up and down", {10, 40, 10, -20, -19}, 1, 2, 1, 30, 60, -20, 40},
                          Case{"one point", {7}, 0, 0, 0, 0, 0, 7, 7}})
    {
        std::vector<CCoordinate> points;
        for (size_t i = 0; i < c.altitudes.size(); i++)
            points.push_back(North(100.0 * double(i), c.altitudes[i]));
        CElevationProfile profile;
        profile.SetCoordinates(points);
        ASSERT_EQ(profile.GetSampleCount(), int32_t(points.size())) << c.name;
        // A single point is measured against itself, giving a step of 0 without reading past the
        // end of the list.
        const double step = GetCoordinateDistance(points[0], points.size() > 1 ? points[1] : points[0]);
        EXPECT_NEAR(profile.GetClimbDistance(), c.climbSteps * step, 1e-3) << c.name;
        EXPECT_NEAR(profile.GetDropDistance(), c.dropSteps * step, 1e-3) << c.name;
        EXPECT_NEAR(profile.GetFlatDistance(), c.flatSteps * step, 1e-3) << c.name;
        EXPECT_NEAR(profile.GetAscent(), c.ascent, 1e-9) << c.name;
        EXPECT_NEAR(profile.GetDescent(), c.descent, 1e-9) << c.name;
        EXPECT_EQ(profile.GetMinAltitude(), c.minAltitude) << c.name;
        EXPECT_EQ(profile.GetMaxAltitude(), c.maxAltitude) << c.name;
        EXPECT_TRUE(profile.HasAltitudeRange());
        EXPECT_EQ(profile.GetSamples().front().distance, 0.0);
        EXPECT_EQ(profile.GetSamples().front().grade, 0.0);
        EXPECT_NEAR(profile.GetDistanceAt(profile.GetSampleCount() - 1), step * double(points.size() - 1),
                    1e-3);
        // An index before the first or past the last sample yields 0, not the nearest sample's
        // distance.
        EXPECT_EQ(profile.GetDistanceAt(-1), 0.0);
        EXPECT_EQ(profile.GetDistanceAt(profile.GetSampleCount()), 0.0);
    }

    // A repeated point has no grade and adds no distance.
    CElevationProfile profile;
    profile.SetCoordinates({North(0, 5), North(0, 50), North(100, 53)});
    EXPECT_EQ(profile.GetSamples()[1].grade, 0.0);
    EXPECT_EQ(profile.GetSamples()[1].change, 0.0);
    // The altitude jumps from 5 to 50 at the repeated point, but with no distance there is no
    // grade; only 50 to 53 counts. The altitude range still takes in every point's height.
    EXPECT_EQ(profile.GetAscent(), 3.0) << "the step to a repeated point is not climbed";
    EXPECT_EQ(profile.GetMaxAltitude(), 53.0);

    profile.Reset();
    EXPECT_EQ(profile.GetSampleCount(), 0);
    EXPECT_FALSE(profile.HasAltitudeRange());
    EXPECT_EQ(profile.GetAscent(), 0.0);
    EXPECT_EQ(profile.GetFlatDistance(), 0.0);
}

TEST(CElevationProfile, SpeedsOfATrackStartFromTheFirstSample)
{
    // The profile is handed plain pointers; this list owns the samples and, being declared first,
    // outlives the profile.
    std::vector<std::unique_ptr<CTrackSample>> owned;
    std::vector<CTrackSample*> samples;
    const float speeds[] = {3.0f, 1.5f, 6.0f, 2.0f};
    for (int i = 0; i < 4; i++)
    {
        owned.push_back(std::make_unique<CTrackSample>());
        owned.back()->SetCoordinate(North(50.0 * i, 10.0));
        owned.back()->SetVelocity(CVelocity(speeds[i], 0.0f, 0.0f));
        samples.push_back(owned.back().get());
    }
    CElevationProfile profile;
    profile.SetTrackSamples(samples);
    EXPECT_EQ(profile.GetSampleCount(), 4);
    // The lowest speed is in the second sample, and none is 0: a minimum that started from 0 would
    // stay there, whereas one starting from 3 drops to 1.5.
    EXPECT_FLOAT_EQ(profile.GetMinSpeed(), 1.5f) << "the lowest speed is one the track had";
    EXPECT_FLOAT_EQ(profile.GetMaxSpeed(), 6.0f);
    EXPECT_NEAR(profile.GetFlatDistance(), GetCoordinateDistance(North(0, 0), North(150, 0)), 1e-3);

    // An empty list must clear the previous track, including its speed range of 1.5 to 6.
    profile.SetTrackSamples({});
    EXPECT_EQ(profile.GetSampleCount(), 0);
    EXPECT_EQ(profile.GetMinSpeed(), 0.0f);
    EXPECT_EQ(profile.GetMaxSpeed(), 0.0f);
}
