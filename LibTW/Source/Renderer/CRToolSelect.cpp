/*
 * Turns presses and drags into selection changes on the map's feature group, and a resting pointer
 * into a road name in the status text. A press applies the click selection and also collects the
 * candidates that a following drag may choose from; each drag step then recomputes the selection
 * from them, and release, cancel or deactivation empties the list. The hover runs beside this on a
 * repeating timer: events that disturb the pointer's rest hide the name and restart the wait. The
 * name comes from the transport layers, as the nearest line segment to the pointer.
 */
#include "CRToolSelect.h"

#include "CCanvas.h"
#include "CFeature.h"
#include "CFeatureGroup.h"
#include "CMapLayer.h"
#include "CMapRenderer.h"
#include "CMapServer.h"
#include "CMapView.h"
#include "CRFeatureView.h"
#include "CRLayerContent.h"
#include "CVectorTileRenderer.h"
#include "Geodesy.h"
#include "NBundle.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
bool IsTransportLayer(CMapLayer* layer, void*) { return layer->GetKind() == kLayerKindTransport; }

// The frame lies wholly inside the rectangle.
bool Encloses(const NRectangle& rect, const NRectangle& frame)
{
    // Touching edges count as inside, so a frame equal to the rectangle is enclosed.
    return frame.GetMinX() >= rect.GetMinX() && frame.GetMaxX() <= rect.GetMaxX() &&
           frame.GetMinY() >= rect.GetMinY() && frame.GetMaxY() <= rect.GetMaxY();
}

float Distance(const NPoint& a, const NPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }
} // namespace

CRToolSelect::CRToolSelect(CMapRenderer* renderer) : CRTool(renderer, kMapToolSelect), mMapView(GetMapView())
{
    SetCursor(kCSCursorArrow);
    SetAttributes(kCRToolInvalidateOnDrag);
}

// The timer's callback holds this object's pointer, so it must not outlive the tool.
CRToolSelect::~CRToolSelect() { mHoverTimer.RemoveTimer(); }

bool CRToolSelect::IsEnabled() const { return mMapView->IsSet(kMapViewCanSelect); }

// Events ------------------------------------------------------------------------------------------

NStatus CRToolSelect::OnMouseDown(const CSceneEvent& event)
{
    // The selection changes on the press, so the feature is already selected when a drag or the
    // second release of a double click follows.
    ClickSelect(FindFeatureViewAt(event.GetMouseLocation()), event.GetKeyModifiers());
    RearmHover();
    return CRTool::OnMouseDown(event);
}

NStatus CRToolSelect::OnMouseUp(const CSceneEvent& event)
{
    // The candidates belong to one press; the next press collects its own.
    mCandidates.clear();
    if (event.GetMouseClicks() == 2)
        mMapView->RequestEditSelection();
    RearmHover();
    return CRTool::OnMouseUp(event);
}

NStatus CRToolSelect::OnMouseMoved(const CSceneEvent& event)
{
    TrackHover();
    return CRTool::OnMouseMoved(event);
}

NStatus CRToolSelect::OnMouseDragged(const CSceneEvent& event)
{
    const NStatus result = CRTool::OnMouseDragged(event);
    // The drag state and rectangle are read only after the base class has handled the event.
    if (IsDragging())
        RubberBandSelect();
    return result;
}

NStatus CRToolSelect::OnDragCancel(const CSceneEvent& event)
{
    // With no candidates left, RubberBandSelect returns at once, so the band changes nothing more.
    mCandidates.clear();
    return CRTool::OnDragCancel(event);
}

NStatus CRToolSelect::OnMouseEntered(const CSceneEvent& event)
{
    StartHoverTimer();
    return CRTool::OnMouseEntered(event);
}

NStatus CRToolSelect::OnMouseExited(const CSceneEvent& event)
{
    StopHover();
    return CRTool::OnMouseExited(event);
}

NStatus CRToolSelect::OnWheel(const CSceneEvent& event)
{
    // Scrolling can bring another road under a pointer that has not moved, so the shown name is
    // dropped and the wait starts again.
    RearmHover();
    return CRTool::OnWheel(event);
}

void CRToolSelect::Deactivate()
{
    StopHover();
    mCandidates.clear();
    CRTool::Deactivate();
}

// Selection -----------------------------------------------------------------------------------------

void CRToolSelect::ClickSelect(CRFeatureView* view, CSceneModifiers modifiers)
{
    CFeatureGroup* group = mMapView->GetFeatureGroup();
    if (group == nullptr)
        return;
    CFeature* feature = GetFeatureOf(view);
    const bool wasSelected = feature != nullptr && group->IsSelected(feature);
    mCandidates = CollectCandidates();
    // With A and B selected, a plain click on B keeps both, so a group survives a press on one of
    // its members. A plain click on C leaves only C, and a shift click on B leaves only A. A click
    // on nothing clears even with shift held.
    if (feature == nullptr)
        group->ClearSelection();
    else if ((modifiers & (kCSModifierShift | kCSModifierMeta)) != 0)
        group->SetSelected(feature, !wasSelected);
    else if (!wasSelected)
        group->SetSelection({feature});
}

NRectangle CRToolSelect::GetVisibleRect() const
{
    const NRectangle bounds = mMapView->GetViewBounds();
    // Only the origin is converted; the size is taken over as it is, which holds as long as the
    // two coordinate systems have the same scale.
    return NRectangle(ConvertPoint(bounds.origin, nullptr, this), bounds.size);
}

std::vector<CRContent> CRToolSelect::CollectCandidates() const
{
    std::vector<CRContent> candidates;
    CRLayerContent* host = GetContentHost();
    CFeatureGroup* group = mMapView->GetFeatureGroup();
    if (host == nullptr || group == nullptr)
        return candidates;
    const std::vector<CFeature*> members = group->GetFeatures(true);
    if (members.empty())
        return candidates;
    const NRectangle visible = GetVisibleRect();
    // Members without a view in the host yield nothing here, so they cannot become candidates.
    for (CRFeatureView* view : host->GetFeatureViews(std::vector<CRContent>(members.begin(), members.end())))
        if (view->HasFeature() && ConvertRect(view->GetBounds(), view, this).Intersects(visible))
            candidates.push_back(view->GetFeature());
    return candidates;
}

void CRToolSelect::RubberBandSelect()
{
    CRLayerContent* host = GetContentHost();
    CFeatureGroup* group = mMapView->GetFeatureGroup();
    if (host == nullptr || group == nullptr || mCandidates.empty())
        return;
    // A drag up or to the left gives a rectangle with negative size; the tests below need its
    // minimum and maximum in order.
    const NRectangle rect = GetDragRect().GetNormalized();

    // The candidates' views are looked up again: a feature that went in the
    // meantime has none and drops out.
    std::set<CFeature*> inBand, outOfBand;
    for (CRFeatureView* view : host->GetFeatureViews(mCandidates))
    {
        CFeature* feature = view->GetFeature();
        if (feature == nullptr)
            continue;
        const NRectangle frame = ConvertRect(view->GetBounds(), view, this);
        // A waypoint needs only to touch the band, other features must lie wholly in it. With a
        // band from (0, 0) to (100, 100) and a frame from (90, 90) to (110, 110), a waypoint is
        // selected and a route is not.
        const bool selected =
            feature->IsClass(kLibraryClassWaypoint) ? rect.Intersects(frame) : Encloses(rect, frame);
        (selected ? inBand : outOfBand).insert(feature);
    }

    // One new selection for the whole band: the kept members in their order,
    // then the newly banded ones in candidate order.
    const std::vector<CFeature*> current = group->GetSelection();
    std::vector<CFeature*> next;
    // Selected features that are not candidates, such as those out of sight, are in neither set
    // and stay. From A, B, X with candidates A, B, C and a band over B and C, A drops out and the
    // result is B, X, C.
    for (CFeature* feature : current)
        if (outOfBand.count(feature) == 0)
            next.push_back(feature);
    for (CRContent content : mCandidates)
    {
        // The list stores CFeature pointers as untyped ones, so the cast back must name exactly
        // that type. The pointer is only compared here, since its feature may have gone since the
        // press.
        auto* feature = static_cast<CFeature*>(const_cast<void*>(content));
        if (inBand.count(feature) != 0 && std::find(next.begin(), next.end(), feature) == next.end())
            next.push_back(feature);
    }
    // Drag steps come often and most leave the result alone; comparing first avoids setting an
    // equal selection again.
    if (next != current)
        group->SetSelection(next);
}

void CRToolSelect::Draw(CCanvas& canvas)
{
    const NRectangle rect = GetDragRect();
    if (!IsDragging() || rect.size.IsZero())
        return;
    canvas.SetLineWidth(1.0f);
    canvas.SetStrokeColor(NColor(0.0f, 0.0f, 0.0f, 0.8f));
    canvas.SetFillColor(NColor(0.0f, 0.0f, 0.0f, 0.1f));
    canvas.BeginPath();
    canvas.AddRect(rect.GetNormalized(), 0.0f);
    canvas.DrawPath(kCCanvasPathFillStroke);
}

// Road-name hover -------------------------------------------------------------------------------------

void CRToolSelect::StartHoverTimer()
{
    // Removing first leaves one timer running even when the pointer enters twice without an exit.
    mHoverTimer.RemoveTimer();
    mHoverTimer.AddTimer([this](NTimerState) { HoverTimerTick(); }, kCRToolSelectHoverDelay,
                         kCRToolSelectHoverDelay);
}

void CRToolSelect::RearmHover()
{
    HideHover();
    mHoverTimer.ResetTimer(kCRToolSelectHoverDelay);
}

void CRToolSelect::StopHover()
{
    HideHover();
    mHoverTimer.RemoveTimer();
}

void CRToolSelect::TrackHover()
{
    // Before the name is shown, each move restarts the 1.25 s wait. Once shown, the name follows
    // the pointer until it is 200 or more from the anchor: from (300, 200) to (420, 360) is
    // exactly 200 and hides it.
    if (!mHoverShown)
        RearmHover();
    else if (Distance(GetMouseLocation(), mHoverAnchor) >= kCRToolSelectHoverHideDistance)
        HideHover();
    else
        UpdateHoverText();
}

void CRToolSelect::HoverTimerTick()
{
    // The timer repeats, so later ticks arrive while the name is shown; they must not move the
    // anchor.
    if (mHoverShown)
        return;
    // The flag is set before the text is updated, because UpdateHoverText chooses by it.
    mHoverShown = true;
    mHoverAnchor = GetMouseLocation();
    UpdateHoverText();
}

void CRToolSelect::HideHover()
{
    // Returning early leaves the status text untouched when no hover is shown.
    if (!mHoverShown)
        return;
    mHoverShown = false;
    mHoverAnchor = NPoint();
    UpdateHoverText();
}

void CRToolSelect::UpdateHoverText()
{
    SetStatusText(mHoverShown ? RoadNameAt(GetMouseLocationInView()) : NString());
}

NString CRToolSelect::RoadNameAt(const NPoint& point) const
{
    const float half = kCRToolSelectRoadSquare * 0.5f;
    // The search square is centred on the point: for (50, 80) it spans 45 to 55 across and 75 to
    // 85 down.
    const CCoordinateRect area = ViewRectToCoordinateRect(
        NRectangle(point.x - half, point.y - half, kCRToolSelectRoadSquare, kCRToolSelectRoadSquare));
    const std::vector<int32_t> classes = RoadClassesAtZoom(mMapView->GetZoom());
    std::vector<CMapPack*> maps = mMapView->GetMaps();
    // The order matters on a tie: a later road must be strictly nearer to replace an earlier one,
    // so the last map in the list is asked first.
    std::reverse(maps.begin(), maps.end());
    CMapServer* server = GetMapServer();
    if (server == nullptr || maps.empty() || classes.empty())
        return NString();

    NString name;
    // One limit is shared by all layers and shrinks with each nearer road. A road at exactly 20
    // does not count.
    float best = kCRToolSelectRoadDistance;
    // The callback refers to the locals name and best, so it must run before this method returns.
    for (CMapLayer* layer : server->FindLayers(maps, area, IsTransportLayer))
        layer->FindTransport(area, classes,
                             [&](const std::vector<TransportResult>& results)
                             { OnTransportResults(results, point, name, best); });
    return name;
}

void CRToolSelect::OnTransportResults(const std::vector<TransportResult>& results, const NPoint& point,
                                      NString& name, float& best) const
{
    for (const TransportResult& result : results)
    {
        if (result.layer == nullptr)
            continue;
        // Each record acquired here is released at the end of the loop body; an early exit added
        // in between must release it too.
        const FeatureRecord* record = result.layer->AcquireFeature(result.id, &result.geometry);
        if (record == nullptr)
            continue;
        // Segments join consecutive points of one part only.
        std::set<size_t> partStarts(record->parts.begin(), record->parts.end());
        NPoint previous;
        for (size_t i = 0; i < record->points.size(); i++)
        {
            const NPoint64& geographic = record->points[i];
            // The stored point has its y passed first, as CCoordinate takes latitude before
            // longitude.
            const NPoint current = CoordinateToPoint(CCoordinate(geographic.y, geographic.x));
            if (i > 0 && partStarts.count(i) == 0)
            {
                const float d = Distance(ProjectPointOnSegment(point, previous, current), point);
                if (d < best)
                {
                    // A nearer road without a name wins over a named one further off, and the
                    // substitute text then stands for it.
                    best = d;
                    name = result.name;
                    if (name.IsEmpty())
                        name = GetMainBundleString(kCRToolSelectUnnamedRoadKey, kCRToolSelectUnnamedRoadKey,
                                                   kCRToolStringTable);
                }
            }
            // This also runs at the start of a part, so that the part's first segment begins at
            // the right point.
            previous = current;
        }
        result.layer->ReleaseFeature(record);
    }
}
