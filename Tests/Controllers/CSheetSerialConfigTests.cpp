/*
 * Drives the serial device sheet against a fixed device catalogue and a fixed list of ports, so
 * the results don't depend on the hardware of the machine. The fixture swaps the port enumeration
 * of the shared CSerialDeviceManager and puts it back in its destructor; a test may swap it again
 * before it makes its sheet. A test opens a sheet with BeginSheet, reads the popups and the state
 * of OK, and ends it through OK, accept or reject. What the sheet hands over is seen only through
 * the callback given to BeginSheet.
 */
#include "CSheetSerialConfig.h"

#include "CComboBox.h"
#include "CDeviceManager.h"
#include "CLineEdit.h"
#include "CSerialDeviceManager.h"
#include "DeviceSheetTestSupport.h"
#include "NPreferences.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
class SheetSerialConfigTest : public DeviceSheetTest
{
protected:
    SheetSerialConfigTest()
    {
        // Devices stored by an earlier test would come back with manager.Load() below and occupy
        // ports, so the stored list is removed first.
        NPreferences::Get()->RemoveValue(kDeviceManagerPreference);
        catalog.SetEntry(MakeCatalogEntry(CSheetSerialConfig::kDefaultType, kDeviceClassSerial,
                                          kDeviceAttributeBeacon, "NMEA Device"));
        // Added in the wrong order and with different capitals on purpose: a plain character
        // comparison would put "Receiver 10" before "receiver 9", natural order puts 9 before 10.
        catalog.SetEntry(MakeCatalogEntry(80010, kDeviceClassSerial, kDeviceAttributeBeacon, "Receiver 10"));
        catalog.SetEntry(MakeCatalogEntry(80009, kDeviceClassSerial, kDeviceAttributeBeacon, "receiver 9"));
        // With false the popup is expected to hold just the ports listed here, none of the
        // machine's own. One port has a description and one has none, which covers both forms of
        // the popup text.
        CSerialDeviceManager::Get().SetExtraEnumerator(
            [] {
                return SerialPortList{{"/dev/ttyS1", "", {}}, {"/dev/ttyUSB4", "Cable", {}}};
            },
            false);
        manager.Load();
    }
    ~SheetSerialConfigTest() override { CSerialDeviceManager::Get().SetExtraEnumerator({}, true); }

    // An entry without text, such as a separator, comes back as an empty string, so the expected
    // lists also fix its position.
    static std::vector<std::string> Items(const CComboBox* popup)
    {
        std::vector<std::string> items;
        for (int i = 0; i < popup->count(); ++i)
            items.push_back(popup->itemText(i).toStdString());
        return items;
    }

    // Type 80009 and speed 4800 both differ from what the sheet proposes for a new device, so a
    // sheet that ignored the record would be noticed.
    NDictionary Record(const char* name, const char* path) const
    {
        NDictionary record;
        record.SetValue(kDeviceNameKey, NString(name));
        record.SetValue(kDeviceTypeKey, int32_t(80009));
        record.SetValue(kDevicePathKey, NString(path));
        record.SetValue(kDeviceSerialSpeedKey, int32_t(4800));
        record.SetValue(kDeviceSerialAppEnabledKey, false);
        return record;
    }

    // Declared before the manager, which is given its address and is therefore destroyed first.
    CLocationServer server{nullptr, false};
    CDeviceManager manager{&server};
};
} // namespace

TEST_F(SheetSerialConfigTest, ProposesANewDeviceOnTheFreePorts)
{
    // Occupies /dev/ttyUSB4, which leaves /dev/ttyS1 as the one free port for the new device.
    manager.AddSerialDevice(Record("Boat", "/dev/ttyUSB4"));
    CSheetSerialConfig sheet(nullptr, &manager);
    // The default type first, then the serial types in natural order.
    EXPECT_EQ(Items(sheet.GetTypePopup()),
              (std::vector<std::string>{"NMEA Device", "", "Boat Receiver", "GlobalSat DG-100",
                                        "NMEA Receiver", "receiver 9", "Receiver 10"}));
    // Only this flag is given; name, type, speed and port are left for the sheet to propose.
    NDictionary settings;
    settings.SetValue(kDeviceSerialAppEnabledKey, true);
    NDictionary stored;
    bool called = false;
    sheet.BeginSheet(
        [&](const NDictionary& edited)
        {
            stored = edited;
            called = true;
        },
        settings);
    EXPECT_EQ(Text(sheet.GetNameField()->GetText()), "Serial GPS");
    EXPECT_EQ(sheet.GetTypePopup()->GetItemValueInteger(), CSheetSerialConfig::kDefaultType);
    EXPECT_EQ(sheet.GetSpeedPopup()->currentText().toStdString(), "9600");
    EXPECT_EQ(Items(sheet.GetPortPopup()), std::vector<std::string>{"/dev/ttyS1"});
    ASSERT_TRUE(sheet.GetOKButton()->isEnabled());

    // Clearing the name disables OK; a character enables it again.
    sheet.GetNameField()->SetText("");
    EXPECT_FALSE(sheet.GetOKButton()->isEnabled());
    sheet.GetNameField()->SetText("K");
    EXPECT_TRUE(sheet.GetOKButton()->isEnabled());
    sheet.GetOKButton()->click();
    ASSERT_TRUE(called);
    EXPECT_EQ(Text(stored.GetString(kDeviceNameKey)), "K");
    EXPECT_EQ(stored.GetInt32(kDeviceTypeKey), CSheetSerialConfig::kDefaultType);
    EXPECT_EQ(Text(stored.GetString(kDevicePathKey)), "/dev/ttyS1");
    EXPECT_EQ(stored.GetInt32(kDeviceSerialSpeedKey), 9600);
    // No control was touched for this flag: it has come through from the settings to the result.
    EXPECT_TRUE(stored.GetBoolean(kDeviceSerialAppEnabledKey));
}

TEST_F(SheetSerialConfigTest, ConfiguresAStoredDeviceOnItsOwnOrAMissingPort)
{
    struct Case
    {
        const char* path;
        std::vector<std::string> ports;
        std::string selected;
        bool ok;
    };
    // No device is stored in the manager here. A path that is present is selected under its
    // description; an absent one gets an entry of its own at the top and keeps OK disabled.
    const Case cases[] = {
        {"/dev/ttyUSB4", {"/dev/ttyS1", "/dev/ttyUSB4 (Cable)"}, "/dev/ttyUSB4 (Cable)", true},
        {"/dev/ttyUSB9",
         {"/dev/ttyUSB9 (missing: choose a port)", "/dev/ttyS1", "/dev/ttyUSB4 (Cable)"},
         "/dev/ttyUSB9 (missing: choose a port)",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        CSheetSerialConfig sheet(nullptr, &manager);
        int calls = 0;
        sheet.BeginSheet([&](const NDictionary&) { ++calls; }, Record("Boat", c.path));
        EXPECT_EQ(Text(sheet.GetNameField()->GetText()), "Boat");
        EXPECT_EQ(sheet.GetTypePopup()->currentText().toStdString(), "receiver 9");
        EXPECT_EQ(sheet.GetSpeedPopup()->currentText().toStdString(), "4800");
        EXPECT_EQ(Items(sheet.GetPortPopup()), c.ports);
        EXPECT_EQ(sheet.GetPortPopup()->currentText().toStdString(), c.selected);
        EXPECT_EQ(sheet.GetOKButton()->isEnabled(), c.ok);
        // Called directly, accept goes round the disabled button, so the sheet itself has to
        // refuse the missing port and leave the count at 0.
        sheet.accept();
        EXPECT_EQ(calls, c.ok ? 1 : 0);
        if (!c.ok)
        {
            // Choosing a present port allows OK again.
            sheet.GetPortPopup()->setCurrentIndex(1);
            // Index 0 is the missing port and index 1 is /dev/ttyS1. The refused accept above has
            // left the sheet usable.
            EXPECT_TRUE(sheet.GetOKButton()->isEnabled());
            sheet.reject();
        }
    }
}

TEST_F(SheetSerialConfigTest, WithoutPortsOKStaysDisabled)
{
    // Replaces the fixture's list, and must do so before the sheet reads the ports.
    CSerialDeviceManager::Get().SetExtraEnumerator([] { return SerialPortList{}; }, false);
    CSheetSerialConfig sheet(nullptr, &manager);
    sheet.BeginSheet([](const NDictionary&) {}, NDictionary());
    // The entry is a notice and no port, which is why the popup is disabled along with OK.
    EXPECT_EQ(Items(sheet.GetPortPopup()), std::vector<std::string>{"No serial ports"});
    EXPECT_FALSE(sheet.GetPortPopup()->isEnabled());
    EXPECT_FALSE(sheet.GetOKButton()->isEnabled());
    sheet.reject();
}
