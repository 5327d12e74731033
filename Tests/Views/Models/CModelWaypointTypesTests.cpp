/*
 * Checks the grid of waypoint symbols: the groups must cover the symbols without gaps or repeats,
 * and the model must lay them out in rows under group titles.
 */
#include "CModelWaypointTypes.h"

#include "CItemWaypointType.h"
#include "QtTestApplication.h"
#include "WaypointTypes.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
TEST(CModelWaypointTypes, EverySymbolOnceInItsGroup)
{
    // A multiset keeps repeats, so a symbol listed in two groups counts as 2 instead of vanishing.
    std::multiset<int32_t> symbols;
    for (const WaypointTypeGroup& group : CModelWaypointTypes::GetGroups())
        symbols.insert(group.symbols.begin(), group.symbols.end());
    for (int32_t symbol = 1; symbol < kWaypointTypeCount; ++symbol)
        EXPECT_EQ(symbols.count(symbol), 1u) << symbol;
    // With each symbol from 1 up found once, an equal total rules out extra values such as 0.
    EXPECT_EQ(symbols.size(), size_t(kWaypointTypeCount - 1));
}

TEST(CModelWaypointTypes, GroupsFillRowsAndPadTheLast)
{
    GetTestApplication();
    CModelWaypointTypes model;
    ASSERT_EQ(model.columnCount(), 4);
    // The first group, 10 symbols: a title row, then 4 + 4 + 2 and two
    // empty cells.
    ASSERT_TRUE(model.IsTitleRow(0));
    auto* title = dynamic_cast<CItemWaypointType*>(model.item(0, 0));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->IsTitle());
    EXPECT_TRUE(model.IsTitleRow(4));
    auto cell = [&](int row, int column)
    { return dynamic_cast<CItemWaypointType*>(model.item(row, column)); };
    // Row 3, column 1 is the tenth symbol: two full rows of four, then the second cell.
    EXPECT_TRUE(cell(3, 1)->GetSymbol().has_value());
    EXPECT_FALSE(cell(3, 2)->GetSymbol().has_value());
    EXPECT_FALSE(cell(3, 3)->GetSymbol().has_value());
    int32_t first = CModelWaypointTypes::GetGroups().front().symbols.front();
    EXPECT_EQ(model.GetIndexOfSymbol(first), model.index(1, 0));

    model.SetColumnCount(5);
    EXPECT_EQ(model.columnCount(), 5);
    // With five columns the 10 symbols fill rows 1 and 2, so the next title moves up from row 4 to
    // row 3.
    EXPECT_TRUE(model.IsTitleRow(3));
}
} // namespace
