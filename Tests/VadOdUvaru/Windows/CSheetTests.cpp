// Sheets on a window: attaching and detaching, and the message sheet.
#include "CLabel.h"
#include "CSheetMessage.h"
#include "CWindow.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QProgressBar>

#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Covers how sheets register with their window and how a message sheet is answered. The window
// records one sheet: BeginSheet sets the record, and a sheet that ends clears it only while it is
// still the one recorded.
TEST(CSheet, OverlappingSheetsAndTheWindowRecord)
{
    GetTestApplication();
    QPointer<CWindow> window = new CWindow();
    window->show();
    QPointer<CSheetMessage> first = new CSheetMessage(window);
    QPointer<CSheetMessage> second = new CSheetMessage(window);
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    EXPECT_EQ(first->GetOwnerWindow(), window.data());

    first->BeginSheet();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(window->GetSheet(), first.data());
    second->BeginSheet();
    EXPECT_EQ(window->GetSheet(), second.data()) << "the second sheet replaces the record";

    // Ending the first leaves the second, still shown, as the window's sheet.
    first->GetButtonBox()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(window->GetSheet(), second.data());
    EXPECT_TRUE(second->isVisible());
    second->reject();
    EXPECT_FALSE(window->HasSheet());

    // A sheet of a widget that is no library window attaches nowhere.
    QWidget plain;
    // Declared after its parent, so it is destroyed first and removes itself from the parent's
    // children; the parent would otherwise delete an object on the stack.
    CSheetMessage loose(&plain);
    EXPECT_EQ(loose.GetOwnerWindow(), nullptr);
    loose.BeginSheet();
    EXPECT_TRUE(loose.isVisible());
    loose.reject();
    delete window;
}

TEST(CSheet, MessageSheetTextsAndButtons)
{
    GetTestApplication();
    CSheetMessage sheet;
    sheet.SetMajorText("The library could not be opened");
    // One word of 2000 letters offers no place to break, so it would stretch a sheet that took its
    // width from the text; 420 must hold regardless.
    sheet.SetMinorText(NString(std::string(2000, 'w').c_str()) + " end");
    EXPECT_EQ(sheet.GetMajorText(), NString("The library could not be opened"));
    EXPECT_EQ(sheet.width(), 420);
    EXPECT_TRUE(sheet.GetMinorLabel()->wordWrap());
    const auto buttons = sheet.GetButtonBox()->buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(sheet.GetButtonBox()->standardButton(buttons[0]), QDialogButtonBox::Ok);

    // Starts at -1, which is neither Accepted (1) nor Rejected (0), so a missing finished signal
    // cannot pass.
    int result = -1;
    QObject::connect(&sheet, &QDialog::finished, [&result](int r) { result = r; });
    sheet.BeginSheet();
    buttons[0]->click();
    EXPECT_EQ(result, QDialog::Accepted);
}
