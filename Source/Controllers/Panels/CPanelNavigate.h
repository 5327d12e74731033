// The library window's panel for turn-by-turn guidance: a map with the
// route, the position and two guidance overlays, and a shelf for the device
// and the route. It owns the navigator.
#pragma once

#include "CLibraryPanel.h"
#include "CTextSpeaker.h"
#include "WaypointTypes.h"

#include <memory>

class CFeatureLibrary;
class CFeatureRoute;
class CLocationServer;
class CMapWidget;
class CRouteNavigator;
class CViewNavigateInfo;
class CViewNavigateTurn;
class CWidgetNavigateShelf;

class CPanelNavigate : public CLibraryPanel
{
    Q_OBJECT

public:
    // The library and location server default to the process's own, the
    // voice to the system's.
    explicit CPanelNavigate(QWidget* parent = nullptr, CFeatureLibrary* library = nullptr,
                            CLocationServer* server = nullptr, const CTextSpeaker::VoiceFactory& voice = {});
    ~CPanelNavigate() override;

    // Guidance to the feature: along it when it is a route, else along a new
    // route from the device's position to it.
    void NavigateTo(CFeature* feature);
    // The route from the chosen device's position to the feature, added to
    // the library with its start point (and a copy of a feature from outside
    // the library); none without a device that has a position.
    CFeatureRoute* MakeRouteTo(CFeature* feature);

    CRouteNavigator* GetNavigator() const { return mNavigator.get(); }
    CWidgetNavigateShelf* GetShelf() const { return mShelf; }
    CMapWidget* GetMapWidget() const { return mMapWidget; }
    CViewNavigateTurn* GetTurnView() const { return mTurnView; }
    CViewNavigateInfo* GetInfoView() const { return mInfoView; }

public slots:
    CMapView* GetMapView() override;
    CFeatureGroup* GetMapContent() override;
    CFeature* GetSelectedFeatures() override;
    void PanelActivated(LibraryPanelActivation* activation) override;
    NDictionary GetState() override;
    NStatus SetState(const NDictionary& state) override;

private:
    CFeatureLibrary* mLibrary;
    std::unique_ptr<CRouteNavigator> mNavigator;
    CMapWidget* mMapWidget;
    CWidgetNavigateShelf* mShelf;
    CViewNavigateTurn* mTurnView;
    CViewNavigateInfo* mInfoView;
};
