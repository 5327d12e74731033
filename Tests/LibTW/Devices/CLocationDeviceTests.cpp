/*
 * Checks how a device gets its id, type and name, when it tells its listeners of a change, and how
 * it treats the transfer it holds. SetIdentity joins type and low word into an id, looks that id
 * up in the store's device dictionary, falls back on the catalogue and writes the outcome back.
 * Later changes of type or name update the same entry. The store is shared state, so the tables
 * clear it for each row, and recorders are attached after the setup calls whose messages should
 * not count.
 */
#include "CLocationBeacon.h"
#include "CLocationServer.h"
#include "DeviceTestSupport.h"

#include <memory>
#include <optional>

namespace
{
NDictionary Identity(int32_t type, const NString& name)
{
    NDictionary identity;
    identity.SetValue(kDeviceTypeKey, type);
    identity.SetValue(kDeviceNameKey, name);
    return identity;
}
} // namespace

using CLocationDeviceTest = DeviceTest;

TEST_F(CLocationDeviceTest, IdentitiesFromTypeLowWordAndStore)
{
    struct Case
    {
        const char* what;
        uint32_t lowWord;
        int32_t type;
        std::optional<NDictionary> stored; // under the expected id text
        const char* idText;
        int32_t wantType;
        const char* wantName;
    };
    const Case cases[] = {
        {"system device", 0, 1, std::nullopt, "0000000100000000", 1, "This Computer"},
        {"system device keeps its catalogue name", 0, 1, Identity(1, "Mine"), "0000000100000000", 1,
         "This Computer"},
        {"serial unit, nothing stored", 7, 80002, std::nullopt, "0001388200000007", 80002, "NMEA Receiver"},
        {"same low word, other type, other id", 7, 80004, std::nullopt, "0001388400000007", 80004,
         "GlobalSat DG-100"},
        {"stored type and name win", 7, 80002, Identity(80003, "Boat"), "0001388200000007", 80003, "Boat"},
        {"stored empty name takes the stored type's description", 9, 80002, Identity(80003, ""),
         "0001388200000009", 80003, "Boat Receiver"},
        {"type missing from the catalogue", 3, 555, std::nullopt, "0000022b00000003", 555, ""},
    };
    for (const Case& c : cases)
    {
        // SetIdentity writes to the store, so without this a row would read what an earlier one
        // left. The rows "serial unit, nothing stored" and "stored type and name win" share the id
        // 0001388200000007.
        store.RemoveValue(kLocationServerDevicesKey);
        if (c.stored)
        {
            NDictionary all;
            all.SetValue(c.idText, *c.stored);
            store.SetValue(kLocationServerDevicesKey, all);
        }
        CLocationDevice device(nullptr, NDictionary());
        MessageRecorder recorder(&device);
        device.SetIdentity(c.lowWord, c.type, kDeviceClassSerial);
        EXPECT_EQ(Text(device.GetUniqueIDText()), c.idText) << c.what;
        // The high word is the type passed in, even when a stored type wins: 80002 is 0x13882, so
        // low word 7 gives 0001388200000007 while GetDeviceType answers 80003.
        EXPECT_EQ(device.GetUniqueID() >> 32, uint64_t(c.type)) << c.what;
        EXPECT_EQ(device.GetDeviceType(), c.wantType) << c.what;
        EXPECT_EQ(Text(device.GetDeviceName()), c.wantName) << c.what;
        // Setting the identity is silent, yet broadcasting must be on afterwards or later changes
        // would go unheard.
        EXPECT_TRUE(recorder.entries.empty()) << c.what;
        EXPECT_TRUE(device.IsBroadcasting()) << c.what;
        // The identity is stored under the id text, with exactly type and name.
        NDictionary stored = store.GetValueDictionary(kLocationServerDevicesKey).GetDictionary(c.idText);
        EXPECT_EQ(stored.GetSize(), 2) << c.what;
        EXPECT_EQ(stored.GetInt32(kDeviceTypeKey), c.wantType) << c.what;
        EXPECT_EQ(Text(stored.GetString(kDeviceNameKey)), c.wantName) << c.what;
    }
}

TEST_F(CLocationDeviceTest, RetypedUnitKeepsItsIdAndNamingWritesTheStore)
{
    CLocationDevice device(nullptr, NDictionary());
    device.SetIdentity(7, 80002, kDeviceClassSerial);
    MessageRecorder recorder(&device);
    device.SetDeviceType(80004);
    EXPECT_EQ(Text(device.GetUniqueIDText()), "0001388200000007");
    device.SetDeviceName("Dashboard");
    // One message for each setter. The type change also moves the name from "NMEA Receiver" to
    // "GlobalSat DG-100", but that adds no message of its own.
    EXPECT_EQ(recorder.Count(kMsgLocationDeviceModified), 2u);
    NDictionary stored =
        store.GetValueDictionary(kLocationServerDevicesKey).GetDictionary("0001388200000007");
    EXPECT_EQ(stored.GetInt32(kDeviceTypeKey), 80004);
    EXPECT_EQ(Text(stored.GetString(kDeviceNameKey)), "Dashboard");

    // A second run of the program finds both.
    CLocationDevice again(nullptr, NDictionary());
    // The lookup needs the type the unit was first identified with. Passing 80004 here would form
    // the id 0001388400000007 and miss the stored entry.
    again.SetIdentity(7, 80002, kDeviceClassSerial);
    EXPECT_EQ(again.GetDeviceType(), 80004);
    EXPECT_EQ(Text(again.GetDeviceName()), "Dashboard");
}

// The current name is compared exactly with the old type's description. "NMEA Receiver" is
// replaced even though SetDeviceName set it, while "nmea receiver" differs in case and stays. Type
// 555 has no catalogue entry, so a name that follows it becomes empty.
TEST_F(CLocationDeviceTest, NameFollowsTheTypeOnlyWhileItIsTheDescription)
{
    struct Case
    {
        const char* name;
        int32_t newType;
        const char* wantName;
    };
    const Case cases[] = {
        {"NMEA Receiver", 80004, "GlobalSat DG-100"},
        {"My Unit", 80004, "My Unit"},
        {"nmea receiver", 80004, "nmea receiver"},
        {"NMEA Receiver", 555, ""},
    };
    for (const Case& c : cases)
    {
        store.RemoveValue(kLocationServerDevicesKey);
        CLocationDevice device(nullptr, NDictionary());
        device.SetIdentity(1, 80002, kDeviceClassSerial);
        device.SetDeviceName(c.name);
        MessageRecorder recorder(&device);
        device.SetDeviceType(c.newType);
        EXPECT_EQ(device.GetDeviceType(), c.newType) << c.name;
        EXPECT_EQ(Text(device.GetDeviceName()), c.wantName) << c.name;
        EXPECT_EQ(recorder.Count(kMsgLocationDeviceModified), 1u) << c.name;
        EXPECT_TRUE(device.IsBroadcasting());
    }
}

TEST_F(CLocationDeviceTest, StatusCatalogueLookupsAndBeacon)
{
    NDictionary properties;
    properties.SetValue(kDevicePathKey, "/dev/ttyUSB0");
    CLocationDevice device(nullptr, properties);
    // A path among the properties does not alter the initial status; it changes through SetStatus.
    EXPECT_EQ(device.GetStatus(), kDeviceStatusNoPath);
    EXPECT_EQ(device.GetUniqueID(), 0u);
    MessageRecorder recorder(&device);
    device.SetStatus(kDeviceStatusNoPath);
    EXPECT_TRUE(recorder.entries.empty());
    device.SetStatus(kDeviceStatusOpen);
    // Repeating a status sends nothing, so the two calls with kDeviceStatusOpen leave one entry.
    device.SetStatus(kDeviceStatusOpen);
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].message, kMsgLocationDeviceModified);
    EXPECT_EQ(recorder.entries[0].param, &device);

    // Before a type: the empty entry.
    EXPECT_EQ(device.GetDeviceClass(), kDeviceClassNone);
    EXPECT_FALSE(device.HasAttribute(0xFF));
    device.SetIdentity(1, 80004, kDeviceClassSerial);
    EXPECT_EQ(device.GetDeviceClass(), kDeviceClassSerial);
    EXPECT_EQ(device.GetAttributes(), 0x42u);
    // One shared bit is enough: 0x42 meets the combined mask although it has no bit in common with
    // kDeviceAttributeBeacon alone.
    EXPECT_TRUE(device.HasAttribute(kDeviceAttributeErase | kDeviceAttributeBeacon));
    EXPECT_FALSE(device.HasAttribute(kDeviceAttributeBeacon));
    EXPECT_EQ(Text(device.GetTypeDescription()), "GlobalSat DG-100");
    EXPECT_FALSE(device.GetIcon(NSize(32, 32)).IsValid());
    EXPECT_EQ(Text(device.GetProperties().GetString(kDevicePathKey)), "/dev/ttyUSB0");

    ASSERT_NE(device.GetBeacon(), nullptr);
    EXPECT_EQ(device.GetBeacons(), std::vector<CLocationBeacon*>{device.GetBeacon()});
    EXPECT_TRUE(device.GetReport().IsEmpty());
    EXPECT_EQ(device.Transfer(nullptr), nullptr);
    device.Erase();
    device.Remove(); // no service: nothing happens
}

TEST_F(CLocationDeviceTest, DeletingTheDeviceCancelsItsRunningTransfer)
{
    ScriptedTask::Log log;
    // Made with new because the test itself ends the device's life while the transfer runs.
    auto* device = new ScriptedDevice(nullptr, NDictionary(), &log);
    CDeviceTransfer* transfer = device->NewTransfer();
    ASSERT_NE(transfer, nullptr);
    ASSERT_NE(transfer->GetTask(), nullptr);
    // The value 1 stands until the stopped message delivers the transfer's result.
    NStatus result = 1;
    // A local class cannot use the function's automatic variables, so it gets a pointer to the
    // result.
    struct ResultListener : NListener
    {
        NStatus* result;
        void DoMessage(NBroadcastMsg message, void* param) override
        {
            // The result is read during the message, while the transfer still exists; once the
            // device is deleted, the transfer pointer must not be used.
            if (message == kMsgDeviceTransferStopped)
                *result = static_cast<CDeviceTransfer*>(param)->GetResult();
        }
    } listener;
    listener.result = &result;
    transfer->AddListener(&listener);
    transfer->Start();
    // More than two progress calls prove that the task is under way, so the deletion below meets a
    // running transfer and not one still waiting to start.
    ASSERT_TRUE(PumpUntil([&] { return log.progressCalls > 2; }));
    // A second transfer is refused while this one runs.
    EXPECT_EQ(device->NewTransfer(), nullptr);
    EXPECT_EQ(device->GetTransfer(), transfer);
    delete device;
    // Nothing is pumped between the deletion and this check, so the stopped message has to arrive
    // before the destructor returns.
    EXPECT_EQ(result, kNErrCancelled);
    EXPECT_EQ(log.lastAnswer.load(), kNErrCancelled);
    // The task can outlive the device for a moment and writes to the log, so the log must stay in
    // scope until the task is gone.
    ASSERT_TRUE(PumpUntil([&] { return log.deleted.load(); }));
}

TEST_F(CLocationDeviceTest, NewTransferReplacesAnIdleOne)
{
    // Declared before the device so that it is destroyed after it, as the device's tasks report
    // here.
    ScriptedTask::Log first;
    ScriptedDevice device(nullptr, NDictionary(), &first);
    CDeviceTransfer* transfer = device.NewTransfer();
    ASSERT_NE(transfer, nullptr);
    // Only a running transfer blocks a new one. This one was never started, so it gives way, and
    // its old pointer is not used again.
    CDeviceTransfer* next = device.NewTransfer();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(device.GetTransfer(), next);
    // The task of the replaced transfer never ran and went with it.
    EXPECT_TRUE(first.deleted);
    EXPECT_FALSE(first.started);
    device.DeleteTransfer();
    EXPECT_EQ(device.GetTransfer(), nullptr);
}
