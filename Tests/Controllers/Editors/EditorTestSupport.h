// What the editor tests share: a coordinate format set in a preferences
// store of the test's own, a listener that records the messages of one
// broadcaster in order, a shown, active window for focus tests, a map view
// and a host stack for the editor's context, and a stand-in for the installed
// elevation data (a plane rising to the north) that the route and track
// editors sample while it lives.
#pragma once

#include "AppTestSupport.h"
#include "CEditorContext.h"
#include "CEditorElevation.h"
#include "CMapAnnotation.h"
#include "CMapView.h"
#include "CStackedWidget.h"
#include "CUnitConverter.h"
#include "NBroadcaster.h"
#include "NListener.h"
#include "NPreferences.h"
#include "NRegistryStore.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// The coordinate format for one scope; the unit converter hears the change.
class ScopedCoordinateFormat
{
public:
    explicit ScopedCoordinateFormat(NOSType format)
    {
        NRegistryStore::Get().SetFile(mFolder.File("Registry.sq3"));
        Set(format);
    }
    ~ScopedCoordinateFormat()
    {
        NPreferences::Get()->RemoveValue(kUnitConverterCoordinateFormatKey);
        NRegistryStore::Get().SetFile(NFile());
    }
    ScopedCoordinateFormat(const ScopedCoordinateFormat&) = delete;
    ScopedCoordinateFormat& operator=(const ScopedCoordinateFormat&) = delete;

    void Set(NOSType format)
    {
        (void)NPreferences::Get()->StoreValue(kUnitConverterCoordinateFormatKey, int32_t(format));
    }

private:
    TempFolder mFolder;
};

// Records every message of the broadcasters it listens to.
class EditorMessageRecorder : public NListener
{
public:
    explicit EditorMessageRecorder(NBroadcaster* broadcaster = nullptr)
    {
        if (broadcaster != nullptr)
            broadcaster->AddListener(this);
    }
    void DoMessage(NBroadcastMsg message, void*) override
    {
        if (message != kNMsgBroadcasterDestroyed)
            messages.push_back(message);
    }
    int Count(NBroadcastMsg message) const
    {
        return int(std::count(messages.begin(), messages.end(), message));
    }
    std::vector<NBroadcastMsg> messages;
};

// Shows the widget as an active top-level window (keyboard focus works).
inline bool ShowActive(QWidget& widget, int width = 900, int height = 300)
{
    widget.resize(width, height);
    widget.show();
    QApplication::setActiveWindow(&widget);
    widget.activateWindow();
    return QTest::qWaitForWindowActive(&widget);
}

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
