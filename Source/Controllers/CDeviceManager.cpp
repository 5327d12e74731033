/*
 * Keeps stored serial device records in step with the devices the location server reports, and
 * maintains the menu for choosing the tracked device. Records are kept under hexadecimal ids and
 * written to the preferences; mPresent maps the same ids to the attached devices. Connecting only
 * posts an event to the server's monitor. The device becomes present when the server's message
 * reaches DoMessage, which updates the records, the tracker and the menu and informs this object's
 * own listeners.
 */
#include "CDeviceManager.h"

#include "CCommandAction.h"
#include "CDeviceMonitor.h"
#include "CDeviceSerial.h"
#include "CLocationDevice.h"
#include "CLocationServer.h"
#include "CSerialDeviceManager.h"
#include "CAppShell.h"
#include "NPreferences.h"

#include <QGuiApplication>
#include <QMenu>

#include <algorithm>
#include <charconv>
#include <set>

const NString kDeviceManagerPreference = "DeviceManager";
const NString kSerialNextIDKey = "SerialNextID";
const NString kSerialDevicesKey = "SerialDevices";

namespace
{
constexpr int32_t kSystemDeviceType = 1;
constexpr int32_t kSerialSpeeds[] = {230400, 115200, 57600, 38400, 19200, 9600, 4800, 2400};

// The computer's own device first, then by name, without case and with digit
// runs compared as numbers.
bool IsDeviceBefore(CLocationDevice* a, CLocationDevice* b)
{
    const bool systemA = a->GetDeviceType() == kSystemDeviceType;
    const bool systemB = b->GetDeviceType() == kSystemDeviceType;
    if (systemA != systemB)
        return systemA;
    return a->GetDeviceName().CompareCharacters(b->GetDeviceName(), kNStringNoCase | kNStringNumeric) ==
           kNCompareLessThan;
}
} // namespace

CDeviceManager* CDeviceManager::Instance()
{
    static CDeviceManager sManager;
    return &sManager;
}

CDeviceManager::CDeviceManager(CLocationServer* server)
    : mServer(server != nullptr ? server : GetLocationServer()), mTrackMenu(std::make_unique<QMenu>())
{
    mTracker.SetEnabled(true);
    // Registered last, when the tracker and the menu that DoMessage uses are ready.
    mServer->AddListener(this);
}

CDeviceManager::~CDeviceManager()
{
    RemoveAllBroadcasters();
    // The menu is destroyed with this object while the action may live on, so the action must let
    // go of it, unless it has been given another menu since.
    if (mTrackAction != nullptr && mTrackAction->menu() == mTrackMenu.get())
        mTrackAction->setMenu(static_cast<QMenu*>(nullptr));
}

NString CDeviceManager::FormatSerialID(int32_t id)
{
    NString text;
    // Eight lower-case hexadecimal digits with leading zeros: id 26 becomes 0000001a.
    text.Format("%08lx", static_cast<long>(id));
    return text;
}

int32_t CDeviceManager::ParseSerialID(const NString& text)
{
    const std::string utf8 = text.GetUTF8();
    uint32_t id = 0;
    const char* end = utf8.data() + utf8.size();
    auto result = std::from_chars(utf8.data(), end, id, 16);
    // The whole text has to be hexadecimal digits, eight at most. 0000001a gives 26, while 0x1a
    // gives 0 because parsing stops at the x.
    if (utf8.empty() || utf8.size() > 8 || result.ec != std::errc() || result.ptr != end)
        return 0;
    return static_cast<int32_t>(id);
}

void CDeviceManager::Save()
{
    NDictionary state;
    state.SetValue(kSerialNextIDKey, mNextID);
    state.SetValue(kSerialDevicesKey, mRecords);
    NPreferences::Get()->SetValue(kDeviceManagerPreference, state);
    NPreferences::Get()->Flush();
}

NStatus CDeviceManager::Load()
{
    const NDictionary state = NPreferences::Get()->GetValueDictionary(kDeviceManagerPreference);
    // A missing, zero or negative value becomes 1, which keeps 0 free to mean a failed parse.
    mNextID = std::max<int32_t>(state.GetInt32(kSerialNextIDKey), 1);
    mRecords = state.GetDictionary(kSerialDevicesKey);
    ConnectEnabledSerialDevices();
    return kNoErr;
}

void CDeviceManager::ShutDown()
{
    Save();
    EjectSerialDevices();
}

std::vector<NString> CDeviceManager::GetSerialDevices() const { return mRecords.GetKeys(true); }

NDictionary CDeviceManager::GetSerialDevice(const NString& id) const { return mRecords.GetDictionary(id); }

NDictionary CDeviceManager::GetSerialDeviceProperties(const NString& id) const
{
    NDictionary properties = GetSerialDevice(id);
    // The numeric id travels with the settings so that DoSerialMessage can match the device that
    // arrives to its record.
    properties.SetValue(kDeviceSerialAppIDKey, ParseSerialID(id));
    return properties;
}

void CDeviceManager::Broadcast(NBroadcastMsg message, const NString& id)
{
    // Listeners get a pointer to this local copy and must copy the text to keep it after the call.
    NString text = id;
    BroadcastMessage(message, &text);
}

void CDeviceManager::StoreSerialDevice(const NString& id, const NDictionary& record)
{
    mRecords.SetValue(id, record);
    Save();
    Broadcast(kMsgSerialDeviceModified, id);
}

void CDeviceManager::DisableSerialDevice(const NString& id)
{
    NDictionary record = GetSerialDevice(id);
    record.SetValue(kDeviceSerialAppEnabledKey, false);
    StoreSerialDevice(id, record);
}

NString CDeviceManager::AddSerialDevice(const NDictionary& record)
{
    const NString id = FormatSerialID(mNextID);
    // Stored before connecting, because ConnectSerialDevice reads the settings back from mRecords.
    mRecords.SetValue(id, record);
    if (record.GetBoolean(kDeviceSerialAppEnabledKey))
        ConnectSerialDevice(id);
    // Advanced before the save, so the stored counter is already past this id and a restart does
    // not hand it out again. Removing a record does not free its id.
    mNextID++;
    Save();
    Broadcast(kMsgSerialDeviceAdded, id);
    return id;
}

void CDeviceManager::ModifySerialDevice(const NString& id, const NDictionary& record)
{
    // Stored first, since both connecting and syncing read the record back. After that, absent and
    // enabled connects, present and disabled ejects, and present and enabled applies the settings;
    // absent and disabled changes nothing more, as the sync finds no device.
    StoreSerialDevice(id, record);
    const bool present = mPresent.count(id) != 0;
    const bool enabled = record.GetBoolean(kDeviceSerialAppEnabledKey);
    if (!present && enabled)
        ConnectSerialDevice(id);
    else if (present && !enabled)
        EjectSerialDevice(id);
    else
        SyncSerialDevice(id, nullptr);
}

void CDeviceManager::RemoveSerialDevice(const NString& id)
{
    // Ejected before the record goes: the removal message ends in DisableSerialDevice, which
    // stores a record under this id and would bring back one already removed.
    if (mPresent.count(id) != 0)
        EjectSerialDevice(id);
    mRecords.RemoveValue(id);
    Save();
    Broadcast(kMsgSerialDeviceRemoved, id);
}

// Works in two directions. Given a device, its name and type go into the record, whose other
// settings stay; given null, the record's settings go to the attached device, if there is one.
void CDeviceManager::SyncSerialDevice(const NString& id, CDeviceSerial* device)
{
    if (device != nullptr)
    {
        NDictionary record = GetSerialDeviceProperties(id);
        record.SetValue(kDeviceNameKey, device->GetDeviceName());
        record.SetValue(kDeviceTypeKey, device->GetDeviceType());
        StoreSerialDevice(id, record);
        return;
    }

    auto found = mPresent.find(id);
    if (found == mPresent.end())
        return;
    // Each setter's 'ldmo' stores the device's name and type back into the
    // record, so the settings are taken once, before the first setter.
    CDeviceSerial* present = found->second;
    const NDictionary record = GetSerialDevice(id);
    present->SetDeviceName(record.GetString(kDeviceNameKey));
    present->SetDeviceType(record.GetInt32(kDeviceTypeKey));
    present->SetDevicePath(record.GetString(kDevicePathKey));
    present->SetSerialSpeed(record.GetInt32(kDeviceSerialSpeedKey));
}

void CDeviceManager::ConnectSerialDevice(const NString& id)
{
    mServer->GetMonitor()->PostSerialDeviceEvent(kMsgDeviceArrived, GetSerialDeviceProperties(id));
}

void CDeviceManager::ConnectEnabledSerialDevices()
{
    for (const NString& id : GetSerialDevices())
        if (GetSerialDevice(id).GetBoolean(kDeviceSerialAppEnabledKey))
            ConnectSerialDevice(id);
}

void CDeviceManager::EjectDevice(CLocationDevice* device)
{
    if (device == nullptr)
        return;
    // An override cursor needs a GUI application; with a plain core application, or none, the cast
    // gives null and the cursor is left alone.
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Marks a removal as requested here, so that DoMessage does not announce it as
    // kMsgDeviceUnejected. The device is not touched after Remove.
    mEjecting = device;
    device->Remove();
    mEjecting = nullptr;
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
}

void CDeviceManager::EjectSerialDevice(const NString& id)
{
    auto found = mPresent.find(id);
    if (found != mPresent.end())
        EjectDevice(found->second);
}

void CDeviceManager::EjectSerialDevices()
{
    // With listening off, the removals do not reach DoMessage, which would mark each record
    // disabled and so keep the devices from being connected at the next Load. mPresent therefore
    // has to be cleared by hand.
    SetListening(false);
    // A copy, so that a change to mPresent during an eject cannot invalidate the loop.
    const std::map<NString, CDeviceSerial*> present = mPresent;
    for (const auto& entry : present)
        EjectDevice(entry.second);
    mPresent.clear();
    SetListening(true);
}

void CDeviceManager::DoMessage(NBroadcastMsg message, void* param)
{
    // The parameter may be treated as a device only for these three messages, so the check comes
    // before the cast.
    if (message != kMsgLocationDeviceAdded && message != kMsgLocationDeviceModified &&
        message != kMsgLocationDeviceRemoved)
        return;
    auto* device = static_cast<CLocationDevice*>(param);
    if (message == kMsgLocationDeviceModified)
        BroadcastMessage(kMsgDeviceModified, device);
    else if (message == kMsgLocationDeviceRemoved && mEjecting == nullptr)
        BroadcastMessage(kMsgDeviceUnejected, device);

    if (device->GetDeviceClass() == kDeviceClassSerial)
        if (auto* serial = dynamic_cast<CDeviceSerial*>(device))
            DoSerialMessage(message, serial);

    // The tracker drops the device before the menu is rebuilt, because the menu's check mark is
    // taken from the tracker.
    if (message == kMsgLocationDeviceRemoved && mTracker.GetDevice() == device)
        mTracker.SetDevice(nullptr);
    UpdateTrackMenu();
    // Additions and removals are passed on last, when mPresent, the tracker and the menu are up to
    // date. A modification has already gone out as kMsgDeviceModified.
    if (message != kMsgLocationDeviceModified)
        BroadcastMessage(message, device);
}

std::vector<CLocationDevice*> CDeviceManager::GetDevices() const
{
    return mServer != nullptr ? mServer->GetDevices() : std::vector<CLocationDevice*>();
}

void CDeviceManager::DoSerialMessage(NBroadcastMsg message, CDeviceSerial* device)
{
    const NString id = FormatSerialID(device->GetProperties().GetInt32(kDeviceSerialAppIDKey));
    if (message == kMsgLocationDeviceAdded)
    {
        device->AddListener(this);
        mPresent[id] = device;
    }
    else if (message == kMsgLocationDeviceModified)
    {
        SyncSerialDevice(id, device);
    }
    else if (message == kMsgLocationDeviceRemoved)
    {
        device->RemoveListener(this);
        mPresent.erase(id);
        // A removal that is heard here clears the enabled flag whatever its cause, so the device
        // stays away at the next Load until it is enabled again.
        DisableSerialDevice(id);
    }
}

NString CDeviceManager::GetDefaultSerialName() const
{
    const NString base = CAppShell::GetString("SerialDefaultName");
    std::set<NString> names;
    for (CLocationDevice* device : mServer->GetDevices())
        names.insert(device->GetDeviceName());
    // Names of stored records count as well, so a disabled or unplugged device keeps its name to
    // itself.
    for (const NString& id : GetSerialDevices())
        names.insert(GetSerialDevice(id).GetString(kDeviceNameKey));

    NString candidate = base;
    // The plain name is tried first; if it and the one ending in 1 are taken, the result ends in
    // 2.
    for (long n = 1; names.count(candidate) != 0; n++)
        candidate.Format("%@ %ld", base, n);
    return candidate;
}

SerialPortList CDeviceManager::GetAvailablePorts(const NString& currentPort) const
{
    std::map<NString, SerialPortRecord> ports;
    for (const SerialPortRecord& port : CSerialDeviceManager::Get().EnumeratePorts())
        ports[port.name] = port;
    for (const NString& id : GetSerialDevices())
    {
        const NString path = GetSerialDevice(id).GetString(kDevicePathKey);
        // A port named in a record is taken, whether or not that device is enabled. The current
        // port stays in the list so that a device being edited can keep its own.
        if (path != currentPort)
            ports.erase(path);
    }
    SerialPortList available;
    for (const auto& entry : ports)
        available.push_back(entry.second);
    return available;
}

std::vector<NString> CDeviceManager::GetSerialSpeeds()
{
    std::vector<NString> speeds;
    for (int32_t speed : kSerialSpeeds)
    {
        NString text;
        text.Format("%ld", static_cast<long>(speed));
        speeds.push_back(text);
    }
    return speeds;
}

QAction* CDeviceManager::SetTrackAction(QAction* action)
{
    mTrackAction = action;
    UpdateTrackMenu();
    return action;
}

void CDeviceManager::TrackDevice(CLocationDevice* device)
{
    CLocationDevice* current = mTracker.GetDevice();
    if (device != nullptr)
    {
        // Choosing the tracked device again stops the tracking; choosing another switches to it.
        mTracker.SetDevice(device == current ? nullptr : device);
        UpdateTrackMenu();
    }
    else if (current != nullptr)
    {
        mTracker.SetDevice(nullptr);
        UpdateTrackMenu();
    }
    else if (!mTrackMenu->actions().isEmpty())
    {
        // With no device given and none tracked, the first menu item is run as if chosen. The menu
        // is sorted, so that is the computer's own device when there is one.
        auto* first = qobject_cast<CCommandAction*>(mTrackMenu->actions().first());
        if (first != nullptr)
            first->PerformAction();
    }
}

void CDeviceManager::SetMapView(CMapView* view) { mTracker.SetMapView(view); }

void CDeviceManager::UpdateTrackMenu()
{
    if (mTrackAction == nullptr)
        return;
    std::vector<CLocationDevice*> devices = mServer->GetDevices();
    std::stable_sort(devices.begin(), devices.end(), IsDeviceBefore);

    // An item may be running its own action: the old items go later.
    for (QAction* old : mTrackMenu->actions())
    {
        // actions() returns its list by value, so removing items does not disturb the loop.
        mTrackMenu->removeAction(old);
        old->deleteLater();
    }
    mTrackAction->setMenu(mTrackMenu.get());
    for (CLocationDevice* device : devices)
    {
        auto* item = new CCommandAction(0, mTrackMenu.get());
        item->SetTitle(device->GetDeviceName());
        item->SetChecked(device == mTracker.GetDevice());
        // The item holds a bare device pointer, so the menu has to be rebuilt when the server's
        // devices change.
        item->SetAction([this, device] { TrackDevice(device); });
        mTrackMenu->addAction(item);
    }
}
