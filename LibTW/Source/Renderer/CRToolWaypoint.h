// The waypoint tool (type 5): a half-transparent waypoint follows the
// pointer, and a click places a real waypoint there ('mfcr').
#pragma once

#include "CFeatureWaypoint.h"
#include "CRTool.h"
#include "NListener.h"

class CRFeatureView;

class CRToolWaypoint : public CRTool, public NListener
{
public:
    explicit CRToolWaypoint(CMapRenderer* renderer);
    ~CRToolWaypoint() override;

    NStatus OnMouseDown(const CSceneEvent& event) override;
    NStatus OnMouseUp(const CSceneEvent& event) override;
    NStatus OnMouseMoved(const CSceneEvent& event) override;
    NStatus OnMouseDragged(const CSceneEvent& event) override;
    NStatus OnDragCancel(const CSceneEvent& event) override;
    NStatus OnMouseEntered(const CSceneEvent& event) override;
    NStatus OnMouseExited(const CSceneEvent& event) override;
    // Option bit 16 of the map view.
    bool IsEnabled() const override;
    void Activate(void* argument) override;
    void Deactivate() override;

    const CFeatureWaypoint& GetEndMarker() const { return mEndMarker; }
    // The preview view of the marker while the tool is active (made once
    // the tool is in the content host); none otherwise.
    CRFeatureView* GetMarkerView();

    // 'Mczo' moves the marker under the pointer; 'rdrm' takes it off.
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    void MoveMarker(const NPoint& point);
    void PlaceWaypoint();
    void ShowMarker(bool shown);
    void SetMarkerOpacity(float opacity);
    void RemoveMarker();

    CFeatureWaypoint mEndMarker;
    CRFeatureView* mMarkerView = nullptr;
    bool mMarkerAdded = false;
};
