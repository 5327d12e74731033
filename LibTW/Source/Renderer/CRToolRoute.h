// The route tool, tool type 3: draws a new route point by point, or extends
// an existing one at its end or its start. The drawing is shown as a
// half-transparent preview that ends in a marker following the pointer. A
// click adds a point (on a waypoint when one is under the pointer), a double
// click finishes, escape or a drag cancel discards; each added point is one
// "UndoRoute" step while the drawing lasts. Waypoints that the drawing uses
// carry library-object attribute 128 exactly as long as they are part of it.
#pragma once

#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CRTool.h"
#include "NListener.h"
#include "RouteEditRequest.h"

#include <memory>
#include <vector>

class CRFeatureView;
class CRouteSegment;

inline constexpr const char* kRouteToolUndoName = "UndoRoute";

class CRToolRoute : public CRTool, public NListener
{
public:
    explicit CRToolRoute(CMapRenderer* renderer);
    ~CRToolRoute() override;

    NStatus OnKeyDown(const CSceneEvent& event) override;
    NStatus OnMouseDown(const CSceneEvent& event) override;
    NStatus OnMouseUp(const CSceneEvent& event) override;
    NStatus OnMouseMoved(const CSceneEvent& event) override;
    NStatus OnMouseDragged(const CSceneEvent& event) override;
    NStatus OnDragCancel(const CSceneEvent& event) override;
    // Map view option bit 16.
    bool IsEnabled() const override;
    // The argument is a RouteEditRequest or none.
    void Activate(void* argument) override;
    void Deactivate() override;
    // 'Mczo' moves the marker, 'lorm' of the edited route discards, 'rdrm'
    // takes the preview off the map.
    void DoMessage(NBroadcastMsg message, void* param) override;

    // Starts extending the request's route; none goes on with the drawing.
    void BeginEdit(const RouteEditRequest* request);
    // Discards (cancel), extends the edited route or announces a new one.
    void Finish(bool cancel);
    // Adds a point at the view point, on the waypoint under it if any.
    void AddPoint(const NPoint& point);
    // The undo step of an added point (and, redoing, its redo step).
    void UndoAddPoint(const CCoordinate& coordinate);
    void Discard();
    void CreateRoute();
    void CommitEdit();
    void EndDrawing(CFeatureRoute* route);
    // Removes the marker segment and answers a copy of the drawing (owned by
    // the caller), or none when it holds no point.
    CFeatureRoute* TakeDrawnRoute();
    void RemoveLastSegment();
    void RefreshPreview();
    std::vector<CFeature*> GetPreviewContents();

    void SetPreviewVisible(bool visible);
    void MovePreview(const CSceneEvent& event);

    const CFeatureRoute& GetDrawnRoute() const { return mDrawnRoute; }
    const CFeatureWaypoint& GetEndMarker() const { return mEndMarker; }
    // The points placed so far (the marker segment not counted).
    NIndex GetPlacedPointCount() const;
    bool IsEditing() const { return mEditing; }
    CFeatureRoute* GetEditedRoute() const { return mEditedRoute; }
    bool IsAppendingAtEnd() const { return mAppendAtEnd; }
    // The views of the preview in the feature layers; none before the tool
    // is on a map.
    CRFeatureView* GetRouteView() const { return FindPreviewView(&mDrawnRoute); }
    CRFeatureView* GetMarkerView() const { return FindPreviewView(&mEndMarker); }
    bool IsPreviewVisible() const { return mPreviewVisible; }

private:
    // Adds a point at the coordinate, made from the waypoint when there is
    // one; records its undo step when asked.
    void AddPointAt(const CCoordinate& coordinate, CFeatureWaypoint* waypoint, bool recordUndo);
    // The waypoint shown under the view point, the end marker excepted.
    CFeatureWaypoint* FindWaypointAt(const NPoint& point);
    // Clears attribute 128 on the waypoint unless the drawing still uses it.
    void ReleaseWaypoint(CFeatureWaypoint* waypoint);
    // Clears attribute 128 on every waypoint the drawing uses.
    void ReleaseWaypoints();
    void StopEditing();
    // Shows the preview features on the map once the tool is in it.
    void EnsurePreviewContents();
    CRFeatureView* FindPreviewView(const CFeature* feature) const;

    CFeatureRoute mDrawnRoute;
    CFeatureWaypoint mEndMarker;
    bool mPreviewAdded = false;
    bool mPreviewVisible = false;
    bool mEditing = false;
    CFeatureRoute* mEditedRoute = nullptr;
    // The same route as the library object and the broadcaster that its
    // removal messages name, taken while it was whole.
    const CLibraryObject* mEditedObject = nullptr;
    NBroadcaster* mEditedBroadcaster = nullptr;
    bool mAppendAtEnd = true;
    // Held weakly by the undo steps, so a step that outlives the tool does
    // nothing.
    std::shared_ptr<CRToolRoute*> mAlive;
};
