/*
 * Stores the renderer's tiles layer once, at construction, so a later replacement goes unnoticed.
 */
#include "CRLayerDebugBounds.h"

#include "CMapRenderer.h"

CRLayerDebugBounds::CRLayerDebugBounds(CMapRenderer* renderer)
    : CMapRendererView(renderer), mTilesLayer(renderer->GetTilesLayer())
{
    SetLayout(kCSLayoutFill);
    SetAttributes(0, kCSViewHasContent);
}
