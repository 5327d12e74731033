// One map tile on screen: hidden while its tile renders, then showing the
// tile's image (or filled with its plain colour) and fading in.
#pragma once

#include "CSceneView.h"
#include "CTileLocation.h"
#include "NCacheKey.h"
#include "NColor.h"
#include "NListener.h"

#include <functional>

class CTile;

// What the tile hides below it: 0 still rendering, 1 opaque, 2 see-through.
using CRTileCoverage = int32_t;
inline constexpr CRTileCoverage kCRCoverageUnfinished = 0;
inline constexpr CRTileCoverage kCRCoverageOpaque = 1;
inline constexpr CRTileCoverage kCRCoverageTranslucent = 2;

// Called once the view's tile finished: its location and whether it carries
// labels.
using CRTileFinished = std::function<void(const CTileLocation& location, bool hasLabels)>;

class CRTileView : public CSceneView, public NListener
{
public:
    // Holds a reference to the tile until it finishes; hidden, opacity 0,
    // scale 0.5, framed by the tile's pixel rectangle.
    CRTileView(CScene* scene, CTile* tile, const CRTileFinished& finished);
    ~CRTileView() override;

    CRTileCoverage GetCoverage() const;
    bool IsFinished() const { return mTile == nullptr; }
    const CTileLocation& GetLocation() const { return mLocation; }

    void Draw(CCanvas& canvas) override;
    // 'tcom' of the tile finishes the view.
    void DoMessage(NBroadcastMsg message, void* param) override;

    // The shared scene-image keys of the loading and failed placeholders.
    static NCacheKey GetLoadingKey();
    static NCacheKey GetFailedKey();

private:
    void TileFinished();

    CTile* mTile;
    NBitfield mAttributes = 0;
    NColor mBackground;
    CTileLocation mLocation;
    CRTileFinished mFinished;
};
