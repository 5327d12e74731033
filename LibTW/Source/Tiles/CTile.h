// One tile of one tileset at one location: its image or plain colour, its
// labels, its state bits and a loader that produces its content the first
// time somebody asks for its picture. Shared and reference-counted; the
// content is changed on the main thread (workers hand their results over)
// and every change and read of it is made under the tile's lock.
#pragma once

#include "CImage.h"
#include "CTileLabel.h"
#include "CTileLocation.h"
#include "NAttributes.h"
#include "NBroadcaster.h"
#include "NColor.h"
#include "NMutexLock.h"
#include "NRectangle.h"
#include "NRefCounted.h"

#include <functional>
#include <vector>

class CTile;

// Attribute bits.
inline constexpr NBitfield kTilePlainColor = 1; // the background colour is the whole content
inline constexpr NBitfield kTileOpaque = 2;     // every pixel has full alpha
inline constexpr NBitfield kTileHasLabels = 4;
inline constexpr NBitfield kTileNeverStore = 8; // never written to the disk cache
inline constexpr NBitfield kTileLoading = 1024; // the loading placeholder is shown
inline constexpr NBitfield kTileFailed = 2048;  // the failed placeholder is shown
inline constexpr NBitfield kTileInitialAttributes = kTileLoading | kTileOpaque;

// Broadcast by SetComplete with the tile as parameter.
inline constexpr NBroadcastMsg kMsgTileComplete = 'tcom';

using CTileLoader = std::function<void(CTile* tile)>;
using CTileLabelList = std::vector<CTileLabel*>;

// The reference count comes first, so that the tile starts where its
// NRefCounted part does (release builds inline the deleting Release).
class CTile : public NRefCounted, public NAttributes, public NBroadcaster
{
public:
    // Reference count 1, word 1026, not complete, background (1, 1, 1, 0),
    // the loading placeholder, no labels. The loader may be empty.
    CTile(const CTileLocation& location, int32_t tileset, const CTileLoader& loader = CTileLoader());
    ~CTile() override;

    const CTileLocation& GetLocation() const { return mLocation; }
    int32_t GetTileset() const { return mTileset; }
    bool IsComplete() const;
    NColor GetBackground() const;

    // (x * 256, y * 256, 256, 256) in world pixels of the tile's zoom.
    NRectangle GetPixelRect() const;

    // Calls the loader once with the tile, then empties it.
    void StartLoading();
    bool HasLoader() const;
    // A tile not loaded yet takes the loader in place of its own (whose
    // region may be gone: another pack of the same identity now asks for
    // it); a tile whose loading has started keeps none.
    void ReplaceLoader(const CTileLoader& loader);

    // StartLoading, then a copy of the image / of the label pointer list (the
    // labels stay owned by the tile).
    CImage GetImage();
    CTileLabelList GetLabels();

    // A valid image is stored and clears 1024; an invalid one shows the
    // failed placeholder, sets 2048, 8 and 2 and clears 1.
    void SetImage(const CImage& image);
    // Sets 1, clears 1024; sets 2 when opaque, else clears it.
    void SetBackground(const NColor& color);
    // Deletes the labels held and takes the list; bit 4 when not empty.
    void SetLabels(const CTileLabelList& labels);
    // Marks the tile failed (the failed placeholder, 2048, 8, 2; 1 cleared).
    void SetFailed() { SetImage(CImage()); }
    // Sets complete and broadcasts 'tcom'.
    void SetComplete();

    // The attribute word is read and written under the tile's lock.
    void SetAttributes(NBitfield setThese, NBitfield clearThese = 0) override;
    NBitfield GetAttributeWord() const;
    bool HasAttribute(NBitfield mask) const { return (GetAttributeWord() & mask) != 0; }

    // "TileLoading.png" and "TileFailed.png" of the "GeoServer" resources,
    // decoded once per process.
    static const CImage& GetLoadingImage();
    static const CImage& GetFailedImage();

private:
    CTileLocation mLocation;
    int32_t mTileset;
    CTileLoader mLoader;
    bool mComplete = false;
    NColor mBackground;
    CImage mImage;
    CTileLabelList mLabels;
    mutable NMutexLock mLock;
};
