// Push button kinds, actions and the focus-frame rule of its style.
#include "CPushButton.h"
#include "CPushButtonStyle.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QTest>

TEST(CPushButton, KindsSetStyleSheetsAndFocusFrame)
{
    GetTestApplication();
    struct Case
    {
        CPushButtonKind kind;
        CPushButtonKind stored;
        bool focusFrame;
    };
    // Only kind 0 has the focus frame. Unknown kinds are stored as 0: 7 is set right after 3,
    // which shows that it falls back to 0 and does not keep the previous kind.
    const Case cases[] = {{0, 0, true},  {1, 1, false}, {2, 2, false},
                          {3, 3, false}, {7, 0, true},  {-1, 0, true}};
    CPushButton button(NString("Title"), kCPushButtonRounded);
    for (const Case& c : cases)
    {
        button.SetButtonKind(c.kind);
        EXPECT_EQ(button.GetButtonKind(), c.stored) << c.kind;
        EXPECT_EQ(button.HasFocusFrame(), c.focusFrame) << c.kind;
        EXPECT_EQ(button.styleSheet(), CPushButton::GetKindStyleSheet(c.stored)) << c.kind;
    }
    EXPECT_EQ(CPushButton::GetKindStyleSheet(0), QStringLiteral("QPushButton { }"));
    EXPECT_TRUE(CPushButton::GetKindStyleSheet(1).contains("border-radius: 4px"));
    // Built once per kind: the same string object each time.
    EXPECT_EQ(&CPushButton::GetKindStyleSheet(2), &CPushButton::GetKindStyleSheet(2));
    EXPECT_EQ(button.GetTitle(), NString("Title"));
    EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
}

TEST(CPushButton, ClickRunsTheActionWhenSet)
{
    GetTestApplication();
    CPushButton button(NString("Go"), kCPushButtonDefault);
    button.resize(80, 24);
    QTest::mouseClick(&button, Qt::LeftButton); // no action: nothing happens
    int runs = 0;
    // The click made before this line is not made up for later; the mouse click and the click()
    // call after it each run the action once, giving 2.
    button.SetAction([&] { ++runs; });
    QTest::mouseClick(&button, Qt::LeftButton);
    button.click();
    EXPECT_EQ(runs, 2);
}

TEST(CPushButtonStyle, DrawsTheFocusFrameOnlyWhenFlagged)
{
    GetTestApplication();
    CPushButton button(NString("Focus"), kCPushButtonDefault);
    button.resize(80, 24);
    // Built directly and called by hand below, so the result does not depend on the button really
    // having focus.
    CPushButtonStyle style(&button);
    QStyleOptionFocusRect option;
    option.initFrom(&button);
    option.rect = QRect(0, 0, 40, 20);
    // Both colours are opaque, so a frame painted with either one leaves pixels that the alpha
    // scan finds.
    option.palette.setColor(QPalette::Highlight, Qt::black);
    option.palette.setColor(QPalette::WindowText, Qt::black);
    // Qt's common styles draw a focus rectangle only after a keyboard focus change, so without
    // this flag the flagged case could come out blank too.
    option.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;

    // Draws the focus primitive on a transparent image and tells whether any pixel was touched.
    // The option stays the same between calls, so the button's flag alone decides the outcome.
    auto drawn = [&](bool flagged)
    {
        button.SetFocusFrame(flagged);
        QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        style.drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &button);
        painter.end();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return true;
        return false;
    };
    EXPECT_TRUE(drawn(true));
    EXPECT_FALSE(drawn(false));
}
