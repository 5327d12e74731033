// The stacked widget: transitions of each kind and direction finish on
// their page, queue behind each other, and survive pages going away.
#include "CStackedWidget.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace
{
// A shown stack of three coloured pages with short transitions.
std::unique_ptr<CStackedWidget> MakeStack(bool show = true)
{
    // Pages get the indexes 0 red, 1 green and 2 blue, and the stack owns them. With show set to
    // false the stack stays hidden, which is one of the cases that change without animation.
    auto stack = std::make_unique<CStackedWidget>();
    const char* colours[] = {"red", "green", "blue"};
    for (const char* colour : colours)
    {
        auto* page = new QLabel(colour);
        page->setStyleSheet(QString("background: %1;").arg(colour));
        stack->addWidget(page);
    }
    stack->SetTransitionDuration(0.04);
    stack->resize(200, 120);
    if (show)
    {
        stack->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(stack.get()));
    }
    return stack;
}
} // namespace

TEST(CStackedWidget, TransitionsFinishOnTheirPage)
{
    GetTestApplication();
    // Two kinds times four directions make eight runs, each on a new stack, so no run depends on
    // the page where another ended.
    for (int kind : {kCTransitionSlide, kCTransitionFade})
        for (int transition :
             {kCTransitionFromLeft, kCTransitionFromRight, kCTransitionCover, kCTransitionUncover})
        {
            auto stack = MakeStack();
            stack->SetTransitionKind(kind);
            QSignalSpy finished(stack.get(), &CStackedWidget::FinishedTransition);
            stack->TransitionToIndex(2, transition);
            EXPECT_TRUE(stack->IsTransitioning());
            // The two getters differ on purpose during a transition: GetCurrentIndex answers with
            // the destination, 2, and Qt's currentIndex with the page still set, 0. They agree
            // again once FinishedTransition has been sent.
            EXPECT_EQ(stack->GetCurrentIndex(), 2);
            EXPECT_EQ(stack->currentIndex(), 0) << "the old page stays until the end";
            ASSERT_TRUE(finished.wait(5000)) << kind << " " << transition;
            EXPECT_EQ(finished.count(), 1);
            EXPECT_FALSE(stack->IsTransitioning());
            EXPECT_EQ(stack->currentIndex(), 2);
            EXPECT_EQ(stack->GetCurrentIndex(), 2);
        }
}

TEST(CStackedWidget, QueuedTransitionsRunInTurn)
{
    GetTestApplication();
    auto stack = MakeStack();
    QSignalSpy finished(stack.get(), &CStackedWidget::FinishedTransition);
    // Qt's own signal fires each time a page is really made current, so it reveals the stops along
    // the queue that FinishedTransition does not.
    QSignalSpy changed(stack.get(), &QStackedWidget::currentChanged);
    stack->TransitionToIndex(1, kCTransitionFromRight);
    stack->TransitionToWidget(stack->widget(2), kCTransitionFromRight);
    stack->TransitionToIndex(0, kCTransitionFromLeft);
    stack->TransitionToIndex(9, kCTransitionFromLeft); // no such page
    // The answer is the end of the queue, 0, although the first transition has barely begun. The
    // request for page 9 was dropped and did not disturb it.
    EXPECT_EQ(stack->GetCurrentIndex(), 0);
    EXPECT_TRUE(stack->IsTransitioning());
    QTRY_VERIFY_WITH_TIMEOUT(!stack->IsTransitioning(), 5000);
    // Three transitions produce one FinishedTransition, sent when the queue has run out, while
    // currentChanged reports 1, 2 and 0 in turn.
    EXPECT_EQ(finished.count(), 1);
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed[0][0].toInt(), 1);
    EXPECT_EQ(changed[1][0].toInt(), 2);
    EXPECT_EQ(changed[2][0].toInt(), 0);
}

TEST(CStackedWidget, ChangesAtOnceWithoutAnimation)
{
    GetTestApplication();
    struct Case
    {
        bool shown;
        int kind;
        double seconds;
    };
    // Each case removes one condition for animating: the stack is hidden, the kind is none, or the
    // duration is zero.
    const Case cases[] = {
        {false, kCTransitionSlide, 0.04}, {true, kCTransitionNone, 0.04}, {true, kCTransitionFade, 0.0}};
    for (const Case& c : cases)
    {
        auto stack = MakeStack(c.shown);
        stack->SetTransitionKind(c.kind);
        stack->SetTransitionDuration(c.seconds);
        QSignalSpy finished(stack.get(), &CStackedWidget::FinishedTransition);
        stack->TransitionToIndex(1, kCTransitionFromRight);
        // No event loop runs between the call and these checks, so the page change and the
        // finished signal must both happen inside TransitionToIndex.
        EXPECT_EQ(stack->currentIndex(), 1) << c.kind;
        EXPECT_FALSE(stack->IsTransitioning());
        EXPECT_EQ(finished.count(), 1);
    }
}

TEST(CStackedWidget, PagesAndStacksMayGoAwayMidway)
{
    GetTestApplication();
    auto stack = MakeStack();
    QSignalSpy finished(stack.get(), &CStackedWidget::FinishedTransition);
    stack->TransitionToIndex(1, kCTransitionCover);
    stack->TransitionToIndex(2, kCTransitionCover);
    // Removes the page waiting in the queue first and then the page being moved to. Taking index 1
    // first would shift the other page down to 1. The transition still has to report its end, on
    // page 0, the one page left.
    delete stack->widget(2);
    delete stack->widget(1);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(stack->currentIndex(), 0);
    EXPECT_FALSE(stack->IsTransitioning());

    // Page 0 is alone in the stack, so the new label gets index 1.
    stack->addWidget(new QLabel("again"));
    stack->TransitionToIndex(1, kCTransitionFromRight);
    EXPECT_TRUE(stack->IsTransitioning());
    // Destroys the stack while it is animating. Processing events afterwards lets anything still
    // pending run, and a callback that touched the deleted stack would show itself there.
    stack.reset();
    QCoreApplication::processEvents();
}
