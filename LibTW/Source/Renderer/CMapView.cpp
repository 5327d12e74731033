/*
 * Holds the state of one map and turns changes to it into renderer layouts and broadcast messages.
 * Zoom and centre changes end in UpdateView; the Show methods choose a level by measuring frames
 * against the view and finish in ShowCoordinate. Conversions between pixels and coordinates go
 * through the renderer, which exists only while a scene is set. mGroup points at a group from
 * construction on, the map view's own when no other is set, so the methods use it unchecked.
 * DoMessage brings in news from the group, beacons, annotations and theme.
 */
#include "CMapView.h"

#include "CFeature.h"
#include "CMapAnnotation.h"
#include "CMapRenderer.h"
#include "CMapRendererView.h"
#include "CMapTheme.h"
#include "CScene.h"
#include "CSceneView.h"
#include "CTileServer.h"
#include "NNumber.h"
#include "RendererGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
int32_t ClampLevel(int32_t level) { return std::clamp(level, kMapViewMinZoom, kMapViewMaxZoom); }

const CCoordinateRect kWorld(CCoordinate(90.0, -180.0), CCoordinate(-90.0, 180.0));

// Erases duplicates as well as the first match; a null item clears out the null entries, which
// SetBeacons relies on.
template <typename T> void RemoveEvery(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

CMapView::CMapView() : mTileServer(::GetTileServer())
{
    // Has to come before anything that reads mGroup, which is null until this call points it at
    // mOwnGroup.
    SetFeatureGroup(nullptr);
    SetAttributes(kMapViewDefaultOptions, 0);
    GetMapTheme()->AddListener(this);
}

CMapView::~CMapView()
{
    // Detaches from a foreign group; the renderer then goes while the beacon and annotation lists
    // are still filled.
    SetFeatureGroup(nullptr);
    SetScene(nullptr);
    for (CMapAnnotation* annotation : mAnnotations)
        annotation->RemoveListener(this);
    for (CLocationBeacon* beacon : mBeacons)
        beacon->RemoveListener(this);
    mMaps.clear();
    mBeacons.clear();
    mAnnotations.clear();
}

// Scene and renderer ----------------------------------------------------------------

void CMapView::SetScene(CScene* scene)
{
    // The old renderer is deleted while mScene still names its scene, and the new one is built
    // after mScene has changed. The scene itself is not deleted.
    delete mRenderer;
    mRenderer = nullptr;
    mScene = scene;
    if (mScene != nullptr)
    {
        mRenderer = new CMapRenderer(this);
        mRenderer->UpdateLayout();
    }
}

NRectangle CMapView::GetViewBounds() const { return mScene != nullptr ? mScene->GetFrame() : NRectangle(); }

void CMapView::SetViewSize(const NRectangle& frame)
{
    if (mScene != nullptr)
        mScene->SetFrame(frame);
    UpdateView(true);
    BroadcastMessage(kMsgMapViewBounds, this);
}

void CMapView::Redraw()
{
    if (mScene != nullptr)
        mScene->Update();
}

void CMapView::RenderImage(CImage& image)
{
    if (mScene != nullptr)
        image = mScene->RenderImage();
}

// Zoom and centre ---------------------------------------------------------------------

void CMapView::SetZoom(int32_t level)
{
    mZoom = ClampLevel(level);
    UpdateView(true);
}

void CMapView::SetCentre(const CCoordinate& coordinate)
{
    mCentre = coordinate;
    UpdateView(false);
}

// Flags and layout are brought up to date before any message, so a listener that calls back into
// the map view reads values for the new zoom and centre.
void CMapView::UpdateView(bool zoomChanged)
{
    UpdateZoomCapability();
    if (mRenderer != nullptr)
        mRenderer->UpdateLayout();
    if (zoomChanged)
        BroadcastMessage(kMsgMapViewZoom, this);
    BroadcastMessage(kMsgMapViewVisible, this);
}

void CMapView::UpdateZoomCapability()
{
    // Rebuilt from nothing on each call: level 0 gives only zoom in, 18 only zoom out, 15 both,
    // and with kMapViewCanZoom clear neither bit is set.
    mFlags = 0;
    if (!IsSet(kMapViewCanZoom))
        return;
    if (mZoom < kMapViewMaxZoom)
        mFlags |= kMapViewCanZoomIn;
    if (mZoom > kMapViewMinZoom)
        mFlags |= kMapViewCanZoomOut;
}

// Zoom and centre are set one after the other, so UpdateView runs twice and the first
// kMsgMapViewVisible goes out with the old centre still in place.
void CMapView::ShowCoordinate(const CCoordinate& coordinate, int32_t level)
{
    SetZoom(level == kMapZoomCurrent ? kMapViewDetailZoom : ClampLevel(level));
    SetCentre(coordinate);
}

void CMapView::ZoomIn(const CCoordinate* coordinate)
{
    ShowCoordinate(coordinate != nullptr ? *coordinate : mCentre, mZoom + 1);
}

void CMapView::ZoomOut(const CCoordinate* coordinate)
{
    ShowCoordinate(coordinate != nullptr ? *coordinate : mCentre, mZoom - 1);
}

// Both comparisons are strict: in an 800 by 600 view a frame of 799 by 599 fits and one 800 wide
// does not. A zero view holds nothing.
bool CMapView::Fits(const NRectangle& frame, const NRectangle& view)
{
    return frame.size.width < view.size.width && frame.size.height < view.size.height;
}

void CMapView::ShowRect(const CCoordinateRect& rect)
{
    if (rect.IsEmpty())
        return;
    const NRectangle view = GetViewBounds();
    int32_t level = kMapViewDetailZoom;
    for (; level >= 1; level--)
        if (Fits(CoordinateRectToViewRect(rect, level), view))
            break;
    ShowCoordinate(rect.GetCenter(), std::max(level, 0));
}

void CMapView::ShowFeatures(const std::vector<CFeature*>& features)
{
    if (features.empty())
        return;
    const NRectangle view = GetViewBounds();
    // The highest level up to the detail zoom whose frame fits. A frame
    // grows with the level, so below the detail zoom halving the range of
    // levels finds it: a few frames of many features, not one per level.
    int32_t level = kMapViewDetailZoom;
    NRectangle frame = GetFeaturesFrame(features, level);
    // A zero size means that there is no renderer or that no feature has bounds set; the view then
    // stays as it is.
    if (frame.size.IsZero())
        return;
    if (!Fits(frame, view))
    {
        // Levels 1 to 14 are left to search, with 0 as the answer if none fits. If 9 is the
        // highest that fits, the middles are 7 (fits), 11 (too big), 9 (fits) and 10 (too big),
        // which leaves level at 9.
        level = 0;
        int32_t low = 1, high = kMapViewDetailZoom - 1;
        while (low <= high)
        {
            const int32_t middle = (low + high) / 2;
            const NRectangle candidate = GetFeaturesFrame(features, middle);
            if (candidate.size.IsZero())
                return;
            if (Fits(candidate, view))
            {
                // Level and frame are kept as a pair, because the frame's centre is in pixels of
                // that level and is converted back with it at the end.
                level = middle;
                frame = candidate;
                low = middle + 1;
            }
            else
                high = middle - 1;
        }
    }
    if (level < 1)
    {
        // front() is not null here: a lone null feature gives a zero frame and has returned above.
        const bool loneWaypoint = features.size() == 1 && features.front()->IsClass(kLibraryClassWaypoint);
        level = loneWaypoint ? kMapViewDetailZoom : 0;
        // frame still holds detail-level pixels when no smaller level fitted, so it is measured
        // again for the level now chosen.
        frame = GetFeaturesFrame(features, level);
    }
    ShowCoordinate(PointToCoordinate(frame.GetCenter(), level), level);
}

void CMapView::ShowFeature(CFeature* feature) { ShowFeatures({feature}); }

NRectangle CMapView::GetFeaturesFrame(const std::vector<CFeature*>& features, int32_t level) const
{
    NRectangle frame;
    if (mRenderer == nullptr)
        return frame;
    for (CFeature* feature : features)
        if (feature != nullptr && feature->GetBounds().IsSet())
            UnionFrameInPlace(frame, mRenderer->GetFeatureFrame(feature, level));
    return frame;
}

CCoordinateRect CMapView::GetVisibleBounds(float margin) const
{
    const NPoint centre = CoordinateToPoint(mCentre, mZoom);
    NRectangle rect = GetViewBounds().GetInset(-margin, -margin);
    // Only the size of the scene's frame counts here; the origin is replaced to centre the
    // rectangle on the map centre's pixel. An 800 by 600 view with a margin of 100 becomes 1000 by
    // 800, starting at centre.x - 500 and centre.y - 400.
    rect.origin = NPoint(centre.x - 0.5f * rect.size.width, centre.y - 0.5f * rect.size.height);
    CCoordinateRect bounds = ViewRectToCoordinateRect(rect, mZoom);
    bounds.IntersectWith(kWorld);
    return bounds;
}

std::vector<CFeature*> CMapView::GetVisibleFeatures(float margin) const
{
    const CCoordinateRect visible = GetVisibleBounds(margin);
    std::vector<CFeature*> result;
    for (CFeature* feature : mGroup->GetFeatures(true))
    {
        const CCoordinateRect bounds = feature->GetBounds();
        // Empty bounds, such as those of a single point, have no area to intersect and are tested
        // by their corner instead.
        if (bounds.IsEmpty() ? visible.ContainsCoordinate(bounds.GetTopLeft()) : bounds.Intersects(visible))
            result.push_back(feature);
    }
    return result;
}

NDictionary CMapView::SaveState(NDictionary& state) const
{
    state.SetValue(kMapViewStateZoom, NNumber(mZoom));
    state.SetValue(kMapViewStateCentre, mCentre.ToDictionary());
    return state;
}

bool CMapView::RestoreState(const NDictionary& state)
{
    // Saved state is outside input: a level outside 0 to 18 is clamped and a
    // centre that is not a finite position is left out.
    bool restored = false;
    // mZoom and mCentre are assigned directly instead of through the setters, so that one
    // UpdateView covers both; the old level is kept to tell whether the zoom changed. A saved 25
    // becomes 18 and still counts as restored.
    const int32_t previousZoom = mZoom;
    if (state.HasKey(kMapViewStateZoom))
    {
        mZoom = ClampLevel(state.GetInt32(kMapViewStateZoom));
        restored = true;
    }
    if (state.HasKey(kMapViewStateCentre))
    {
        CCoordinate centre;
        centre.FromDictionary(state.GetDictionary(kMapViewStateCentre));
        if (std::isfinite(centre.GetLatitude()) && std::isfinite(centre.GetLongitude()) &&
            std::isfinite(centre.GetAltitude()))
        {
            mCentre = centre;
            restored = true;
        }
    }
    // The views lay themselves out again for a new zoom only.
    UpdateView(mZoom != previousZoom);
    return restored;
}

// Transforms ----------------------------------------------------------------------------

NPoint CMapView::CoordinateToPoint(const CCoordinate& coordinate, int32_t level) const
{
    return mRenderer != nullptr ? mRenderer->CoordinateToPoint(coordinate, nullptr, level) : NPoint();
}

NRectangle CMapView::CoordinateRectToViewRect(const CCoordinateRect& rect, int32_t level) const
{
    return mRenderer != nullptr ? mRenderer->CoordinateRectToViewRect(rect, nullptr, level) : NRectangle();
}

CCoordinate CMapView::PointToCoordinate(const NPoint& point, int32_t level) const
{
    return mRenderer != nullptr ? mRenderer->PointToCoordinate(point, nullptr, level) : CCoordinate();
}

CCoordinateRect CMapView::ViewRectToCoordinateRect(const NRectangle& rect, int32_t level) const
{
    return mRenderer != nullptr ? mRenderer->ViewRectToCoordinateRect(rect, nullptr, level)
                                : CCoordinateRect();
}

// Maps, tool, features --------------------------------------------------------------------

void CMapView::SetMaps(const std::vector<CMapPack*>& maps)
{
    mMaps = maps;
    Redraw();
    BroadcastMessage(kMsgMapViewMaps, this);
    BroadcastMessage(kMsgMapViewVisible, this);
}

void CMapView::SetTool(int32_t toolType, void* argument)
{
    mTool = toolType;
    BroadcastMessage(kMsgMapViewTool, argument);
}

bool CMapView::IsToolEnabled(int32_t toolType) const
{
    return mRenderer != nullptr && mRenderer->IsToolEnabled(toolType);
}

// Only a foreign group is listened to; the own group is neither registered nor unregistered here.
// Setting the current foreign group again removes and re-adds the listener, and asking for the own
// group, by null or by its pointer, empties it.
void CMapView::SetFeatureGroup(CFeatureGroup* group)
{
    if (mGroup != nullptr && mGroup != &mOwnGroup)
        mGroup->RemoveListener(this);
    if (group == nullptr || group == &mOwnGroup)
    {
        mOwnGroup.RemoveAllFeatures();
        mGroup = &mOwnGroup;
    }
    else
        mGroup = group;
    BroadcastMessage(kMsgMapViewFeatures, this);
    if (mGroup != &mOwnGroup)
        mGroup->AddListener(this);
}

void CMapView::SetFeatureViewsHeld(bool held)
{
    if (held == mFeatureViewsHeld)
        return;
    mFeatureViewsHeld = held;
    if (!held)
        BroadcastMessage(kMsgMapViewFeatures, this);
}

void CMapView::SetAttributes(NBitfield setThese, NBitfield clearThese)
{
    // The base class goes first, since UpdateZoomCapability reads kMapViewCanZoom from the bits
    // stored here.
    NAttributes::SetAttributes(setThese, clearThese);
    UpdateZoomCapability();
    BroadcastMessage(kMsgMapViewAttributes, this);
}

// Beacons and annotations -------------------------------------------------------------------

void CMapView::SetBeacons(const std::vector<CLocationBeacon*>& beacons)
{
    // Each beacon's 'lbrm' takes it out.
    for (CLocationBeacon* beacon : mBeacons)
        beacon->RemoveListener(this);
    mBeacons = beacons;
    // Nulls have to go before the loop below calls through each pointer.
    RemoveEvery(mBeacons, static_cast<CLocationBeacon*>(nullptr));
    for (CLocationBeacon* beacon : mBeacons)
        beacon->AddListener(this);
    RemoveBeacon(nullptr);
}

void CMapView::RemoveBeacon(CLocationBeacon* beacon)
{
    if (beacon != nullptr)
    {
        beacon->RemoveListener(this);
        RemoveEvery(mBeacons, beacon);
    }
    BroadcastMessage(kMsgMapViewBeacons, this);
}

void CMapView::AddAnnotations(const std::vector<CMapAnnotation*>& annotations)
{
    for (CMapAnnotation* annotation : annotations)
    {
        if (annotation == nullptr)
            continue;
        mAnnotations.push_back(annotation);
        annotation->AddListener(this);
    }
    RemoveAnnotation(nullptr);
}

void CMapView::AddAnnotation(CMapAnnotation* annotation) { AddAnnotations({annotation}); }

void CMapView::RemoveAnnotation(CMapAnnotation* annotation)
{
    if (annotation != nullptr)
    {
        RemoveEvery(mAnnotations, annotation);
        annotation->RemoveListener(this);
    }
    BroadcastMessage(kMsgMapViewAnnotations, this);
}

// Requests --------------------------------------------------------------------------------------

NStatus CMapView::RequestSelection(NBitfield option, NBroadcastMsg message)
{
    if (!IsSet(option))
        return kNErrPermission;
    std::vector<CFeature*> selection = mGroup->GetSelection();
    // Listeners receive a pointer to this local vector and must copy it to keep it beyond the
    // broadcast.
    if (!selection.empty())
        BroadcastMessage(message, &selection);
    return kNoErr;
}

NStatus CMapView::RequestRemoveSelection()
{
    return RequestSelection(kMapViewCanRemove, kMsgMapViewRemoveRequest);
}

NStatus CMapView::RequestEditSelection() { return RequestSelection(kMapViewCanEdit, kMsgMapViewEditRequest); }

void CMapView::RequestContextMenu(const NPoint& point, int32_t item)
{
    MapContextInfo info;
    info.point = point;
    if (mRenderer != nullptr)
    {
        // The point arrives in scene coordinates and is moved into the tiles layer first, because
        // PointToCoordinate works in map layer pixels.
        const NPoint local = CSceneView::ConvertPoint(point, nullptr, mRenderer->GetTilesLayer());
        info.coordinate = mRenderer->PointToCoordinate(local, nullptr, mZoom);
    }
    info.selection = mGroup->GetSelection();
    info.item = info.selection.size() == 1 ? item : -1;
    BroadcastMessage(kMsgMapViewContextMenu, &info);
}

// Keeps the low 24 bits, so 0x40000005 gives 5; a negative code gives -1.
int32_t CMapView::GetHitIndex(int32_t code) { return code < 0 ? -1 : (code & 0xFFFFFF); }

// Answers an index only when bit 30 is set: 0x40000005 gives 5, a plain 5 gives -1. The sign is
// tested as well because negative codes such as -1 can have that bit set too.
int32_t CMapView::GetHitFlaggedIndex(int32_t code)
{
    return code >= 0 && (code & 0x40000000) != 0 ? (code & 0xFFFFFF) : -1;
}

int32_t CMapView::GetHitValue(int32_t code) { return code < 0 ? -1 : code; }

void CMapView::DoMessage(NBroadcastMsg message, void* param)
{
    // Group messages carry the group as param, and those of a group other than the shown one are
    // ignored.
    const bool fromGroup = param == mGroup;
    switch (message)
    {
    case kMsgGroupModified:
        if (fromGroup)
            BroadcastMessage(kMsgMapViewFeatures, this);
        break;
    case kMsgGroupReveal:
        if (fromGroup)
            ShowFeatures(mGroup->GetSelection());
        break;
    // SetFeatureGroup still calls RemoveListener on the group, so this message has to arrive while
    // the group object exists.
    case kMsgGroupRemoved:
        if (fromGroup)
            SetFeatureGroup(nullptr);
        break;
    case kMsgGroupSelectionChanged:
        if (fromGroup)
            BroadcastMessage(kMsgMapViewSelection, this);
        break;
    case kMsgLocationBeaconRemoved:
        RemoveBeacon(static_cast<CLocationBeacon*>(param));
        break;
    case kMsgAnnotationRemoved:
        RemoveAnnotation(static_cast<CMapAnnotation*>(param));
        break;
    case kMsgMapThemeChanged:
        Redraw();
        break;
    default:
        break;
    }
}
