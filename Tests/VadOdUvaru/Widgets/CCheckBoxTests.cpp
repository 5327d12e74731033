// A check box with an attached label.
#include "CCheckBox.h"
#include "CLabel.h"
#include "CWidget.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

TEST(CCheckBox, LabelClicksToggleAndPressesShowTheBoxDown)
{
    GetTestApplication();
    CWidget window;
    auto* box = new CCheckBox(NString(""), &window);
    auto* label = new CLabel(NString("Show the grid"));
    // The container takes the box's place under the window and becomes the parent of both box and
    // label.
    CWidget* container = box->AttachLabel(label);
    EXPECT_EQ(container->parentWidget(), &window);
    EXPECT_EQ(box->parentWidget(), container);
    EXPECT_EQ(label->parentWidget(), container);
    EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);
    window.resize(200, 40);
    window.show();
    // Gives the label a known width of 100, so x = 5 lies inside it and x = 500 outside.
    label->resize(100, 20);

    QSignalSpy clicks(box, &QAbstractButton::clicked);
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(box->isDown());
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(box->isDown());
    EXPECT_TRUE(box->isChecked());
    ASSERT_EQ(clicks.count(), 1);
    // The signal's argument is the new checked state.
    EXPECT_EQ(clicks.at(0).at(0).toBool(), true);

    // Released outside the label: no toggle.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(500, 5));
    // The box was checked by the first click, so another toggle would have cleared it.
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(box->isDown());

    // Disabled through SetEnabled and enabled through Qt's own setEnabled: the label has to follow
    // both.
    box->SetEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    box->setEnabled(true);
    EXPECT_TRUE(label->isEnabled());
}

TEST(CCheckBox, AttachingAgainReplacesTheContainer)
{
    GetTestApplication();
    CWidget window;
    auto* box = new CCheckBox(NString("Box"), &window);
    // Tracks the first container, which must be gone after the second call, while the box survives
    // and moves into the new container under the same window.
    QPointer<CWidget> first = box->AttachLabel(new CLabel(NString("First")));
    auto* second = new CLabel(NString("Second"));
    CWidget* container = box->AttachLabel(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(container->parentWidget(), &window);
    EXPECT_EQ(box->GetLabel(), second);
    EXPECT_EQ(box->parentWidget(), container);
}
