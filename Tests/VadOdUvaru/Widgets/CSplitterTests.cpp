// The splitter: saved state, collapsed panes and the animated target size.
#include "CHSpacer.h"
#include "CPropertyAnimation.h"
#include "CSplitter.h"
#include "CVSpacer.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <numeric>

namespace
{
int Sum(const QList<int>& sizes) { return std::accumulate(sizes.begin(), sizes.end(), 0); }

// A shown splitter of three panes.
struct ThreePanes
{
    CSplitter splitter;
    ThreePanes()
    {
        // addWidget gives the pane to the splitter, which deletes it together with its other
        // children.
        for (int n = 0; n < 3; n++)
            splitter.addWidget(new QWidget);
        splitter.setHandleWidth(4);
        // 608 leaves 600 for the panes once two handles of 4 are taken off, which keeps the
        // expected sizes round.
        splitter.resize(608, 200);
        splitter.show();
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&splitter));
    }
};
} // namespace

TEST(CSplitter, TargetSizeSharesTheRestEqually)
{
    GetTestApplication();
    ThreePanes panes;
    CSplitter& splitter = panes.splitter;
    ASSERT_EQ(Sum(splitter.sizes()), 600);

    struct Case
    {
        int index;
        float size;
        QList<int> expected;
    };
    // The target pane gets its size, limited to 0 to 600, and the other two share the rest: 150
    // leaves 450, so 225 each; 101 leaves 499, split into 249 and 250. The cases run on one
    // splitter and their order matters, since index 7 must leave the sizes of the case before it.
    const Case cases[] = {
        {0, 150.0f, {150, 225, 225}}, {1, 0.0f, {300, 0, 300}},
        {2, 101.0f, {249, 250, 101}},                            // rounding goes to the last other pane
        {0, 900.0f, {600, 0, 0}},                                // never more than there is
        {0, -5.0f, {0, 300, 300}},    {7, 10.0f, {0, 300, 300}}, // no such pane: unchanged
    };
    for (const Case& c : cases)
    {
        splitter.SetTargetIndex(c.index);
        splitter.SetTargetSize(c.size);
        EXPECT_EQ(splitter.sizes(), c.expected) << c.index << " " << c.size;
    }
    splitter.SetTargetIndex(1);
    // Reading the property gives the present size of the target pane, here 300 from {0, 300, 300}.
    // Pane 0 is the collapsed one.
    EXPECT_EQ(splitter.property("targetSize").toFloat(), 300.0f);
    EXPECT_TRUE(splitter.HasCollapsedPane());
    // Writing through the property system resizes the panes too: 200 for pane 1 leaves 400, so 200
    // for each neighbour.
    splitter.setProperty("targetSize", 200.0f);
    EXPECT_EQ(splitter.sizes(), QList<int>({200, 200, 200}));
    EXPECT_FALSE(splitter.HasCollapsedPane());
}

TEST(CSplitter, AnimatesToItsTargetSize)
{
    GetTestApplication();
    ThreePanes panes;
    CSplitter& splitter = panes.splitter;
    splitter.SetTargetIndex(2);
    splitter.SetTargetSize(0.0f);

    // A second animation replaces the first; the last one ends at its size.
    splitter.AnimateTargetSize(500.0f, 5.0);
    // The animation it replaces would run for 5 seconds towards 500. Were it still active, it
    // could move the panes away from {150, 150, 300}.
    CPropertyAnimation* animation = splitter.AnimateTargetSize(300.0f, 0.05);
    // Connected before the event loop runs again, so the end of the short animation cannot be
    // missed.
    QSignalSpy finished(animation, &QAbstractAnimation::finished);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(splitter.sizes(), QList<int>({150, 150, 300}));
}

TEST(CSplitter, RestoringKeepsTheSplitterSettings)
{
    GetTestApplication();
    ThreePanes saved;
    saved.splitter.setSizes({100, 200, 300});
    NData state = saved.splitter.SaveState();
    ASSERT_GT(state.GetSize(), 0);
    // Gives the second state a handle width of 9, unlike the 4 of the splitter it is restored
    // into.
    saved.splitter.setHandleWidth(9);
    NData wideHandles = saved.splitter.SaveState();

    ThreePanes other;
    CSplitter& splitter = other.splitter;
    // QSplitter stores these flags in its own saved state, where they still have the values of the
    // other splitter. They are set differently here so that a restore which overwrites them shows
    // up.
    splitter.setChildrenCollapsible(false);
    splitter.setOpaqueResize(false);
    splitter.setCollapsible(2, true);

    EXPECT_TRUE(splitter.RestoreState(state));
    EXPECT_EQ(splitter.sizes(), QList<int>({100, 200, 300}));
    EXPECT_FALSE(splitter.childrenCollapsible());
    EXPECT_FALSE(splitter.opaqueResize());
    EXPECT_TRUE(splitter.isCollapsible(2));
    EXPECT_EQ(splitter.orientation(), Qt::Horizontal);
    EXPECT_TRUE(splitter.RestoreState(wideHandles));
    EXPECT_EQ(splitter.handleWidth(), 4);

    const char junk[] = "not a splitter";
    // sizeof counts the closing zero, so 15 bytes are passed. Junk and empty data are both
    // refused, and the settings survive the failed attempts.
    EXPECT_FALSE(splitter.RestoreState(NData(NIndex(sizeof(junk)), junk)));
    EXPECT_FALSE(splitter.RestoreState(NData()));
    EXPECT_FALSE(splitter.childrenCollapsible());
}

TEST(CSpacer, FixedOrExpanding)
{
    GetTestApplication();
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A size of 0 stands for a spacer that expands; any other size used here is a fixed width.
    auto* fixed = new CHSpacer(40);
    auto* expanding = new CHSpacer(0);
    auto* column = new CVSpacer(235);
    auto* both = new CVSpacer(0);
    for (QWidget* widget : {static_cast<QWidget*>(fixed), static_cast<QWidget*>(expanding),
                            static_cast<QWidget*>(column), static_cast<QWidget*>(both)})
        layout->addWidget(widget);
    row.resize(500, 100);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    EXPECT_EQ(fixed->width(), 40);
    EXPECT_EQ(column->width(), 235);
    EXPECT_EQ(column->height(), 100);
    // The fixed spacers take 275 of the 500, and the two expanding ones share the remaining 225.
    // How they divide it is left open; the next check just wants the first to get something.
    EXPECT_EQ(expanding->width() + both->width(), 500 - 40 - 235);
    EXPECT_GT(expanding->width(), 0);
    EXPECT_EQ(both->height(), 100);
    EXPECT_EQ(expanding->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
}
