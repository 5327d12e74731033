/*
 * Keeps one tiled view per zoom level and decides which tiles are requested and which tile views
 * are dropped. Map broadcasts end in Refresh, which lists the visible tiles and hands them to
 * RequestTiles; finished tiles wait in mPending and pass through RequestTiles again as one batch.
 * Tiles come from the host's source if it has one, otherwise from the layer's own stack. The
 * host's viewport is read afresh by each operation, while mZoom records only the level that
 * ZoomChanged last showed.
 */
#include "CRLayerTiles.h"

#include "CMapView.h"
#include "CTile.h"
#include "CTileServer.h"
#include "CTileStack.h"
#include "NThreadPoolLIFO.h"
#include "NTimeUtilities.h"

#include <algorithm>
#include <cmath>
#include <set>

// Walks square rings outwards from the centre, then reverses the list. For columns and rows 0 to 2
// the first ring is (1, 1) alone and the second adds the other eight, so (1, 1) ends up last.
std::vector<CTileLocation> ListTilesCentreFirst(const CTileRange& range, int32_t zoom)
{
    std::vector<CTileLocation> ordered;
    if (range.maxX < range.minX || range.maxY < range.minY)
        return ordered;

    int32_t centreX = range.minX + (range.maxX - range.minX) / 2;
    int32_t centreY = range.minY + (range.maxY - range.minY) / 2;
    int32_t lowX = centreX, highX = centreX, lowY = centreY, highY = centreY;

    // Two sides of a ring share each corner, and the first ring visits the centre four times; the
    // set lets each location in once.
    std::set<CTileLocation> seen;
    auto add = [&](int32_t x, int32_t y, bool& added)
    {
        CTileLocation location(x, y, zoom);
        if (!location.IsInRange(range))
            return;
        // Set even for a repeated location: the loop must end only at a ring that lies wholly
        // outside the range, which a long narrow range reaches late.
        added = true;
        if (seen.insert(location).second)
            ordered.push_back(location);
    };

    for (bool added = true; added;)
    {
        added = false;
        for (int32_t x = lowX; x <= highX; x++)
            add(x, highY, added);
        for (int32_t y = highY; y >= lowY; y--)
            add(highX, y, added);
        for (int32_t x = highX; x >= lowX; x--)
            add(x, lowY, added);
        for (int32_t y = lowY; y <= highY; y++)
            add(lowX, y, added);
        lowX--;
        lowY--;
        highX++;
        highY++;
    }

    return std::vector<CTileLocation>(ordered.rbegin(), ordered.rend());
}

CTileRange GetVisibleTileRange(const CRTilesViewport& viewport)
{
    CTileRange range;
    if (viewport.zoom < 0 || viewport.zoom >= kTileZoomLevels)
        return range;
    // The scale serves as the number of tiles along one axis, so the last index is one less.
    int32_t last = int32_t(GetTileServer()->GetScale(viewport.zoom) - 1);
    range.minX = range.minY = 0;
    range.maxX = range.maxY = last;
    if (viewport.mapLayerFrame.origin.x > 0.0f && viewport.mapLayerFrame.origin.y > 0.0f)
        return range;

    auto cut = [last](float low, float high, int32_t& first, int32_t& final)
    {
        double size = double(kTileSize);
        // An edge at 2.5 tile sizes falls in tile 2. Clamping keeps the indices on the map when
        // the rectangle reaches past it.
        first = int32_t(std::clamp(std::floor(double(low) / size), 0.0, double(last)));
        final = int32_t(std::clamp(std::floor(double(high) / size), 0.0, double(last)));
    };
    const NRectangle& visible = viewport.visible;
    if (!(viewport.mapLayerFrame.origin.x > 0.0f))
        cut(visible.origin.x, visible.origin.x + visible.size.width, range.minX, range.maxX);
    if (!(viewport.mapLayerFrame.origin.y > 0.0f))
        cut(visible.origin.y, visible.origin.y + visible.size.height, range.minY, range.maxY);
    return range;
}

CRLayerTiles::CRLayerTiles(CScene* scene, const CRTilesHost& host)
    : CSceneView(scene), mHost(host), mLeftAt(size_t(kTileZoomLevels), -1.0)
{
    if (!mHost.source)
        mStack = std::make_unique<CTileStack>(GetTileServer());
    CRTileSource source = [this](const CTileLocation& location) { return GetTiles(location); };
    CRTileFinished finished = [this](const CTileLocation& location, bool hasLabels)
    {
        TileCompleted(location);
        if (hasLabels && mHost.labelsChanged)
            mHost.labelsChanged();
    };
    for (int32_t zoom = 0; zoom < kTileZoomLevels; zoom++)
    {
        // Views are added in zoom order, so the index in mZoomViews is the zoom itself.
        auto* view = new CRTiledZoom(scene, zoom, source, finished);
        mZoomViews.push_back(view);
        AddSubview(view);
    }
    SetLayout(kCSLayoutFill);
    SetAttributes(0, kCSViewHasContent);
}

CRLayerTiles::~CRLayerTiles()
{
    // Messages and the timer stop before the views go, since either could still lead to
    // RequestTiles, which uses those views.
    RemoveAllBroadcasters();
    mTimer.RemoveTimer();
    // The tile views go first: their tiles' loaders may refer to the stack.
    RemoveAllSubviews();
}

CRTiledZoom* CRLayerTiles::GetZoomView(int32_t zoom) const
{
    if (zoom < 0 || zoom >= int32_t(mZoomViews.size()))
        return nullptr;
    return mZoomViews[size_t(zoom)];
}

CTileRange CRLayerTiles::GetVisibleRange() const
{
    return mHost.viewport ? GetVisibleTileRange(mHost.viewport()) : CTileRange();
}

void CRLayerTiles::DoMessage(NBroadcastMsg message, void*)
{
    if (message == kMsgMapViewMaps || message == kMsgMapPackModified)
        MapsChanged();
    else if (message == kMsgMapViewVisible)
        Refresh();
    else if (message == kMsgMapViewZoom)
        ZoomChanged();
}

void CRLayerTiles::MapsChanged()
{
    std::vector<CMapPack*> packs = mHost.maps ? mHost.maps() : std::vector<CMapPack*>();
    // The stack gets the new maps before Refresh, which fetches tiles through it.
    SetStackMaps(packs);
    for (CRTiledZoom* view : mZoomViews)
        view->SetMaps(packs);
    Refresh();
}

void CRLayerTiles::ZoomChanged()
{
    int32_t zoom = mHost.viewport ? mHost.viewport().zoom : -1;
    if (CRTiledZoom* old = GetZoomView(mZoom))
    {
        old->SetOpacity(0.0f);
        // With an unchanged zoom, old and now are the same view: its opacity drops to 0, returns
        // to 1 below, and no leaving time is noted. Otherwise the old view keeps its tile views
        // for a while, ready for a quick return.
        if (zoom != mZoom)
            mLeftAt[size_t(mZoom)] = NTimeUtilities::GetUpTime();
    }
    if (CRTiledZoom* now = GetZoomView(zoom))
    {
        now->SetOpacity(1.0f);
        mLeftAt[size_t(zoom)] = -1.0;
    }
    mZoom = zoom;
    Refresh();
}

void CRLayerTiles::Refresh()
{
    CRTilesViewport viewport = mHost.viewport ? mHost.viewport() : CRTilesViewport();
    CTileRange range = GetVisibleTileRange(viewport);
    RequestTiles(ListTilesCentreFirst(range, viewport.zoom));

    double now = NTimeUtilities::GetUpTime();
    for (int32_t zoom = 0; zoom < kTileZoomLevels; zoom++)
    {
        CRTiledZoom* view = mZoomViews[size_t(zoom)];
        if (zoom == viewport.zoom)
        {
            CTileRange keep = {range.minX - kCRTilesKeepMargin, range.minY - kCRTilesKeepMargin,
                               range.maxX + kCRTilesKeepMargin, range.maxY + kCRTilesKeepMargin};
            // With columns 4 to 7 visible, views in columns 3 to 8 stay, so a small pan back and
            // forth does not rebuild the edge.
            view->DropTileViews(&keep);
        }
        else if (mLeftAt[size_t(zoom)] >= 0.0 && now - mLeftAt[size_t(zoom)] >= kCRTilesOtherZoomDelay)
        {
            // The delay is a minimum, because it is checked only when Refresh runs. Resetting the
            // time to -1 keeps later passes from dropping the same view's tiles again.
            view->DropTileViews(nullptr);
            mLeftAt[size_t(zoom)] = -1.0;
        }
    }
}

void CRLayerTiles::RequestTiles(const std::vector<CTileLocation>& locations)
{
    CRTilesViewport viewport = mHost.viewport ? mHost.viewport() : CRTilesViewport();
    CRTiledZoom* view = GetZoomView(viewport.zoom);
    if (view == nullptr)
        return;
    // A batch of finished tiles may arrive after the map has moved, so locations outside the
    // present zoom and range are skipped.
    CTileRange range = GetVisibleTileRange(viewport);
    // The pool is held while requests queue up; otherwise its threads would start on the outermost
    // tiles, which come first in the list. A host with its own source has no stack here, and the
    // pool is left alone.
    NThreadPoolLIFO* pool = mStack != nullptr ? GetTileServer()->GetRenderPool() : nullptr;
    if (pool != nullptr)
        pool->Suspend();
    for (const CTileLocation& location : locations)
        if (location.GetZ() == viewport.zoom && location.IsInRange(range))
            view->UpdateTile(location);
    if (pool != nullptr)
        pool->Resume();
}

void CRLayerTiles::TileCompleted(const CTileLocation& location)
{
    mPending.push_back(location);
    // Only the first finished tile starts the timer. Later ones join the batch without pushing it
    // back, so a steady stream cannot delay the flush.
    if (!mTimer.IsActive())
        mTimer.AddTimer([this](NTimerState) { FlushCompleted(); }, kCRTilesFlushDelay, kCRTilesFlushDelay);
}

void CRLayerTiles::FlushCompleted()
{
    std::vector<CTileLocation> pending;
    // mPending is emptied and the timer removed before the request, so a tile that finishes during
    // it starts a new batch.
    pending.swap(mPending);
    // Sorting puts repeats side by side, as unique needs; the batch is therefore requested in
    // sorted order, not centre first.
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    mTimer.RemoveTimer();
    RequestTiles(pending);
}

void CRLayerTiles::ForEachVisibleTile(const std::function<void(CTile*)>& function)
{
    CRTilesViewport viewport = mHost.viewport ? mHost.viewport() : CRTilesViewport();
    if (GetZoomView(viewport.zoom) == nullptr)
        return;
    CTileRange range = GetVisibleTileRange(viewport);
    for (int32_t y = range.minY; y <= range.maxY; y++)
        for (int32_t x = range.minX; x <= range.maxX; x++)
        {
            std::vector<TileGroup> groups = GetTiles(CTileLocation(x, y, viewport.zoom));
            for (const TileGroup& group : groups)
                for (CTile* tile : group.tiles)
                    if (tile->IsComplete())
                        function(tile);
            // The groups are released once their tiles were visited, whichever source they came
            // from, so a host's source must hand out tiles on the same terms as the stack.
            CTileStack::ReleaseTiles(groups);
        }
}

void CRLayerTiles::SetStackMaps(const std::vector<CMapPack*>& packs)
{
    if (mStack != nullptr)
        mStack->SetMaps(packs);
}

size_t CRLayerTiles::GetTileViewCount() const
{
    size_t count = 0;
    for (const CRTiledZoom* view : mZoomViews)
        count += view->GetTileViewCount();
    return count;
}

std::vector<TileGroup> CRLayerTiles::GetTiles(const CTileLocation& location)
{
    if (mHost.source)
        return mHost.source(location);
    // The constructor creates the stack exactly when the host has no source, so it exists here.
    return mStack->GetTiles(location);
}
