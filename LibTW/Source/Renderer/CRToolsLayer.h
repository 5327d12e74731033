// The content layer of the map's tools (type 8): one tool view for each of
// the tool types 1 to 6, laid over the whole map, of which the one whose type
// matches the map view's tool type is active. 'mtoo' from the map view
// switches the tool; the renderer's tool query is answered here.
#pragma once

#include "CRContentLayer.h"

#include <cstdint>
#include <vector>

class CMapRenderer;
class CRTool;

inline constexpr int32_t kCRToolsLayerType = 8;

class CRToolsLayer : public CRContentLayer
{
public:
    // Answers the renderer's tool query from now on.
    explicit CRToolsLayer(CMapRenderer* renderer);
    ~CRToolsLayer() override;

    CMapRenderer* GetRenderer() const { return mRenderer; }

    // Makes the tools of types 1 to 6 in order, each a sub-view that follows
    // the layer's size, then ActivateTool with no argument.
    void CreateTools();
    // Deactivates the active tool, activates the first tool of the map
    // view's type with the argument and gives it keyboard focus.
    NStatus ActivateTool(void* argument = nullptr);
    // The first tool of the type is enabled; false when there is none.
    bool IsToolEnabled(int32_t type) const;

    CRTool* GetActiveTool() const { return mActiveTool; }
    // The first tool of the type, or none.
    CRTool* GetTool(int32_t type) const;
    std::vector<CRTool*> GetTools() const { return mTools; }

    // 'mtoo' activates the map view's tool; the rest goes to the content
    // layer.
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    void AddTool(int32_t type);

    CMapRenderer* mRenderer;
    CRTool* mActiveTool = nullptr;
    std::vector<CRTool*> mTools;
};
