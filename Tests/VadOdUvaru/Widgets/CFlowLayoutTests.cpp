// The flow layout wraps items onto lines, and the margin helpers.
#include "CFlowLayout.h"
#include "CHBoxLayout.h"
#include "CWidget.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

namespace
{
// The parent owns the widget, so callers never delete it. The fixed size keeps the layout from
// stretching it, and positions and line heights can be computed exactly.
QWidget* Fixed(QWidget* parent, int width, int height)
{
    auto* widget = new QWidget(parent);
    widget->setFixedSize(width, height);
    return widget;
}
} // namespace

TEST(CFlowLayout, WrapsWhenTheNextItemPassesTheRightEdge)
{
    GetTestApplication();
    CWidget window;
    auto* flow = new CFlowLayout(&window, 4, 6);
    flow->setContentsMargins(2, 2, 2, 2);
    std::vector<QWidget*> items;
    for (int i = 0; i < 5; ++i)
    {
        // Heights run from 10 to 14, so the height of each line reveals which items it holds. At
        // width 104 the lines hold 10, 11, 12 and 13, 14, giving 12 and 14.
        items.push_back(Fixed(&window, 30, 10 + i));
        flow->addWidget(items.back());
    }
    struct Case
    {
        int width;
        int height;
        int perLine;
    };
    // Three items need 3 x 30 + 2 x 4 plus the margins: 102.
    const Case cases[] = {{200, 2 + 14 + 2, 5},
                          {104, 2 + 12 + 6 + 14 + 2, 3},
                          {101, 2 + 11 + 6 + 13 + 6 + 14 + 2, 2},
                          {68, 2 + 11 + 6 + 13 + 6 + 14 + 2, 2}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(flow->heightForWidth(c.width), c.height) << c.width;
        flow->setGeometry(QRect(0, 0, c.width, c.height));
        // The last item expected on the first line must lie at the top margin, and the next one
        // lower. With five per line there is no next item.
        EXPECT_EQ(items[size_t(c.perLine - 1)]->y(), 2) << c.width;
        if (c.perLine < 5)
        {
            EXPECT_GT(items[size_t(c.perLine)]->y(), 2) << c.width;
        }
    }
    // Items wider than the space: one per line, each at the left margin.
    EXPECT_EQ(flow->heightForWidth(20), 2 + 10 + 6 + 11 + 6 + 12 + 6 + 13 + 6 + 14 + 2);
    flow->setGeometry(QRect(0, 0, 20, 200));
    for (QWidget* item : items)
        EXPECT_EQ(item->x(), 2);
    // The widest item and the tallest one plus the margins: 30 + 4 by 14 + 4.
    EXPECT_EQ(flow->minimumSize(), QSize(34, 18));
}

TEST(CAbstractLayout, MarginHelpersAddToTheCurrentMargins)
{
    GetTestApplication();
    CWidget window;
    auto* layout = new CHBoxLayout(&window);
    layout->setContentsMargins(1, 2, 3, 4);
    layout->setSpacing(5);
    // The first value is added left and right, the second at top and bottom.
    layout->SetMarginsXY(10, 20);
    EXPECT_EQ(layout->contentsMargins(), QMargins(11, 22, 13, 24));
    layout->AddMargins(1, 1, 1, 1);
    EXPECT_EQ(layout->contentsMargins(), QMargins(12, 23, 14, 25));
    // Called without arguments it replaces instead of adding, and clears the spacing of 5 as well.
    layout->SetMargins();
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(layout->spacing(), 0);
}
