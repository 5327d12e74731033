#include "../../Common/LogCapture.h"
#include "../../Common/TempFolder.h"
#include "CDeviceDisk.h"
#include "CDiskGarmin.h"
#include "CDiskTomTom.h"
#include "CServiceDisk.h"
#include "DeviceTestSupport.h"
#include "NXMLNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace
{
// The path below the mount point that a relative path resolves to, "" when
// it is refused.
std::string Resolved(const TempFolder& unit, const std::string& relative)
{
    NFile file = CDeviceDisk::GetDiskFile(NString(unit.Path().c_str()), NString(relative.c_str()));
    if (!file.IsValid())
        return "";
    std::string root = fs::canonical(unit.Path()).string();
    std::string path = Text(file.GetPath());
    return path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : "outside:" + path;
}
} // namespace

// Relative paths keep to the volume: "\" separates, names match without
// regard to case, missing names stay as given (files to be made), and
// absolute paths, ".." and links leaving the volume are refused.
TEST(CDeviceDisk, PathsResolveInsideTheVolumeOnly)
{
    TempFolder unit, outside;
    unit.Write("GARMIN/GPX/Current/Current.gpx", "x");
    unit.Write("inside.txt", "x");
    outside.Write("secret.txt", "x");
    fs::create_directory_symlink(outside.Path(), unit / "away");
    fs::create_symlink(unit / "inside.txt", unit / "near");
    fs::create_symlink(outside / "secret.txt", unit / "GARMIN/GPX/Tarnwick.gpx");

    struct Case
    {
        const char* relative;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"Garmin\\GPX\\Current\\Current.GPX", "/GARMIN/GPX/Current/Current.gpx"},
        {"garmin/gpx/NEW.gpx", "/GARMIN/GPX/NEW.gpx"},
        {"./Garmin//GPX/", "/GARMIN/GPX"},
        {"near", "/near"},
        {"..\\..\\etc\\passwd", ""},
        {"Garmin/../../x", ""},
        {"/etc/passwd", ""},
        {"\\Windows\\x", ""},
        {"C:\\x", ""},
        {"away/secret.txt", ""},
        {"away", ""},
        {"Garmin/GPX/Tarnwick.gpx", ""},
    };
    LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(Resolved(unit, c.relative), c.expected) << c.relative;
    EXPECT_FALSE(log.Find("refusing path").empty());
    EXPECT_FALSE(CDeviceDisk::GetDiskFile(NString((unit / "missing").c_str()), "x").IsValid());
}

// Feature names become safe, unique file names.
TEST(CDeviceDisk, FileNamesFromFeatureNamesAreSafe)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"Home", "Home.itn"},
        {"home", "home 2.itn"},
        {"../../etc/passwd", "_.._etc_passwd.itn"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i.itn"},
        {"tab\there\x01", "tab_here_.itn"},
        {"  . dots . ", "dots.itn"},
        {"..", "Untitled.itn"},
        {"", "Untitled 2.itn"},
        {"CON", "_CON.itn"},
        {"lpt1.txt", "_lpt1.txt.itn"},
        {"Caf\xC3\xA9 \xC3\xA0 Paris", "Caf\xC3\xA9 \xC3\xA0 Paris.itn"},
    };
    std::set<std::string> used;
    for (const Case& c : cases)
        EXPECT_EQ(Text(CDeviceDisk::MakeFileName(NString(c.name), "itn", used)), c.expected) << c.name;

    // Long names are cut between characters, also when numbered.
    std::string longName;
    for (int n = 0; n < 40; n++)
        longName += "\xC3\xA9";
    std::set<std::string> fresh;
    std::string first = Text(CDeviceDisk::MakeFileName(NString(longName.c_str()), "itn", fresh));
    std::string second = Text(CDeviceDisk::MakeFileName(NString(longName.c_str()), "itn", fresh));
    EXPECT_EQ(first, longName.substr(0, 64) + ".itn");
    EXPECT_EQ(second, longName.substr(0, 62) + " 2.itn");
}

// Marker files larger than the cap, or not XML, are not read into a unit;
// a log line says why. The 100 MB file is sparse.
TEST(CDeviceDisk, OversizedAndBrokenMarkerFilesAreRefused)
{
    TempFolder unit;
    unit.Write("Garmin/GarminDevice.xml", "<?xml version=\"1.0\"?><Device><Id>1</Id>");
    {
        LogCapture log;
        std::unique_ptr<NXMLNode> root(
            CDeviceDisk::ReadDiskXML(NString(unit.Path().c_str()), "Garmin/GarminDevice.xml"));
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(log.Find("is not XML").size(), 1u);
    }
    fs::resize_file(unit / "Garmin/GarminDevice.xml", 100 * 1024 * 1024);
    {
        LogCapture log;
        EXPECT_TRUE(
            CDeviceDisk::ReadDiskFile(NString(unit.Path().c_str()), "Garmin/GarminDevice.xml").IsEmpty());
        EXPECT_EQ(CDiskGarmin::Create(nullptr, DiskDictionary(unit.Path())), nullptr);
        EXPECT_FALSE(log.Find("too large").empty());
    }
}

// The disk service offers a volume to the Garmin creator, then to the
// TomTom one; a volume neither knows is no device.
class CServiceDiskTest : public DeviceTest
{
};

TEST_F(CServiceDiskTest, GarminThenTomTomThenNothing)
{
    const char* garmin =
        "<Device><Model><PartNumber>006-B0476-00</PartNumber><Description>eTrex</Description>"
        "</Model><Id>7</Id><MassStorageMode><DataType><Name>GPSData</Name>"
        "<File><Location><Path>Garmin\\GPX</Path></Location>"
        "<TransferDirection>InputToUnit</TransferDirection></File>"
        "<File><Location><Path>Garmin\\GPX\\Current</Path><BaseName>Current</BaseName>"
        "<FileExtension>GPX</FileExtension></Location>"
        "<TransferDirection>OutputFromUnit</TransferDirection></File>"
        "</DataType></MassStorageMode></Device>";
    TempFolder both, tomtom, plain;
    both.Write("Garmin/GarminDevice.xml", garmin);
    both.Write("ttgo.bif", "DeviceUniqueID=A\nDeviceVersionHW=ONE\n");
    tomtom.Write("ttgo.bif", "DeviceUniqueID=A\nDeviceVersionHW=ONE\n");
    plain.Write("readme.txt", "hello");

    CServiceDisk service;
    std::unique_ptr<CLocationDevice> first(service.CreateDevice(DiskDictionary(both.Path())));
    ASSERT_NE(dynamic_cast<CDiskGarmin*>(first.get()), nullptr);
    EXPECT_EQ(first->GetDeviceType(), 20063);
    std::unique_ptr<CLocationDevice> second(service.CreateDevice(DiskDictionary(tomtom.Path())));
    ASSERT_NE(dynamic_cast<CDiskTomTom*>(second.get()), nullptr);
    EXPECT_EQ(second->GetDeviceType(), 30001);
    EXPECT_EQ(service.CreateDevice(DiskDictionary(plain.Path())), nullptr);
    NDictionary serial = DiskDictionary(both.Path());
    serial.SetValue(kDeviceClassKey, kDeviceClassSerial);
    EXPECT_EQ(service.CreateDevice(serial), nullptr);
}

// Removing a disk unit ejects its volume; a failed eject keeps it.
TEST_F(CServiceDiskTest, RemoveEjectsTheVolume)
{
    TempFolder unit;
    unit.Write("ttgo.bif", "DeviceUniqueID=A\nDeviceVersionHW=ONE\n");
    std::vector<std::string> ejected;
    bool answer = false;
    CDeviceDisk::SetEjectFunction(
        [&](const NString& mountPoint)
        {
            ejected.push_back(Text(mountPoint));
            return answer;
        });
    std::unique_ptr<CLocationDevice> device(CDiskTomTom::Create(nullptr, DiskDictionary(unit.Path())));
    ASSERT_NE(device, nullptr);
    LogCapture log;
    device->Remove();
    EXPECT_EQ(log.Find("eject of").size(), 1u);
    answer = true;
    device->Remove();
    CDeviceDisk::SetEjectFunction({});
    EXPECT_EQ(ejected, (std::vector<std::string>{unit.Path(), unit.Path()}));
}
