/*
 * Turns a tile that may still be rendering into a view that appears once the tile is done. The
 * constructor takes a reference and listens to the tile. The completion message, or the
 * constructor itself for a tile already complete, leads to TileFinished, which copies out what
 * drawing needs, lets go of the tile and fades the view in. A null mTile therefore means finished,
 * and coverage, drawing and message handling test for it.
 */
#include "CRTileView.h"

#include "CCanvas.h"
#include "CRContentView.h"
#include "CScene.h"
#include "CSceneImage.h"
#include "CTile.h"
#include "CTileCacheKey.h"

namespace
{
constexpr float kHiddenScale = 0.5f;
}

CRTileView::CRTileView(CScene* scene, CTile* tile, const CRTileFinished& finished)
    : CSceneView(scene), mTile(tile), mLocation(tile->GetLocation()), mFinished(finished)
{
    mTile->Retain();
    SetVisible(false);
    SetOpacity(0.0f);
    SetScale(kHiddenScale);
    SetFrame(mTile->GetPixelRect());
    mTile->AddListener(this);
    // For a tile that is already complete the callback runs inside this constructor, before the
    // caller has stored the view.
    if (mTile->IsComplete())
        TileFinished();
}

CRTileView::~CRTileView()
{
    RemoveAllBroadcasters();
    if (mTile != nullptr)
        mTile->Release();
}

CRTileCoverage CRTileView::GetCoverage() const
{
    if (mTile != nullptr)
        return kCRCoverageUnfinished;
    // A plain-colour tile without the opaque flag still counts as opaque when its colour has no
    // transparency.
    if ((mAttributes & kTileOpaque) != 0 || ((mAttributes & kTilePlainColor) != 0 && mBackground.IsOpaque()))
        return kCRCoverageOpaque;
    return kCRCoverageTranslucent;
}

void CRTileView::Draw(CCanvas& canvas)
{
    if (mTile != nullptr)
        return;
    canvas.SetFillColor(mBackground);
    canvas.SetAntiAlias(false);
    canvas.FillRect(GetBounds());
}

void CRTileView::DoMessage(NBroadcastMsg message, void* param)
{
    if (message == kMsgTileComplete && mTile != nullptr && param == mTile)
        TileFinished();
}

NCacheKey CRTileView::GetLoadingKey() { return NCacheKey(0x30000, 'imag', 'view', 'ckey', -1, -1, -1, -1); }

NCacheKey CRTileView::GetFailedKey() { return NCacheKey(0x30001, 'imag', 'view', 'ckey', -1, -1, -1, -1); }

void CRTileView::TileFinished()
{
    CTile* tile = mTile;
    mAttributes = tile->GetAttributeWord();
    mBackground = tile->GetBackground();
    CImage image = tile->GetImage();
    // Loading is tested before failed. Each of these two has one fixed key for all locations;
    // other tiles get a key built from the tile.
    NCacheKey key = (mAttributes & kTileLoading) != 0  ? GetLoadingKey()
                    : (mAttributes & kTileFailed) != 0 ? GetFailedKey()
                                                       : NCacheKey(CTileCacheKey(*tile));

    // With mTile cleared, a repeated completion message is ignored and the destructor does not
    // release the tile again.
    tile->RemoveListener(this);
    mTile = nullptr;

    if ((mAttributes & kTilePlainColor) == 0)
    {
        if (CSceneImage* sceneImage = GetScene()->GetSceneImage(image, key))
        {
            SetImage(sceneImage);
            sceneImage->Release();
            SetCacheMode(kCSCacheItem);
        }
    }
    else if (mBackground.IsTransparent())
        SetAttributes(0, kCSViewHasContent);

    SetVisible(true);
    BeginAnimation(CRContentView::GetStandardAnimation());
    SetOpacity(1.0f);
    SetScale(1.0f);
    CommitAnimation();

    bool hasLabels = (mAttributes & kTileHasLabels) != 0;
    CRTileFinished finished = mFinished;
    tile->Release();
    if (finished)
        finished(mLocation, hasLabels);
}
