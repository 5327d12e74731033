// The status bar's groups, geometry, window drag and long texts.
#include "CLabel.h"
#include "CMessageBar.h"
#include "CStatusBar.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <string>

namespace
{
// Sends the event synchronously, so its effect can be checked on the next line. The global
// position is worked out from where the widget is at the time of the call, so the same local point
// gives another global point once the window has moved.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
} // namespace

TEST(CStatusBar, GroupsGiveBackTheOldWidgetUnparented)
{
    GetTestApplication();
    CStatusBar bar;
    EXPECT_EQ(bar.sizeHint(), QSize(100, 27));
    // The setters return the widget that was there before, or null for an empty group, and with it
    // the ownership: a widget given back has no parent and the test has to delete it.
    QPointer<QWidget> left = new QWidget();
    EXPECT_EQ(bar.SetLeftWidget(left), nullptr);
    EXPECT_EQ(bar.GetLeftWidget(), left.data());
    EXPECT_NE(left->parentWidget(), nullptr);

    EXPECT_EQ(bar.SetLeftWidget(nullptr), left.data());
    EXPECT_EQ(left->parentWidget(), nullptr);
    EXPECT_EQ(bar.GetLeftWidget(), nullptr);
    delete left;

    QPointer<QWidget> placed = new QWidget();
    EXPECT_EQ(bar.GetWidget(), nullptr);
    EXPECT_EQ(bar.ReplaceWidget(placed), nullptr);
    EXPECT_EQ(bar.GetWidget(), placed.data());
    EXPECT_EQ(bar.GetRightWidget(), placed.data());
    EXPECT_EQ(bar.ReplaceWidget(nullptr), placed.data());
    EXPECT_EQ(placed->parentWidget(), nullptr);
    delete placed;
    // The group was emptied above, so this call returns null and the delete does nothing. The new
    // widget stays in the bar.
    delete bar.ReplaceWidget(new QWidget()); // the bar deletes what it holds
}

TEST(CStatusBar, MessageBarLiesBelowTheTopLine)
{
    GetTestApplication();
    CStatusBar bar;
    bar.resize(300, 27);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // The top pixel row is left free: y is 1 and the height 26, which together fill the bar's 27.
    EXPECT_EQ(bar.GetMessageBar()->geometry(), QRect(0, 1, 300, 26));
    bar.SetText("Ready");
    EXPECT_EQ(bar.GetText(), NString("Ready"));
}

TEST(CStatusBar, OnlyTheLeftButtonDragsTheWindow)
{
    GetTestApplication();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    CStatusBar* bar = new CStatusBar();
    layout->addWidget(bar);
    window.resize(300, 60);
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Read only after the window is exposed, so that the position the platform really gave it is
    // the one compared.
    const QPoint start = window.pos();

    // A move event has no button of its own; the held button is in the buttons argument alone.
    // That is why the moves pass NoButton first.
    SendMouse(bar, QEvent::MouseButtonPress, QPoint(50, 10), Qt::RightButton, Qt::RightButton);
    SendMouse(bar, QEvent::MouseMove, QPoint(80, 20), Qt::NoButton, Qt::RightButton);
    SendMouse(bar, QEvent::MouseButtonRelease, QPoint(80, 20), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(window.pos(), start);

    // The offscreen platform offers no system move: the bar moves the window.
    SendMouse(bar, QEvent::MouseButtonPress, QPoint(50, 10), Qt::LeftButton, Qt::LeftButton);
    // From (50, 10) to (80, 20) is a distance of (30, 10), and the window has not moved yet, so
    // the global distance is the same. The release uses the same local point and must not shift
    // the window again.
    SendMouse(bar, QEvent::MouseMove, QPoint(80, 20), Qt::NoButton, Qt::LeftButton);
    SendMouse(bar, QEvent::MouseButtonRelease, QPoint(80, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window.pos(), start + QPoint(30, 10));
    SendMouse(bar, QEvent::MouseMove, QPoint(120, 20), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window.pos(), start + QPoint(30, 10)) << "no drag after the release";
}

TEST(CStatusBar, AVeryLongTextKeepsTheBarsSize)
{
    GetTestApplication();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    CStatusBar* bar = new CStatusBar();
    layout->addWidget(bar);
    window.resize(320, 27);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // With zero margins and the bar as the only child, the window's minimum width follows the
    // bar's, so a label that asked for the width of its text would show here.
    const QSize before = window.minimumSizeHint();

    bar->SetText(NString((std::string(5000, 'x') + " end").c_str()));
    bar->SetLeftWidget(new QWidget());
    // Layout requests are posted events. They have to run before the sizes are measured, or the
    // old geometry would be checked.
    QApplication::processEvents();
    EXPECT_EQ(window.minimumSizeHint().width(), before.width()) << "the text does not widen the window";
    EXPECT_EQ(bar->height(), 27);
    EXPECT_LE(bar->GetStatusLabel()->geometry().right(), bar->width());
    const QImage image = bar->grab().toImage();
    // The image is measured in device pixels, so this equals the widget's size at a device pixel
    // ratio of 1.
    EXPECT_EQ(image.size(), QSize(320, 27));
}
