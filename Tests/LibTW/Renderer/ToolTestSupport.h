// A map view with an undo manager on a scene whose pointer, buttons and
// modifier keys the test sets, and helpers that send scene events to a tool
// through its event handler, at points given in scene coordinates.
#pragma once

#include "../../Graphics/FakeScene.h"
#include "CMapRenderer.h"
#include "CMapView.h"
#include "CFeatureGroup.h"
#include "CRFeatureView.h"
#include "CRLayerContent.h"
#include "CSymbolServer.h"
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
        if (GetSymbolServer()->GetSymbol(45) == nullptr)
            GetSymbolServer()->RegisterSymbols();
        view = std::make_unique<CMapView>();
        view->SetUndoManager(&undo);
        view->SetTool(tool);
        view->SetFeatureGroup(&group);
        view->SetScene(&scene);
        view->SetViewSize(NRectangle(0.0f, 0.0f, width, height));
        view->ShowCoordinate(CCoordinate(51.5, -0.12), 15);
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

    // The features the map view's group shows, their fades run to the end
    // (frames set inside a fade wait for its end).
    void Show(const std::vector<CFeature*>& features)
    {
        group.SetFeatures(features);
        FinishAnimations();
    }
    // Runs every fade of the scene to its end, one at a time: a finished
    // fade-out deletes its view.
    void FinishAnimations()
    {
        while (FakeSceneLayer* layer = FindAnimating(scene.GetRootView()))
            layer->FinishRunning();
    }
    static FakeSceneLayer* FindAnimating(CSceneView* root)
    {
        if (root == nullptr)
            return nullptr;
        if (FakeScene::LayerOf(root)->IsAnimating())
            return FakeScene::LayerOf(root);
        for (CSceneView* sub : root->GetSubviews())
            if (FakeSceneLayer* found = FindAnimating(sub))
                return found;
        return nullptr;
    }
    void Select(const std::vector<CFeature*>& features) { group.SetSelection(features); }
    std::vector<CFeature*> Selection() const { return group.GetSelection(); }
    CRFeatureView* ViewOf(CFeature* feature) const
    {
        const auto views = Content()->GetFeatureViews({feature});
        return views.empty() ? nullptr : views.front();
    }
    // A scene point where the feature's view is hit: the centre of a
    // waypoint's symbol, else the first point of its path.
    NPoint GrabPoint(CFeature* feature) const
    {
        CRFeatureView* shown = ViewOf(feature);
        if (shown == nullptr)
            return NPoint();
        const DrawData data = shown->GetDrawData();
        const NRectangle frame = CRFeatureView::GetRect(data);
        const NRectangle symbol = CRFeatureView::GetRect(data, kDrawDataSymbol);
        NPoint point;
        if (!symbol.size.IsZero())
            point = NPoint(frame.origin.x + symbol.GetMidX(), frame.origin.y + symbol.GetMidY());
        else if (const PointList* points = CRFeatureView::GetPoints(data);
                 points != nullptr && !points->empty())
            point = points->front();
        return CSceneView::ConvertPoint(point, shown->GetParent(), nullptr);
    }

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
    CFeatureGroup group;
    PointerScene scene;
    std::unique_ptr<CMapView> view;
};
