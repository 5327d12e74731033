// What the editor tests share: a map view and a host stack for the editor's
// context, and a stand-in for the installed elevation data (a plane rising
// to the north) that the route and track editors sample while it lives.
#pragma once

#include "AppTestSupport.h"
#include "CEditorContext.h"
#include "CEditorElevation.h"
#include "CMapAnnotation.h"
#include "CMapView.h"
#include "CStackedWidget.h"
#include "CUnitConverter.h"

#include <gtest/gtest.h>

#include <memory>

// Altitude 100 m at 51 N, rising 10 m per 0.001 degree of latitude.
inline double PlaneAltitude(const CCoordinate& c) { return 100.0 + (c.GetLatitude() - 51.0) * 10000.0; }

class ElevationStandIn
{
public:
    explicit ElevationStandIn(bool covers = true)
    {
        CEditorElevation::SetSource({[covers](const CCoordinateRect&) { return covers; },
                                     [this](const CCoordinate& c)
                                     {
                                         ++samples;
                                         CCoordinate sampled(c);
                                         sampled.SetAltitude(PlaneAltitude(c));
                                         return sampled;
                                     }});
    }
    ~ElevationStandIn() { CEditorElevation::SetSource({}); }
    ElevationStandIn(const ElevationStandIn&) = delete;
    ElevationStandIn& operator=(const ElevationStandIn&) = delete;

    int samples = 0;
};

// A map view and a host stack that change pages at once.
class EditorHost
{
public:
    EditorHost()
    {
        stack.SetTransitionDuration(0.0);
        stack.resize(900, 300);
    }

    CEditorContext MakeContext(CFeature* feature, NIndex routePointIndex = -1)
    {
        CEditorContext context;
        context.mapView = &view;
        context.feature = feature;
        context.routePointIndex = routePointIndex;
        context.hostStack = &stack;
        return context;
    }

    // The editor's annotation on the map, or none.
    CMapAnnotation* Annotation() const
    {
        const auto annotations = view.GetAnnotations();
        return annotations.empty() ? nullptr : annotations.back();
    }

    AppTestFolder folder;
    CMapView view;
    CStackedWidget stack;
};

inline std::string Localised(const char* key) { return Text(CAppShell::GetString(key)); }
