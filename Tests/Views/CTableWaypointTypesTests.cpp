/*
 * Checks how a grid of waypoint types refits itself to its width without losing the selected type,
 * and how an icon cache reuses converted symbols. Resizing the table may change the model's column
 * count, which resets the model and moves the types to other cells, so the table has to find the
 * selected type again. The grid tests resize and select through the table, then compare it with
 * the model.
 */
#include "CTableWaypointTypes.h"

#include "AppTestSupport.h"
#include "CImageQt.h"
#include "CModelWaypointTypes.h"
#include "CSymbol.h"
#include "CSymbolCache.h"
#include "CSymbolServer.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
class CTableWaypointTypesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.SetModel(&model);
        table.show();
    }

    // The width that gives the usable width, whatever the style's scroll
    // bar.
    int WidthFor(int usable) const { return usable + table.verticalScrollBar()->sizeHint().width() + 1; }

    // Must stay the first member: members are built in the order of declaration, and the table is
    // a widget that needs the application to exist.
    QApplication& application = GetTestApplication();
    CModelWaypointTypes model;
    CTableWaypointTypes table;
};

TEST_F(CTableWaypointTypesTest, ColumnsFollowTheWidthAndFillIt)
{
    struct Case
    {
        int usable;
        int columns;
        int cell;
    };
    // The column count is the usable width divided by 48 and rounded down, but at least 1. So 95
    // gives one column of 95, while 96 gives two of 48.
    const Case cases[] = {
        {282, 5, 56}, // 5 columns of 56 and a last one of 58
        {48, 1, 48},  {47, 1, 47}, {30, 1, 30}, {1, 1, 1}, {95, 1, 95}, {96, 2, 48}, {480, 10, 48},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.usable);
        table.resize(WidthFor(item.usable), 300);
        // Confirms WidthFor before the columns are judged: the usable width is what remains after
        // the scroll bar and one more pixel.
        ASSERT_EQ(table.GetUsableWidth(), item.usable);
        ASSERT_EQ(model.GetColumnCount(), item.columns);
        int total = 0;
        for (int column = 0; column < item.columns; ++column)
        {
            // The last column is left out because it is wider whenever the width does not divide
            // evenly.
            if (column + 1 < item.columns)
            {
                EXPECT_EQ(table.columnWidth(column), item.cell);
            }
            total += table.columnWidth(column);
        }
        EXPECT_EQ(total, item.usable) << "the last column takes the rest";
        // A title row stretches over all the columns, so its span has to be set again for each new
        // column count.
        const int title = model.GetTitleRows().at(1);
        EXPECT_EQ(table.columnSpan(title, 0), item.columns);
    }
    // Narrower than the scroll bar: still one column.
    table.resize(5, 300);
    EXPECT_EQ(model.GetColumnCount(), 1);
    // Taking the scroll bar off a very small width can give a negative number, which must still
    // yield one column.
    EXPECT_EQ(CTableWaypointTypes::GetColumnCountForWidth(-3), 1);
}

TEST_F(CTableWaypointTypesTest, ResizingKeepsTheTypeAndRebuildsOnlyForNewColumnCounts)
{
    table.resize(WidthFor(282), 200);
    // A type of the seventh group lies well below the top, so the table has to scroll to keep it
    // in view.
    const int32_t type = CModelWaypointTypes::GetGroups().at(6).symbols.at(2);
    table.SelectType(type);
    EXPECT_EQ(table.GetSelectedType(), type);
    // The spies start after the first selection and record just what the resizing causes.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy selections(table.selectionModel(), &QItemSelectionModel::selectionChanged);

    // 5 columns, then 6 three times, 2 and 1.
    table.resize(WidthFor(290), 200);
    table.resize(WidthFor(300), 200);
    table.resize(WidthFor(330), 200);
    // 290, 300 and 330 all divide by 48 to 6 columns, so the step from 5 to 6 is the one reset.
    EXPECT_EQ(resets.count(), 1);
    table.resize(WidthFor(100), 200);
    table.resize(WidthFor(20), 200);
    // Widths of 100 and 20 give 2 columns and 1, each a new count and so a reset.
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(table.GetSelectedType(), type);
    // No signal ever reports an empty selection.
    for (const QList<QVariant>& signal : selections)
        EXPECT_FALSE(signal.at(0).value<QItemSelection>().isEmpty());
    // The type's category title row is at the top.
    int titleRow = 0;
    // Title rows come in ascending order, so the last one at or above the type's row belongs to
    // its category.
    for (int row : model.GetTitleRows())
        if (row <= model.GetIndexOfSymbol(type).row())
            titleRow = row;
    EXPECT_EQ(table.rowAt(0), titleRow);
}

TEST_F(CTableWaypointTypesTest, SelectionOfTypes)
{
    // Zero stands for no selected type.
    EXPECT_EQ(table.GetSelectedType(), 0);
    const int32_t first = CModelWaypointTypes::GetGroups().front().symbols.front();
    table.SelectType(first);
    EXPECT_EQ(table.GetSelectedType(), first);
    table.SelectType(999);
    EXPECT_EQ(table.GetSelectedType(), first) << "an unknown type changes nothing";
    const int32_t last = CModelWaypointTypes::GetGroups().back().symbols.back();
    table.SelectType(last);
    // Selecting a type replaces the previous one instead of adding to it.
    EXPECT_EQ(table.selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(table.GetSelectedType(), last);
    table.clearSelection();
    EXPECT_EQ(table.GetSelectedType(), 0);
}

TEST(CSymbolCache, ConvertsEachSymbolOnce)
{
    GetTestApplication();
    QImage red(8, 8, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    CSymbol first("First", CImageQt::ToCImage(red), NPoint(0.5f, 0.5f));
    CSymbol second("Second", CImageQt::ToCImage(red), NPoint(0.5f, 0.5f));
    CSymbolCache cache;
    const QIcon a = cache.GetIcon(&first);
    const QIcon b = cache.GetIcon(&first);
    EXPECT_EQ(cache.GetSize(), 1u);
    // Copies of a QIcon share a cache key, while a second conversion would have produced a new
    // one.
    EXPECT_EQ(a.cacheKey(), b.cacheKey()) << "copies of one icon";
    EXPECT_EQ(a.pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::red));
    cache.GetIcon(&second);
    // The two symbols hold equal images and still get an entry each, so entries go by symbol and
    // not by picture.
    EXPECT_EQ(cache.GetSize(), 2u);
    EXPECT_TRUE(cache.GetIcon(nullptr).isNull());
    // A null symbol gets a null icon and leaves no entry behind.
    EXPECT_EQ(cache.GetSize(), 2u);
    // A rebuilt catalogue makes the icons again.
    cache.DoMessage(kMsgSymbolServerStarted, GetSymbolServer());
    // The message is handed straight to the cache, so the test needs no real rebuild to see it
    // emptied.
    EXPECT_EQ(cache.GetSize(), 0u);
}
} // namespace
