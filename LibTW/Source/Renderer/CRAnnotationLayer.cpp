/*
 * Gives a content its help balloon if the map view lists it as an annotation, comparing by
 * address. The view is only built here; the layer's AddContent attaches it afterwards.
 */
#include "CRAnnotationLayer.h"

#include "CMapAnnotation.h"
#include "CMapRenderer.h"
#include "CMapView.h"
#include "CRAnnotationHelp.h"

#include <algorithm>

CRAnnotationLayer::CRAnnotationLayer(CMapRenderer* renderer)
    : CRContentLayer(renderer->GetScene(), kCRAnnotationLayerType), mRenderer(renderer)
{
}

CRContentView* CRAnnotationLayer::CreateView(CRContent content)
{
    if (content == nullptr || GetType() != kCRAnnotationLayerType)
        return nullptr;
    const std::vector<CMapAnnotation*> annotations = mRenderer->GetMapView()->GetAnnotations();
    auto found = std::find_if(annotations.begin(), annotations.end(),
                              [content](const CMapAnnotation* annotation) { return annotation == content; });
    if (found == annotations.end())
        return nullptr;
    auto* view = new CRAnnotationHelp(mRenderer);
    // Set before the view is attached, because CRAnnotationView::Attach binds whatever annotation
    // it holds at that moment.
    view->SetContentAnnotation(*found);
    return view;
}
