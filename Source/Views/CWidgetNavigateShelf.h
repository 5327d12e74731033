// The strip under the navigation map: the location device and the route to
// guide along, keep-position-visible, and the button that starts and stops
// guidance.
#pragma once

#include "CWidget.h"
#include "NListener.h"

#include <vector>

class CCheckBox;
class CComboBox;
class CFeatureLibrary;
class CFeatureRoute;
class CLocationBeacon;
class CLocationDevice;
class CLocationServer;
class CPushButton;
class CRouteNavigator;

class CWidgetNavigateShelf : public CWidget, public NListener
{
    Q_OBJECT

public:
    // The library and the location server default to the process's own.
    CWidgetNavigateShelf(CRouteNavigator* navigator, CFeatureLibrary* library = nullptr,
                         CLocationServer* server = nullptr, QWidget* parent = nullptr);
    ~CWidgetNavigateShelf() override;

    void RefreshDevices();
    void RefreshRoutes();
    // Makes the route the chosen one when it is listed; true then.
    bool SelectRoute(CFeatureRoute* route);

    CComboBox* GetDeviceList() const { return mDevices; }
    CComboBox* GetRouteList() const { return mRoutes; }
    CCheckBox* GetKeepVisible() const { return mKeepVisible; }
    CPushButton* GetNavigateButton() const { return mNavigate; }

    void DoMessage(NBroadcastMsg message, void* param) override;

public slots:
    void CommandDevice();
    void CommandRoute();
    void CommandVisible();
    void CommandNavigate();

private:
    CLocationDevice* GetCurrentDevice() const;
    CFeatureRoute* GetCurrentRoute() const;
    void UpdateControls();

    CRouteNavigator* mNavigator;
    CFeatureLibrary* mLibrary;
    CLocationServer* mServer;
    CComboBox* mDevices;
    CComboBox* mRoutes;
    CCheckBox* mKeepVisible;
    CPushButton* mNavigate;
    // The beacons of unlisted devices, heard until they have a position.
    std::vector<CLocationBeacon*> mWaiting;
};
