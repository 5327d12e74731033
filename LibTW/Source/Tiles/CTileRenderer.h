// The common base of the tile renderers. One renderer draws one tile of one
// tileset exactly once: it is made by the tile's loader on the main thread,
// queued on the tile server's render pool, runs there, and hands its result
// to the tile on the main thread while the worker waits. The base owns the
// tile picture and its canvas, fixes the order of the drawing steps, turns
// the finished pixels into a plain colour or an image, and completes the
// tile. A subclass decides which map layers it needs and draws them.
//
// Kinds (the tileset kind of a stack slice) and the margins of their query
// areas, in pixels: 0 vector 15, 1 raster 2, 2 relief 2, 3 online 0.
#pragma once

#include "CCanvasSk.h"
#include "CCoordinateRect.h"
#include "CImage.h"
#include "CTileLocation.h"
#include "NColor.h"
#include "NRectangle.h"
#include "CTile.h"
#include "NThreadTask.h"
#include "StackSlice.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMapLayer;
class CMapRegion;
class CMapServer;
class CTileLabel;
class CTileServer;

// Image interpolation of the canvas: smooth, or nearest neighbour.
inline constexpr int32_t kTileRendererInterpolationSmooth = 3;

class CTileRenderer : public NThreadTask
{
public:
    // Keeps one reference to the tile until the hand-over (or until it is
    // deleted without running).
    CTileRenderer(CMapRegion* region, CTile* tile, bool background, float margin);
    ~CTileRenderer() override;

    // On a render worker: draws the tile and hands the result over.
    void Run() override;

    // Query, DrawBackground, DrawContent and Clear, in this order.
    void RunPipeline();

    // 3 when the opaque bit is set, else 4.
    int32_t GetChannelCount() const;

    CTileLocation GetLocation() const { return mLocation; }
    uint32_t GetAttributes() const { return mAttributes; }
    bool IsBackground() const { return mBackground; }
    NRectangle GetPixelRect() const { return mPixelRect; }
    CCoordinateRect GetQueryArea() const { return mQueryArea; }

    // The analysis of 32-bit pixels (bytes red, green, blue, alpha): gives the
    // attribute word with bits 1 and 2 set or cleared and the plain colour
    // (white with zero alpha when the pixels are not one colour). With the
    // background flag every pixel counts as opaque.
    static uint32_t AnalysePixels(const uint8_t* pixels, size_t count, bool background, uint32_t attributes,
                                  NColor& colour);

protected:
    virtual void Query() = 0;
    virtual void Clear() = 0;
    virtual void DrawBackground() = 0;
    virtual void DrawContent() = 0;

    // The region's layers that meet the query area and whose kind lies in
    // the range (both ends included); none when the region's pack is not
    // drawable.
    std::vector<CMapLayer*> FindLayers(int32_t firstKind, int32_t lastKind) const;

    // Fills the pixel rectangle with opaque green when the tileset is the
    // background.
    void FillBackground();

    // Makes the canvas invalid: the tile ends as a failed tile.
    void Invalidate();

    CTileServer* mServer = nullptr;
    CMapServer* mMapServer = nullptr;
    CMapRegion* mRegion = nullptr;
    CTile* mTile = nullptr;
    bool mBackground = false;
    CTileLocation mLocation;
    uint32_t mAttributes = 0;
    int32_t mZoom = 0;
    uint32_t mTileSize = 256;
    NRectangle mPixelRect;
    CCoordinateRect mQueryArea;
    CImage mImage;
    std::unique_ptr<CCanvasSk> mCanvas;
    std::vector<CTileLabel*> mLabels;
    std::vector<CMapLayer*> mLayers;

private:
    NColor AnalyseImage();
    void Finish(const CImage& image, const NColor& colour);
};

// The loader the tile stack binds into its tiles: makes the renderer of the
// slice's kind for the tile and queues it on the render pool; any other kind
// makes nothing.
void CreateTileRenderer(CTile* tile, const StackSlice& slice);
// The loader of a new tile of the slice: CreateTileRenderer bound to a copy
// of the slice (a loader factory for CTileStack::SetDefaultLoaderFactory).
CTileLoader CreateTileRendererLoader(const StackSlice& slice);
// The same with the slice's fields; the renderer made, or null for an unknown
// kind. The renderer is not queued.
CTileRenderer* MakeTileRenderer(int32_t kind, CMapRegion* region, CTile* tile, bool background);
