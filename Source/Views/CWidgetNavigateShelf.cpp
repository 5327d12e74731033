/*
 * Lets the user pick a device and a route and starts or stops guidance between them. Server and
 * library messages rebuild the two lists, and the resulting choice is handed to the navigator,
 * which holds the state of the guidance. Devices without a usable position are left out, and their
 * beacons are kept in mWaiting until one reports a position. Both boxes are locked while guidance
 * runs.
 */
#include "CWidgetNavigateShelf.h"

#include "CCheckBox.h"
#include "CComboBox.h"
#include "CFeatureLibrary.h"
#include "CFeatureRoute.h"
#include "CGradientWidget.h"
#include "CLabel.h"
#include "CLibrary.h"
#include "CLocationBeacon.h"
#include "CLocationDevice.h"
#include "CLocationServer.h"
#include "CPushButton.h"
#include "CQuery.h"
#include "CRouteNavigator.h"
#include "NBundle.h"
#include "QtConversions.h"
#include "ShelfStrip.h"

#include <QHBoxLayout>
#include <algorithm>
#include <functional>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{
// A device is listed when it has exactly one beacon and that one has a position.
bool HasPosition(CLocationDevice* device)
{
    const std::vector<CLocationBeacon*> beacons = device->GetBeacons();
    // The size is tested first, so front is not called on an empty list.
    return beacons.size() == 1 && beacons.front()->IsValid();
}

// Item data holds untyped pointers, so T must be the type FillList stored in that box; nothing
// checks the cast. Index -1, meaning no selection, gives null.
template <typename T> T* ItemPointer(const QComboBox* box, int index)
{
    return index < 0 ? nullptr : static_cast<T*>(box->itemData(index).value<void*>());
}

// Fills the box with the items, keeping the current pointer chosen when it
// is listed (else the first).
template <typename T>
void FillList(QComboBox* box, const std::vector<T*>& items, const std::function<NString(T*)>& name,
              bool enable)
{
    // Read before the box is cleared. The pointer serves only for comparison and is not followed,
    // so it does not matter if its object is already gone.
    void* current = ItemPointer<void>(box, box->currentIndex());
    int chosen = 0;
    {
        // Clearing and adding items changes the current index. Blocking the signals keeps those
        // passing selections from reaching the navigator; the callers compare the final choice
        // themselves.
        const QSignalBlocker blocker(box);
        box->clear();
        for (T* item : items)
        {
            // The count before adding is the index this item will get. If B was chosen and the new
            // items are C, A, B, chosen becomes 2.
            if (static_cast<void*>(item) == current)
                chosen = box->count();
            box->addItem(ToQString(name(item)), QVariant::fromValue(static_cast<void*>(item)));
        }
        box->setCurrentIndex(box->count() > 0 ? chosen : -1);
    }
    // An empty box stays disabled even if the caller allows it; callers pass false during
    // guidance.
    box->setEnabled(enable && box->count() > 0);
}
} // namespace

CWidgetNavigateShelf::CWidgetNavigateShelf(CRouteNavigator* navigator, CFeatureLibrary* library,
                                           CLocationServer* server, QWidget* parent)
    : CWidget(parent), mNavigator(navigator), mLibrary(library != nullptr ? library : CLibrary::Instance()),
      mServer(server != nullptr ? server : GetLocationServer())
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    CGradientWidget* strip = CreateShelfStrip(this);
    outer->addWidget(strip);
    auto header = [&](const char* key) { return CreateShelfHeader(strip, GetMainBundleString(key)); };
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(header("NavigateWithDevice"));
    mDevices = new CComboBox(strip);
    mDevices->setMinimumContentsLength(14);
    row->addWidget(mDevices);
    row->addSpacing(12);
    row->addWidget(header("NavigateToRoute"));
    mRoutes = new CComboBox(strip);
    mRoutes->setMinimumContentsLength(18);
    row->addWidget(mRoutes);
    row->addStretch(1);
    mKeepVisible = new CCheckBox(strip);
    row->addWidget(mKeepVisible->AttachLabel(header("NavigateKeepVisible")));
    row->addSpacing(12);
    mNavigate = new CPushButton(strip);
    mNavigate->setText(ToQString(GetMainBundleString("NavigateStart")));
    row->addWidget(mNavigate);

    mNavigator->AddListener(this);
    mLibrary->AddListener(this);
    mServer->AddListener(this);
    connect(mDevices, &QComboBox::currentIndexChanged, this, &CWidgetNavigateShelf::CommandDevice);
    connect(mRoutes, &QComboBox::currentIndexChanged, this, &CWidgetNavigateShelf::CommandRoute);
    connect(mKeepVisible, &QCheckBox::clicked, this, &CWidgetNavigateShelf::CommandVisible);
    connect(mNavigate, &QPushButton::clicked, this, &CWidgetNavigateShelf::CommandNavigate);
    // FillList sends no signals, so these two calls hand the first choices to the navigator
    // explicitly where they differ from what it has.
    RefreshDevices();
    RefreshRoutes();
}

CWidgetNavigateShelf::~CWidgetNavigateShelf() = default;

CLocationDevice* CWidgetNavigateShelf::GetCurrentDevice() const
{
    return ItemPointer<CLocationDevice>(mDevices, mDevices->currentIndex());
}

CFeatureRoute* CWidgetNavigateShelf::GetCurrentRoute() const
{
    return ItemPointer<CFeatureRoute>(mRoutes, mRoutes->currentIndex());
}

// Rebuilds the waiting list and the device box together. The old beacon listeners are dropped
// first, so a device that now has a position is no longer watched.
void CWidgetNavigateShelf::RefreshDevices()
{
    // A beacon is called only if this shelf is still registered with it; an entry that is no
    // longer registered is just forgotten.
    for (CLocationBeacon* beacon : mWaiting)
        if (IsListeningTo(beacon))
            beacon->RemoveListener(this);
    mWaiting.clear();
    std::vector<CLocationDevice*> devices;
    for (CLocationDevice* device : mServer->GetDevices())
        if (HasPosition(device))
            devices.push_back(device);
        else
            // Listed as soon as it reports a position.
            for (CLocationBeacon* beacon : device->GetBeacons())
            {
                beacon->AddListener(this);
                mWaiting.push_back(beacon);
            }
    // Taken before the refill, so that a changed selection can be recognised afterwards. With an
    // empty box it is null, and the first device listed then counts as a change.
    CLocationDevice* before = GetCurrentDevice();
    FillList<CLocationDevice>(
        mDevices, devices, [](CLocationDevice* d) { return d->GetDeviceName(); },
        !mNavigator->IsNavigating());
    // The running guidance keeps its device while that one is still listed.
    if (GetCurrentDevice() != before || mNavigator->GetDevice() != before)
        CommandDevice();
    UpdateControls();
}

void CWidgetNavigateShelf::RefreshRoutes()
{
    std::vector<CFeatureRoute*> routes;
    // The class test makes the downcast to a route valid; other features are skipped.
    for (CFeature* feature : mLibrary->GetFeatures({}))
        if (feature->IsClass(kLibraryClassRoute))
            routes.push_back(static_cast<CFeatureRoute*>(feature));
    FillList<CFeatureRoute>(
        mRoutes, routes, [](CFeatureRoute* r) { return r->GetName(); }, !mNavigator->IsNavigating());
    // Guidance goes on unless its route changed or went away.
    if (GetCurrentRoute() != mNavigator->GetRoute())
        CommandRoute();
    UpdateControls();
}

// Returns false and leaves the selection alone if the route is not listed.
bool CWidgetNavigateShelf::SelectRoute(CFeatureRoute* route)
{
    const int index = mRoutes->findData(QVariant::fromValue(static_cast<void*>(route)));
    if (index < 0)
        return false;
    // A changed index runs CommandRoute through the signal. If the index was already right no
    // signal comes, so the check below covers a navigator that still holds another route.
    mRoutes->setCurrentIndex(index);
    if (GetCurrentRoute() != mNavigator->GetRoute())
        CommandRoute();
    return true;
}

void CWidgetNavigateShelf::UpdateControls()
{
    // Guidance needs both a device and a route, so a single empty list disables both controls.
    const bool ready = mDevices->count() > 0 && mRoutes->count() > 0;
    mKeepVisible->SetEnabled(ready);
    mNavigate->setEnabled(ready);
}

void CWidgetNavigateShelf::DoMessage(NBroadcastMsg message, void* param)
{
    switch (message)
    {
    case kMsgLocationDeviceAdded:
    case kMsgLocationDeviceRemoved:
        RefreshDevices();
        break;
    case kMsgLibraryFeaturesAdded:
    case kMsgLibraryFeaturesRemoved:
        RefreshRoutes();
        break;
    case kMsgLocationBeaconModified:
        // The parameter is looked up among the waiting beacons before it is cast and used.
        // Modifications of other beacons, and of waiting ones still without a position, do not
        // rebuild the list.
        if (std::find(mWaiting.begin(), mWaiting.end(), param) != mWaiting.end() &&
            static_cast<CLocationBeacon*>(param)->IsValid())
            RefreshDevices();
        break;
    case kMsgNavigationMustStop:
        // CommandNavigate is a toggle, so without this test a stop request arriving while idle
        // could start guidance.
        if (mNavigator->IsNavigating())
            CommandNavigate();
        break;
    default:
        break;
    }
}

void CWidgetNavigateShelf::CommandDevice() { mNavigator->SetDevice(GetCurrentDevice()); }

void CWidgetNavigateShelf::CommandRoute() { mNavigator->SetRoute(GetCurrentRoute()); }

void CWidgetNavigateShelf::CommandVisible()
{
    mNavigator->GetMapTracker()->SetEnabled(mKeepVisible->isChecked());
}

// Stops running guidance, or starts it if the navigator has both a device and a route; otherwise
// nothing happens.
void CWidgetNavigateShelf::CommandNavigate()
{
    if (mNavigator->IsNavigating())
    {
        mNavigator->Stop();
        // Only boxes with entries are unlocked, which matches the rule in FillList.
        mDevices->setEnabled(mDevices->count() > 0);
        mRoutes->setEnabled(mRoutes->count() > 0);
        mNavigate->setText(ToQString(GetMainBundleString("NavigateStart")));
    }
    else if (mNavigator->GetDevice() != nullptr && mNavigator->GetRoute() != nullptr)
    {
        // The choices are locked and the button switched before Start runs. A stop message sent
        // during Start would then restore the controls afterwards instead of being overwritten by
        // these lines.
        mDevices->setEnabled(false);
        mRoutes->setEnabled(false);
        mNavigate->setText(ToQString(GetMainBundleString("NavigateStop")));
        mNavigator->Start();
    }
}
