/*
 * Builds one of two page layouts, chosen once from the device type, and then keeps the chosen
 * widgets current. The constructor creates the widgets, fills them in and only then starts
 * listening. In computer mode the selection in the serial browser decides which buttons are
 * enabled, and edits go through a settings sheet to the manager. In device mode UpdateVisibility
 * rereads the device on each call and remembers its type, so that a change can lead to an offer to
 * report it. Playback keeps no state of its own here: the beacon is asked whether it is
 * simulating, and the menu text follows the answer.
 */
#include "CWidgetDeviceSystem.h"

#include "CAppShell.h"
#include "CBrowserSerialDevices.h"
#include "CDeviceCatalog.h"
#include "CDeviceManager.h"
#include "CFrame.h"
#include "CGridLayout.h"
#include "CHBoxLayout.h"
#include "CImageQt.h"
#include "CLabel.h"
#include "CLocationBeacon.h"
#include "CLocationDevice.h"
#include "CPushButton.h"
#include "CSegmentedButton.h"
#include "CSheetDeviceReport.h"
#include "CSheetDeviceType.h"
#include "CSheetFile.h"
#include "CSheetSerialConfig.h"
#include "DevicePageLayout.h"
#include "NConstants.h"
#include "QtBundle.h"
#include "QtConversions.h"

#include <QAction>
#include <QSpacerItem>

namespace
{
NString Text(const char* key) { return CAppShell::GetString(key); }

constexpr NSize kPictureSize(128, 128);

// Sheets made on demand go when they close.
template <class Sheet> Sheet* MakeSheet(QWidget* over)
{
    // The sheet is attached to the top-level window of the given widget, or has no parent when
    // there is none. It deletes itself on closing, so a caller must not keep the pointer beyond
    // that.
    auto* sheet = new Sheet(over != nullptr ? over->window() : nullptr);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    return sheet;
}
} // namespace

// The manager is settled before the serial model is built from it, which relies on mManager being
// declared ahead of mSerialModel. BuildLayout must run before Setup, because Setup writes into the
// labels and buttons it creates.
CWidgetDeviceSystem::CWidgetDeviceSystem(CLocationDevice* device, QWidget* parent, CDeviceManager* manager)
    : CWidgetDeviceGroup(device, parent), mManager(manager != nullptr ? manager : CDeviceManager::Instance()),
      mSerialModel(mManager)
{
    BuildLayout();
    Setup();
}

// The serial model is a member and is destroyed before the base class deletes the child widgets.
// The browser is one of those children, so it is detached here and never outlives a model it still
// points to.
CWidgetDeviceSystem::~CWidgetDeviceSystem()
{
    RemoveAllBroadcasters();
    if (mSerialBrowser != nullptr)
        mSerialBrowser->setModel(nullptr);
}

bool CWidgetDeviceSystem::IsUnrecognisedType(int32_t type)
{
    return type == 20089 || type == 20091 || type == 30005;
}

bool CWidgetDeviceSystem::IsDiskOrUSB(int32_t deviceClass)
{
    return deviceClass == kDeviceClassDisk || deviceClass == kDeviceClassUSB;
}

// Any status without a case of its own, including values added later, reads as "can't open".
// GetStatusImage falls back to red in the same way, so text and light agree; a new status needs a
// case in both.
const char* CWidgetDeviceSystem::GetStatusKey(int32_t status)
{
    switch (status)
    {
    case kDeviceStatusNoPath:
        return "DeviceStatusErrorNoPath";
    case kDeviceStatusOpening:
        return "DeviceStatusOpening";
    case kDeviceStatusWaiting:
        return "DeviceStatusWaitingForData";
    case kDeviceStatusOpen:
        return "DeviceStatusOpen";
    default:
        return "DeviceStatusErrorCantOpen";
    }
}

const char* CWidgetDeviceSystem::GetStatusImage(int32_t status)
{
    switch (status)
    {
    case kDeviceStatusNoPath:
        return "DeviceStatusGray";
    // Opening and waiting share the amber light; only the status text tells them apart.
    case kDeviceStatusOpening:
    case kDeviceStatusWaiting:
        return "DeviceStatusAmber";
    case kDeviceStatusOpen:
        return "DeviceStatusGreen";
    default:
        return "DeviceStatusRed";
    }
}

void CWidgetDeviceSystem::BuildLayout()
{
    // The mode is fixed here for the life of the page, because it decides which widgets exist. A
    // null device gets the device layout. Code for one mode must not touch the widgets of the
    // other, which stay null.
    mComputerMode = mDevice != nullptr && mDevice->GetDeviceType() == kDeviceTypeSystem;
    if (mTitleLabel != nullptr)
        mTitleLabel->SetText(Text(mComputerMode ? "DeviceGroupSystem" : "DeviceGroupGPS"));

    auto* left = new CWidget;
    left->setFixedSize(180, 180);
    mPicture = new CLabel(left);
    mPicture->setScaledContents(true);
    mPicture->setFixedSize(128, 128);
    mPicture->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Without the beacon attribute the action stays null, and CommandPlayback and PlayFiles then
    // do nothing.
    if (mDevice != nullptr && mDevice->HasAttribute(kDeviceAttributeBeacon))
        mPlaybackAction =
            mPicture->AddAction(Text("DeviceSystemStartPlayback"), this, SLOT(CommandPlayback()));
    auto* leftLayout = new CGridLayout(left);
    leftLayout->SetMargins();
    leftLayout->addWidget(mPicture, 0, 0, Qt::AlignCenter);

    auto* right = new CWidget;
    right->setFixedWidth(460);
    auto* bottom = new CHBoxLayout;
    bottom->SetMargins();
    bottom->setContentsMargins(12, 0, 12, 12);
    bottom->setSpacing(8);
    if (mComputerMode)
        BuildComputerArea(right);
    else
        BuildDeviceArea(right, bottom);

    PlaceDevicePageContent(this, left, right, bottom);
}

void CWidgetDeviceSystem::BuildComputerArea(QWidget* right)
{
    auto* grid = new CGridLayout(right);
    grid->SetMargins();
    grid->setContentsMargins(0, 12, 12, 12);
    grid->setVerticalSpacing(6);
    grid->addWidget(MakeLabel("DeviceSystemSerialDevices", true), 0, 0, 1, 3, Qt::AlignLeft);
    mSerialBrowser = new CBrowserSerialDevices;
    mSerialBrowser->SetModel(&mSerialModel);
    mSerialBrowser->setMinimumHeight(100);
    grid->addWidget(mSerialBrowser, 1, 0, 1, 3);
    mModifyButton = new CSegmentedButton;
    mModifyButton->SetSegmentStyle(kCSegmentStyleImage);
    mModifyButton->SetIgnoreReselection(false);
    mModifyButton->SetSegmentImages({CImageQt::ToCImage(LoadBundleImage("ModifyAdd", "png")),
                                     CImageQt::ToCImage(LoadBundleImage("ModifyRemove", "png"))});
    mConfigureButton = new CPushButton(Text("DeviceSystemConfigureDevice"), kCPushButtonDefault);
    grid->addWidget(mModifyButton, 2, 0);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 1);
    grid->addWidget(mConfigureButton, 2, 2);

    // A Qt view gets its selection model along with its model, so this connection has to come
    // after SetModel.
    connect(mSerialBrowser->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CWidgetDeviceSystem::SystemSerialModified);
    // A Qt selection model drops its selection on a model reset without emitting selectionChanged.
    // Without this connection, remove and configure would stay enabled with nothing selected.
    connect(&mSerialModel, &QAbstractItemModel::modelReset, this, &CWidgetDeviceSystem::SystemSerialModified);
    connect(mModifyButton, &CSegmentedButton::SelectionChanged, this,
            &CWidgetDeviceSystem::CommandSystemModify);
    connect(mSerialBrowser, &QAbstractItemView::activated, this,
            &CWidgetDeviceSystem::CommandSystemConfigure);
    connect(mConfigureButton, &CPushButton::clicked, this, &CWidgetDeviceSystem::CommandSystemConfigure);
}

void CWidgetDeviceSystem::BuildDeviceArea(QWidget* right, CHBoxLayout* bottom)
{
    auto* grid = new CGridLayout(right);
    grid->SetMargins();
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // This spacer and the one below the status row both expand, which keeps the block of rows
    // vertically centred.
    grid->addItem(new QSpacerItem(0, 16, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0, 1, 5);
    mNameValue = MakeLabel(NString(), false);
    mDescriptionValue = MakeLabel(NString(), false);
    mConnectionValue = MakeLabel(NString(), false);
    // Row 0 holds the spacer, so name, description and connection take rows 1 to 3. The loop
    // leaves row at 4 for the status line, and the closing spacer goes into row 5.
    int row = 1;
    for (const auto& [key, value] : {std::pair<const char*, CLabel*>{"DeviceSystemName", mNameValue},
                                     {"DeviceSystemDescription", mDescriptionValue},
                                     {"DeviceSystemConnection", mConnectionValue}})
    {
        // Captions span columns 0 to 2 and values columns 3 and 4. The status row uses the same
        // five columns singly: spacer, light, caption, text, spacer.
        grid->addWidget(MakeLabel(key, true), row, 0, 1, 3);
        grid->addWidget(value, row, 3, 1, 2);
        ++row;
    }
    mStatusLight = new CLabel;
    mStatusLight->setFixedSize(16, 16);
    mStatusLight->setScaledContents(true);
    mStatusText = MakeLabel(NString(), false);
    mStatusText->setFixedWidth(150);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), row, 0);
    grid->addWidget(mStatusLight, row, 1, Qt::AlignRight);
    grid->addWidget(MakeLabel("DeviceSystemStatus", true), row, 2);
    grid->addWidget(mStatusText, row, 3);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), row, 4);
    grid->addItem(new QSpacerItem(0, 16, QSizePolicy::Minimum, QSizePolicy::Expanding), row + 1, 0, 1, 5);
    grid->setColumnStretch(3, 1);

    mChangeTypeButton = new CPushButton(Text("DeviceSystemChangeType"), kCPushButtonDefault);
    mReportButton = new CPushButton(Text("DeviceSystemReportDevice"), kCPushButtonDefault);
    bottom->addStretch(1);
    bottom->addWidget(mChangeTypeButton);
    bottom->addWidget(mReportButton);
    connect(mChangeTypeButton, &CPushButton::clicked, this, &CWidgetDeviceSystem::CommandDeviceChange);
    connect(mReportButton, &CPushButton::clicked, this, &CWidgetDeviceSystem::CommandDeviceReport);
}

void CWidgetDeviceSystem::Setup()
{
    mReportOffered = false;
    // The starting type is stored before the first UpdateVisibility, so that filling the page does
    // not count as a type change and open a report sheet.
    mLastType = mDevice != nullptr ? mDevice->GetDeviceType() : 0;
    if (mComputerMode)
    {
        UpdatePicture();
        // Sets the initial button state: with no device selected, remove and configure start out
        // disabled.
        SystemSerialModified();
    }
    else
        UpdateVisibility();
    // Listening starts last, when the widgets and mLastType are ready for an update.
    SetListening(true);
}

void CWidgetDeviceSystem::UpdateForDevice()
{
    if (mDevice != nullptr && IsUnrecognisedType(mDevice->GetDeviceType()))
        OfferReport();
}

void CWidgetDeviceSystem::UpdatePicture()
{
    if (mDevice == nullptr)
        return;
    const QImage icon = CImageQt::ToImage(mDevice->GetIcon(kPictureSize));
    mPicture->SetImage(icon);
}

// Needs a non-null mDevice; UpdateVisibility checks that before calling. Serial and disk devices
// show their path, the other known classes a fixed text, and an unlisted class an empty string.
NString CWidgetDeviceSystem::GetConnectionText() const
{
    const NDictionary properties = mDevice->GetProperties();
    switch (properties.GetInt32(kDeviceClassKey))
    {
    case kDeviceClassNone:
        return Text("DeviceUnknown");
    case kDeviceClassNetwork:
        return Text("DeviceConnectionNetwork");
    case kDeviceClassSystem:
        return Text("DeviceConnectionSystem");
    case kDeviceClassSerial:
    case kDeviceClassDisk:
        return properties.GetString(kDevicePathKey);
    case kDeviceClassUSB:
        return Text("DeviceConnectionUSB");
    default:
        return NString();
    }
}

void CWidgetDeviceSystem::UpdateVisibility()
{
    if (mDevice == nullptr)
        return;
    const int32_t type = mDevice->GetDeviceType();
    UpdatePicture();
    if (!mComputerMode)
    {
        mNameValue->SetText(mDevice->GetDeviceName());
        mDescriptionValue->SetText(mDevice->GetTypeDescription());
        mConnectionValue->SetText(GetConnectionText());
        const int32_t status = mDevice->GetStatus();
        mStatusLight->SetImage(LoadBundleImage(GetStatusImage(status), "png"));
        mStatusText->SetText(Text(GetStatusKey(status)));
    }
    // The new type is stored before the offer, so one change is noticed once. If a USB device goes
    // from 20089 to 20091, this call sees a change and offers the report; the next call compares
    // 20091 with 20091 and does not.
    const bool changed = type != mLastType;
    mLastType = type;
    if (changed && IsDiskOrUSB(mDevice->GetDeviceClass()))
        OfferReport();
}

void CWidgetDeviceSystem::OfferReport()
{
    // The flag is set in CommandDeviceReport, so a report opened with the button also uses up the
    // automatic offer. The button itself does not look at the flag and can open the report again.
    if (!mReportOffered)
        CommandDeviceReport();
}

void CWidgetDeviceSystem::SystemSerialModified()
{
    // In device mode there is no browser, and the two buttons below are null as well.
    if (mSerialBrowser == nullptr)
        return;
    const bool selected = !mSerialBrowser->GetSelectedDeviceID().IsEmpty();
    // Segment 1 is remove and needs a selection. Segment 0, add, is left enabled.
    mModifyButton->SetSegmentEnabled(1, selected);
    mConfigureButton->setEnabled(selected);
}

void CWidgetDeviceSystem::CommandSystemModify(NIndex, NIndex newIndex)
{
    if (newIndex == 0)
        CommandSystemAdd();
    else if (newIndex == 1)
        CommandSystemRemove();
}

void CWidgetDeviceSystem::CommandSystemAdd()
{
    NDictionary settings;
    // A new device starts with this one setting turned on; the sheet receives no other values.
    settings.SetValue(kDeviceSerialAppEnabledKey, true);
    auto* sheet = new CSheetSerialConfig(window(), mManager);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->BeginSheet([this](const NDictionary& edited) { DoAddSerialDevice(edited); }, settings);
}

void CWidgetDeviceSystem::CommandSystemRemove()
{
    const NString id = mSerialBrowser != nullptr ? mSerialBrowser->GetSelectedDeviceID() : NString();
    // An empty id means that nothing is selected, and the manager is then not called.
    if (!id.IsEmpty())
        mManager->RemoveSerialDevice(id);
}

void CWidgetDeviceSystem::CommandSystemConfigure()
{
    const NString id = mSerialBrowser != nullptr ? mSerialBrowser->GetSelectedDeviceID() : NString();
    if (id.IsEmpty())
        return;
    auto* sheet = new CSheetSerialConfig(window(), mManager);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The id is captured by value, so the edit goes to the device that was selected when the sheet
    // opened, even if the selection moves in the meantime.
    sheet->BeginSheet([this, id](const NDictionary& edited) { DoModifySerialDevice(id, edited); },
                      mManager->GetSerialDevice(id));
}

void CWidgetDeviceSystem::DoAddSerialDevice(const NDictionary& settings)
{
    mManager->AddSerialDevice(settings);
}

void CWidgetDeviceSystem::DoModifySerialDevice(const NString& id, const NDictionary& settings)
{
    mManager->ModifySerialDevice(id, settings);
}

void CWidgetDeviceSystem::CommandDeviceChange()
{
    if (mDevice == nullptr)
        return;
    MakeSheet<CSheetDeviceType>(this)->BeginForDevice(mDevice);
}

void CWidgetDeviceSystem::CommandDeviceReport()
{
    if (mDevice == nullptr)
        return;
    // Set only once a device is known to exist, so a call without one does not use up the
    // automatic offer.
    mReportOffered = true;
    MakeSheet<CSheetDeviceReport>(this)->BeginForDevice(mDevice);
}

void CWidgetDeviceSystem::CommandPlayback()
{
    if (mBeacon == nullptr || mPlaybackAction == nullptr)
        return;
    // The same action starts and stops playback, and the beacon's state decides which. The text
    // changes to Stop only in PlayFiles after a successful start, so opening the panel alone
    // leaves it at Start.
    if (mBeacon->IsSimulating())
    {
        mBeacon->StopSimulation();
        mPlaybackAction->setText(ToQString(Text("DeviceSystemStartPlayback")));
        return;
    }
    auto* sheet = new CSheetFile(window());
    sheet->RunOpenPanel(
        Text("DeviceSystemPlayTrack"), Text("DeviceSystemPlay"), {kNUTTypeGPX, NUTI("public.kml")},
        [this](const std::vector<NFile>& files) { PlayFiles(files); }, true);
}

void CWidgetDeviceSystem::PlayFiles(const std::vector<NFile>& files)
{
    // Checked again here because this method is public and can be called without going through
    // CommandPlayback.
    if (files.empty() || mBeacon == nullptr || mPlaybackAction == nullptr)
        return;
    const NStatus status = mBeacon->StartSimulationFromFile(files.front(), 0.0f);
    // Success takes both a clean status and a beacon that is really simulating. A start that
    // returns kNoErr but leaves the beacon idle is reported as a failure too.
    if (status != kNoErr || !mBeacon->IsSimulating())
    {
        // Nothing plays: keep offering Start and say why.
        mPlaybackAction->setText(ToQString(Text("DeviceSystemStartPlayback")));
        NString detail;
        detail.Format(Text("DeviceSystemPlaybackFailedMinor"), files.front().GetName());
        CAppShell::ShowMessage(Text("DeviceSystemPlaybackFailed"), detail);
        return;
    }
    mPlaybackAction->setText(ToQString(Text("DeviceSystemStopPlayback")));
}
