// The palette of waypoint symbols: for each symbol group a title row, then
// the group's symbols left to right, a given number a row (4 by default), the
// last row of a group filled up with empty cells.
#pragma once

#include "CStandardItemModel.h"

#include <cstdint>
#include <map>
#include <vector>

class CItemWaypointType;

struct WaypointTypeGroup
{
    const char* title;
    std::vector<int32_t> symbols;
};

class CModelWaypointTypes : public CStandardItemModel
{
    Q_OBJECT

public:
    CModelWaypointTypes();
    ~CModelWaypointTypes() override;

    // Rebuilds when the count changes.
    void SetColumnCount(int count);
    int GetColumnCount() const { return mColumnCount; }

    void Rebuild() override;

    const std::vector<int>& GetTitleRows() const { return mTitleRows; }
    bool IsTitleRow(int row) const;
    QModelIndex GetIndexOfSymbol(int32_t symbol) const;

    // The groups in display order.
    static const std::vector<WaypointTypeGroup>& GetGroups();

private:
    void AddGroup(const QString& title, const std::vector<int32_t>& symbols);

    int mColumnCount = 4;
    std::vector<int> mTitleRows;
    std::map<int32_t, CItemWaypointType*> mSymbols;
};
