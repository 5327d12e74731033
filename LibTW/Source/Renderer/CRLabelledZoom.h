// The labels of one zoom level: a view in that zoom's world pixels holding
// one small view per tile label, placed in priority order so that no two
// overlap.
#pragma once

#include "CFootprintArea.h"
#include "CRContentView.h"
#include "CTileLocation.h"

#include <functional>
#include <map>
#include <tuple>
#include <vector>

class CTile;
class CTileLabel;

// A label's identity, stable while its tile lives and never taken over by a
// later label: the tile's tileset and location and the label's serial.
struct CRLabelKey
{
    int32_t tileset = 0;
    CTileLocation location;
    uint32_t serial = 0;

    bool operator<(const CRLabelKey& other) const
    {
        if (tileset != other.tileset)
            return tileset < other.tileset;
        if (location != other.location)
            return location < other.location;
        return serial < other.serial;
    }
};

struct CRPlacedLabel
{
    CRLabelKey key;
    CTileLabel* label = nullptr; // owned by its tile
};

// Calls the function with every complete visible tile of the current zoom.
using CRTileVisitor = std::function<void(const std::function<void(CTile*)>& function)>;

class CRLabelledZoom : public CRContentView
{
public:
    // Frame = the world rectangle of the zoom, draws no content, opacity 0.
    CRLabelledZoom(CScene* scene, int32_t zoom);
    ~CRLabelledZoom() override = default;

    // The labels of the visited tiles, highest priority first; equal
    // priorities in key order.
    static std::vector<CRPlacedLabel> GatherLabels(const CRTileVisitor& visitor);

    // Places the gathered labels: each claims its frame grown by 3 px; a
    // placed one fades in at full size, one that does not fit fades to 0 at
    // half size. Views of labels no longer gathered are removed.
    void Refresh(const CRTileVisitor& visitor);
    void Place(const std::vector<CRPlacedLabel>& labels);

    CSceneView* GetLabelView(const CRLabelKey& key) const;
    size_t GetLabelViewCount() const { return mViews.size(); }

private:
    CSceneView* CreateLabelView(const CRPlacedLabel& label);

    std::map<CRLabelKey, CSceneView*> mViews;
    CFootprintArea mFootprint;
};
