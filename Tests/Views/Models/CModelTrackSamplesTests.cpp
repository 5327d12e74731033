/*
 * Checks the tree model that shows a track's segments as title rows with their samples beneath.
 * The test builds a track of two segments, hands it to the model and compares the texts of one
 * sample with those the date and unit classes give for the same values.
 */
#include "CModelTrackSamples.h"

#include "CFeatureTrack.h"
#include "CItemTrackSample.h"
#include "CTrackSample.h"
#include "CTrackSegment.h"
#include "CUnitConverter.h"
#include "QtConversions.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

namespace
{
TEST(CModelTrackSamples, SegmentTitlesWithTheirSamples)
{
    GetTestApplication();
    CFeatureTrack track;
    std::vector<CTrackSegment*> segments;
    for (int segment = 0; segment < 2; ++segment)
    {
        auto* part = new CTrackSegment();
        // Runs up to and including the segment's number, so the first segment gets one sample and
        // the second gets two.
        for (int n = 0; n <= segment; ++n)
        {
            auto* sample = new CTrackSample();
            sample->SetCoordinate(CCoordinate(50.0 + n, 1.0, 120.0 + n));
            sample->SetTime(NDate(NTime(1.0e9 + 60.0 * n)));
            part->AddSample(sample);
        }
        segments.push_back(part);
    }
    track.SetSegments(segments);

    CModelTrackSamples model;
    model.SetTrack(&track);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_TRUE(model.index(1, 0).data().toString().contains(QLatin1Char('2')));
    EXPECT_EQ(model.index(0, 0).flags(), Qt::ItemFlags(33));
    QModelIndex second = model.index(1, 0);
    ASSERT_EQ(model.rowCount(second), 2);
    // The second sample of the second segment has n = 1, so its altitude is 120 + 1 = 121 and its
    // time is 60 seconds after the first.
    CTrackSample* sample = track.GetSegments()[1]->GetSamples()[1];
    EXPECT_EQ(model.index(1, 0, second).data().toString(),
              ToQString(sample->GetTime().GetString("HH:mm yy/MM/dd", "*default*")));
    EXPECT_EQ(model.index(1, 2, second).data().toString(),
              ToQString(CUnitConverter::GetShared()->FormatAltitude(121.0)));
}
} // namespace
