/*
 * Checks how CDiskTomTom recognises a unit from its ttgo.bif and moves routes in and out of the
 * unit's itn folder. The fixture tests write into a folder that plays the mounted unit, then call
 * MakeDevice, and on success hand routes to RunTransfer. ttgo.bif has to be in place before
 * MakeDevice, since it decides whether a device or null comes back.
 */
#include "../../Common/LogCapture.h"
#include "../../Common/ReferenceProgram.h"
#include "../GPSBabelTestSupport.h"
#include "CDiskTomTom.h"
#include "CFeatureRoute.h"
#include "CLocationServer.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "DeviceTestSupport.h"
#include "NDataDigest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace
{
uint32_t Hash(const std::string& text)
{
    return NDataDigest().GetDJBHash(NData(NIndex(text.size()), text.data()));
}

// The caller owns the returned route; the tests wrap it in a unique_ptr because the transfer is
// given bare pointers.
CFeatureRoute* MakeRoute(const std::string& name, double latitude)
{
    auto* route = new CFeatureRoute();
    route->SetName(NString(name.c_str()));
    route->InsertSegments({new CRouteSegment(CCoordinate(latitude, 4.5)),
                           new CRouteSegment(CCoordinate(latitude + 0.01, 4.52))},
                          kSegmentIndexEnd);
    return route;
}

class CDiskTomTomTest : public DiskUnitTest
{
protected:
    // Reads the folder as it is at the moment of the call, so a test can rewrite ttgo.bif and ask
    // again. Null means the unit was not identified.
    std::unique_ptr<CLocationDevice> MakeDevice()
    {
        return std::unique_ptr<CLocationDevice>(CDiskTomTom::Create(nullptr, DiskDictionary(unit.Path())));
    }

    // Runs the device's transfer of every kind this unit holds.
    std::unique_ptr<CDeviceTransfer> RunTransfer(CLocationDevice& device, int32_t direction,
                                                 const std::vector<CLibraryObject*>& items = {})
    {
        return DiskUnitTest::RunTransfer(device, direction, kTransferContentRoutes, items);
    }
};
} // namespace

// The id is the hash of the unique id's text, the same whatever the line
// ends; the model picks the type.
TEST_F(CDiskTomTomTest, AUnitIsIdentifiedFromTtgoBif)
{
    catalog.SetEntry(MakeCatalogEntry(30007, kDeviceClassDisk, 0x24, "TomTom GO 720"));
    struct Case
    {
        const char* bif;
        int32_t type;
    };
    // The second case has CR LF line ends and blanks after the values, yet expects the hash of the
    // bare id. The third has no section header, the keys in the other order and no final newline;
    // its model GO 999 gives 30005. In the fourth, the line with two equals signs must not disturb
    // the others.
    const Case cases[] = {
        {"[TomTomGo]\nDeviceUniqueID=4G3K2J1H0\nDeviceVersionHW=GO 720\n", 30007},
        {"[TomTomGo]\r\nDeviceUniqueID=4G3K2J1H0  \r\nDeviceVersionHW=GO 720 \r\n", 30007},
        {"DeviceVersionHW=GO 999\nDeviceUniqueID=4G3K2J1H0", 30005},
        {"DeviceUniqueID=4G3K2J1H0\nDeviceVersionHW=XL LIVE IQ Routes Edition\nA=B=C\n", 30013},
    };
    for (const Case& c : cases)
    {
        unit.Write("ttgo.bif", c.bif);
        std::unique_ptr<CLocationDevice> device = MakeDevice();
        ASSERT_NE(device, nullptr) << c.bif;
        NDictionary properties = device->GetProperties();
        // The id is read as a signed 32-bit value; a hash of 0x80000000 or more comes back
        // negative, so it is cast before comparing.
        EXPECT_EQ(uint32_t(properties.GetInt32(kDeviceTomTomIDKey)), Hash("4G3K2J1H0")) << c.bif;
        EXPECT_EQ(Text(properties.GetString(kDeviceTomTomPathInputKey)), "itn");
        EXPECT_EQ(Text(properties.GetString(kDeviceTomTomPathOutputKey)), "itn");
        EXPECT_EQ(device->GetDeviceType(), c.type) << c.bif;
        // Type in the upper 32 bits, hash in the lower: 30007 is 0x7537, so that id is 0x7537
        // followed by the eight hex digits of the hash. Widening has to come before the shift, as
        // shifting a 32-bit value by 32 is undefined.
        EXPECT_EQ(device->GetUniqueID(), (uint64_t(c.type) << 32) | Hash("4G3K2J1H0")) << c.bif;
        EXPECT_EQ(device->GetStatus(), kDeviceStatusOpen);
        NData report = device->GetReport();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(report.GetBytes()), size_t(report.GetSize())),
                  c.bif);
    }
    // ttgo.bif still holds the last case here, so a fresh device shows that model.
    EXPECT_EQ(Text(MakeDevice()->GetProperties().GetString(kDeviceTomTomModelKey)),
              "XL LIVE IQ Routes Edition");
}

// Binary bytes: the sound lines still count, the rest is skipped with a log
// line; a file without a sound id or model is no unit.
TEST_F(CDiskTomTomTest, BinaryBytesAreReadAsFarAsTheyAreSound)
{
    struct Case
    {
        std::string bif;
        bool identified;
    };
    // Explicit lengths keep the bytes after an embedded null, which a plain literal would lose.
    // The E is spelled \x45 because E is a hex digit and would otherwise be read as part of \x7f.
    const Case cases[] = {
        {std::string("\x7f\x45LF\x01\x00\x02\n", 8) + "DeviceUniqueID=ABC\nDeviceVersionHW=ONE\n", true},
        {std::string("DeviceUniqueID=AB\x00\x01\nDeviceVersionHW=ONE\n", 26), false},
        {std::string("\x00\x00\x00\xff\xfe\x10\x11", 7), false},
        {"", false},
        {"DeviceUniqueID=\nDeviceVersionHW=ONE\n", false},
    };
    for (const Case& c : cases)
    {
        unit.Write("ttgo.bif", c.bif);
        LogCapture log;
        std::unique_ptr<CLocationDevice> device = MakeDevice();
        EXPECT_EQ(device != nullptr, c.identified) << c.bif;
        bool binary = c.bif.find('\0') != std::string::npos || c.bif.find('\x10') != std::string::npos;
        EXPECT_EQ(log.Find("unreadable lines of ttgo.bif").size(), binary ? 1u : 0u) << c.bif;
    }
}

// Routes go to "itn" as one file each, named safely after the route; route
// files come back whatever the case of ".itn", and nothing else does. Real
// gpsbabel reads the files written.
TEST_F(CDiskTomTomTest, RoutesTravelAsItnFiles)
{
    unit.Write("ttgo.bif", "DeviceUniqueID=ABC\nDeviceVersionHW=ONE\n");
    fs::create_directories(unit / "itn");
    std::unique_ptr<CLocationDevice> device = MakeDevice();
    ASSERT_NE(device, nullptr);

    // Slashes become underscores and the leading dots go, so neither name leads out of the folder.
    // The names differ only in case, which would collide on a volume that ignores case; hence the
    // " 2" in the second file name.
    std::unique_ptr<CFeatureRoute> first(MakeRoute("../../Home", 52.0));
    std::unique_ptr<CFeatureRoute> second(MakeRoute("../../home", 53.0));
    ASSERT_EQ(RunTransfer(*device, kTransferToDevice, {first.get(), second.get()})->GetResult(), kNoErr);
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(unit / "itn"))
        written.push_back(entry.path().filename().string());
    // Directory order is unspecified. After sorting, H (0x48) comes before h (0x68).
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"_.._Home.itn", "_.._home 2.itn"}));
    if (HasRealGPSBabel())
    {
        ProgramRun check = RunProgram({"gpsbabel", "-r", "-i", "tomtom_itn", "-f",
                                       unit / "itn/_.._home 2.itn", "-o", "unicsv", "-F", "-"},
                                      30.0);
        ASSERT_TRUE(check.Succeeded()) << check.error;
        EXPECT_NE(check.output.find("53.0"), std::string::npos) << check.output;
    }

    // Clears the two files written above so that they do not come back with the next transfer.
    fs::remove_all(unit / "itn");
    fs::create_directories(unit / "itn");
    // Fields are longitude, latitude, name and type, with coordinates in 1/100000 degree: 5200000
    // is 52.0.
    unit.Write("itn/A.ITN", "450000|5200000|Start|4|\n452000|5201000|End|3|\n");
    unit.Write("itn/b.itn", "450000|5300000|From|4|\n452000|5301000|To|3|\n");
    unit.Write("itn/x.itn.bak", "450000|5400000|Old|4|\n452000|5401000|Older|3|\n");
    unit.Write("itn/notes.txt", "nothing");
    std::unique_ptr<CDeviceTransfer> back = RunTransfer(*device, kTransferToHost);
    ASSERT_EQ(back->GetResult(), kNoErr);
    std::vector<CLibraryObject*> received = back->GetItems();
    ASSERT_EQ(received.size(), 2u);
    // A.ITN is expected ahead of b.itn, so the checks below fix the order too. A latitude of 54.0
    // would mean that the .bak file was read.
    std::vector<double> latitudes;
    for (CLibraryObject* object : received)
        latitudes.push_back(
            static_cast<CFeatureRoute*>(object)->GetRoutePoints().front()->GetCoordinate().GetLatitude());
    EXPECT_NEAR(latitudes[0], 52.0, 1e-6);
    EXPECT_NEAR(latitudes[1], 53.0, 1e-6);
}

// The route folder as a link off the volume is refused both ways.
TEST_F(CDiskTomTomTest, ALinkedRouteFolderIsRefused)
{
    // The outside file is a readable route, so following the link would show up as a received
    // item.
    TempFolder outside;
    outside.Write("stolen.itn", "450000|5200000|Start|4|\n452000|5201000|End|3|\n");
    unit.Write("ttgo.bif", "DeviceUniqueID=ABC\nDeviceVersionHW=ONE\n");
    fs::create_directory_symlink(outside.Path(), unit / "itn");
    std::unique_ptr<CLocationDevice> device = MakeDevice();
    ASSERT_NE(device, nullptr);
    std::unique_ptr<CFeatureRoute> route(MakeRoute("Home", 52.0));
    EXPECT_NE(RunTransfer(*device, kTransferToDevice, {route.get()})->GetResult(), kNoErr);
    std::unique_ptr<CDeviceTransfer> back = RunTransfer(*device, kTransferToHost);
    EXPECT_NE(back->GetResult(), kNoErr);
    EXPECT_TRUE(back->GetItems().empty());
    // A failing result alone would not prove that nothing was written through the link.
    EXPECT_FALSE(fs::exists(outside / "Home.itn"));
}

// Needs no unit, so it stands outside the fixture. The ending is matched without regard to case
// and must close the name; a bare .itn counts, while a_itn shows that the dot is taken literally.
TEST(CDiskTomTom, RouteFileNamesMatchWhole)
{
    for (const char* name : {"a.itn", "B.ITN", ".itn", "trip.Itn"})
        EXPECT_TRUE(CDiskTomTom::IsRouteFileName(name)) << name;
    for (const char* name : {"x.itn.bak", "itn", "a.itnx", "a_itn", ""})
        EXPECT_FALSE(CDiskTomTom::IsRouteFileName(name)) << name;
}
