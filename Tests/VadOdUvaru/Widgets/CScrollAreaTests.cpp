// Drag scrolling and the cursors of the scroll area.
#include "CScrollArea.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

namespace
{
// Shows a 200 x 200 area over content of the size; the content.
QWidget* ShowArea(CScrollArea& area, int contentSize)
{
    auto* content = new QWidget;
    content->setFixedSize(contentSize, contentSize);
    // The scroll area takes ownership of the content, so callers must not delete it.
    area.setWidget(content);
    area.resize(200, 200);
    area.show();
    // Null means that the window was not exposed in time; the tests assert on it before they use
    // the content.
    return QTest::qWaitForWindowExposed(&area) ? content : nullptr;
}
} // namespace

TEST(CScrollArea, DraggingScrollsByTheMouseMovement)
{
    GetTestApplication();
    CScrollArea area;
    // Content of 600 in an area of 200 leaves some 400 pixels to scroll each way, so the drags
    // below do not reach the end of the range.
    QWidget* content = ShowArea(area, 600);
    ASSERT_NE(content, nullptr);
    QWidget* viewport = area.viewport();

    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(content->cursor().shape(), Qt::ClosedHandCursor);
    // The content follows the mouse: 30 pixels left and 40 up from (100, 100) raise the bars from
    // 0 to 30 and 40.
    QTest::mouseMove(viewport, QPoint(70, 60));
    EXPECT_EQ(area.horizontalScrollBar()->value(), 30);
    EXPECT_EQ(area.verticalScrollBar()->value(), 40);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(70, 60));
    EXPECT_EQ(content->cursor().shape(), Qt::OpenHandCursor);

    // Without drag scrolling a drag moves nothing and the content shows its own cursor.
    area.SetDragScroll(false);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(viewport, QPoint(50, 50));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(area.horizontalScrollBar()->value(), 30);
    EXPECT_FALSE(content->testAttribute(Qt::WA_SetCursor));

    // The position is absolute and ScrollBy adds to it: 5 + 1 = 6 across and 6 + 2 = 8 down,
    // whatever the drag left behind.
    area.SetScrollPosition(5, 6);
    area.ScrollBy(1, 2);
    EXPECT_EQ(area.horizontalScrollBar()->value(), 6);
    EXPECT_EQ(area.verticalScrollBar()->value(), 8);
}

TEST(CScrollArea, HiddenScrollBarsKeepTheContentCursor)
{
    GetTestApplication();
    CScrollArea area;
    // Content of 50 fits in the area, so there is nothing to scroll, and a press and release must
    // not leave a hand cursor on it.
    QWidget* content = ShowArea(area, 50);
    ASSERT_NE(content, nullptr);
    QTest::mousePress(area.viewport(), Qt::LeftButton, {}, QPoint(150, 150));
    QTest::mouseRelease(area.viewport(), Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_FALSE(content->testAttribute(Qt::WA_SetCursor));
}

TEST(CScrollArea, SizeHintHoldsTheContentFrameAndBars)
{
    GetTestApplication();
    struct Case
    {
        Qt::ScrollBarPolicy policy;
        bool withBars;
    };
    for (const Case& c : {Case{Qt::ScrollBarAsNeeded, true}, Case{Qt::ScrollBarAlwaysOff, false}})
    {
        CScrollArea area;
        area.setHorizontalScrollBarPolicy(c.policy);
        area.setVerticalScrollBarPolicy(c.policy);
        auto* content = new QWidget;
        content->resize(120, 80);
        area.setWidget(content);
        // The frame takes its width on both sides, hence twice.
        const int frame = 2 * area.frameWidth();
        // With the as-needed policy the hint reserves room for both bars, even though content
        // shown at that size might need neither; with the bars always off it adds nothing.
        const QSize bars = c.withBars ? QSize(area.verticalScrollBar()->sizeHint().width(),
                                              area.horizontalScrollBar()->sizeHint().height())
                                      : QSize(0, 0);
        EXPECT_EQ(area.sizeHint(), QSize(120 + frame, 80 + frame) + bars);
    }
}
