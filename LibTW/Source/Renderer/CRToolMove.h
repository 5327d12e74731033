// The hand tool (type 1): pressing on empty map and dragging pans it, a
// release while the pointer still moves lets the map glide on and slow down,
// a double click zooms in there. Pressing on a selected movable feature drags
// the selection instead (a route only at its grabbed route point); each
// finished drag that moved something is one "UndoMove" step.
#pragma once

#include "CRTool.h"
#include "NTimer.h"

#include <functional>
#include <vector>

class CMapView;

// Glide constants: the velocity from the pan history is scaled and limited,
// then applied every tick and decayed until it falls below the cut-off.
inline constexpr float kCRToolMoveVelocityScale = 0.03f;
inline constexpr float kCRToolMoveVelocityLimit = 30.0f;
inline constexpr double kCRToolMoveTickPeriod = 1.0 / 60.0;
inline constexpr float kCRToolMoveDecay = 0.87f;
inline constexpr float kCRToolMoveCutOff = 0.1f;
inline constexpr size_t kCRToolMoveHistorySize = 4;

// The name key of a move step.
inline constexpr const char* kCRToolMoveUndoKey = "UndoMove";

inline constexpr int32_t kCRToolMoveNone = 0;
inline constexpr int32_t kCRToolMovePanning = 1;
inline constexpr int32_t kCRToolMoveFeatures = 2;

class CRToolMove : public CRTool
{
public:
    explicit CRToolMove(CMapRenderer* renderer);
    ~CRToolMove() override;

    NStatus OnMouseDown(const CSceneEvent& event) override;
    NStatus OnMouseUp(const CSceneEvent& event) override;
    NStatus OnMouseDragged(const CSceneEvent& event) override;
    NStatus OnDragCancel(const CSceneEvent& event) override;
    // Option bit 1 or bit 8 of the map view.
    bool IsEnabled() const override;
    // Closed hand while panning, arrow while moving or over a feature, else
    // open hand.
    void UpdateHover() override;

    int32_t GetMoveMode() const { return mMoveMode; }
    bool IsGliding() const { return mFlickTimerId != 0; }
    NPoint GetVelocity() const { return mVelocity; }
    size_t GetHistorySize() const { return mHistoryPoints.size(); }

    // One glide step (the timer's callback).
    void FlickTick();
    void StopFlick();

private:
    // One feature being dragged: a reference that empties when the feature
    // goes, and its hit code (-2 whole feature, or a route point code).
    struct Grabbed
    {
        CRToolFeatureHandle feature;
        int32_t code = -1;
    };
    using GrabbedList = std::vector<Grabbed>;

    void BeginPan(const NPoint& point);
    void Pan(const NPoint& point);
    void ReleasePan(const NPoint& point, int32_t clicks);
    void BeginMove(const NPoint& point);
    void DragFeatures(const NPoint& point);
    void EndMove(int32_t clicks);
    void UndoMoveAction(const std::function<void()>& restore, const GrabbedList& grabbed);
    static void MoveFeature(CFeature* feature, int32_t code, double dLat, double dLon);
    static std::function<void()> MakeRestoreActions(const GrabbedList& grabbed);
    static std::function<void()> MakeRestoreAction(const Grabbed& grabbed);
    // The feature of the feature view under the point, or none.
    CFeature* FeatureAt(const NPoint& point) const;
    NPoint ToScene(const NPoint& point) const;
    void Recentre(const NPoint& delta);

    CMapView* mMapView;
    int32_t mMoveMode = kCRToolMoveNone;
    NTimer mFlickTimer;
    NTimerID mFlickTimerId = 0;
    std::vector<double> mHistoryTimes;
    std::vector<NPoint> mHistoryPoints;
    NPoint mVelocity;
    std::function<void()> mRestoreAction;
    CCoordinate mLastCoordinate;
    GrabbedList mGrabbedFeatures;
    bool mMoved = false;
};
