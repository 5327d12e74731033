// The library window's list of installed map packs: tiles grouped by kind
// (road, topographic, aerial, elevation, other) above the map shelf, which
// describes the selected pack. Opening a pack switches it on, puts it on top
// of the other maps and shows its area on the Locations map. The groups are
// rebuilt whenever the installed packs change.
#pragma once

#include "CCoordinateRect.h"
#include "CPanelAssetGroup.h"

#include <functional>
#include <vector>

class CMapServer;
class CMapState;
class CWidgetMapShelf;

class CPanelMaps : public CPanelAssetGroup
{
    Q_OBJECT

public:
    // Shows an area on the Locations map.
    using AreaHandler = std::function<void(const CCoordinateRect& area)>;

    // The map state and server default to the process's.
    explicit CPanelMaps(QWidget* parent = nullptr, CMapState* state = nullptr, CMapServer* server = nullptr);
    ~CPanelMaps() override;

    CWidgetMapShelf* GetShelf() const { return mShelf; }

    // Replaces the library window's ShowArea (an empty handler restores it).
    void SetAreaHandler(const AreaHandler& handler) { mAreaHandler = handler; }

    // Rebuilds the groups from the map state's packs, leaving out the pack
    // about to go (if any), when what they would show differs from what they
    // show; the selected pack stays selected while it is shown, else the
    // first tile is.
    void UpdateMaps(CMapPack* leaving = nullptr);

    // 'mlod', 'munl' (the pack leaves at once) and 'msmo' refill.
    void DoMessage(NBroadcastMsg message, void* param) override;

public slots:
    void AssetSelected(CMapPack* pack) override;
    void AssetOpened(CMapPack* pack) override;

private:
    // The packs of each shown group, in group order.
    std::vector<std::vector<CMapPack*>> SortMaps(CMapPack* leaving) const;

    CMapState* mState;
    CMapServer* mServer;
    CWidgetMapShelf* mShelf;
    AreaHandler mAreaHandler;
    std::vector<std::vector<CMapPack*>> mShown;
};
