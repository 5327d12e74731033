/*
 * Lays the symbol groups out as one flat grid, each group starting on a new row under its title.
 * Rebuild runs through the fixed group table and AddGroup appends rows at the end, noting title
 * rows and the cell of each symbol on the way. Those two records serve the lookups and are valid
 * only for the current layout, so each rebuild renews them.
 */
#include "CModelWaypointTypes.h"

#include "CItemWaypointType.h"
#include "QtBundle.h"

#include <algorithm>

CModelWaypointTypes::CModelWaypointTypes() { ResetModel(); }

CModelWaypointTypes::~CModelWaypointTypes()
{
    mSymbols.clear();
    Clear();
}

// The table is made on the first call and shared from then on. No number may appear twice: the
// later cell would replace the earlier one in the symbol map.
const std::vector<WaypointTypeGroup>& CModelWaypointTypes::GetGroups()
{
    // Symbol numbers of the symbol catalogue; every symbol but the generic
    // one is in exactly one group.
    static const std::vector<WaypointTypeGroup> groups = {
        {"WaypointGroupAttractions", {3, 5, 22, 56, 77, 81, 118, 149, 153, 155}},
        {"WaypointGroupBuildings", {9, 10, 11, 12, 13, 24, 25, 26, 27, 28, 31, 39, 67, 69}},
        {"WaypointGroupEducation", {70, 71, 119, 143}},
        {"WaypointGroupEntertainment", {21, 35, 38, 49, 82, 93, 134}},
        {"WaypointGroupFoodDrink", {16, 43, 50, 110, 116, 154}},
        {"WaypointGroupGovernment", {37, 40, 41, 46, 52, 75, 107, 108, 109}},
        {"WaypointGroupMarine", {54, 62, 73, 150}},
        {"WaypointGroupMarkers",
         {45, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 99, 100, 101, 102, 103, 104, 105, 106, 127}},
        {"WaypointGroupOutdoors", {7, 55, 63, 79, 80, 94, 111, 114, 115, 121, 122, 123, 145, 146}},
        {"WaypointGroupReligious", {1, 23, 34, 74, 76, 78, 113, 132}},
        {"WaypointGroupServices",
         {4, 6, 17, 19, 20, 32, 42, 44, 47, 48, 53, 57, 66, 68, 97, 98, 120, 135, 141, 144, 148}},
        {"WaypointGroupSpecial", {58, 59, 61, 65}},
        {"WaypointGroupSport", {18, 29, 30, 33, 60, 64, 112, 124, 125, 126, 128, 129, 131, 133}},
        {"WaypointGroupTransport",
         {2, 8, 14, 15, 36, 51, 72, 95, 96, 117, 130, 136, 137, 138, 139, 140, 142, 147, 151, 152}},
    };
    return groups;
}

void CModelWaypointTypes::SetColumnCount(int count)
{
    // At least one column is needed, since AddGroup steps through the symbols by this count and a
    // step of 0 would never end.
    count = std::max(1, count);
    if (count == mColumnCount)
        return;
    mColumnCount = count;
    ResetModel();
}

void CModelWaypointTypes::Rebuild()
{
    // The map lets go of its cells before clear() deletes them; clear() also drops the columns, so
    // their count is set again.
    mSymbols.clear();
    mTitleRows.clear();
    clear();
    setColumnCount(mColumnCount);
    for (const WaypointTypeGroup& group : GetGroups())
        AddGroup(GetBundleQString(group.title, group.title), group.symbols);
}

void CModelWaypointTypes::AddGroup(const QString& title, const std::vector<int32_t>& symbols)
{
    int row = rowCount();
    setRowCount(row + 1);
    setItem(row, 0, new CItemWaypointType(title));
    mTitleRows.push_back(row);
    // With four columns, the six food and drink symbols take two rows: 16, 43, 50, 110, then 116,
    // 154 and two empty cells. A group of exactly four takes one row.
    for (size_t n = 0; n < symbols.size(); n += size_t(mColumnCount))
    {
        ++row;
        setRowCount(row + 1);
        for (int column = 0; column < mColumnCount; ++column)
        {
            size_t at = n + size_t(column);
            CItemWaypointType* item =
                at < symbols.size() ? new CItemWaypointType(symbols[at]) : new CItemWaypointType();
            setItem(row, column, item);
            // Filler cells stay out of the map, so a lookup cannot land on one.
            if (at < symbols.size())
                mSymbols[symbols[at]] = item;
        }
    }
}

bool CModelWaypointTypes::IsTitleRow(int row) const
{
    return std::find(mTitleRows.begin(), mTitleRows.end(), row) != mTitleRows.end();
}

QModelIndex CModelWaypointTypes::GetIndexOfSymbol(int32_t symbol) const
{
    auto found = mSymbols.find(symbol);
    // A symbol that is in no group gives an invalid index.
    return found == mSymbols.end() ? QModelIndex() : found->second->index();
}
