/*
 * Checks how the device manager keeps serial device records in the preferences, connects and
 * ejects the matching devices, and follows one device on the map. The fixture builds a real
 * location server with a serial service, puts the manager on top of it and records what the
 * manager broadcasts. Tests change things from either side, through the manager's calls or
 * directly on the service and its devices, and then compare the live devices, the stored records
 * and the messages heard. The stored state is shared through the preferences, so a second manager
 * on the same server stands in for the next start of the program.
 */
#include "../LibTW/Devices/DeviceTestSupport.h"
#include "AppTestSupport.h"
#include "CDeviceCatalog.h"
#include "CDeviceManager.h"
#include "CDeviceMonitor.h"
#include "CDeviceSerial.h"
#include "CLocationBeacon.h"
#include "CLocationServer.h"
#include "CMapView.h"
#include "CSerialDeviceManager.h"
#include "CServiceSerial.h"
#include "CAppShell.h"
#include "NPreferences.h"
#include "NPropertyStore.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kNMEAType = 80002;
constexpr int32_t kBoatType = 80003;
// The fixture adds a catalogue entry with the beacon attribute for this type; the tracking test
// relies on it when it sets locations through GetBeacon().
constexpr int32_t kOtherType = 50001;

// Builds a record as the settings would hand it to the manager. It has no id, because the manager
// assigns that when the record is added.
NDictionary SerialRecord(const char* name, int32_t type, const char* path, int32_t speed, bool enabled)
{
    NDictionary record;
    record.SetValue(kDeviceNameKey, NString(name));
    record.SetValue(kDeviceTypeKey, type);
    record.SetValue(kDevicePathKey, NString(path));
    record.SetValue(kDeviceSerialSpeedKey, speed);
    record.SetValue(kDeviceSerialAppEnabledKey, enabled);
    return record;
}

// What the manager broadcast: the code and the id text or device name.
class Recorder : public NListener
{
public:
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        // The message is a four-character code with its first letter in the highest byte:
        // 0x73646164 unpacks to 's', 'd', 'a', 'd'. The fifth element ends the string.
        char code[5] = {char(message >> 24), char(message >> 16), char(message >> 8), char(message), 0};
        // The code decides what param points to: a device for these two messages, an id string for
        // the three serial ones. Other messages must be dropped before the casts below, as their
        // param may be something else.
        const bool device = message == kMsgDeviceModified || message == kMsgDeviceUnejected;
        if (!device && message != kMsgSerialDeviceAdded && message != kMsgSerialDeviceModified &&
            message != kMsgSerialDeviceRemoved)
            return;
        heard.push_back(std::string(code) + " " +
                        (device ? Text(static_cast<CLocationDevice*>(param)->GetDeviceName())
                                : Text(*static_cast<NString*>(param))));
    }
    bool Heard(const std::string& entry) const
    {
        // Matches a whole entry, wherever it stands in the list; tests that care about order
        // compare the list itself.
        return std::find(heard.begin(), heard.end(), entry) != heard.end();
    }
    std::vector<std::string> heard;
};

// A location server of its own with a serial service that makes plain
// serial devices from the manager's connect requests, fresh preferences and
// the manager under test, over the device tests' catalogue.
class DeviceManagerTest : public DeviceTest
{
protected:
    DeviceManagerTest()
    {
        // The preferences are redirected before anything can read or write them, and the manager's
        // key is cleared so that ids start at 1 in each test.
        UseOwnPreferences();
        GetTestApplication();
        NPreferences::Get()->RemoveValue(kDeviceManagerPreference);
        catalog.SetEntry(
            MakeCatalogEntry(kOtherType, kDeviceClassUSB, kDeviceAttributeBeacon, "USB Receiver"));
        // The creator turns a connect request into a plain CDeviceSerial, so a device can appear
        // for a path such as /dev/ttyUSB0 without that port being there.
        auto service = std::make_unique<CServiceSerial>(
            &server,
            std::vector<LocationDeviceCreator>{[](CLocationService* owner, const NDictionary& properties)
                                               { return new CDeviceSerial(owner, properties); }});
        // The raw pointer is taken before the move, which hands ownership of the service to the
        // server.
        serial = service.get();
        server.AddService(std::move(service));
        serial->Start();
        // The manager comes last, when the service it sends connect requests to is already
        // running.
        manager = std::make_unique<CDeviceManager>(&server);
        manager->AddListener(&recorder);
    }
    ~DeviceManagerTest() override
    {
        // The manager goes first, while the server and the recorder are still alive. Left to the
        // member order, the recorder would be destroyed before it.
        manager.reset();
        serial->Stop();
        for (CLocationDevice* device : server.GetDevices())
            server.RemoveDevice(device);
        // Cleared after the manager is gone, so that nothing it stores on its way out reaches the
        // next test.
        NPreferences::Get()->RemoveValue(kDeviceManagerPreference);
    }

    // The present serial device of the port, or null.
    CDeviceSerial* Present(const char* path) const
    {
        for (CLocationDevice* device : serial->GetServiceDevices())
            if (auto* unit = dynamic_cast<CDeviceSerial*>(device);
                unit != nullptr && unit->GetDevicePath() == path)
                return unit;
        return nullptr;
    }

    // A device of no service, added to the server (which deletes it).
    CLocationDevice* AddDevice(const char* name, int32_t type)
    {
        NDictionary properties;
        properties.SetValue(kDeviceNameKey, NString(name));
        properties.SetValue(kDeviceTypeKey, type);
        // With a null owner the device belongs to no service, so it counts as present without
        // having a serial record.
        auto* device = new CLocationDevice(nullptr, properties);
        server.AddDevice(device);
        return device;
    }

    NDictionary StoredRecords() const
    {
        // Reads the preferences and not the manager, so a check on this shows what a later start
        // would find.
        return NPreferences::Get()
            ->GetValueDictionary(kDeviceManagerPreference)
            .GetDictionary(kSerialDevicesKey);
    }

    // Declared before the server, which holds its address: members are destroyed in reverse order,
    // so the monitor outlives it.
    CDeviceMonitor monitor;
    CLocationServer server{&monitor, false};
    // Not owned; the server deletes the service.
    CServiceSerial* serial = nullptr;
    std::unique_ptr<CDeviceManager> manager;
    Recorder recorder;
};
} // namespace

TEST(CDeviceManagerIDs, FormatAndParse)
{
    struct Case
    {
        // Ids are written as eight lowercase hex digits padded with zeros: 26 is 0x1a and becomes
        // "0000001a". The last case is the largest int32_t.
        int32_t id;
        const char* text;
    } cases[] = {{1, "00000001"}, {26, "0000001a"}, {0x7fffffff, "7fffffff"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Text(CDeviceManager::FormatSerialID(c.id)), c.text);
        EXPECT_EQ(CDeviceManager::ParseSerialID(c.text), c.id);
    }
    // Rejected are an empty text, letters that are not hex digits, a bad last digit, a space
    // inside and nine digits. Zero can mean "no id" because the first id given out is 1.
    for (const char* bad : {"", "zz", "0000001g", "1a b", "123456789"})
        EXPECT_EQ(CDeviceManager::ParseSerialID(bad), 0) << bad;
}

TEST_F(DeviceManagerTest, StoresSerialDevicesUnderIdsThatAreNeverReused)
{
    ASSERT_EQ(manager->Load(), kNoErr);
    EXPECT_TRUE(manager->GetSerialDevices().empty());

    const NString first =
        manager->AddSerialDevice(SerialRecord("Boat", kNMEAType, "/dev/ttyUSB0", 4800, false));
    EXPECT_EQ(Text(first), "00000001");
    // The counter is stored along with the records, already pointing at the next id, which is how
    // a later manager can go on from it.
    const NDictionary state = NPreferences::Get()->GetValueDictionary(kDeviceManagerPreference);
    EXPECT_EQ(state.GetInt32(kSerialNextIDKey), 2);
    EXPECT_EQ(Text(state.GetDictionary(kSerialDevicesKey).GetDictionary(first).GetString(kDeviceNameKey)),
              "Boat");
    // The properties carry the id as a number, 1 here, while the records are keyed by its text
    // form.
    EXPECT_EQ(manager->GetSerialDeviceProperties(first).GetInt32(kDeviceSerialAppIDKey), 1);

    const NString second =
        manager->AddSerialDevice(SerialRecord("Car", kNMEAType, "/dev/ttyUSB1", 9600, false));
    // Removing the newest record leaves id 2 free, yet the next record gets 3. Reusing 2 would let
    // an old reference to "Car" point at "Van".
    manager->RemoveSerialDevice(second);
    const NString third =
        manager->AddSerialDevice(SerialRecord("Van", kNMEAType, "/dev/ttyUSB1", 9600, false));
    EXPECT_EQ(Text(third), "00000003");
    EXPECT_EQ(recorder.heard,
              (std::vector<std::string>{"sdad 00000001", "sdad 00000002", "sdrm 00000002", "sdad 00000003"}));
    // A removed id and a text that is no id get the same answer, an empty dictionary.
    EXPECT_TRUE(manager->GetSerialDevice(second).IsEmpty());
    EXPECT_TRUE(manager->GetSerialDevice("junk").IsEmpty());

    // A second start reads the same records and goes on counting.
    CDeviceManager again(&server);
    ASSERT_EQ(again.Load(), kNoErr);
    // Boat and Van are left. Ids 1 to 3 have been given out, so the next one must be 4, not the
    // number of records plus one.
    EXPECT_EQ(again.GetSerialDevices().size(), 2u);
    EXPECT_EQ(Text(again.GetSerialDevice(third).GetString(kDevicePathKey)), "/dev/ttyUSB1");
    EXPECT_EQ(Text(again.AddSerialDevice(SerialRecord("Bus", kNMEAType, "/dev/ttyS0", 4800, false))),
              "00000004");
}

TEST_F(DeviceManagerTest, DefaultNamesPortsAndSpeeds)
{
    manager->Load();
    const NString base = CAppShell::GetString("SerialDefaultName");
    // The expectations below build on this text, so the test stops here if the string resource is
    // not found.
    ASSERT_EQ(Text(base), "Serial GPS");
    EXPECT_EQ(manager->GetDefaultSerialName(), base);
    NString one, two;
    one.Format("%@ 1", base);
    two.Format("%@ 2", base);
    // A present device named "B 1" alone leaves "B" free; with "B" taken by a
    // record the next free is "B 2".
    CLocationDevice* device = AddDevice(one.GetUTF8(), kOtherType);
    EXPECT_EQ(manager->GetDefaultSerialName(), base);
    manager->AddSerialDevice(SerialRecord(base.GetUTF8(), kNMEAType, "/dev/ttyUSB1", 4800, false));
    EXPECT_EQ(manager->GetDefaultSerialName(), two);
    server.RemoveDevice(device);
    EXPECT_EQ(manager->GetDefaultSerialName(), one);

    // Replaces the ports of the machine with a fixed list; false leaves the real ones out, so the
    // result does not depend on the hardware. /dev/ttyUSB0 is listed twice on purpose: the port is
    // offered once, with the later description "Receiver".
    CSerialDeviceManager::Get().SetExtraEnumerator(
        []
        {
            return SerialPortList{{"/dev/ttyUSB1", "Cable", {}},
                                  {"/dev/ttyACM0", "Modem", {}},
                                  {"/dev/ttyUSB0", "Old", {}},
                                  {"/dev/ttyUSB0", "Receiver", {}}};
        },
        false);
    auto names = [](const SerialPortList& ports)
    {
        std::vector<std::string> list;
        for (const SerialPortRecord& port : ports)
            list.push_back(Text(port.name) + " " + Text(port.description));
        return list;
    };
    // Another record's port is not offered; the port being edited is.
    EXPECT_EQ(names(manager->GetAvailablePorts("")),
              (std::vector<std::string>{"/dev/ttyACM0 Modem", "/dev/ttyUSB0 Receiver"}));
    // The argument names the port of the record being edited. It is held by the record added
    // above, but must stay selectable there. The result is sorted by port name, not in the order
    // of the enumerator.
    EXPECT_EQ(
        names(manager->GetAvailablePorts("/dev/ttyUSB1")),
        (std::vector<std::string>{"/dev/ttyACM0 Modem", "/dev/ttyUSB0 Receiver", "/dev/ttyUSB1 Cable"}));
    CSerialDeviceManager::Get().SetExtraEnumerator([] { return SerialPortList{}; }, false);
    EXPECT_TRUE(manager->GetAvailablePorts("").empty());
    // The serial device manager is shared by the whole process, so the enumerator is taken out and
    // the real ports are switched on again for later tests.
    CSerialDeviceManager::Get().SetExtraEnumerator({}, true);

    std::vector<std::string> speeds;
    for (const NString& speed : CDeviceManager::GetSerialSpeeds())
        speeds.push_back(Text(speed));
    // The speeds come as texts, fastest first, and the order is part of the check.
    EXPECT_EQ(speeds, (std::vector<std::string>{"230400", "115200", "57600", "38400", "19200", "9600", "4800",
                                                "2400"}));
}

TEST_F(DeviceManagerTest, ConnectsEjectsAndRemembersWhatWentAway)
{
    // Enabled records are connected at start; disabled ones are not.
    manager->Load();
    const NString boat =
        manager->AddSerialDevice(SerialRecord("Boat", kNMEAType, "/dev/ttyUSB0", 4800, true));
    manager->AddSerialDevice(SerialRecord("Car", kNMEAType, "/dev/ttyUSB1", 9600, false));
    ASSERT_NE(Present("/dev/ttyUSB0"), nullptr);
    EXPECT_EQ(Present("/dev/ttyUSB1"), nullptr);
    // The id travels with the connect request into the device's properties, which ties the device
    // to its record.
    EXPECT_EQ(Present("/dev/ttyUSB0")->GetProperties().GetInt32(kDeviceSerialAppIDKey), 1);

    // Switched off: ejected, no 'duej'; switched on: connected again.
    recorder.heard.clear();
    // Here the manager ejects the device itself, because the record was switched off. That must
    // not be reported as a device that went away.
    manager->ModifySerialDevice(boat, SerialRecord("Boat", kNMEAType, "/dev/ttyUSB0", 4800, false));
    EXPECT_EQ(Present("/dev/ttyUSB0"), nullptr);
    EXPECT_FALSE(recorder.Heard("duej Boat"));
    manager->ModifySerialDevice(boat, SerialRecord("Boat", kNMEAType, "/dev/ttyUSB0", 4800, true));
    ASSERT_NE(Present("/dev/ttyUSB0"), nullptr);

    // Unplugged: the window is told and the record stays, switched off.
    recorder.heard.clear();
    // Removes the device at the service, without the manager having asked for it, which is what
    // pulling the cable looks like to the manager.
    serial->RemoveDevice(Present("/dev/ttyUSB0"));
    EXPECT_TRUE(recorder.Heard("duej Boat"));
    EXPECT_FALSE(manager->GetSerialDevice(boat).GetBoolean(kDeviceSerialAppEnabledKey));
    // The stored copy must be switched off too, or the next start would try to connect the missing
    // device.
    EXPECT_FALSE(StoredRecords().GetDictionary(boat).GetBoolean(kDeviceSerialAppEnabledKey));

    // Quitting with the device present keeps it on for the next start, which
    // connects it again.
    manager->ModifySerialDevice(boat, SerialRecord("Boat", kNMEAType, "/dev/ttyUSB0", 4800, true));
    ASSERT_NE(Present("/dev/ttyUSB0"), nullptr);
    recorder.heard.clear();
    // Shutting down also removes the device, but must not be taken for unplugging: no message is
    // sent and the record stays enabled.
    manager->ShutDown();
    EXPECT_EQ(Present("/dev/ttyUSB0"), nullptr);
    EXPECT_TRUE(recorder.heard.empty());
    EXPECT_TRUE(StoredRecords().GetDictionary(boat).GetBoolean(kDeviceSerialAppEnabledKey));
    // Loads from the preferences what the first manager left there. The device can only come from
    // this Load, as the port was checked to be empty just before.
    CDeviceManager next(&server);
    next.Load();
    EXPECT_NE(Present("/dev/ttyUSB0"), nullptr);

    // Removing a present device's record ejects it.
    next.RemoveSerialDevice(boat);
    EXPECT_EQ(Present("/dev/ttyUSB0"), nullptr);
    EXPECT_TRUE(StoredRecords().GetDictionary(boat).IsEmpty());
}

TEST_F(DeviceManagerTest, SettingsAndDeviceChangesMeetInTheRecord)
{
    manager->Load();
    const NString id = manager->AddSerialDevice(SerialRecord("Boat", kNMEAType, "/dev/ttyUSB0", 4800, true));
    CDeviceSerial* device = Present("/dev/ttyUSB0");
    ASSERT_NE(device, nullptr);

    // Name, type, port and speed changed at once all reach the device and
    // the record.
    manager->ModifySerialDevice(id, SerialRecord("Yacht", kBoatType, "/dev/ttyUSB3", 38400, true));
    // Comparing the pointers shows that the device was changed in place; ejecting it and
    // connecting a new one would make a different object.
    EXPECT_EQ(Present("/dev/ttyUSB3"), device);
    EXPECT_EQ(Text(device->GetDeviceName()), "Yacht");
    EXPECT_EQ(device->GetDeviceType(), kBoatType);
    EXPECT_EQ(device->GetSerialSpeed(), 38400);
    // Read from the preferences, so the change was saved at once and not just kept in memory.
    const NDictionary record = StoredRecords().GetDictionary(id);
    EXPECT_EQ(Text(record.GetString(kDeviceNameKey)), "Yacht");
    EXPECT_EQ(record.GetInt32(kDeviceTypeKey), kBoatType);
    EXPECT_EQ(Text(record.GetString(kDevicePathKey)), "/dev/ttyUSB3");
    EXPECT_EQ(record.GetInt32(kDeviceSerialSpeedKey), 38400);

    // A rename of the device itself is remembered and passed on.
    recorder.heard.clear();
    // The change now runs the other way, from the device to the manager, which updates the record
    // and sends two messages: one for the device by name, one for the record by id.
    device->SetDeviceName("Dinghy");
    EXPECT_EQ(Text(manager->GetSerialDevice(id).GetString(kDeviceNameKey)), "Dinghy");
    EXPECT_TRUE(recorder.Heard("dmod Dinghy"));
    EXPECT_TRUE(recorder.Heard("sdmd " + Text(id)));
}

TEST_F(DeviceManagerTest, KeepVisibleFollowsOneDeviceFromTheSubmenu)
{
    manager->Load();
    QAction keepVisible("Keep Visible");
    // Added in the wrong order on purpose. The submenu sorts numbers by value, so "GPS 9" comes
    // before "GPS 10"; a plain text comparison would put "GPS 10" first.
    CLocationDevice* ten = AddDevice("GPS 10", kOtherType);
    CLocationDevice* nine = AddDevice("GPS 9", kOtherType);
    EXPECT_EQ(manager->SetTrackAction(&keepVisible), &keepVisible);
    ASSERT_EQ(keepVisible.menu(), manager->GetTrackMenu());
    auto titles = [&]
    {
        std::vector<std::string> list;
        // A star marks a checked item, so one list shows both the order and which device is
        // followed.
        for (QAction* item : manager->GetTrackMenu()->actions())
            list.push_back(item->text().toStdString() + (item->isChecked() ? "*" : ""));
        return list;
    };
    EXPECT_EQ(titles(), (std::vector<std::string>{"GPS 9", "GPS 10"}));

    // Nothing followed: the first in the submenu; again: stop.
    manager->TrackDevice(nullptr);
    EXPECT_EQ(manager->GetTrackedDevice(), nine);
    EXPECT_EQ(titles(), (std::vector<std::string>{"GPS 9*", "GPS 10"}));
    manager->TrackDevice(nullptr);
    EXPECT_EQ(manager->GetTrackedDevice(), nullptr);

    // Choosing an item follows it; choosing the marked one again stops.
    manager->GetTrackMenu()->actions().at(1)->trigger();
    EXPECT_EQ(manager->GetTrackedDevice(), ten);
    EXPECT_EQ(titles(), (std::vector<std::string>{"GPS 9", "GPS 10*"}));
    manager->GetTrackMenu()->actions().at(1)->trigger();
    EXPECT_EQ(manager->GetTrackedDevice(), nullptr);

    // The computer's own device comes first.
    AddDevice("Zeta", 1);
    // "Zeta" would be last by name, so its place at the top comes from its type.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Zeta", "GPS 9", "GPS 10"}));

    // The followed device keeps the map view centred while it has a view.
    CMapView view;
    // Starts away from the position sent below, so that a centre of 47.5 can only come from the
    // fix.
    view.SetCentre(CCoordinate(10.0, 10.0));
    manager->TrackDevice(nine);
    manager->SetMapView(&view);
    LocationFix fix;
    // The flag marks the position as present in the fix.
    fix.flags = kLocationFixPosition;
    fix.position = CCoordinate(47.5, 8.25);
    nine->GetBeacon()->SetLocation(fix);
    EXPECT_DOUBLE_EQ(view.GetCentre().GetLatitude(), 47.5);
    // The device is still followed, but without a view the next fix must leave the centre at 47.5.
    // This also lets go of the local view before it is destroyed.
    manager->SetMapView(nullptr);
    fix.position = CCoordinate(1.0, 2.0);
    nine->GetBeacon()->SetLocation(fix);
    EXPECT_DOUBLE_EQ(view.GetCentre().GetLatitude(), 47.5);

    // A followed device that goes away is let go and leaves the submenu.
    server.RemoveDevice(nine);
    EXPECT_EQ(manager->GetTrackedDevice(), nullptr);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Zeta", "GPS 10"}));
}
