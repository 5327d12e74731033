// The selection tool (type 2): a click selects the feature under the pointer
// (shift or meta toggles it, a click on nothing clears), a drag selects by a
// rubber band, a double click asks for the selection's editor, and a
// resting pointer shows the name of the road under it.
#pragma once

#include "CMapLayer.h"
#include "CRContentLayer.h"
#include "CRTool.h"
#include "NTimer.h"

#include <vector>

class CMapView;

inline constexpr double kCRToolSelectHoverDelay = 1.25;
inline constexpr float kCRToolSelectHoverHideDistance = 200.0f;
inline constexpr float kCRToolSelectRoadSquare = 10.0f;
inline constexpr float kCRToolSelectRoadDistance = 20.0f;
inline constexpr const char* kCRToolSelectUnnamedRoadKey = "MapUnnamedRoad";

class CRToolSelect : public CRTool
{
public:
    explicit CRToolSelect(CMapRenderer* renderer);
    ~CRToolSelect() override;

    NStatus OnMouseDown(const CSceneEvent& event) override;
    NStatus OnMouseUp(const CSceneEvent& event) override;
    NStatus OnMouseMoved(const CSceneEvent& event) override;
    NStatus OnMouseDragged(const CSceneEvent& event) override;
    NStatus OnDragCancel(const CSceneEvent& event) override;
    NStatus OnMouseEntered(const CSceneEvent& event) override;
    NStatus OnMouseExited(const CSceneEvent& event) override;
    NStatus OnWheel(const CSceneEvent& event) override;
    void Draw(CCanvas& canvas) override;
    // Option bit 4 of the map view.
    bool IsEnabled() const override;
    // Hover and band end with the tool.
    void Deactivate() override;

    // The name of the nearest road within 20 pixels of the point (this
    // view's coordinates), "MapUnnamedRoad" for one without a name, empty
    // when none is near.
    NString RoadNameAt(const NPoint& point) const;

    bool IsHoverShown() const { return mHoverShown; }
    // The hover timer's callback.
    void HoverTimerTick();

private:
    void ClickSelect(CRFeatureView* view, CSceneModifiers modifiers);
    // The shown group's visible members whose views meet the visible map.
    std::vector<CRContent> CollectCandidates() const;
    NRectangle GetVisibleRect() const;
    void OnTransportResults(const std::vector<TransportResult>& results, const NPoint& point, NString& name,
                            float& best) const;
    void RubberBandSelect();
    void StartHoverTimer();
    void RearmHover();
    void StopHover();
    void TrackHover();
    void HideHover();
    void UpdateHoverText();

    CMapView* mMapView;
    NTimer mHoverTimer;
    // The features the band chooses from; their views are looked up anew
    // at every step.
    std::vector<CRContent> mCandidates;
    bool mHoverShown = false;
    NPoint mHoverAnchor;
};
