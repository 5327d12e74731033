#include "CFeatureTrack.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "FeatureTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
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
    EXPECT_TRUE(samples[0]->GetVelocity().IsZero());
    EXPECT_NEAR(samples[1]->GetVelocity().GetNorth(), -11.1, 0.1);
    EXPECT_NEAR(samples[1]->GetVelocity().GetEast(), 0.0, 1e-3);
    EXPECT_EQ(samples[2]->GetVelocity().Compare(CVelocity(1.0f, 2.0f, 3.0f)), kNCompareEqualTo);
    EXPECT_TRUE(samples[3]->GetVelocity().IsZero());

    EXPECT_EQ(segment.GetDuration(), 21.0);
    EXPECT_EQ(segment.GetStartTime().GetTimeInterval(), 1000.0);
    EXPECT_EQ(segment.GetEndTime().GetTimeInterval(), 1021.0);

    // Appending a sample fills its velocity too.
    segment.AddSample(Sample(60.0, 0.001, 1031.0));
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
    EXPECT_EQ(first->GetPath().size(), 2u);
    EXPECT_EQ(second->GetPath().size(), 2u);
    EXPECT_NEAR(track.GetDistance(), 2224.0, 5.0);
    EXPECT_EQ(track.GetDuration(), 100.0);
    EXPECT_EQ(track.GetStartTime().GetTimeInterval(), 100.0);
    EXPECT_EQ(track.GetEndTime().GetTimeInterval(), 300.0);
    EXPECT_EQ(track.GetSamples().size(), 3u);

    // A moved sample updates the totals.
    MessageRecorder recorder(&track);
    second->GetSamples().back()->SetCoordinate(CCoordinate(50.03, 0.0));
    EXPECT_NEAR(track.GetDistance(), 3336.0, 5.0);
    EXPECT_EQ(recorder.Count(kMsgFeatureMoved), 1u);

    const std::unique_ptr<CFeatureTrack> copy(static_cast<CFeatureTrack*>(track.Clone()));
    EXPECT_EQ(copy->GetSamples().size(), 3u);
    EXPECT_NE(copy->GetSamples()[0], track.GetSamples()[0]);
    EXPECT_NEAR(copy->GetDistance(), track.GetDistance(), 1e-9);
}

TEST(CFeatureTrack, AddSampleMakesASegment)
{
    CFeatureTrack track;
    track.AddSample(Sample(50.0, 0.0, 10.0));
    track.AddSample(Sample(50.0, 0.01, 20.0));
    EXPECT_EQ(track.GetCount(), 1);
    EXPECT_EQ(track.GetSamples().size(), 2u);
    EXPECT_NEAR(track.GetDistance(), 716.0, 5.0);
    EXPECT_EQ(track.GetDuration(), 10.0);
}
