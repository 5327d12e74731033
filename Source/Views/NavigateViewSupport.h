// What the two guidance overlays share: their bezel, text look and the
// handling of the navigator's notifications.
#pragma once

#include "CCanvas.h"
#include "CRouteNavigator.h"
#include "CSceneView.h"

inline constexpr float kNavigateViewSize = 150.0f;
inline constexpr float kNavigateViewMargin = 30.0f;

// The rounded, dark, translucent background over the bounds.
void DrawNavigateBezel(CCanvas& canvas, const NRectangle& bounds);
// White text with a soft black shadow from now on.
void SetNavigateTextLook(CCanvas& canvas);
// 'nsta' and 'nupd' copy the status and repaint ('nsta' also shows the
// view), 'nsto' hides it, 'ucvm' repaints.
void HandleNavigateMessage(CSceneView* view, CRouteNavigator* navigator, CNavigationStatus* status,
                           NBroadcastMsg message);
