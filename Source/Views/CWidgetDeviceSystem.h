// The system page of a device panel. For the computer itself it lists the
// configured serial devices and adds, configures and removes them; for any
// other device it shows the picture, name, type, connection and status,
// with buttons to change the type and to report the device. Devices with a
// beacon can play a recorded track back as a live position; a playback that
// cannot start says so.
#pragma once

#include "CModelSerialDevices.h"
#include "CWidgetDeviceGroup.h"
#include "NDictionary.h"
#include "NFile.h"
#include "NTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

class CBrowserSerialDevices;
class CDeviceManager;
class CPushButton;
class CSegmentedButton;
class QAction;

class CWidgetDeviceSystem : public CWidgetDeviceGroup
{
    Q_OBJECT

public:
    // The serial devices come from the manager (the application's when none).
    explicit CWidgetDeviceSystem(CLocationDevice* device, QWidget* parent = nullptr,
                                 CDeviceManager* manager = nullptr);
    ~CWidgetDeviceSystem() override;

    static bool IsUnrecognisedType(int32_t type);
    static bool IsDiskOrUSB(int32_t deviceClass);

    // Offers the report for the types the catalogue cannot tell apart.
    void UpdateForDevice() override;
    // Refreshes picture, texts and status; a disk or USB device whose type
    // changed is offered the report.
    void UpdateVisibility() override;
    // Opens the report sheet unless this page opened it before.
    void OfferReport();

    // Plays the first file back through the beacon; nothing for none.
    void PlayFiles(const std::vector<NFile>& files);

    bool IsComputerMode() const { return mComputerMode; }
    bool WasReportOffered() const { return mReportOffered; }
    QAction* GetPlaybackAction() const { return mPlaybackAction; }
    CBrowserSerialDevices* GetSerialBrowser() const { return mSerialBrowser; }
    CSegmentedButton* GetModifyButton() const { return mModifyButton; }
    CPushButton* GetConfigureButton() const { return mConfigureButton; }
    CLabel* GetNameValue() const { return mNameValue; }
    CLabel* GetDescriptionValue() const { return mDescriptionValue; }
    CLabel* GetConnectionValue() const { return mConnectionValue; }
    CLabel* GetStatusText() const { return mStatusText; }
    CLabel* GetStatusLight() const { return mStatusLight; }
    CModelSerialDevices* GetSerialModel() { return &mSerialModel; }

    // The status text key and light image name for a device status.
    static const char* GetStatusKey(int32_t status);
    static const char* GetStatusImage(int32_t status);

public slots:
    void SystemSerialModified();
    void CommandSystemModify(NIndex oldIndex, NIndex newIndex);
    void CommandSystemAdd();
    void CommandSystemRemove();
    void CommandSystemConfigure();
    void CommandDeviceChange();
    void CommandDeviceReport();
    void CommandPlayback();

private:
    void BuildLayout();
    void BuildComputerArea(QWidget* right);
    void BuildDeviceArea(QWidget* right, class CHBoxLayout* bottom);
    void Setup();
    void UpdatePicture();
    NString GetConnectionText() const;
    void DoAddSerialDevice(const NDictionary& settings);
    void DoModifySerialDevice(const NString& id, const NDictionary& settings);

    CDeviceManager* mManager;
    bool mComputerMode = false;
    bool mReportOffered = false;
    int32_t mLastType = 0;
    CModelSerialDevices mSerialModel;
    CLabel* mPicture = nullptr;
    QAction* mPlaybackAction = nullptr;
    CBrowserSerialDevices* mSerialBrowser = nullptr;
    CSegmentedButton* mModifyButton = nullptr;
    CPushButton* mConfigureButton = nullptr;
    CLabel* mNameValue = nullptr;
    CLabel* mDescriptionValue = nullptr;
    CLabel* mConnectionValue = nullptr;
    CLabel* mStatusLight = nullptr;
    CLabel* mStatusText = nullptr;
    CPushButton* mChangeTypeButton = nullptr;
    CPushButton* mReportButton = nullptr;
};
