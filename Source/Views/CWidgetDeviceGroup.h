// The base of the pages of a device panel: a titled, framed group bound to
// one location device and its beacon. Pages override the three update
// operations; the message handler calls them on the device's 'ldmo' and the
// beacon's 'lbmo'. Listening is off after construction: each page switches
// it on (SetListening(true)) once it has built its own widgets.
#pragma once

#include "CWidget.h"
#include "NListener.h"
#include "NString.h"

class CFrame;
class CLabel;
class CLocationBeacon;
class CLocationDevice;
class QVBoxLayout;

class CWidgetDeviceGroup : public CWidget, public NListener
{
    Q_OBJECT

public:
    // Space above the title and between title and frame; a group without
    // device holds only these two (34 pixels).
    static constexpr int kSpaceAboveTitle = 26;
    static constexpr int kSpaceBelowTitle = 8;

    // Builds title and frame (only with a device), then binds the device.
    explicit CWidgetDeviceGroup(CLocationDevice* device, QWidget* parent = nullptr);
    ~CWidgetDeviceGroup() override;

    CLocationDevice* GetDevice() const { return mDevice; }
    CLocationBeacon* GetBeacon() const { return mBeacon; }
    // Null for a group without device.
    CLabel* GetTitleLabel() const { return mTitleLabel; }
    CFrame* GetContentFrame() const { return mContentFrame; }

    // Adapts the page to the device's current state (panel activated).
    virtual void UpdateForDevice();
    // Shows, hides or enables parts for the device's abilities ('ldmo').
    virtual void UpdateVisibility();
    // Shows the device's current position ('lbmo').
    virtual void UpdateLocation();

    // A new black label with the localised text of the key (none when the
    // key is empty); with caption, the caption style (10 pt bold, right).
    static CLabel* MakeLabel(const NString& key, bool caption, QWidget* parent = nullptr);

    // 'lbmo' calls UpdateLocation, 'ldmo' UpdateVisibility; others ignored.
    void DoMessage(NBroadcastMsg message, void* param) override;

protected:
    void BuildFrame(CLocationDevice* device);
    void SetDevice(CLocationDevice* device);

protected:
    CLocationDevice* mDevice = nullptr;
    CLocationBeacon* mBeacon = nullptr;
    CLabel* mTitleLabel = nullptr;
    CFrame* mContentFrame = nullptr;
};
