/*
 * Keeps a tile's picture, labels and state bits consistent while several threads look at them. The
 * first request for the image or labels hands the tile to its loader, and until a setter delivers
 * content the caller gets the loading placeholder. The setters change content and matching bits
 * under one lock, and SetComplete then tells the listeners.
 */
#include "CTile.h"

#include "CTileServer.h"
#include "NBundle.h"
#include "StLock.h"

namespace
{
CImage LoadPlaceholder(const char* name)
{
    return CImage(NBundle().FindResource(name, NString(), "GeoServer"));
}
} // namespace

CTile::CTile(const CTileLocation& location, int32_t tileset, const CTileLoader& loader)
    : mLocation(location), mTileset(tileset), mLoader(loader), mBackground(1.0f, 1.0f, 1.0f, 0.0f),
      mImage(GetLoadingImage())
{
    NAttributes::SetAttributes(kTileInitialAttributes, ~NBitfield(0));
}

CTile::~CTile()
{
    for (CTileLabel* label : mLabels)
        delete label;
}

bool CTile::IsComplete() const
{
    StLock lock(mLock);
    return mComplete;
}

NColor CTile::GetBackground() const
{
    StLock lock(mLock);
    return mBackground;
}

NRectangle CTile::GetPixelRect() const { return GetTileServer()->GetTilePixelRect(mLocation); }

void CTile::StartLoading()
{
    CTileLoader loader;
    {
        StLock lock(mLock);
        // The swap under the lock lets just one of several simultaneous callers get the loader;
        // the others find it empty.
        loader.swap(mLoader);
    }
    // Runs outside the lock: the loader only queues work, which may read the
    // tile from another thread at once.
    if (loader)
        loader(this);
}

void CTile::ReplaceLoader(const CTileLoader& loader)
{
    StLock lock(mLock);
    // An empty loader means loading has begun or none was given; storing one now could load the
    // tile twice.
    if (mLoader)
        mLoader = loader;
}

bool CTile::HasLoader() const
{
    StLock lock(mLock);
    return bool(mLoader);
}

CImage CTile::GetImage()
{
    StartLoading();
    StLock lock(mLock);
    return mImage;
}

// The pointers stay valid only until SetLabels drops them or the tile is destroyed.
CTileLabelList CTile::GetLabels()
{
    StartLoading();
    StLock lock(mLock);
    return mLabels;
}

void CTile::SetImage(const CImage& image)
{
    StLock lock(mLock);
    if (image.IsValid())
    {
        mImage = image;
        // The base version is named explicitly because the override would take mLock again.
        NAttributes::SetAttributes(0, kTileLoading);
    }
    else
    {
        mImage = GetFailedImage();
        NAttributes::SetAttributes(kTileFailed | kTileNeverStore | kTileOpaque, kTilePlainColor);
    }
}

void CTile::SetBackground(const NColor& color)
{
    StLock lock(mLock);
    mBackground = color;
    if (color.IsOpaque())
        NAttributes::SetAttributes(kTilePlainColor | kTileOpaque, kTileLoading);
    else
        NAttributes::SetAttributes(kTilePlainColor, kTileLoading | kTileOpaque);
}

void CTile::SetLabels(const CTileLabelList& labels)
{
    CTileLabelList previous;
    {
        StLock lock(mLock);
        previous.swap(mLabels);
        mLabels = labels;
        if (labels.empty())
            NAttributes::SetAttributes(0, kTileHasLabels);
        else
            NAttributes::SetAttributes(kTileHasLabels, 0);
    }
    // Old labels are deleted after the new list is in place, except those in both: going from {A,
    // B} to {B, C} deletes only A.
    for (CTileLabel* label : previous)
    {
        bool kept = false;
        for (const CTileLabel* taken : labels)
            kept = kept || taken == label;
        if (!kept)
            delete label;
    }
}

void CTile::SetComplete()
{
    {
        StLock lock(mLock);
        mComplete = true;
    }
    // Sent after the lock is released and the flag is set, since listeners such as the tile cache
    // call IsComplete, which takes the same lock.
    BroadcastMessage(kMsgTileComplete, this);
}

void CTile::SetAttributes(NBitfield setThese, NBitfield clearThese)
{
    StLock lock(mLock);
    NAttributes::SetAttributes(setThese, clearThese);
}

NBitfield CTile::GetAttributeWord() const
{
    StLock lock(mLock);
    return GetAttributes();
}

const CImage& CTile::GetLoadingImage()
{
    static const CImage image = LoadPlaceholder("TileLoading.png");
    return image;
}

const CImage& CTile::GetFailedImage()
{
    static const CImage image = LoadPlaceholder("TileFailed.png");
    return image;
}
