// What a host hands a feature editor when it opens and closes it: where the
// editor shows the feature (map view, status bar), what it edits, and what
// the host saved to put back when the editor has closed.
#pragma once

#include "CCoordinate.h"
#include "NTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

class CFeature;
class CFeatureGroup;
class CMapView;
class CStackedWidget;
class CStatusBar;

struct CEditorContext
{
    // The map view that shows the feature while it is edited, or none.
    CMapView* mapView = nullptr;
    // The status bar below it, or none; the two functions read and change
    // the feature group the bar follows (empty when the bar follows none).
    CStatusBar* statusBar = nullptr;
    std::function<CFeatureGroup*()> getStatusContent;
    std::function<void(CFeatureGroup*)> setStatusContent;
    // The edited feature and, for a route, the edited point (-1 the route).
    CFeature* feature = nullptr;
    NIndex routePointIndex = -1;
    // Whether the map shows the feature once the editor is displayed.
    bool revealOnDisplay = true;
    // The host's: the map before editing and the stack showing the editor.
    int32_t savedZoom = 0;
    CCoordinate savedCentre;
    std::vector<CFeature*> savedSelection;
    CStackedWidget* hostStack = nullptr;
    int32_t savedTransition = 0;

    // Every field back to its value above.
    void Reset() { *this = CEditorContext(); }

    // Fills the status bar fields from a bar that has GetContent and
    // SetContent of a feature group (the library window's status bar).
    template <class Bar> void SetStatusBar(Bar* bar)
    {
        statusBar = bar;
        getStatusContent = nullptr;
        setStatusContent = nullptr;
        if (bar == nullptr)
            return;
        getStatusContent = [bar]() -> CFeatureGroup* { return bar->GetContent(); };
        setStatusContent = [bar](CFeatureGroup* group) { bar->SetContent(group); };
    }
};
