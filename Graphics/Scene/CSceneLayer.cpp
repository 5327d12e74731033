/*
 * Defines the scene's shared shadow presets: none with alpha 0, then black shadows whose alpha
 * rises from 0.25 to 1.
 */
#include "CSceneLayer.h"

const CCanvasShadow kCSShadowNone{0.0f, NColor(0.0f, 0.0f, 0.0f, 0.0f), 0.0f, 0.0f};
const CCanvasShadow kCSShadowSoft{2.0f, NColor(0.0f, 0.0f, 0.0f, 0.25f), 0.0f, 0.0f};
const CCanvasShadow kCSShadowMedium{2.5f, NColor(0.0f, 0.0f, 0.0f, 0.33f), 0.0f, 0.0f};
const CCanvasShadow kCSShadowStrong{3.0f, NColor(0.0f, 0.0f, 0.0f, 0.5f), 0.0f, 0.0f};
const CCanvasShadow kCSShadowSolid{3.0f, NColor(0.0f, 0.0f, 0.0f, 1.0f), 0.0f, 0.0f};
