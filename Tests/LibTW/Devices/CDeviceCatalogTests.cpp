#include "../../Common/TempFolder.h"
#include "CDeviceCatalog.h"
#include "CImageEncoder.h"
#include "NPropertyList.h"
#include "Platform/SystemIdentity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{
std::string Element(int type, const char* cls, const char* attributes, const char* description,
                    const char* icon = "Unit.png")
{
    return "<dict><key>Type</key><integer>" + std::to_string(type) + "</integer><key>Class</key><string>" +
           cls + "</string><key>Icon</key><string>" + icon + "</string><key>Attributes</key><string>" +
           attributes + "</string><key>Description</key><string>" + description + "</string></dict>";
}

std::string Catalog(const std::string& elements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Devices</key><array>" +
           elements + "</array></dict></plist>";
}

// A square opaque PNG of the size.
std::string SquarePNG(int32_t size)
{
    std::vector<uint8_t> pixels(size_t(size) * size * 4, 200);
    CImage image(size, size, size * 4, kCImageFormatRGBA32, NData(NIndex(pixels.size()), pixels.data()));
    NData png = CImageEncoder().EncodePNG(image);
    return std::string(reinterpret_cast<const char*>(png.GetBytes()), size_t(png.GetSize()));
}

class FixedIdentity : public SystemIdentity
{
public:
    FixedIdentity(const NString& description, int32_t iconSize)
        : mDescription(description), mIconSize(iconSize)
    {
    }
    NString GetDescription() const override { return mDescription; }
    CImageSet GetIcon() const override
    {
        CImageSet icons;
        if (mIconSize > 0)
            icons.AddImage(CImage(mIconSize, mIconSize, mIconSize * 4, kCImageFormatRGBA32,
                                  NData(NIndex(mIconSize * mIconSize * 4))));
        return icons;
    }

private:
    NString mDescription;
    int32_t mIconSize;
};
} // namespace

TEST(CDeviceCatalog, ClassWordsAndAttributeWords)
{
    CDeviceCatalog catalog(NFile(), nullptr);
    EXPECT_TRUE(catalog.IsEmpty());
    struct ClassCase
    {
        const char* word;
        int32_t number;
    };
    for (const ClassCase& c :
         {ClassCase{"network", 1}, ClassCase{"System", 2}, ClassCase{"Serial", 3}, ClassCase{"serial ", 0},
          ClassCase{"DISK", 4}, ClassCase{"usb", 5}, ClassCase{"gadget", 0}, ClassCase{"", 0}})
    {
        EXPECT_EQ(catalog.ParseDeviceClass(c.word), c.number) << c.word;
        EXPECT_EQ(catalog.ParseDeviceClass(c.word), c.number) << c.word << " (cached)";
    }
    struct AttributeCase
    {
        const char* text;
        uint32_t bits;
    };
    for (const AttributeCase& c :
         {AttributeCase{"BEACON,ERASE", 0x03}, AttributeCase{"beacon, erase", 0x01},
          AttributeCase{"rt2d,tr2d,wp2d,rt2h,tr2h,wp2h", 0xFC}, AttributeCase{",wp2h,,", 0x80},
          AttributeCase{"beacons", 0}, AttributeCase{"", 0}})
    {
        EXPECT_EQ(catalog.ParseDeviceAttributes(c.text), c.bits) << c.text;
        EXPECT_EQ(catalog.ParseDeviceAttributes(c.text), c.bits) << c.text << " (cached)";
    }
}

TEST(CDeviceCatalog, LoadsEntriesFromTheFolder)
{
    TempFolder folder;
    folder.Write("Devices/Unit.png", SquarePNG(32));
    folder.Write("Devices/Catalog.plist",
                 Catalog(Element(20089, "Disk", "BEACON,ERASE", "First") +
                         Element(80002, "serial", "beacon", "Receiver", "../Unit.png") +
                         Element(20089, "disk", "beacon, erase", "Second") +
                         Element(3, "Serial ", "", "Odd", "Missing.png")));
    CDeviceCatalog catalog(folder.File("Devices"), nullptr);
    ASSERT_FALSE(catalog.IsEmpty());
    std::vector<DeviceCatalogEntry> entries = catalog.GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type, 3);
    EXPECT_EQ(entries[1].type, 20089);
    EXPECT_EQ(entries[2].type, 80002);
    // The later element of a type wins.
    DeviceCatalogEntry disk = catalog.GetEntry(20089);
    EXPECT_EQ(Text(disk.description), "Second");
    EXPECT_EQ(disk.deviceClass, 4);
    EXPECT_EQ(disk.attributes, 0x01u);
    ASSERT_EQ(disk.icon.GetSize(), 1);
    EXPECT_EQ(disk.icon.GetImageForSize(NSize()).GetSize(), NSize(32, 32));
    // An icon name leading out of the folder, and a missing file: no image.
    EXPECT_EQ(catalog.GetEntry(80002).icon.GetSize(), 0);
    EXPECT_EQ(catalog.GetEntry(3).icon.GetSize(), 0);
    EXPECT_EQ(catalog.GetEntry(3).deviceClass, 0);
    DeviceCatalogEntry none = catalog.GetEntry(4242);
    EXPECT_EQ(none.type, 0);
    EXPECT_EQ(none.deviceClass, 0);
    EXPECT_EQ(none.attributes, 0u);
    EXPECT_TRUE(none.description.IsEmpty());
    EXPECT_EQ(none.icon.GetSize(), 0);
}

TEST(CDeviceCatalog, MissingOrBrokenFilesGiveAnEmptyCatalogue)
{
    TempFolder folder;
    EXPECT_TRUE(CDeviceCatalog(folder.File("Devices"), nullptr).IsEmpty());
    folder.Write("Devices/Catalog.plist", "<?xml version=\"1.0\"?><plist><dict><key>Devices</key><arr");
    EXPECT_TRUE(CDeviceCatalog(folder.File("Devices"), nullptr).IsEmpty());
    folder.Write("Devices/Catalog.plist", Catalog("").replace(Catalog("").find("Devices"), 7, "Device"));
    EXPECT_TRUE(CDeviceCatalog(folder.File("Devices"), nullptr).IsEmpty());
}

TEST(CDeviceCatalog, TheComputerTakesTheSystemsNameAndLargeIcon)
{
    TempFolder folder;
    folder.Write("Devices/Unit.png", SquarePNG(32));
    folder.Write("Devices/Catalog.plist", Catalog(Element(1, "system", "beacon", "This Computer") +
                                                  Element(2, "serial", "", "Other")));
    struct Case
    {
        const char* description;
        int32_t iconSize;
        const char* wantDescription;
        float wantIcon;
    };
    for (const Case& c : {Case{"Desk", 128, "Desk", 128}, Case{"", 256, "This Computer", 256},
                          Case{"Desk", 64, "Desk", 32}, Case{"", 0, "This Computer", 32}})
    {
        FixedIdentity identity(c.description, c.iconSize);
        CDeviceCatalog catalog(folder.File("Devices"), &identity);
        DeviceCatalogEntry computer = catalog.GetEntry(1);
        EXPECT_EQ(Text(computer.description), c.wantDescription) << c.iconSize;
        EXPECT_EQ(computer.icon.GetImageForSize(NSize()).GetSize().width, c.wantIcon) << c.iconSize;
        // Other types keep their own.
        EXPECT_EQ(Text(catalog.GetEntry(2).description), "Other");
    }
}

TEST(SystemIdentity, DescriptionAndIconFromTheSystemFiles)
{
    TempFolder folder;
    struct Case
    {
        const char* machineInfo;
        const char* want;
    };
    for (const Case& c :
         {Case{"PRETTY_HOSTNAME=\"Alice's \\\"Desk\\\"\"\nCHASSIS=laptop\n", "Alice's \"Desk\""},
          Case{"CHASSIS=desktop\nPRETTY_HOSTNAME=Workshop\n", "Workshop"},
          Case{"PRETTY_HOSTNAME=\n", "host-name"}, Case{nullptr, "host-name"}})
    {
        std::filesystem::remove(folder / "machine-info");
        if (c.machineInfo != nullptr)
            folder.Write("machine-info", c.machineInfo);
        SystemIdentity identity(folder / "machine-info", "host-name", {});
        EXPECT_EQ(Text(identity.GetDescription()), c.want);
        EXPECT_EQ(identity.GetIcon().GetSize(), 0);
    }
    // Without a given host name: the system's.
    EXPECT_FALSE(SystemIdentity(folder / "none", NString(), {}).GetDescription().IsEmpty());

    folder.Write("empty/README", "");
    folder.Write("theme/48x48/devices/computer.png", SquarePNG(48));
    folder.Write("theme/128x128/places/computer.png", SquarePNG(128));
    SystemIdentity themed(folder / "none", "h", {folder / "empty", folder / "theme"});
    CImageSet icons = themed.GetIcon();
    EXPECT_EQ(icons.GetSize(), 2);
    EXPECT_TRUE(icons.HasImageOfSize(NSize(128, 128), true));
}

TEST(CDeviceCatalog, TheShippedCatalogueHasEveryTypeTheDevicesUse)
{
    CDeviceCatalog* catalog = GetDeviceCatalog();
    EXPECT_EQ(catalog, GetDeviceCatalog());
    ASSERT_FALSE(catalog->IsEmpty());
    auto range = [](int from, int to)
    {
        std::vector<int> types;
        for (int type = from; type <= to; type++)
            types.push_back(type);
        return types;
    };
    auto join = [](std::initializer_list<std::vector<int>> parts)
    {
        std::vector<int> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::vector<int> disks =
        join({{20089, 20063, 20092, 20093, 20121, 20103, 20062, 20100, 20120, 20106, 20122, 20110, 20096,
               20105, 20104, 20095, 20111, 20097, 20098, 20128, 20099, 20101, 20102, 20123, 20125, 20107,
               20126, 20108, 20112, 20109, 20124, 20115, 20094, 20116, 20127, 20117, 20118, 20119},
              range(30001, 30005),
              range(30007, 30014)});
    const std::vector<int> serial =
        join({range(20004, 20007),
              {20012, 20014, 20017, 20022, 20026, 20027},
              range(20029, 20036),
              range(20038, 20043),
              {20054, 20056},
              range(20066, 20068),
              {20088, 20090},
              {80004, 80005, 80010},
              {10001, 30006, 40001, 40002, 50001, 60001, 70001, 70002, 80002, 80003},
              range(80006, 80009),
              {90001},
              range(100001, 100004),
              {110001, 110002, 120001, 130001}});
    const std::vector<int> usb = {20073, 20064, 20057, 20037, 20024, 20055, 20114, 20045, 20049, 20091,
                                  20046, 20047, 20050, 20018, 20071, 20082, 20076, 20019, 20003, 20065,
                                  20084, 20023, 20025, 20001, 20072, 20021, 20011, 20016, 20113};
    struct Group
    {
        const std::vector<int>& types;
        int32_t deviceClass;
    };
    std::set<int> seen;
    for (const Group& group : {Group{{1}, 2}, Group{disks, 4}, Group{serial, 3}, Group{usb, 5}})
    {
        for (int type : group.types)
        {
            DeviceCatalogEntry entry = catalog->GetEntry(type);
            EXPECT_EQ(entry.type, type);
            EXPECT_EQ(entry.deviceClass, group.deviceClass) << type;
            EXPECT_FALSE(entry.description.IsEmpty()) << type;
            EXPECT_GE(entry.icon.GetSize(), 1) << type;
            EXPECT_NE(entry.attributes, 0u) << type;
            EXPECT_TRUE(seen.insert(type).second) << type;
        }
    }
    EXPECT_EQ(catalog->GetEntries().size(), seen.size());
    // Spot checks of the capabilities.
    EXPECT_EQ(catalog->GetEntry(1).attributes, kDeviceAttributeBeacon);
    EXPECT_EQ(catalog->GetEntry(80004).attributes,
              kDeviceAttributeErase | kDeviceAttributeTracksToHost | kDeviceAttributeWaypointsToHost);
    EXPECT_EQ(catalog->GetEntry(80002).attributes, kDeviceAttributeBeacon);
    EXPECT_EQ(catalog->GetEntry(20089).attributes, 0xFCu);
    EXPECT_EQ(catalog->GetEntry(30005).attributes,
              kDeviceAttributeRoutesToDevice | kDeviceAttributeRoutesToHost);
    EXPECT_EQ(Text(catalog->GetEntry(20092).description), "Garmin zumo 450");
    EXPECT_GE(catalog->GetEntry(1).icon.GetSize(), 1);
}
