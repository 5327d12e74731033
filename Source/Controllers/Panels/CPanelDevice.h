// The library window's panel of one location device: a white, vertically
// scrolling page with a centred column (600 to 800 pixels, 48 pixels each
// side) holding the system, tracking and sync pages, then an empty group.
// Activation scrolls to the top and refreshes the three pages in order.
#pragma once

#include "CLibraryPanel.h"

class CLocationDevice;
class CScrollArea;
class CWidgetDeviceGroup;
class CWidgetDeviceSync;

class CPanelDevice : public CLibraryPanel
{
    Q_OBJECT

public:
    static constexpr int kColumnMinimumWidth = 600;
    static constexpr int kColumnMaximumWidth = 800;
    static constexpr int kColumnSideSpace = 48;

    CPanelDevice(CLocationDevice* device, QWidget* parent = nullptr);
    ~CPanelDevice() override;

    CLocationDevice* GetDevice() const { return mDevice; }
    CScrollArea* GetScrollArea() const { return mScrollArea; }
    QWidget* GetColumn() const { return mColumn; }
    // The pages in the order system, tracking, sync, and the closing empty
    // group.
    CWidgetDeviceGroup* GetSystemPage() const { return mSystemPage; }
    CWidgetDeviceGroup* GetTrackingPage() const { return mTrackingPage; }
    CWidgetDeviceSync* GetSyncPage() const { return mSyncPage; }
    CWidgetDeviceGroup* GetEndGroup() const { return mEndGroup; }

public slots:
    void PanelActivated(LibraryPanelActivation* activation) override;

private:
    void BuildLayout(CLocationDevice* device);
    void SetDevice(CLocationDevice* device);

    CLocationDevice* mDevice = nullptr;
    CScrollArea* mScrollArea = nullptr;
    QWidget* mColumn = nullptr;
    CWidgetDeviceGroup* mSystemPage = nullptr;
    CWidgetDeviceGroup* mTrackingPage = nullptr;
    CWidgetDeviceSync* mSyncPage = nullptr;
    CWidgetDeviceGroup* mEndGroup = nullptr;
};
