// Colour pickers sharing one dialog, driven directly (never run modally).
#include "CColorPicker.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QSignalSpy>

namespace
{
const NColor kRed(1.0f, 0.0f, 0.0f, 1.0f);
const NColor kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const NColor kBlue(0.0f, 0.0f, 1.0f, 1.0f);
} // namespace

TEST(CColorPicker, DialogUpdatesThenAcceptOrCancelDecide)
{
    GetTestApplication();
    CColorPicker picker;
    EXPECT_EQ(picker.size(), QSize(44, 23));
    EXPECT_EQ(picker.GetColor(), NColor(1.0f, 1.0f, 1.0f, 1.0f));
    picker.SetColor(kRed);
    QSignalSpy updated(&picker, &CColorPicker::UpdatedColor);
    QSignalSpy picked(&picker, &CColorPicker::PickedColor);

    struct Case
    {
        int result;
        NColor kept;
    };
    // Both cases start from red and preview green. Rejecting brings red back, accepting keeps
    // green.
    const Case cases[] = {{QDialog::Rejected, kRed}, {QDialog::Accepted, kGreen}};
    for (const Case& c : cases)
    {
        // The spies collect over both rounds, so they are emptied for the counts below to cover
        // one round.
        updated.clear();
        picked.clear();
        picker.SetColor(kRed);
        picker.CommandShowPicker();
        QColorDialog* dialog = CColorPicker::GetColorDialog();
        EXPECT_EQ(CColorPicker::GetDialogOwner(), &picker);
        EXPECT_TRUE(picker.isDown());
        EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
        EXPECT_EQ(dialog->currentColor(), QColor(255, 0, 0));
        dialog->setCurrentColor(QColor(0, 255, 0));
        EXPECT_EQ(picker.GetColor(), kGreen);
        // The spy was emptied before SetColor and CommandShowPicker, so a count of 1 also shows
        // that neither of them emits UpdatedColor.
        EXPECT_EQ(updated.count(), 1);
        // done() is protected in QColorDialog but public in QDialog, hence the cast. It closes the
        // dialog with the result of this case.
        static_cast<QDialog*>(dialog)->done(c.result);
        EXPECT_EQ(picker.GetColor(), c.kept) << c.result;
        // PickedColor is emitted once on cancel as well, carrying the restored colour.
        ASSERT_EQ(picked.count(), 1);
        EXPECT_EQ(picked.at(0).at(0).value<NColor>(), c.kept);
        EXPECT_EQ(CColorPicker::GetDialogOwner(), nullptr);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(picker.isDown());
    }
}

TEST(CColorPicker, ASecondPickerTakesTheDialogAndLeavesTheFirstAlone)
{
    GetTestApplication();
    CColorPicker first;
    CColorPicker second;
    first.SetColor(kRed);
    second.SetColor(kBlue);
    first.CommandShowPicker();
    // Opened while the first picker still owns the dialog. Ownership moves over, the first button
    // comes up and the dialog takes on the second picker's blue.
    second.CommandShowPicker();
    QColorDialog* dialog = CColorPicker::GetColorDialog();
    EXPECT_EQ(CColorPicker::GetDialogOwner(), &second);
    EXPECT_FALSE(first.isDown());
    EXPECT_EQ(dialog->currentColor(), QColor(0, 0, 255));
    dialog->setCurrentColor(QColor(0, 255, 0));
    EXPECT_EQ(first.GetColor(), kRed);
    EXPECT_EQ(second.GetColor(), kGreen);
    // Only the current owner is rolled back: second returns from green to blue, first stays red.
    dialog->reject();
    EXPECT_EQ(first.GetColor(), kRed);
    EXPECT_EQ(second.GetColor(), kBlue);
}
