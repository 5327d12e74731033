/*
 * Shows a beacon's current fix and lets the user start, stop and view a recorded track. The
 * constructor builds the controls, fills them and then registers for unit, library and device
 * messages. The beacon holds the recording track; mListenedTrack remembers which track this page
 * is registered with, and UpdateRecording brings the two in line. UpdateLocation goes on to
 * UpdateRecording when a fix may have changed the recording or the Start/Stop state. EndRecording
 * drops the listener and the beacon's link but does not delete the track.
 */
#include "CWidgetDeviceTracking.h"

#include "CAppShell.h"
#include "CDeviceCatalog.h"
#include "CFeatureTrack.h"
#include "CFrame.h"
#include "CGridLayout.h"
#include "CHBoxLayout.h"
#include "CLabel.h"
#include "CLibrary.h"
#include "CLocationBeacon.h"
#include "CLocationDevice.h"
#include "CPushButton.h"
#include "CQuery.h"
#include "CUnitConverter.h"
#include "CWindowLibrary.h"
#include "CWidgetCompass.h"
#include "DevicePageLayout.h"
#include "NDate.h"
#include "QtConversions.h"

#include <QSpacerItem>

#include <algorithm>
#include <cmath>

namespace
{
NString Text(const char* key) { return CAppShell::GetString(key); }

CWidgetDeviceTracking::ShowAreaHandler& ShowAreaSlot()
{
    // One handler serves all tracking pages. It is created on the first call, so it can be set
    // before a page exists. It starts as an empty std::function, which tests false and sends the
    // command to the library window; setting an empty handler brings that default back.
    static CWidgetDeviceTracking::ShowAreaHandler handler;
    return handler;
}

CWidgetDeviceTracking::ShowFeatureHandler& ShowFeatureSlot()
{
    static CWidgetDeviceTracking::ShowFeatureHandler handler;
    return handler;
}
} // namespace

CWidgetDeviceTracking::CWidgetDeviceTracking(CLocationDevice* device, QWidget* parent)
    : CWidgetDeviceGroup(device, parent)
{
    BuildLayout();
    Setup();
}

CWidgetDeviceTracking::~CWidgetDeviceTracking() { RemoveAllBroadcasters(); }

void CWidgetDeviceTracking::SetShowAreaHandler(const ShowAreaHandler& handler) { ShowAreaSlot() = handler; }

void CWidgetDeviceTracking::SetShowFeatureHandler(const ShowFeatureHandler& handler)
{
    ShowFeatureSlot() = handler;
}

void CWidgetDeviceTracking::BuildLayout()
{
    if (mTitleLabel != nullptr)
        mTitleLabel->SetText(Text("DeviceGroupTracking"));

    auto* left = new CWidget;
    left->setFixedSize(180, 180);
    mCompass = new CWidgetCompass(left);
    mCompass->setFixedSize(128, 128);
    mCompass->setEnabled(false);
    auto* leftLayout = new CHBoxLayout(left);
    leftLayout->SetMargins();
    leftLayout->addWidget(mCompass, 0, Qt::AlignCenter);

    auto* right = new CWidget;
    right->setFixedWidth(460);
    auto* grid = new CGridLayout(right);
    grid->SetMargins();
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Expanding spacers in row 0 and in row kRowCount + 1 take up spare height equally, which
    // keeps the six value rows centred. This is why value row n sits in grid row n + 1.
    grid->addItem(new QSpacerItem(0, 16, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0, 1, 2);
    // The order must match the Row enum, because mValues is indexed by Row while the captions are
    // placed by position.
    const char* captions[kRowCount] = {"DeviceLocationPosition", "DeviceLocationAltitude",
                                       "DeviceLocationVelocity", "DeviceLocationAccuracy",
                                       "DeviceTrackingDistance", "DeviceTrackingTime"};
    for (int row = 0; row < kRowCount; ++row)
    {
        grid->addWidget(MakeLabel(captions[row], true), row + 1, 0);
        mValues[row] = MakeLabel("DeviceUnknown", false);
        grid->addWidget(mValues[row], row + 1, 1);
    }
    grid->addItem(new QSpacerItem(0, 16, QSizePolicy::Minimum, QSizePolicy::Expanding), kRowCount + 1, 0, 1,
                  2);
    grid->setColumnStretch(1, 1);

    auto* bottom = new CHBoxLayout;
    bottom->SetMargins();
    bottom->setContentsMargins(12, 0, 12, 12);
    bottom->setSpacing(8);
    mShowLocation = new CPushButton(Text("DeviceLocationShow"), kCPushButtonDefault);
    mShowLocation->setEnabled(false);
    mShowTrack = new CPushButton(Text("DeviceTrackingShow"), kCPushButtonDefault);
    mStartStop = new CPushButton(Text("DeviceTrackingStart"), kCPushButtonDefault);
    bottom->addStretch(1);
    for (CPushButton* button : {mShowLocation, mShowTrack, mStartStop})
        bottom->addWidget(button);

    PlaceDevicePageContent(this, left, right, bottom);

    connect(mShowLocation, &CPushButton::clicked, this, &CWidgetDeviceTracking::CommandShowLocation);
    connect(mShowTrack, &CPushButton::clicked, this, &CWidgetDeviceTracking::CommandShowTrack);
    connect(mStartStop, &CPushButton::clicked, this, &CWidgetDeviceTracking::CommandStartStop);
}

void CWidgetDeviceTracking::Setup()
{
    // The rows are filled before the listeners are added, so the page shows its state without
    // waiting for a first message.
    UpdateRecording();
    UpdateLocation();
    if (CUnitConverter* units = CUnitConverter::GetShared())
        units->AddListener(this);
    CLibrary::Instance()->AddListener(this);
    SetListening(true);
}

CFeatureTrack* CWidgetDeviceTracking::GetTrack() const
{
    // The beacon is asked afresh each time, so a recording started or ended elsewhere is noticed
    // at the next update. Null means no beacon or no recording.
    return mBeacon != nullptr ? mBeacon->GetRecordingTrack() : nullptr;
}

void CWidgetDeviceTracking::UpdateForDevice() { UpdateVisibility(); }

void CWidgetDeviceTracking::UpdateVisibility()
{
    setVisible(mDevice != nullptr && mDevice->HasAttribute(kDeviceAttributeBeacon));
}

void CWidgetDeviceTracking::UpdateLocation()
{
    // Without a beacon a default fix stands in, so one path serves both cases.
    const LocationFix fix = mBeacon != nullptr ? mBeacon->GetLocation() : LocationFix();
    const NString unknown = Text("DeviceLocationValueUnknown");
    // Covers the four fix rows, indexes 0 to 3. The size relies on kRowDistance being the first
    // recording row in the enum. Each text stays unknown unless the matching flag of the fix is
    // set.
    NString texts[kRowDistance] = {unknown, unknown, unknown, unknown};
    const CUnitConverter* units = CUnitConverter::GetShared();
    const bool hasPosition = (fix.flags & kLocationFixPosition) != 0;
    if (hasPosition)
    {
        texts[kRowPosition] = units->FormatCoordinate(fix.position);
        texts[kRowAltitude] = units->FormatCoordinateAltitude(fix.position);
    }
    if ((fix.flags & kLocationFixVelocity) != 0)
        texts[kRowVelocity] = units->FormatSpeed(fix.velocity.GetSpeed());
    if ((fix.flags & kLocationFixAccuracy) != 0)
    {
        // The two accuracy components are combined into one distance as the sides of a right
        // triangle: 3 and 4 give 5.
        const double metres = std::hypot(double(fix.accuracy[0]), double(fix.accuracy[1]));
        texts[kRowAccuracy].Format(Text("DeviceLocationValueAccuracy"), units->FormatDistance(metres));
    }
    // A heading that is flagged but is NaN or infinite counts as missing; the compass is then
    // disabled and turned back to 0.
    const bool hasHeading = (fix.flags & kLocationFixHeading) != 0 && std::isfinite(fix.heading);
    mCompass->setEnabled(hasHeading);
    mCompass->SetHeading(hasHeading ? fix.heading : 0.0);
    for (int row = 0; row < kRowDistance; ++row)
        mValues[row]->SetText(texts[row]);
    // hasPosition is also compared with the Start/Stop button below. While nothing is recorded, a
    // difference means that a position has appeared or been lost since the last refresh; equal
    // states need no further work.
    mShowLocation->setEnabled(hasPosition);
    // A fix may have been appended to the recording, or made it possible.
    if (GetTrack() != nullptr || hasPosition != mStartStop->isEnabled())
        UpdateRecording();
}

void CWidgetDeviceTracking::UpdateRecording()
{
    CFeatureTrack* track = GetTrack();
    // The listener moves only when the track really changed. The old track must still be alive
    // here, since RemoveListener is called on it; a track being destroyed is therefore cleared
    // from mListenedTrack beforehand.
    if (track != mListenedTrack)
    {
        if (mListenedTrack != nullptr)
            mListenedTrack->RemoveListener(this);
        mListenedTrack = track;
        if (track != nullptr)
            track->AddListener(this);
    }
    const CUnitConverter* units = CUnitConverter::GetShared();
    if (track != nullptr)
    {
        mStartStop->setText(ToQString(Text("DeviceTrackingStop")));
        mStartStop->setEnabled(true);
        mShowTrack->setEnabled(!track->IsEmpty());
        mValues[kRowDistance]->SetText(units->FormatDistance(track->GetDistance()));
        mValues[kRowTime]->SetText(units->FormatDuration(NDate(track->GetDuration())));
    }
    else
    {
        mStartStop->setText(ToQString(Text("DeviceTrackingStart")));
        // Start is offered under the same condition that CommandStartStop checks before it creates
        // a track.
        mStartStop->setEnabled(mBeacon != nullptr && mBeacon->IsValid());
        mShowTrack->setEnabled(false);
        mValues[kRowDistance]->SetText(Text("UnknownNone"));
        mValues[kRowTime]->SetText(Text("UnknownNone"));
    }
}

// The track belongs to the caller until a library has stored it. Without a device the name is
// formatted with an empty device name.
CFeatureTrack* CWidgetDeviceTracking::NewRecordingTrack() const
{
    auto* track = new CFeatureTrack();
    NString name;
    name.Format(Text("DeviceTrackingNew"), mDevice != nullptr ? mDevice->GetDeviceName() : NString());
    track->SetName(name);
    return track;
}

void CWidgetDeviceTracking::EndRecording()
{
    // The listener and mListenedTrack are cleared before the beacon is told, so a track message
    // arriving meanwhile is ignored by DoMessage. UpdateRecording then finds no track on either
    // side and just resets the rows and buttons.
    if (mListenedTrack != nullptr)
        mListenedTrack->RemoveListener(this);
    mListenedTrack = nullptr;
    if (mBeacon != nullptr)
        mBeacon->SetRecordingTrack(nullptr);
    UpdateRecording();
}

void CWidgetDeviceTracking::DoMessage(NBroadcastMsg message, void* param)
{
    // Messages about other objects arrive here too, so each case compares the parameter with this
    // track by address. Cases listed here return without reaching the base class.
    CFeatureTrack* track = mListenedTrack;
    switch (message)
    {
    case kMsgLibraryObjectModified:
        if (track != nullptr && param == track)
            UpdateRecording();
        return;
    case kMsgLibraryObjectRemoved:
        if (track != nullptr && param == track)
            EndRecording();
        return;
    case kMsgLibraryFeaturesRemoved:
        if (track != nullptr && param != nullptr)
        {
            // For this message the parameter is a list of features, unlike the single object of
            // the cases above.
            const auto* removed = static_cast<const std::vector<CFeature*>*>(param);
            if (std::find(removed->begin(), removed->end(), track) != removed->end())
                EndRecording();
        }
        return;
    case kNMsgBroadcasterDestroyed:
        if (track != nullptr && param == track)
        {
            // The track is going: forget it without touching it.
            mListenedTrack = nullptr;
            // The beacon must let go as well, otherwise GetTrack would hand the dying track back
            // to UpdateRecording, which would register with it again.
            if (mBeacon != nullptr && mBeacon->GetRecordingTrack() == track)
                mBeacon->SetRecordingTrack(nullptr);
            UpdateRecording();
        }
        return;
    case kMsgUnitConverterChanged:
        // UpdateLocation refreshes the recording rows only under its own condition, so
        // UpdateRecording is called explicitly to cover all six rows.
        UpdateLocation();
        UpdateRecording();
        return;
    default:
        CWidgetDeviceGroup::DoMessage(message, param);
    }
}

void CWidgetDeviceTracking::CommandShowLocation()
{
    if (mBeacon == nullptr || !mBeacon->IsValid())
        return;
    const CCoordinate position = mBeacon->GetLocation().position;
    // A rectangle built from one point has no extent. The negative inset moves each edge outwards
    // by 0.001, so a coordinate of 10 becomes the span 9.999 to 10.001.
    CCoordinateRect area(position, position);
    area.Inset(-0.001, -0.001);
    if (ShowAreaSlot())
        ShowAreaSlot()(area);
    else if (CWindowLibrary* window = CWindowLibrary::Instance(true, true))
        window->ShowArea(area);
}

void CWidgetDeviceTracking::CommandShowTrack()
{
    CFeatureTrack* track = GetTrack();
    if (track == nullptr)
        return;
    if (ShowFeatureSlot())
        ShowFeatureSlot()(track);
    else if (CWindowLibrary* window = CWindowLibrary::Instance(true, true))
        window->ShowFeature(track);
}

// Works as a toggle: a running recording is ended, otherwise a new one is begun if the beacon is
// valid.
void CWidgetDeviceTracking::CommandStartStop()
{
    if (mBeacon == nullptr)
        return;
    if (GetTrack() != nullptr)
    {
        EndRecording();
        return;
    }
    if (!mBeacon->IsValid())
        return;
    CFeatureTrack* track = NewRecordingTrack();
    // The library gets the track before the beacon does. A database on the track afterwards is the
    // sign that it was stored; only then may the beacon record into it.
    CLibrary::Instance()->AddFeatures({track});
    if (track->GetDatabase() == nullptr)
    {
        // The library could not store it: nothing to record into.
        delete track;
        UpdateRecording();
        return;
    }
    mBeacon->SetRecordingTrack(track);
    // Registers this page with the new track and switches the button to Stop.
    UpdateRecording();
}
