// The ruler, tool type 4: clicks lay a polyline whose last point follows the
// pointer. Each leg is labelled with its length at its middle, and the total
// length is shown at the pointer, both in the user's units. A double click,
// or leaving the tool, clears it. A change of the user's units shows at once.
#pragma once

#include "CCoordinate.h"
#include "CRTool.h"
#include "NListener.h"

#include <vector>

class CCanvas;

// One point of the ruler, and the metres from the point before it (0 for the
// first).
struct RulerPoint
{
    CCoordinate coordinate;
    double legDistance = 0.0;
};

class CRToolRuler : public CRTool, public NListener
{
public:
    explicit CRToolRuler(CMapRenderer* renderer);
    ~CRToolRuler() override;

    NStatus OnMouseUp(const CSceneEvent& event) override;
    NStatus OnMouseMoved(const CSceneEvent& event) override;
    NStatus OnMouseDragged(const CSceneEvent& event) override;
    void Draw(CCanvas& canvas) override;
    void Deactivate() override;

    // Appends the coordinate under the view point, with its distance from
    // the last point.
    void AddRulerPoint(const NPoint& point);
    // No points, no status text.
    void Clear();

    const std::vector<RulerPoint>& GetPoints() const { return mPoints; }
    // The sum of the legs.
    double GetTotalDistance() const;

    // 'ucvm' of the unit converter: the total and the labels anew.
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    // The moving end goes under the pointer; the total becomes the status text.
    void UpdateRuler(const CSceneEvent& event);
    // The total as the status text (from 100 m on), and a repaint.
    void ShowTotal();

    std::vector<RulerPoint> mPoints;
};
