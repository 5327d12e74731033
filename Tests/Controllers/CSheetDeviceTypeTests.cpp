/*
 * Opens the sheet that changes a device's type and follows the link between its search field, its
 * list and its OK button. Filtering can take away the selection, and OK depends on there being
 * one. The second test checks that the device reports a change only when another type was chosen.
 */
#include "CSheetDeviceType.h"

#include "CBrowserDeviceTypes.h"
#include "CLabel.h"
#include "CModelDeviceTypes.h"
#include "CSearchField.h"
#include "DeviceSheetTestSupport.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
class SheetDeviceTypeTest : public DeviceSheetTest
{
protected:
    // Reads the names from the model and sorts them, so the tests do not depend on the order of
    // its rows.
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> names;
        CModelDeviceTypes* model = sheet.GetModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names.push_back(model->index(row, 0).data().toString().toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }

    CSheetDeviceType sheet;
};
} // namespace

TEST_F(SheetDeviceTypeTest, ListsTheClassSelectsTheCurrentTypeAndFilters)
{
    auto device = MakeDevice(kDiskOtherType, kDeviceClassDisk, 7, "My Card");
    sheet.BeginForDevice(device.get());
    EXPECT_NE(Text(sheet.GetPromptLabel()->GetText()).find("My Card"), std::string::npos);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Camera Card", "Card Reader", "Hiking Unit"}));
    EXPECT_EQ(sheet.GetBrowser()->GetSelectedDeviceType(), kDiskOtherType);
    EXPECT_TRUE(sheet.GetOKButton()->isEnabled());

    // Each change narrows the list; the chosen type stays selected while
    // listed, and OK is disabled while nothing is.
    sheet.GetSearchField()->SetSearchText("card");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Camera Card", "Card Reader"}));
    EXPECT_EQ(sheet.GetBrowser()->GetSelectedDeviceType(), kDiskOtherType);
    // The current type is not among the matches, so its selection goes with its row.
    sheet.GetSearchField()->SetSearchText("hik");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Hiking Unit"}));
    EXPECT_FALSE(sheet.GetOKButton()->isEnabled());
    sheet.GetSearchField()->SetSearchText("zzz");
    EXPECT_TRUE(Listed().empty());
    // Calling accept directly bypasses the disabled button. With nothing selected the sheet must
    // stay open and leave the type alone.
    sheet.accept();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(device->GetDeviceType(), kDiskOtherType);
    sheet.GetSearchField()->SetSearchText("");
    EXPECT_EQ(Listed().size(), 3u);
    // The device is local to the test and is destroyed before the fixture's sheet, so the sheet is
    // closed first.
    sheet.reject();
}

TEST_F(SheetDeviceTypeTest, OKChangesOnlyADifferentType)
{
    auto device = MakeDevice(kDiskOtherType, kDeviceClassDisk);
    ModifiedCounter counter;
    device->AddListener(&counter);
    sheet.BeginForDevice(device.get());
    // The current type is already selected, so OK closes the sheet without telling the listeners
    // anything.
    sheet.GetOKButton()->click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(counter.heard, 0);

    CSheetDeviceType second;
    second.BeginForDevice(device.get());
    // ClearAndSelect replaces the row that BeginForDevice selected. Adding to it would leave two
    // rows chosen.
    second.GetBrowser()->selectionModel()->select(second.GetModel()->GetIndexOfType(kDiskThirdType),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    second.GetOKButton()->click();
    EXPECT_EQ(device->GetDeviceType(), kDiskThirdType);
    EXPECT_GT(counter.heard, 0);
    // The counter is destroyed before the device, so it has to be taken off the listeners first.
    device->RemoveListener(&counter);
}
