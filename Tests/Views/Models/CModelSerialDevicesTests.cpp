/*
 * Checks the model of serial devices and the browser view that shows it. Devices are added,
 * changed and removed through a device manager, and the model follows the manager's notices, which
 * arrive through the event loop, so the tests wait for a condition before they read changed rows.
 * Ticking the check box goes the other way, from the model to the manager's stored record and back
 * to the row. Devices are tracked by the id the manager returns, because names and rows can
 * change.
 */
#include "CModelSerialDevices.h"

#include "../../LibTW/Devices/DeviceTestSupport.h"
#include "AppTestSupport.h"
#include "CBrowserSerialDevices.h"
#include "CDeviceManager.h"
#include "CDeviceMonitor.h"
#include "CItemSerialDevice.h"
#include "CLocationServer.h"
#include "NPreferences.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds the record a manager takes for one device. The same shape serves for adding and for
// modifying, so a modification passes all five values again.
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

// A manager of its own over a server of its own, with fresh preferences.
class CModelSerialDevicesTest : public DeviceTest
{
protected:
    // The test's own preferences have to be in place before anything reads or removes a value. The
    // saved device list is cleared before the manager is created, so the manager starts without
    // devices from an earlier run.
    CModelSerialDevicesTest()
    {
        UseOwnPreferences();
        GetTestApplication();
        NPreferences::Get()->RemoveValue(kDeviceManagerPreference);
        manager = std::make_unique<CDeviceManager>(&server);
    }
    // The manager goes first and its preference second, so that nothing it saved is left for the
    // next test.
    ~CModelSerialDevicesTest() override
    {
        manager.reset();
        NPreferences::Get()->RemoveValue(kDeviceManagerPreference);
    }

    // The order matters: the server takes the monitor's address and the manager takes the
    // server's. Destruction runs the other way, so nothing outlives what it points to.
    CDeviceMonitor monitor;
    CLocationServer server{&monitor, false};
    std::unique_ptr<CDeviceManager> manager;
};

TEST_F(CModelSerialDevicesTest, ColumnsRowsAndValues)
{
    // This device exists before the model is built, so its row is checked at once, without waiting
    // for a notice.
    NString boat = manager->AddSerialDevice(SerialRecord("Boat", 80003, "/dev/ttyUSB0", 4800, false));
    CModelSerialDevices model(manager.get());

    ASSERT_EQ(model.columnCount(), kSerialDeviceColumnCount);
    for (int column = 0; column < kSerialDeviceColumnCount; ++column)
    {
        EXPECT_EQ(model.item(0, column)->flags(),
                  Qt::ItemIsSelectable | Qt::ItemIsEnabled |
                      (column == 0 ? Qt::ItemIsUserCheckable : Qt::NoItemFlags))
            << column;
    }
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.index(0, 1).data().toString(), "Boat");
    EXPECT_EQ(model.index(0, 2).data().toString(), "Boat Receiver");
    EXPECT_EQ(model.index(0, 3).data().toString(), "/dev/ttyUSB0");
    EXPECT_EQ(model.index(0, 4).data().toInt(), 4800);
    EXPECT_EQ(Text(model.GetDeviceName(model.GetIndexOfDevice(boat))), "Boat");
    EXPECT_FALSE(model.GetIndexOfDevice("ffffffff").isValid());

    // Added, modified and removed devices show after the manager's notice.
    NString car = manager->AddSerialDevice(SerialRecord("Car", 80002, "/dev/ttyUSB1", 9600, false));
    // The id stays the same although the name and the speed change, which is why the row is found
    // by the old id below.
    manager->ModifySerialDevice(boat, SerialRecord("Yacht", 80003, "/dev/ttyUSB0", 38400, false));
    // The wait turns the event loop until the second row appears; only then are the new name and
    // speed read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 2; }));
    QModelIndex yacht = model.GetIndexOfDevice(boat);
    EXPECT_EQ(yacht.siblingAtColumn(1).data().toString(), "Yacht");
    EXPECT_EQ(yacht.siblingAtColumn(4).data().toInt(), 38400);
    EXPECT_EQ(model.GetIndexOfDevice(car).siblingAtColumn(2).data().toString(), "NMEA Receiver");
    manager->RemoveSerialDevice(car);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 1; }));
    EXPECT_FALSE(model.GetIndexOfDevice(car).isValid());
}

TEST_F(CModelSerialDevicesTest, CheckBoxStoresTheSetting)
{
    NString id = manager->AddSerialDevice(SerialRecord("Boat", 80003, "/dev/ttyUSB0", 4800, true));
    CModelSerialDevices model(manager.get());
    QModelIndex box = model.GetIndexOfDevice(id);
    ASSERT_EQ(box.data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // The same state stores nothing; a new one is stored on the main loop.
    ASSERT_TRUE(model.setData(box, Qt::Checked, Qt::CheckStateRole));
    // Still reading true right after this call shows that the change is stored later, from the
    // event loop, and not inside setData.
    ASSERT_TRUE(model.setData(box, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(manager->GetSerialDevice(id).GetBoolean(kDeviceSerialAppEnabledKey));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !manager->GetSerialDevice(id).GetBoolean(kDeviceSerialAppEnabledKey); }));
    NDictionary stored = manager->GetSerialDevice(id);
    // Changing the check box must not lose the rest of the record, so the name and the speed are
    // read back as well.
    EXPECT_EQ(Text(stored.GetString(kDeviceNameKey)), "Boat");
    EXPECT_EQ(stored.GetInt32(kDeviceSerialSpeedKey), 4800);
    // A second wait is needed because the manager's record and the model's row are separate, and
    // the row follows through a notice of its own.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model.GetIndexOfDevice(id).data(Qt::CheckStateRole).toInt() == Qt::Unchecked; }));
}

TEST_F(CModelSerialDevicesTest, BrowserSortsByNameAndGivesTheSelectedName)
{
    // Van is added before Boat, so finding Boat in row 0 shows sorting by name and not the order
    // of adding.
    manager->AddSerialDevice(SerialRecord("Van", 80002, "/dev/ttyUSB1", 9600, false));
    NString boat = manager->AddSerialDevice(SerialRecord("Boat", 80003, "/dev/ttyUSB0", 4800, false));
    CModelSerialDevices model(manager.get());
    // Declared after the model, so the view is destroyed before the model it shows.
    CBrowserSerialDevices browser;
    browser.SetModel(&model);

    EXPECT_EQ(model.index(0, 1).data().toString(), "Boat");
    EXPECT_EQ(browser.columnWidth(0), 26);
    EXPECT_EQ(browser.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(browser.GetSelectedDeviceName().IsEmpty());
    // The whole row is selected, as a click in a row-based list would do; before this the selected
    // name is empty.
    browser.selectionModel()->select(model.GetIndexOfDevice(boat),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(Text(browser.GetSelectedDeviceName()), "Boat");
}
} // namespace
