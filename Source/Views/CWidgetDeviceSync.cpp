/*
 * Offers the choice of direction, place and kinds of data for copying between a device and the
 * library, and runs one transfer at a time. CommandTransfer creates it from the device,
 * PrepareTransfer loads it, and its stop message leads through a zero timer to TransferFinished,
 * which imports, reports and deletes it. A set mTransfer marks a transfer in progress: it blocks
 * the button and a second start until TransferFinished clears it. The page also listens to the
 * library and the location server, to rebuild the list and to let go of a removed device.
 */
#include "CWidgetDeviceSync.h"

#include "CAppShell.h"
#include "CTWApplication.h"
#include "CCheckBox.h"
#include "CComboBox.h"
#include "CDeviceTransfer.h"
#include "CFeature.h"
#include "CFeatureRoute.h"
#include "CFrame.h"
#include "CGridLayout.h"
#include "CHBoxLayout.h"
#include "CLabel.h"
#include "CLibrary.h"
#include "CLibrarySyncher.h"
#include "CLocationBeacon.h"
#include "CLocationDevice.h"
#include "CLocationServer.h"
#include "CPanelQuery.h"
#include "CProgressBar.h"
#include "CPushButton.h"
#include "CQuery.h"
#include "CQueryContainer.h"
#include "CRoutePoint.h"
#include "CSheetProgress.h"
#include "CWindowLibrary.h"
#include "QtBundle.h"
#include "QtConversions.h"

#if __has_include("CSheetDeviceErase.h")
#include "CSheetDeviceErase.h"
// Set only when the header exists; without it CommandErase has an empty body.
#define TW_HAS_DEVICE_ERASE_SHEET 1
#endif

#include <QSpacerItem>

namespace
{
// One bit per ability, combined in the device's attributes: 134 = 128 + 4 + 2 means waypoints to
// the host, routes to the device and erasing. UpdateOptions then lists both directions, enables
// the waypoint and route boxes, disables the track box and shows the erase button.
constexpr uint32_t kAttributeErase = 2;
constexpr uint32_t kAttributeRoutesToDevice = 4;
constexpr uint32_t kAttributeTracksToDevice = 8;
constexpr uint32_t kAttributeWaypointsToDevice = 16;
constexpr uint32_t kAttributeRoutesToHost = 32;
constexpr uint32_t kAttributeTracksToHost = 64;
constexpr uint32_t kAttributeWaypointsToHost = 128;
constexpr uint32_t kAttributesToHost =
    kAttributeRoutesToHost | kAttributeTracksToHost | kAttributeWaypointsToHost;
constexpr uint32_t kAttributesToDevice =
    kAttributeRoutesToDevice | kAttributeTracksToDevice | kAttributeWaypointsToDevice;

constexpr int32_t kSystemDeviceType = 1;
constexpr NStatus kStatusCancelled = kNErrCancelled;
constexpr NStatus kStatusPermission = kNErrPermission;
// A device unplugged during a transfer, or gone before it began.
constexpr NStatus kStatusDeviceGone = kNErrNotFound;

NString Text(const char* key) { return CAppShell::GetString(key); }

CWidgetDeviceSync::ImportHandler& ImportHandlerSlot()
{
    // Shared by all pages of the program and empty until set; a local static is built on first
    // use, so setting it early does not depend on the order of initialisation.
    static CWidgetDeviceSync::ImportHandler handler;
    return handler;
}

// The place with the id among the places in the folder (all when null).
CQuery* FindPlace(CQueryContainer* parent, int64_t id)
{
    // Depth first: a folder is compared itself before its contents are searched, and the first
    // match ends the search.
    for (CQuery* place : CLibrary::Instance()->GetQueries(parent))
    {
        if (place->GetId() == id)
            return place;
        if (place->GetClass() == kLibraryClassContainer)
            if (CQuery* inner = FindPlace(static_cast<CQueryContainer*>(place), id))
                return inner;
    }
    return nullptr;
}

// A copy of a library feature that needs nothing of the library: route
// points keep the data of their waypoints instead of pointing at them.
CLibraryObject* MakeSendCopy(const CFeature* feature)
{
    CLibraryObject* copy = feature->Clone();
    if (copy->GetClass() == kLibraryClassRoute)
        for (CRoutePoint* point : static_cast<CFeatureRoute*>(copy)->GetRoutePoints())
            point->DetachFromWaypoint();
    return copy;
}
} // namespace

CWidgetDeviceSync::CWidgetDeviceSync(CLocationDevice* device, QWidget* parent)
    : CWidgetDeviceGroup(device, parent)
{
    BuildLayout();
    Setup();
}

CWidgetDeviceSync::~CWidgetDeviceSync()
{
    // The sheet's parent is the window, not this page, so it would outlive the page.
    if (mSheet)
        mSheet->deleteLater();
    // The transfer belongs to the device, so it is deleted only while it is still the one the
    // device holds. The listener goes first, so that no stop message reaches a half-destroyed
    // page.
    if (mTransfer != nullptr && mDevice != nullptr && mDevice->GetTransfer() == mTransfer)
    {
        mTransfer->RemoveListener(this);
        mDevice->DeleteTransfer();
    }
}

void CWidgetDeviceSync::SetImportHandler(const ImportHandler& handler) { ImportHandlerSlot() = handler; }

void CWidgetDeviceSync::BuildLayout()
{
    if (mTitleLabel != nullptr)
        mTitleLabel->SetText(Text("DeviceGroupSync"));

    auto* left = new CWidget;
    left->setFixedSize(180, 180);
    mImage = new CLabel(left);
    mImage->setFixedSize(128, 128);
    mImage->setScaledContents(true);
    const QImage image = LoadBundleImage("DeviceSync", "png");
    if (!image.isNull())
        mImage->SetImage(image);
    auto* leftLayout = new CHBoxLayout(left);
    leftLayout->SetMargins();
    leftLayout->addWidget(mImage, 0, Qt::AlignCenter);

    auto* right = new CWidget;
    right->setFixedWidth(460);
    mDirectionCaption = MakeLabel("DeviceSyncTransferLabel", true);
    mDirectionList = new CComboBox;
    mWaypointsBox = new CCheckBox(Text("DeviceSyncWaypoints"));
    mRoutesBox = new CCheckBox(Text("DeviceSyncRoutes"));
    mTracksBox = new CCheckBox(Text("DeviceSyncTracks"));
    auto* grid = new CGridLayout(right);
    grid->SetMargins();
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addItem(new QSpacerItem(0, 16, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0, 1, 4);
    grid->addItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0);
    grid->addWidget(mDirectionCaption, 1, 1, 4, 1, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(mDirectionList, 1, 2);
    grid->addItem(new QSpacerItem(16, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 3);
    int row = 2;
    for (CCheckBox* box : {mWaypointsBox, mRoutesBox, mTracksBox})
    {
        box->SetBackgroundColor(QPalette::WindowText, NColor(0.0f, 0.0f, 0.0f, 1.0f));
        grid->addWidget(box, row++, 2);
    }
    grid->addItem(new QSpacerItem(0, 16, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 0, 1, 4);
    grid->setColumnStretch(2, 1);

    // Has no parent until it joins the frame's grid, so a page without device has to delete it
    // below; that frees the layout but not the buttons, which are then given this page as parent.
    auto* bottom = new CHBoxLayout;
    bottom->SetMargins();
    bottom->setContentsMargins(12, 0, 12, 12);
    bottom->setSpacing(8);
    mEraseButton = new CPushButton(Text("DeviceSyncErase"), kCPushButtonDefault);
    mTransferButton = new CPushButton(Text("DeviceSyncTransfer"), kCPushButtonDefault);
    bottom->addStretch(1);
    bottom->addWidget(mEraseButton);
    bottom->addWidget(mTransferButton);

    if (mContentFrame != nullptr)
    {
        auto* frame = new CGridLayout(mContentFrame);
        frame->SetMargins();
        frame->addWidget(left, 0, 0);
        frame->addWidget(right, 0, 1);
        frame->addLayout(bottom, 1, 0, 1, 2);
    }
    else
    {
        // A page without device still owns its widgets.
        for (QWidget* widget : {left, right})
            widget->setParent(this);
        delete bottom;
        mEraseButton->setParent(this);
        mTransferButton->setParent(this);
        hide();
    }

    connect(mTransferButton, &CPushButton::clicked, this, &CWidgetDeviceSync::CommandTransfer);
    connect(mEraseButton, &CPushButton::clicked, this, &CWidgetDeviceSync::CommandErase);
    for (CCheckBox* box : {mWaypointsBox, mRoutesBox, mTracksBox})
        connect(box, &CCheckBox::clicked, this, &CWidgetDeviceSync::CommandMask);
}

void CWidgetDeviceSync::Setup()
{
    mSheet = nullptr;
    mTransfer = nullptr;
    UpdateOptions(true);
    CLibrary::Instance()->AddListener(this);
    if (CLocationServer* server = GetLocationServer())
        server->AddListener(this);
    // Comes last, as messages may now call the update methods, which use the widgets and options
    // set above.
    SetListening(true);
}

void CWidgetDeviceSync::UpdateForDevice()
{
    setVisible(mDevice != nullptr && mDevice->GetDeviceType() != kSystemDeviceType);
}

// A change of the device's abilities ticks the boxes afresh, dropping the user's choice of kinds;
// library changes pass false and keep it.
void CWidgetDeviceSync::UpdateVisibility() { UpdateOptions(true); }

void CWidgetDeviceSync::DoMessage(NBroadcastMsg message, void* param)
{
    switch (message)
    {
    case kMsgDeviceTransferStopped:
        // Finished once the transfer's own calls have returned, since
        // finishing deletes it.
        if (param == mTransfer && mTransfer != nullptr)
            mFinishTimer.AddTimer(
                [this, transfer = mTransfer](NTimerState)
                {
                    // By the time the timer fires, DeviceRemoved may have finished the transfer,
                    // which leaves mTransfer null, or another may have begun: the captured pointer
                    // tells these cases apart.
                    if (mTransfer == transfer && !mTransfer->IsRunning())
                        TransferFinished();
                },
                0.0);
        break;
    case kMsgLocationDeviceRemoved:
        DeviceRemoved(static_cast<CLocationDevice*>(param));
        break;
    case kMsgLibraryObjectModified:
    {
        const auto* object = static_cast<const CLibraryObject*>(param);
        // Just the classes in this range rebuild the list; other changed objects are ignored,
        // since the list shows nothing but names of places.
        if (object != nullptr && object->GetClass() >= kLibraryClassContainer &&
            object->GetClass() <= kLibraryClassSmart)
            UpdateOptions(false);
        break;
    }
    case kMsgLibraryQueriesAdded:
    case kMsgLibraryQueriesRemoved:
        UpdateOptions(false);
        break;
    default:
        CWidgetDeviceGroup::DoMessage(message, param);
        break;
    }
}

// Rebuilds the direction list and the state of the boxes from the device's attributes. A page that
// lost its device counts as having no abilities, which disables the list, the boxes and the erase
// button.
void CWidgetDeviceSync::UpdateOptions(bool reset)
{
    const uint32_t attributes = mDevice != nullptr ? mDevice->GetAttributes() : 0;
    // The user's choice survives the rebuild when its entry is still there.
    const QVariant chosen = mDirectionList->count() > 0 ? mDirectionList->GetItemData() : QVariant();

    mDirectionList->clear();
    if ((attributes & kAttributesToHost) != 0)
        mDirectionList->AddItem(NString().Format(Text("DeviceSyncDeviceToHost"), Text("DeviceSyncHostPC")),
                                QVariant::fromValue<qlonglong>(kEntryReceive));
    if ((attributes & kAttributesToDevice) != 0)
    {
        mDirectionList->AddItem(NString().Format(Text("DeviceSyncHostToDevice"), Text("DeviceSyncHostPC")),
                                QVariant::fromValue<qlonglong>(kEntrySendLibrary));
        AddPlaceItems(nullptr, NString());
    }
    if (chosen.isValid())
        mDirectionList->SelectTag(chosen);
    if (mDirectionList->currentIndex() < 0 && mDirectionList->count() > 0)
        mDirectionList->setCurrentIndex(0);

    const bool any = (attributes & (kAttributesToHost | kAttributesToDevice)) != 0;
    mDirectionCaption->setEnabled(any);
    mDirectionList->setEnabled(any);

    const bool waypoints = (attributes & (kAttributeWaypointsToHost | kAttributeWaypointsToDevice)) != 0;
    const bool routes = (attributes & (kAttributeRoutesToHost | kAttributeRoutesToDevice)) != 0;
    const bool tracks = (attributes & (kAttributeTracksToHost | kAttributeTracksToDevice)) != 0;
    if (reset)
    {
        mWaypointsBox->setChecked(waypoints);
        mRoutesBox->setChecked(routes);
        mTracksBox->setChecked(tracks);
    }
    mWaypointsBox->SetEnabled(waypoints);
    mRoutesBox->SetEnabled(routes);
    mTracksBox->SetEnabled(tracks);

    const bool erase = (attributes & kAttributeErase) != 0;
    mEraseButton->setEnabled(erase);
    mEraseButton->setVisible(erase);
    // Qt's setChecked does not emit clicked, so the transfer button has to be refreshed by hand.
    CommandMask();
}

// Adds the places of one folder, or the top level for null, and calls itself for the folders
// inside it. Each level adds one SyncQueryIndent: a place two folders deep gets two. The entry's
// data is the place's id, which GetSelectedPlace looks up later.
void CWidgetDeviceSync::AddPlaceItems(CQuery* parent, const NString& indent)
{
    std::vector<CQuery*> places =
        CLibrary::Instance()->GetQueries(parent != nullptr && parent->GetClass() == kLibraryClassContainer
                                             ? static_cast<CQueryContainer*>(parent)
                                             : nullptr);
    const NString nextIndent = indent + Text("SyncQueryIndent");
    SortQueries(places);
    for (CQuery* place : places)
    {
        mDirectionList->AddItem(NString().Format(Text("SyncQueryName"), indent, place->GetName()),
                                QVariant::fromValue<qlonglong>(place->GetId()));
        // The list is rebuilt while the places stay, so a place already listened to is not added
        // twice.
        if (!IsListeningTo(place))
            place->AddListener(this);
        if (place->GetClass() == kLibraryClassContainer)
            AddPlaceItems(place, nextIndent);
    }
}

int64_t CWidgetDeviceSync::GetSelectedEntry() const
{
    // An empty list counts as receiving, so callers have a defined entry even without a device.
    if (mDirectionList->currentIndex() < 0)
        return kEntryReceive;
    return mDirectionList->GetItemData().toLongLong();
}

int32_t CWidgetDeviceSync::GetDirection() const
{
    return GetSelectedEntry() == kEntryReceive ? kDeviceTransferToHost : kDeviceTransferToDevice;
}

CQuery* CWidgetDeviceSync::GetSelectedPlace() const
{
    const int64_t entry = GetSelectedEntry();
    // These two values are fixed entries, not ids, and stand for no single place.
    if (entry == kEntryReceive || entry == kEntrySendLibrary)
        return nullptr;
    // Looked up anew by id, since a pointer kept in the list could outlive its place.
    return FindPlace(nullptr, entry);
}

CSheetProgress* CWidgetDeviceSync::GetProgressSheet() const { return mSheet.data(); }

// Run after clicks on the boxes and whenever mTransfer or mDevice changes, as the button's state
// depends on them together.
void CWidgetDeviceSync::CommandMask()
{
    mTransferButton->setEnabled(
        mDevice != nullptr && mTransfer == nullptr &&
        (mWaypointsBox->isChecked() || mRoutesBox->isChecked() || mTracksBox->isChecked()));
}

void CWidgetDeviceSync::CommandTransfer()
{
    if (mDevice == nullptr || mTransfer != nullptr)
        return;
    CDeviceTransfer* transfer = mDevice->NewTransfer();
    if (transfer == nullptr)
        return;

    const NString message = NString().Format(Text("SyncProgressText"), mDevice->GetDeviceName());
    mSheet = new CSheetProgress(window());
    mSheet->setWindowTitle(ToQString(Text("SyncProgressTitle")));
    mSheet->SetMessage(message);

    // Set before PrepareTransfer, which works on mTransfer, and before CommandMask, which disables
    // the button because of it.
    mTransfer = transfer;
    mCancelled = false;
    PrepareTransfer();
    mSheet->ShowAfterDelay(0.0);
    // Listening begins before Start, so that even a transfer that stops at once is noticed.
    mTransfer->AddListener(this);
    connect(mSheet->GetCancelButton(), &CPushButton::clicked, this, &CWidgetDeviceSync::CommandCancel);
    CommandMask();
    mTransfer->Start();
}

void CWidgetDeviceSync::PrepareTransfer()
{
    int32_t content = 0;
    if (mRoutesBox->isChecked())
        content |= kDeviceContentRoutes;
    if (mTracksBox->isChecked())
        content |= kDeviceContentTracks;
    if (mWaypointsBox->isChecked())
        content |= kDeviceContentWaypoints;
    mTransfer->SetDirection(GetDirection());
    mTransfer->SetContent(content);

    // The callback may outlive the page, so it holds a QPointer that turns null with it. A missing
    // page or a cancel by the user answers with the cancelled status; the sheet is tested apart,
    // as it may already be closed.
    QPointer<CWidgetDeviceSync> self(this);
    mTransfer->SetProgressCallback(
        [self](int32_t /*phase*/, float value) -> NStatus
        {
            if (!self)
                return kStatusCancelled;
            if (self->mCancelled)
                return kStatusCancelled;
            if (self->mSheet)
                self->mSheet->GetProgressBar()->SetProgress(value);
            return 0;
        });

    if (GetDirection() != kDeviceTransferToDevice)
        return;
    CQuery* place = GetSelectedPlace();
    const std::vector<CFeature*> features =
        place != nullptr ? place->GetFeatures() : CLibrary::Instance()->GetFeatures({});
    // The transfer gets copies made here, on the main thread: the library
    // may change or free its objects while the device is written.
    const std::pair<bool, int32_t> classes[] = {{mRoutesBox->isChecked(), kLibraryClassRoute},
                                                {mTracksBox->isChecked(), kLibraryClassTrack},
                                                {mWaypointsBox->isChecked(), kLibraryClassWaypoint}};
    // The table fixes the order in which the copies go in: routes, tracks, then waypoints, each
    // kind only when its box is ticked.
    for (const auto& [checked, classCode] : classes)
    {
        if (!checked)
            continue;
        std::vector<CLibraryObject*> copies;
        for (CFeature* feature : FilterObjectsByClass(features, classCode))
            copies.push_back(MakeSendCopy(feature));
        mTransfer->AddItems(copies, true);
    }
}

void CWidgetDeviceSync::CommandCancel()
{
    if (mTransfer == nullptr || mCancelled)
        return;
    // The transfer is asked to stop and ends on its own ('dtop'); the window
    // never waits for the device program here.
    mCancelled = true;
    if (mSheet)
    {
        mSheet->GetCancelButton()->setEnabled(false);
        mSheet->Close();
        mSheet = nullptr;
    }
    // mTransfer stays set here, so a new transfer cannot begin until the stopped one has gone
    // through TransferFinished. The task may be null, and then mCancelled alone makes the progress
    // callback answer with the cancelled status.
    if (NThreadTask* task = mTransfer->GetTask())
        task->Cancel();
}

void CWidgetDeviceSync::CommandErase()
{
#ifdef TW_HAS_DEVICE_ERASE_SHEET
    if (mDevice == nullptr)
        return;
    auto* sheet = new CSheetDeviceErase(window());
    sheet->BeginForDevice(mDevice);
#endif
}

// Counting and reporting both read mTransfer, so they come before it is cleared and deleted.
// CommandMask comes last, as the button is enabled again only with mTransfer null.
void CWidgetDeviceSync::TransferFinished()
{
    if (mSheet)
    {
        mSheet->Close();
        mSheet = nullptr;
    }
    const int32_t count = CountTransferred();
    ShowResult(count);
    mTransfer->RemoveListener(this);
    mTransfer = nullptr;
    if (mDevice != nullptr)
        mDevice->DeleteTransfer();
    CommandMask();
}

int32_t CWidgetDeviceSync::CountTransferred()
{
    if (mCancelled)
        return 0;
    if (mTransfer->GetDirection() == kDeviceTransferToHost)
    {
        // What arrived whole is kept even when a later part failed.
        const NStatus status = mTransfer->GetResult();
        // A failure ends here only when nothing arrived. If five items came before an error, they
        // are passed to the import, though ShowResult then reports the error and not the count.
        if (status != 0 && status != kStatusPermission && mTransfer->GetItems().empty())
            return 0;
        return ImportReceived(mTransfer->GetItems());
    }
    // Sending is all or nothing in the count: any status but 0 counts as none.
    return mTransfer->GetResult() == 0 ? static_cast<int32_t>(mTransfer->GetItems().size()) : 0;
}

int32_t CWidgetDeviceSync::ImportReceived(const std::vector<CLibraryObject*>& objects)
{
    CLibrarySyncher syncher;
    // The count returned is of what the import added, which need not match the number received.
    const std::vector<CLibraryObject*> added = syncher.Import(objects);
    if (added.empty())
        return 0;
    if (ImportHandlerSlot())
        ImportHandlerSlot()(added);
    else
    {
        std::vector<CFeature*> features;
        for (CLibraryObject* object : added)
            features.push_back(static_cast<CFeature*>(object));
        CWindowLibrary::Instance(true, true)->AddImportedFeatures(features, nullptr, true);
    }
    return static_cast<int32_t>(added.size());
}

void CWidgetDeviceSync::ShowResult(int32_t count)
{
    // The user's cancel outweighs the transfer's own result and leaves the title empty, so no
    // message appears.
    const NStatus status = mCancelled ? kStatusCancelled : mTransfer->GetResult();
    NString title;
    NString detail;
    if (status == 0)
    {
        title = Text("SyncSuccess");
        const char* key =
            count == 0 ? "SyncTransferred0" : (count == 1 ? "SyncTransferred1" : "SyncTransferredN");
        detail = NString().Format(Text(key), count);
    }
    else if (status == kStatusPermission)
    {
        title = Text("SyncErrorPermissionMajor");
        detail = Text("SyncErrorPermissionMinor");
    }
    else if (status == kStatusDeviceGone)
    {
        title = Text("SyncErrorUnknownMajor");
        detail = Text("SyncErrorDisconnectedMinor");
    }
    else if (status != kStatusCancelled)
    {
        title = Text("SyncErrorUnknownMajor");
        detail = NString().Format(Text("SyncErrorUnknownMinor"), status);
    }
    if (title.IsEmpty())
        return;
    CTWApplication::ShowMessage(title, detail);
}

void CWidgetDeviceSync::DeviceRemoved(CLocationDevice* device)
{
    if (device != mDevice || device == nullptr)
        return;
    if (mSheet)
    {
        mSheet->Close();
        mSheet = nullptr;
    }
    // The device deletes its transfer with it: end it here, reporting what
    // its status says, so nothing refers to it afterwards.
    if (mTransfer != nullptr)
    {
        // Taken off first, so that the stop caused by Cancel does not queue a second finish.
        // TransferFinished runs while mDevice is still set, because it deletes the transfer
        // through it.
        mTransfer->RemoveListener(this);
        if (mTransfer->IsRunning())
            mTransfer->Cancel(kStatusDeviceGone);
        TransferFinished();
    }
    mDevice->RemoveListener(this);
    if (mBeacon != nullptr)
        mBeacon->RemoveListener(this);
    // From here the page is without device: CommandMask disables the transfer button and
    // CommandTransfer returns at once.
    mDevice = nullptr;
    mBeacon = nullptr;
    CommandMask();
}
