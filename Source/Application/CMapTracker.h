// Keeps one map view centred on the moving position of one location device:
// every location update recentres the view (the zoom stays), except while a
// mouse button is held, when the user is dragging the map.
#pragma once

#include "NListener.h"

class CLocationBeacon;
class CLocationDevice;
class CMapView;

class CMapTracker : public NListener
{
public:
    CMapTracker() = default;
    CMapTracker(const CMapTracker&) = delete;
    CMapTracker& operator=(const CMapTracker&) = delete;
    ~CMapTracker() override = default;

    // Follows the device's beacon (none for none).
    void SetDevice(CLocationDevice* device);
    CLocationDevice* GetDevice() const { return mDevice; }

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return mEnabled; }
    void SetMapView(CMapView* view);

    // Centres the view on the beacon's valid position, when enabled, with a
    // view and a beacon, and no mouse button held.
    void Update();

    // 'lbmo' updates; 'lbrm' lets go of the device.
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    bool mEnabled = false;
    CMapView* mMapView = nullptr;
    CLocationDevice* mDevice = nullptr;
    CLocationBeacon* mBeacon = nullptr;
};
