/*
 * Holds the map's tool views and keeps the one active that matches the map view's tool type.
 * CreateTools fills the layer after construction; later each tool message runs ActivateTool, which
 * reads the type from the map view and takes only the argument from the message. The query
 * installed in the renderer captures this layer, so the destructor must withdraw it.
 */
#include "CRToolsLayer.h"

#include "CMapRenderer.h"
#include "CMapView.h"
#include "CRTool.h"

CRToolsLayer::CRToolsLayer(CMapRenderer* renderer)
    : CRContentLayer(renderer->GetScene(), kCRToolsLayerType), mRenderer(renderer)
{
    mRenderer->SetToolQuery([this](int32_t type) { return IsToolEnabled(type); });
}

CRToolsLayer::~CRToolsLayer()
{
    mRenderer->SetToolQuery(nullptr);
    // The tools are sub-views and go with the view; none is active any more.
    mActiveTool = nullptr;
}

void CRToolsLayer::CreateTools()
{
    for (int32_t type = kMapToolMove; type <= kMapToolZoom; type++)
        AddTool(type);
    ActivateTool(nullptr);
}

void CRToolsLayer::AddTool(int32_t type)
{
    CRTool* tool = CreateTool(mRenderer, type);
    if (tool == nullptr)
        return;
    AddSubview(tool);
    tool->SetLayout(kCSLayoutFill);
    mTools.push_back(tool);
}

NStatus CRToolsLayer::ActivateTool(void* argument)
{
    const int32_t type = mRenderer->GetMapView()->GetTool();
    if (mActiveTool != nullptr)
    {
        CRTool* old = mActiveTool;
        // Cleared before Deactivate runs, so code reached from there finds no active tool instead
        // of one on its way out.
        mActiveTool = nullptr;
        old->Deactivate();
    }
    for (CRTool* tool : mTools)
        if (tool->IsType(type))
        {
            mActiveTool = tool;
            tool->Activate(argument);
            break;
        }
    // A type without a tool leaves none active and still counts as success.
    if (mActiveTool == nullptr)
        return kNoErr;
    mActiveTool->SetFocus();
    return kNoErr;
}

bool CRToolsLayer::IsToolEnabled(int32_t type) const
{
    CRTool* tool = GetTool(type);
    return tool != nullptr && tool->IsEnabled();
}

CRTool* CRToolsLayer::GetTool(int32_t type) const
{
    for (CRTool* tool : mTools)
        if (tool->IsType(type))
            return tool;
    return nullptr;
}

void CRToolsLayer::DoMessage(NBroadcastMsg message, void* param)
{
    if (message == kMsgMapViewTool)
    {
        ActivateTool(param);
        return;
    }
    CRContentLayer::DoMessage(message, param);
}
