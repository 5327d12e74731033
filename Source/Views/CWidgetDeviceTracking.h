// The tracking page of a device panel: the device's live position, altitude,
// speed, accuracy and heading, and the recording of a track into the
// library. The recording belongs to the beacon; a recorded track the user
// deletes ends the recording. Unit changes re-format every row.
#pragma once

#include "CCoordinateRect.h"
#include "CWidgetDeviceGroup.h"

#include <functional>

class CFeature;
class CFeatureTrack;
class CLabel;
class CPushButton;
class CWidgetCompass;

class CWidgetDeviceTracking : public CWidgetDeviceGroup
{
    Q_OBJECT

public:
    // Where Show location and Show track lead; without a handler, the
    // library window's map.
    using ShowAreaHandler = std::function<void(const CCoordinateRect& area)>;
    using ShowFeatureHandler = std::function<void(CFeature* feature)>;

    explicit CWidgetDeviceTracking(CLocationDevice* device, QWidget* parent = nullptr);
    ~CWidgetDeviceTracking() override;

    static void SetShowAreaHandler(const ShowAreaHandler& handler);
    static void SetShowFeatureHandler(const ShowFeatureHandler& handler);

    void UpdateForDevice() override;
    // Visible only for devices with the beacon attribute.
    void UpdateVisibility() override;
    // Rows 1 to 4, the compass and Show location from the beacon's fix.
    void UpdateLocation() override;
    // Rows 5 and 6, Show track and Start/Stop from the recording track.
    void UpdateRecording();

    // A new empty track named after the device.
    CFeatureTrack* NewRecordingTrack() const;

    // 'lomd' of the track refreshes the recording; 'lorm', 'lfrm' or the
    // destruction of the track ends it; 'ucvm' re-formats every row.
    void DoMessage(NBroadcastMsg message, void* param) override;

    enum Row
    {
        kRowPosition,
        kRowAltitude,
        kRowVelocity,
        kRowAccuracy,
        kRowDistance,
        kRowTime,
        kRowCount
    };
    CLabel* GetValueLabel(Row row) const { return mValues[row]; }
    CWidgetCompass* GetCompass() const { return mCompass; }
    CPushButton* GetShowLocationButton() const { return mShowLocation; }
    CPushButton* GetShowTrackButton() const { return mShowTrack; }
    CPushButton* GetStartStopButton() const { return mStartStop; }

public slots:
    void CommandShowLocation();
    void CommandShowTrack();
    void CommandStartStop();

private:
    void BuildLayout();
    void Setup();
    void EndRecording();
    CFeatureTrack* GetTrack() const;

    CWidgetCompass* mCompass = nullptr;
    CLabel* mValues[kRowCount] = {};
    CPushButton* mShowLocation = nullptr;
    CPushButton* mShowTrack = nullptr;
    CPushButton* mStartStop = nullptr;
    CFeatureTrack* mListenedTrack = nullptr;
};
