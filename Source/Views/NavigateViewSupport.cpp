/*
 * Gives the guidance overlays one look and keeps each overlay's view and status copy in step with
 * the navigator's messages.
 */
#include "NavigateViewSupport.h"

#include "CCanvasShadow.h"

void DrawNavigateBezel(CCanvas& canvas, const NRectangle& bounds)
{
    canvas.SetFillColor(NColor(0.0f, 0.0f, 0.0f, 0.4f));
    canvas.SetStrokeColor(NColor(0.0f, 0.0f, 0.0f, 0.5f));
    canvas.BeginPath();
    canvas.AddRect(bounds, 12.0f);
    // Filled before the outline is stroked, so the border lies on top of the fill.
    canvas.FillPath();
    canvas.BeginPath();
    canvas.AddRect(bounds, 12.0f);
    canvas.StrokePath();
}

void SetNavigateTextLook(CCanvas& canvas)
{
    CCanvasShadow shadow;
    shadow.blur = 2.5f;
    shadow.color = NColor(0.0f, 0.0f, 0.0f, 0.33f);
    canvas.SetShadow(shadow);
    canvas.SetFillColor(NColor(1.0f, 1.0f, 1.0f, 1.0f));
}

void HandleNavigateMessage(CSceneView* view, CRouteNavigator* navigator, CNavigationStatus* status,
                           NBroadcastMsg message)
{
    switch (message)
    {
    // The status is copied before the view is shown, so it does not appear with figures from an
    // earlier trip.
    case kMsgNavigationStarted:
        *status = navigator->GetStatus();
        view->Invalidate();
        view->SetVisible(true);
        break;
    case kMsgNavigationStopping:
        view->SetVisible(false);
        break;
    case kMsgNavigationUpdated:
        *status = navigator->GetStatus();
        view->Invalidate();
        break;
    // The status itself is unchanged here; only its drawing is renewed.
    case 'ucvm':
        view->Invalidate();
        break;
    default:
        break;
    }
}
