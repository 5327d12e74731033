/*
 * Draws one map tile into a 256 by 256 picture and passes the result to the tile. Run sets up the
 * canvas, lets the subclass steps draw, and has the pixels analysed to decide between a plain
 * colour and an image. Finish then fills in the tile on the main thread. The attribute word is
 * copied from the tile at construction, changed by the analysis and written back in Finish. The
 * functions at the end choose the subclass by kind and queue it.
 */
#include "CTileRenderer.h"

#include "CMapLayer.h"
#include "CMapPack.h"
#include "CMapRegion.h"
#include "CMapServer.h"
#include "COnlineTileRenderer.h"
#include "CRasterTileRenderer.h"
#include "CReliefTileRenderer.h"
#include "CTile.h"
#include "CTileLabel.h"
#include "CTileServer.h"
#include "CVectorTileRenderer.h"
#include "NThread.h"

#include <cstring>

namespace
{
constexpr int32_t kTilePixels = 256;
constexpr int32_t kTileRowBytes = kTilePixels * 4;

// Reaches the layer filter through its untyped context pointer.
struct KindRange
{
    int32_t first;
    int32_t last;
};

bool IsKindInRange(CMapLayer* layer, void* context)
{
    const KindRange* range = static_cast<const KindRange*>(context);
    const LayerKind kind = layer->GetKind();
    return kind >= range->first && kind <= range->last;
}
} // namespace

CTileRenderer::CTileRenderer(CMapRegion* region, CTile* tile, bool background, float margin)
    : mServer(GetTileServer()), mMapServer(GetMapServer()), mRegion(region), mTile(tile),
      mBackground(background)
{
    // Given back in Finish, or in the destructor if Finish never ran.
    mTile->Retain();
    mLocation = mTile->GetLocation();
    mAttributes = uint32_t(mTile->GetAttributeWord());
    mZoom = mLocation.z;
    mTileSize = uint32_t(mServer->GetTileSize());
    mPixelRect = mTile->GetPixelRect();
    // The negative inset grows the rectangle on every side: with margin 15, a side of 256 pixels
    // becomes 286. Layers just outside the tile are thus found too.
    mQueryArea = mServer->PixelRectToCoordinateRect(mPixelRect.GetInset(-margin, -margin), mZoom);
}

CTileRenderer::~CTileRenderer()
{
    // Only labels not yet handed over are left here, since Finish empties the list.
    for (CTileLabel* label : mLabels)
        delete label;
    if (mTile != nullptr)
        mTile->Release();
}

void CTileRenderer::Run()
{
    const CImageFormat format = mBackground ? kCImageFormatRGB32 : kCImageFormatRGBA32;
    mImage =
        CImage(kTilePixels, kTilePixels, kTileRowBytes, format, NData(NIndex(kTileRowBytes) * kTilePixels));
    mCanvas = std::make_unique<CCanvasSk>(&mImage);
    // Subclasses draw in world pixels: for a tile starting at (512, 256), the point (520, 260)
    // lands on (8, 4) of the picture.
    mCanvas->Translate(-mPixelRect.origin.x, -mPixelRect.origin.y);

    RunPipeline();

    CImage result;
    NColor colour(1.0f, 1.0f, 1.0f, 0.0f);
    if (mCanvas->IsValid())
    {
        colour = AnalyseImage();
        // A plain colour tile needs no picture, so result stays empty. Otherwise the same pixel
        // data is wrapped again, with the format now following the opaque bit found by the
        // analysis.
        if ((mAttributes & kTilePlainColor) == 0)
            result = CImage(kTilePixels, kTilePixels, kTileRowBytes,
                            (mAttributes & kTileOpaque) != 0 ? kCImageFormatRGB32 : kCImageFormatRGBA32,
                            mImage.GetData());
    }
    mCanvas.reset();
    NThread::InvokeMain([this, result, colour] { Finish(result, colour); });
}

void CTileRenderer::RunPipeline()
{
    Query();
    DrawBackground();
    DrawContent();
    Clear();
}

int32_t CTileRenderer::GetChannelCount() const { return (mAttributes & kTileOpaque) != 0 ? 3 : 4; }

uint32_t CTileRenderer::AnalysePixels(const uint8_t* pixels, size_t count, bool background,
                                      uint32_t attributes, NColor& colour)
{
    colour = NColor(1.0f, 1.0f, 1.0f, 0.0f);
    size_t transparent = 0;
    size_t opaque = 0;
    size_t partial = 0;
    bool allEqual = true;
    uint32_t first = 0;
    size_t seen = 0;
    for (size_t i = 0; i < count; i++)
    {
        uint32_t word;
        memcpy(&word, pixels + i * 4, 4);
        if (i == 0)
            first = word;
        else if (word != first)
            allEqual = false;
        // The fourth byte is ignored for a background tile, though the word comparison above still
        // includes it.
        const uint8_t alpha = background ? 255 : pixels[i * 4 + 3];
        if (alpha == 0)
            transparent++;
        else if (alpha == 255)
            opaque++;
        else
            partial++;
        seen++;
        // One partly transparent pixel rules out opaque, and two different pixels rule out a plain
        // colour, so the rest cannot change the answer. Leaving early can make seen smaller than
        // count, which the tests below check.
        if (partial > 0 && !allEqual)
            break;
    }
    attributes &= ~kTileOpaque;
    // Fully transparent pixels count as one colour even when their red, green and blue differ. An
    // empty input also ends here, as both counts are 0.
    if (seen == count && transparent == count)
    {
        colour = NColor(0.0f, 0.0f, 0.0f, 0.0f);
        return attributes | kTilePlainColor;
    }
    if (seen == count && opaque == count)
        attributes |= kTileOpaque;
    // The opaque bit is independent of this: equal pixels with alpha 128 give a plain colour
    // without it.
    if (seen == count && allEqual && count > 0)
    {
        const uint8_t* p = pixels;
        const uint32_t alpha = background ? 255u : p[3];
        // Packed with red in the top byte: bytes 0x12, 0x34, 0x56 with alpha 255 give 0x123456FF.
        colour.SetPackedColor((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | alpha,
                              kNColorRGBA);
        return attributes | kTilePlainColor;
    }
    return attributes & ~kTilePlainColor;
}

NColor CTileRenderer::AnalyseImage()
{
    NColor colour;
    mAttributes = AnalysePixels(mImage.GetData().GetBytes(), size_t(kTilePixels) * kTilePixels, mBackground,
                                mAttributes, colour);
    return colour;
}

void CTileRenderer::Finish(const CImage& image, const NColor& colour)
{
    mTile->SetAttributes(mAttributes, ~NBitfield(0));
    mTile->SetLabels(mLabels);
    // The tile has the labels now; clearing the list keeps the destructor from deleting them.
    mLabels.clear();
    if ((mAttributes & kTilePlainColor) != 0)
        mTile->SetBackground(colour);
    else
        mTile->SetImage(image);
    // Comes after the attributes, labels and colour or image, so the tile is filled in when it
    // completes.
    mTile->SetComplete();
    mTile->Release();
    // Keeps the destructor from releasing the tile a second time.
    mTile = nullptr;
}

std::vector<CMapLayer*> CTileRenderer::FindLayers(int32_t firstKind, int32_t lastKind) const
{
    if (mRegion == nullptr)
        return {};
    KindRange range{firstKind, lastKind};
    return mMapServer->FindRegionLayers(mRegion, mQueryArea, IsKindInRange, &range);
}

void CTileRenderer::FillBackground()
{
    if (!mBackground)
        return;
    mCanvas->SetFillColor(NColor(0.0f, 1.0f, 0.0f, 1.0f));
    mCanvas->FillRect(mPixelRect);
}

// Run then skips the analysis, so Finish gets an empty image and the attribute word as it stood
// before.
void CTileRenderer::Invalidate() { mCanvas->SetTargetImage(nullptr); }

CTileRenderer* MakeTileRenderer(int32_t kind, CMapRegion* region, CTile* tile, bool background)
{
    switch (kind)
    {
    case kTileRendererVector:
        return new CVectorTileRenderer(region, tile, background);
    case kTileRendererRaster:
        return new CRasterTileRenderer(region, tile, background);
    case kTileRendererRelief:
        return new CReliefTileRenderer(region, tile, background);
    case kTileRendererOnline:
        return new COnlineTileRenderer(region, tile, background);
    default:
        return nullptr;
    }
}

CTileLoader CreateTileRendererLoader(const StackSlice& slice)
{
    return [slice](CTile* tile) { CreateTileRenderer(tile, slice); };
}

void CreateTileRenderer(CTile* tile, const StackSlice& slice)
{
    CTileRenderer* renderer = MakeTileRenderer(slice.kind, slice.region, tile, slice.background);
    // An unknown kind gives null, and nothing is queued.
    if (renderer != nullptr)
        GetTileServer()->QueueRender(renderer);
}
