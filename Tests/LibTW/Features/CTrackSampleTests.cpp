/*
 * Checks that samples created and deleted in large numbers never share memory while alive, and
 * that the velocities a segment fills in agree with GetVelocityBetween. In the first test each
 * sample carries a unique time as its mark; in the second the times are the input from which
 * velocities are derived.
 */
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "Geodesy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

TEST(CTrackSample, BlocksHandOutDistinctSamplesAndTakeThemBack)
{
    // Enough samples for several blocks, freed in random order and made
    // again: every live sample keeps its own values.
    std::vector<CTrackSample*> samples;
    for (int i = 0; i < 5000; i++)
    {
        samples.push_back(new CTrackSample());
        samples.back()->SetTime(NDate(double(i)));
    }
    // A set drops repeated addresses, so equal sizes prove that no two live samples share one.
    EXPECT_EQ(std::set<CTrackSample*>(samples.begin(), samples.end()).size(), samples.size());
    std::mt19937 random(3);
    std::shuffle(samples.begin(), samples.end(), random);
    // After the shuffle the even positions refer to samples scattered over the whole allocation,
    // so half of them are freed in no particular order.
    for (size_t i = 0; i < samples.size(); i += 2)
    {
        delete samples[i];
        samples[i] = nullptr;
    }
    for (size_t i = 0; i < samples.size(); i += 2)
    {
        samples[i] = new CTrackSample();
        // Negative times cannot collide with the 0 to 4999 of the survivors: position 0 gets -1,
        // position 2 gets -3.
        samples[i]->SetTime(NDate(-1.0 - double(i)));
    }
    EXPECT_EQ(std::set<CTrackSample*>(samples.begin(), samples.end()).size(), samples.size());
    std::set<double> times;
    for (size_t i = 0; i < samples.size(); i++)
    {
        const double time = samples[i]->GetTime().GetTimeInterval();
        if (i % 2 == 0)
        {
            EXPECT_EQ(time, -1.0 - double(i));
        }
        times.insert(time);
    }
    // If a new sample had overwritten a survivor, two times would coincide and the set would be
    // smaller.
    EXPECT_EQ(times.size(), samples.size());
    for (CTrackSample* sample : samples)
        delete sample;
}

TEST(CTrackSegment, FilledVelocitiesMatchTheGeodesicOnes)
{
    // Steps of every kind: short ones each way, one at the same place, one
    // longer than a kilometre, and one across the antimeridian.
    const double points[][4] = {
        {51.0, -1.0, 10.0, 0.0},           {51.0001, -1.0002, 11.0, 10.0}, {51.0001, -1.0002, 11.0, 20.0},
        {50.9999, -0.9999, 9.0, 25.0},     {51.05, -0.9, 9.0, 125.0},      {-33.0, 179.9999, 0.0, 200.0},
        {-33.0001, -179.9999, 0.0, 210.0}, {0.0, 0.0, 0.0, 300.0},         {0.0001, 0.0001, 5.0, 301.0},
    };
    std::vector<CTrackSample*> samples;
    for (const auto& p : points)
    {
        samples.push_back(new CTrackSample());
        samples.back()->SetCoordinate(CCoordinate(p[0], p[1], p[2]));
        samples.back()->SetTime(NDate(p[3]));
    }
    CTrackSegment segment;
    // The segment fills the velocities in the samples themselves, so they can be read through the
    // same pointers below.
    segment.SetSamples(samples);
    for (size_t i = 1; i < samples.size(); i++)
    {
        const CVelocity expected = GetVelocityBetween(samples[i - 1]->GetCoordinate(), points[i - 1][3],
                                                      samples[i]->GetCoordinate(), points[i][3]);
        const CVelocity filled = samples[i]->GetVelocity();
        // Legs such as the one from latitude 51.05 to -33 in 75 s are too fast to be believed; the
        // segment leaves those samples at zero.
        if (expected.GetSpeed() >= 500.0f)
        {
            EXPECT_TRUE(filled.IsZero()) << i;
            continue;
        }
        // This allows a few units in the last place, since the short legs may be computed by a
        // different formula.
        EXPECT_FLOAT_EQ(filled.GetNorth(), expected.GetNorth()) << i;
        EXPECT_FLOAT_EQ(filled.GetEast(), expected.GetEast()) << i;
        EXPECT_FLOAT_EQ(filled.GetUp(), expected.GetUp()) << i;
    }
}
