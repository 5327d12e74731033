#include "../FeatureTestSupport.h"
#include "CLocationBeacon.h"

#include <gtest/gtest.h>

TEST(CLocationBeacon, ReportsItsChangesAndItsEnd)
{
    auto* beacon = new CLocationBeacon;
    MessageRecorder recorder(beacon);
    EXPECT_FALSE(beacon->IsValid());
    EXPECT_EQ(beacon->GetLocation().flags, 0);
    EXPECT_EQ(beacon->GetFixTime(), 0.0);

    LocationFix fix;
    fix.flags = kLocationFixPosition | kLocationFixAccuracy;
    fix.position = CCoordinate(51.5, -0.12, 10.0);
    fix.accuracy[0] = 12.5f;
    beacon->SetLocation(fix);
    EXPECT_TRUE(beacon->IsValid());
    EXPECT_EQ(beacon->GetLocation().position, fix.position);
    EXPECT_EQ(beacon->GetLocation().accuracy[0], 12.5f);
    EXPECT_GT(beacon->GetFixTime(), 0.0);
    beacon->UpdateLocation(LocationFix());
    EXPECT_FALSE(beacon->IsValid());
    beacon->SetName("Unit");
    EXPECT_EQ(beacon->GetName(), NString("Unit"));
    EXPECT_EQ(recorder.Count(kMsgLocationBeaconModified), 3u);

    delete beacon;
    ASSERT_EQ(recorder.entries.size(), 4u);
    EXPECT_EQ(recorder.entries.back().message, kMsgLocationBeaconRemoved);
    EXPECT_EQ(recorder.entries.back().param, beacon);
}

TEST(CLocationBeacon, MarkerImageAndItsSharingKey)
{
    // The default marker is the bundle's "ABeacon.png", drawn 22 pixels square.
    CLocationBeacon a, b;
    EXPECT_EQ(a.GetImage().GetSize(), NSize(22.0f, 22.0f));
    EXPECT_EQ(a.GetImage().GetData().GetBytes(), b.GetImage().GetData().GetBytes());
    EXPECT_NE(a.GetImageCacheKey(), b.GetImageCacheKey());
    const NCacheKey before = a.GetImageCacheKey();
    EXPECT_EQ(a.GetImageCacheKey(), before);

    MessageRecorder recorder(&a);
    a.SetImage(CImage(8, 8, 0, kCImageFormatRGBA32));
    EXPECT_EQ(recorder.Count(kMsgLocationBeaconModified), 1u);
    EXPECT_EQ(a.GetImage().GetWidth(), 8);
    EXPECT_NE(a.GetImageCacheKey(), before);
}
