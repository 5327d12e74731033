// One cell of the waypoint-type grid: a symbol, a group title, or an empty
// filler cell.
#pragma once

#include "CStandardItem.h"

#include <cstdint>
#include <optional>

class CItemWaypointType : public CStandardItem
{
public:
    // A symbol cell.
    explicit CItemWaypointType(int32_t symbol);
    // A group title (with text) or a filler cell (without).
    explicit CItemWaypointType(const QString& title = QString());

    std::optional<int32_t> GetSymbol() const { return mSymbol; }
    bool IsTitle() const { return mIsTitle; }

protected:
    void UpdateIcon() override;

private:
    std::optional<int32_t> mSymbol;
    bool mIsTitle = false;
};
