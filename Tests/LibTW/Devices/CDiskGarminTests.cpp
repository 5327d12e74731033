#include "../../Common/LogCapture.h"
#include "../../Common/ReferenceProgram.h"
#include "../GPSBabelTestSupport.h"
#include "CDiskGarmin.h"
#include "CFeatureWaypoint.h"
#include "CLocationServer.h"
#include "DeviceTestSupport.h"
#include "NMainLoop.h"
#include "NXMLEncoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace
{
// A unit's GarminDevice.xml; each piece may be replaced by a test.
struct GarminXML
{
    std::string partNumber = "006-B0896-00";
    std::string description = "Oregon 450t";
    std::string id = "3846271234";
    std::string input = "<File><Location><Path>Garmin\\GPX</Path><FileExtension>GPX</FileExtension>"
                        "</Location><TransferDirection>InputToUnit</TransferDirection></File>";
    std::string output = "<File><Location><Path>Garmin\\GPX\\Current</Path><BaseName>Current</BaseName>"
                         "<FileExtension>GPX</FileExtension></Location>"
                         "<TransferDirection>OutputFromUnit</TransferDirection></File>";

    std::string Text() const
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
               "<Device xmlns=\"http://www.garmin.com/xmlschemas/GarminDevice/v2\">\n"
               "<Model><PartNumber>" +
               partNumber + "</PartNumber><SoftwareVersion>380</SoftwareVersion><Description>" + description +
               "</Description></Model>\n<Id>" + id +
               "</Id>\n<MassStorageMode>"
               "<DataType><Name>FitnessHistory</Name><File><Location><Path>Garmin\\History</Path></Location>"
               "<TransferDirection>OutputFromUnit</TransferDirection></File></DataType>"
               "<DataType><Name>GPSData</Name>" +
               input + output + "</DataType></MassStorageMode></Device>\n";
    }
};

// Reads the document's values; the dictionary when they are sound.
bool Read(const GarminXML& xml, NDictionary& properties)
{
    NXMLEncoder encoder;
    std::unique_ptr<NXMLNode> root(encoder.Decode(NString(xml.Text().c_str())));
    return CDiskGarmin::ReadGarminDevice(root.get(), properties);
}

class CDiskGarminTest : public DiskUnitTest
{
protected:
    // A unit whose folder names use other cases than its GarminDevice.xml.
    void MakeUnit(const GarminXML& xml = GarminXML())
    {
        unit.Write("GARMIN/garmindevice.xml", xml.Text());
        fs::create_directories(unit / "GARMIN/GPX/CURRENT");
    }

    std::unique_ptr<CLocationDevice> MakeDevice()
    {
        return std::unique_ptr<CLocationDevice>(CDiskGarmin::Create(nullptr, DiskDictionary(unit.Path())));
    }

    // Runs the device's transfer of every kind this unit holds.
    std::unique_ptr<CDeviceTransfer> RunTransfer(CLocationDevice& device, int32_t direction,
                                                 const std::vector<CLibraryObject*>& items = {})
    {
        return DiskUnitTest::RunTransfer(
            device, direction, kTransferContentWaypoints | kTransferContentRoutes | kTransferContentTracks,
            items);
    }
};
} // namespace

TEST_F(CDiskGarminTest, AUnitIsIdentifiedFromItsDeviceFile)
{
    catalog.SetEntry(MakeCatalogEntry(20097, kDeviceClassDisk, 0xFC, "Garmin Oregon 450t"));
    GarminXML xml;
    MakeUnit(xml);
    std::unique_ptr<CLocationDevice> device = MakeDevice();
    ASSERT_NE(device, nullptr);
    NDictionary properties = device->GetProperties();
    EXPECT_EQ(uint32_t(properties.GetInt64(kDeviceGarminIDKey)), 3846271234u);
    EXPECT_EQ(properties.GetInt64(kDeviceGarminPartNumberKey), (int64_t(6) << 28) | (int64_t(0xB0896) << 8));
    EXPECT_EQ(Text(properties.GetString(kDeviceGarminDescriptionKey)), "Oregon 450t");
    EXPECT_EQ(Text(properties.GetString(kDeviceGarminPathInputKey)), "Garmin\\GPX");
    EXPECT_EQ(Text(properties.GetString(kDeviceGarminPathOutputKey)), "Garmin\\GPX\\Current/Current.GPX");
    EXPECT_EQ(device->GetDeviceType(), 20097);
    EXPECT_EQ(Text(device->GetDeviceName()), "Garmin Oregon 450t");
    EXPECT_EQ(device->GetUniqueID(), (uint64_t(20097) << 32) | 3846271234u);
    EXPECT_EQ(device->GetStatus(), kDeviceStatusOpen);
    NData report = device->GetReport();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(report.GetBytes()), size_t(report.GetSize())),
              xml.Text());
}

// Which documents make a unit, and what they give.
TEST_F(CDiskGarminTest, RequiredValuesAndFileElements)
{
    struct Case
    {
        const char* what;
        std::function<void(GarminXML&)> edit;
        bool identified;
        const char* input;
        const char* output;
    };
    const std::string bare = "<File><Location><Path>Garmin\\GPX</Path><BaseName></BaseName></Location>"
                             "<TransferDirection>OutputFromUnit</TransferDirection></File>";
    const char* kIn = "Garmin\\GPX";
    const char* kOut = "Garmin\\GPX\\Current/Current.GPX";
    const Case cases[] = {
        {"sound", [](GarminXML&) {}, true, kIn, kOut},
        {"no output element", [](GarminXML& x) { x.output.clear(); }, false, "Garmin\\GPX", ""},
        {"no input element", [](GarminXML& x) { x.input.clear(); }, false, "",
         "Garmin\\GPX\\Current/Current.GPX"},
        {"two-field part number", [](GarminXML& x) { x.partNumber = "006-B0896"; }, false, kIn, kOut},
        {"zero id", [](GarminXML& x) { x.id = "0"; }, false, kIn, kOut},
        {"id above 32 bits", [](GarminXML& x) { x.id = "4294967296"; }, false, kIn, kOut},
        {"no description", [](GarminXML& x) { x.description.clear(); }, false, kIn, kOut},
        {"empty base name keeps the bare path", [&](GarminXML& x) { x.output = bare; }, true, "Garmin\\GPX",
         "Garmin\\GPX"},
        {"later element wins", [&](GarminXML& x) { x.output += bare; }, true, "Garmin\\GPX", "Garmin\\GPX"},
        {"other directions and empty paths skipped",
         [&](GarminXML& x)
         {
             x.output +=
                 "<File><Location><Path>X</Path></Location><TransferDirection>Both</TransferDirection>"
                 "</File><File><Location><Path></Path></Location>"
                 "<TransferDirection>OutputFromUnit</TransferDirection></File>";
         },
         true, "Garmin\\GPX", "Garmin\\GPX\\Current/Current.GPX"},
    };
    for (const Case& c : cases)
    {
        GarminXML xml;
        c.edit(xml);
        NDictionary properties;
        EXPECT_EQ(Read(xml, properties), c.identified) << c.what;
        EXPECT_EQ(Text(properties.GetString(kDeviceGarminPathInputKey)), c.input) << c.what;
        EXPECT_EQ(Text(properties.GetString(kDeviceGarminPathOutputKey)), c.output) << c.what;
    }
}

// Waypoints go to "Tarnwick.gpx" in the unit's input folder, and the unit's
// own file comes back; both files are read and written by real gpsbabel.
TEST_F(CDiskGarminTest, TransfersIntoAndOutOfTheUnitsFolders)
{
    if (!HasRealGPSBabel())
        GTEST_SKIP() << "gpsbabel is not installed";
    MakeUnit();
    std::unique_ptr<CLocationDevice> device = MakeDevice();
    ASSERT_NE(device, nullptr);

    CFeatureWaypoint pub;
    pub.SetName("The Bell");
    pub.SetCoordinate(CCoordinate(51.25, -1.5));
    ASSERT_EQ(RunTransfer(*device, kTransferToDevice, {&pub})->GetResult(), kNoErr);
    ASSERT_TRUE(fs::exists(unit / "GARMIN/GPX/Tarnwick.gpx"));
    ProgramRun check = RunProgram(
        {"gpsbabel", "-i", "gpx", "-f", unit / "GARMIN/GPX/Tarnwick.gpx", "-o", "unicsv", "-F", "-"}, 30.0);
    ASSERT_TRUE(check.Succeeded()) << check.error;
    EXPECT_NE(check.output.find("The Bell"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("51.25"), std::string::npos) << check.output;

    unit.Write("input.csv", "name,lat,lon\nMill,50.5,7.25\nFord,50.75,7.5\n");
    ProgramRun made = RunProgram({"gpsbabel", "-i", "unicsv", "-f", unit / "input.csv", "-o", "gpx", "-F",
                                  unit / "GARMIN/GPX/CURRENT/Current.gpx"},
                                 30.0);
    ASSERT_TRUE(made.Succeeded()) << made.error;
    std::unique_ptr<CDeviceTransfer> back = RunTransfer(*device, kTransferToHost);
    ASSERT_EQ(back->GetResult(), kNoErr);
    std::vector<CLibraryObject*> received = back->GetItems();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(Text(received[0]->GetName()), "Mill");
    EXPECT_EQ(Text(received[1]->GetName()), "Ford");
}

// Paths from the unit's file that lead off the volume are refused: nothing
// is read or written outside it.
TEST_F(CDiskGarminTest, PathsLeavingTheVolumeAreRefused)
{
    TempFolder outside;
    outside.Write("victim.gpx", "precious");
    std::string escape = fs::relative(outside.Path(), unit / "GARMIN").string();
    struct Case
    {
        std::string input;
        std::string output;
    };
    const Case cases[] = {
        {"..\\" + escape, "Garmin\\GPX\\Current\\Current.GPX"},
        {outside.Path(), outside.Path() + "/victim.gpx"},
        {"Garmin\\Away", "Garmin\\Away\\victim.gpx"},
    };
    fs::create_directories(unit / "GARMIN");
    fs::create_directory_symlink(outside.Path(), unit / "GARMIN/Away");
    for (const Case& c : cases)
    {
        GarminXML xml;
        xml.input = "<File><Location><Path>" + c.input +
                    "</Path></Location><TransferDirection>InputToUnit</TransferDirection></File>";
        xml.output = "<File><Location><Path>" + c.output +
                     "</Path></Location><TransferDirection>OutputFromUnit</TransferDirection></File>";
        MakeUnit(xml);
        std::unique_ptr<CLocationDevice> device = MakeDevice();
        ASSERT_NE(device, nullptr) << c.input;
        CFeatureWaypoint pub;
        pub.SetName("Intruder");
        LogCapture log;
        EXPECT_NE(RunTransfer(*device, kTransferToDevice, {&pub})->GetResult(), kNoErr) << c.input;
        std::unique_ptr<CDeviceTransfer> back = RunTransfer(*device, kTransferToHost);
        EXPECT_NE(back->GetResult(), kNoErr) << c.output;
        EXPECT_TRUE(back->GetItems().empty());
        EXPECT_FALSE(log.Find("refusing path").empty()) << c.input;
        EXPECT_FALSE(fs::exists(outside / "Tarnwick.gpx")) << c.input;
        EXPECT_EQ(outside.Read("victim.gpx"), "precious");
    }
}

// A device file that is not XML, or lacks a value, makes no unit and says so.
TEST_F(CDiskGarminTest, BrokenDeviceFilesMakeNoUnit)
{
    const std::string cases[] = {"this is not XML", "<Device><Id>12</Id>", std::string("<\0\xff\xfe", 4),
                                 "<Device><Id>12</Id></Device>"};
    for (const std::string& text : cases)
    {
        unit.Write("Garmin/GarminDevice.xml", text);
        LogCapture log;
        EXPECT_EQ(MakeDevice(), nullptr) << text;
        EXPECT_EQ(log.Find("is not XML").size() + log.Find("lacks a required value").size(), 1u) << text;
    }
}
