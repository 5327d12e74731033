/*
 * Opens the erase sheet for a made-up device, ends it by OK, Cancel or a broadcast removal, and
 * checks four things: visibility, dialog result, the device's erase count and the messages shown.
 * The fixture's test.messages collects what the user would be told, so it is cleared before each
 * case.
 */
#include "CSheetDeviceErase.h"

#include "DeviceSheetTestSupport.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

using SheetDeviceEraseTest = DeviceSheetTest;

// OK erases what can be erased and says what happened; Cancel and the
// device's removal erase nothing.
TEST_F(SheetDeviceEraseTest, ResultsFollowTheOutcome)
{
    struct Case
    {
        int32_t type;
        const char* finish; // "ok", "cancel" or "removed"
        int erased;
        int result;
        std::string message;
    };
    // OK on a type that cannot be erased still ends as Accepted. Only the message and the count of
    // 0 tell it from a real erase.
    const Case cases[] = {
        {kDiskType, "ok", 1, QDialog::Accepted, "“Reader” was erased. / "},
        {kDiskOtherType, "ok", 0, QDialog::Accepted, "“Reader” cannot be erased: nothing was changed. / "},
        {kDiskType, "cancel", 0, QDialog::Rejected, ""},
        {kDiskType, "removed", 0, QDialog::Rejected, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.finish);
        test.messages.clear();
        // A new device for each case starts its erase count afresh. The sheet is declared after it
        // and so is destroyed first.
        auto device = MakeDevice(c.type, kDeviceClassDisk, 7, "Reader");
        CSheetDeviceErase sheet;
        sheet.BeginForDevice(device.get());
        EXPECT_EQ(sheet.GetDevice(), device.get());
        EXPECT_TRUE(sheet.isVisible());
        if (std::string(c.finish) == "ok")
            sheet.GetButtonBox()->button(QDialogButtonBox::Ok)->click();
        else if (std::string(c.finish) == "cancel")
            sheet.GetButtonBox()->button(QDialogButtonBox::Cancel)->click();
        else
            GetLocationServer()->BroadcastMessage(kMsgLocationDeviceRemoved, device.get());
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(sheet.result(), c.result);
        EXPECT_EQ(device->erased, c.erased);
        EXPECT_EQ(test.messages,
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
}

TEST_F(SheetDeviceEraseTest, IgnoresTheRemovalOfAnotherDevice)
{
    auto device = MakeDevice(kDiskType, kDeviceClassDisk);
    auto other = MakeDevice(kDiskType, kDeviceClassDisk, 8);
    CSheetDeviceErase sheet;
    sheet.BeginForDevice(device.get());
    // The message names its device, and the sheet must compare it with its own before closing.
    GetLocationServer()->BroadcastMessage(kMsgLocationDeviceRemoved, other.get());
    EXPECT_TRUE(sheet.isVisible());
    sheet.reject();
}
