// A map view with an undo manager on a scene whose pointer, buttons and
// modifier keys the test sets, and helpers that send scene events to a tool
// through its event handler, at points given in scene coordinates.
#pragma once

#include "../../Graphics/FakeScene.h"
#include "CMapRenderer.h"
#include "CMapView.h"
#include "CRLayerContent.h"
#include "CRTool.h"
#include "CRToolsLayer.h"
#include "NUndoManager.h"

#include <memory>

class PointerScene : public FakeScene
{
public:
    CSceneModifiers GetKeyboardModifiers() const override { return modifiers; }
    NPoint GetMouseLocation() const override { return location; }
    CSceneMouseButtons GetMouseButtons() const override { return buttons; }

    CSceneModifiers modifiers = 0;
    NPoint location;
    CSceneMouseButtons buttons = 0;
};

struct ToolMap
{
    explicit ToolMap(int32_t tool = kMapToolMove, float width = 800.0f, float height = 600.0f)
    {
        view = std::make_unique<CMapView>();
        view->SetUndoManager(&undo);
        view->SetTool(tool);
        view->SetScene(&scene);
        view->SetViewSize(NRectangle(0.0f, 0.0f, width, height));
        view->ShowCoordinate(CCoordinate(51.5, -0.12), 12);
    }
    ~ToolMap() { view.reset(); }

    CRLayerContent* Content() const
    {
        const auto holder = view->GetRenderer()->GetContentLayer()->GetSubviews();
        return holder.empty() ? nullptr : dynamic_cast<CRLayerContent*>(holder.front());
    }
    CRToolsLayer* Tools() const
    {
        return dynamic_cast<CRToolsLayer*>(Content()->GetLayer(kCRToolsLayerType));
    }
    CRTool* Tool(int32_t type) const { return Tools()->GetTool(type); }
    CRTool* Active() const { return Tools()->GetActiveTool(); }

    // The scene point of a coordinate, and back.
    NPoint ScenePoint(const CCoordinate& coordinate) const
    {
        return CSceneView::ConvertPoint(view->GetRenderer()->CoordinateToPoint(coordinate, nullptr, -2),
                                        view->GetRenderer()->GetMapLayerView(), nullptr);
    }
    CCoordinate SceneCoordinate(const NPoint& point) const
    {
        return view->GetRenderer()->PointToCoordinate(
            CSceneView::ConvertPoint(point, nullptr, view->GetRenderer()->GetMapLayerView()), nullptr, -2);
    }

    // A mouse event at the scene point, delivered to the tool in its own
    // coordinates; the scene's pointer moves there first.
    NStatus Mouse(CRTool* tool, CSceneEventKind kind, const NPoint& point, int32_t clicks = 1,
                  CSceneModifiers modifiers = 0)
    {
        scene.location = point;
        scene.modifiers = modifiers;
        CSceneEvent event(kCSEventMouse, kind);
        event.SetMouseLocation(CSceneView::ConvertPoint(point, nullptr, tool));
        event.SetMouseClicks(clicks);
        event.SetKeyModifiers(modifiers);
        return tool->HandleEvent(event);
    }
    NStatus Key(CRTool* tool, CSceneKeyCode code)
    {
        CSceneEvent event(kCSEventKeyboard, kCSEventKeyDown);
        event.SetKeyCode(code);
        return tool->HandleEvent(event);
    }
    // Press, drags through the points, release at the last.
    void Drag(CRTool* tool, const std::vector<NPoint>& points, int32_t clicks = 1,
              CSceneModifiers modifiers = 0)
    {
        Mouse(tool, kCSEventMouseDown, points.front(), clicks, modifiers);
        for (size_t i = 1; i < points.size(); i++)
            Mouse(tool, kCSEventMouseDragged, points[i], clicks, modifiers);
        Mouse(tool, kCSEventMouseUp, points.back(), clicks, modifiers);
    }

    NUndoManager undo;
    PointerScene scene;
    std::unique_ptr<CMapView> view;
};
