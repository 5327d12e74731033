/*
 * Keeps a device's dictionary, beacon and current transfer, and answers questions about its type
 * from the catalogue entry of the stored type. Changes of type or name go through SetProperty,
 * which also saves them in the identity store under the unique id, so SetIdentity sets the id
 * before it writes either. NewTransfer and DeleteTransfer manage the one current transfer, whose
 * task comes from the virtual Transfer.
 */
#include "CLocationDevice.h"

#include "CDeviceCatalog.h"
#include "CDeviceTransfer.h"
#include "CLocationBeacon.h"
#include "CLocationService.h"
#include "NPreferences.h"
#include "NThreadTask.h"

const NString kDeviceClassKey = "DeviceClass";
const NString kDeviceTypeKey = "DeviceType";
const NString kDeviceNameKey = "DeviceName";
const NString kDevicePathKey = "DevicePath";
const NString kDeviceSerialSpeedKey = "SerialSpeed";
const NString kDeviceSerialAppIDKey = "SerialAppID";
const NString kDeviceSerialAppEnabledKey = "SerialAppEnabled";
const NString kDeviceUSBVendorIDKey = "USBVendorID";
const NString kDeviceUSBProductIDKey = "USBProductID";
const NString kLocationServerDevicesKey = "LocationServerDevices";

namespace
{
NPropertyStore* gIdentityStore = nullptr;

// Switches a broadcaster's messages off for one scope, restoring the
// earlier state.
class StQuiet
{
public:
    explicit StQuiet(NBroadcaster* broadcaster)
        : mBroadcaster(broadcaster), mWas(broadcaster->IsBroadcasting())
    {
        mBroadcaster->SetBroadcasting(false);
    }
    // Restoring the saved state, rather than switching messages on, keeps an outer quiet scope
    // quiet when an inner one ends.
    ~StQuiet() { mBroadcaster->SetBroadcasting(mWas); }
    StQuiet(const StQuiet&) = delete;
    StQuiet& operator=(const StQuiet&) = delete;

private:
    NBroadcaster* mBroadcaster;
    bool mWas;
};
} // namespace

CLocationDevice::CLocationDevice(CLocationService* service, const NDictionary& properties)
    : mService(service), mProperties(properties), mBeacon(std::make_unique<CLocationBeacon>()),
      mLifeToken(std::make_shared<int>(0))
{
}

CLocationDevice::~CLocationDevice()
{
    // The token expires first, so deferred calls served while DeleteTransfer waits for the task
    // already see the device as gone.
    mLifeToken.reset();
    // A running task still calls its transfer: it is cancelled and waited
    // for before the transfer goes.
    DeleteTransfer();
    mBeacon.reset();
}

NData CLocationDevice::GetReport() { return NData(); }

std::vector<CLocationBeacon*> CLocationDevice::GetBeacons() { return {mBeacon.get()}; }

void CLocationDevice::Remove()
{
    // The service deletes this device in the call, so no member may be touched after it.
    if (mService != nullptr)
        mService->RemoveDevice(this);
}

void CLocationDevice::Erase() {}

NThreadTask* CLocationDevice::Transfer(CDeviceTransfer*) { return nullptr; }

NString CLocationDevice::GetUniqueIDText() const
{
    NString text;
    // Type 3 with low word 0x1A gives "000000030000001a"; the fixed width makes the text a stable
    // key in the identity store.
    text.Format("%016llx", static_cast<unsigned long long>(mUniqueID));
    return text;
}

void CLocationDevice::SetStatus(int32_t status)
{
    if (status == mStatus)
        return;
    mStatus = status;
    BroadcastMessage(kMsgLocationDeviceModified, this);
}

int32_t CLocationDevice::GetDeviceType() const { return mProperties.GetInt32(kDeviceTypeKey); }

NString CLocationDevice::GetDeviceName() const { return mProperties.GetString(kDeviceNameKey); }

int32_t CLocationDevice::GetDeviceClass() const
{
    return GetDeviceCatalog()->GetEntry(GetDeviceType()).deviceClass;
}

uint32_t CLocationDevice::GetAttributes() const
{
    return GetDeviceCatalog()->GetEntry(GetDeviceType()).attributes;
}

bool CLocationDevice::HasAttribute(uint32_t bits) const { return (GetAttributes() & bits) != 0; }

NString CLocationDevice::GetTypeDescription() const
{
    return GetDeviceCatalog()->GetEntry(GetDeviceType()).description;
}

CImage CLocationDevice::GetIcon(const NSize& size) const
{
    return GetDeviceCatalog()->GetEntry(GetDeviceType()).icon.GetImageForSize(size);
}

void CLocationDevice::SetProperty(const NString& key, const NVariant& value)
{
    mProperties.SetValue(key, value);
    if (key == kDeviceTypeKey || key == kDeviceNameKey)
    {
        // The new entry replaces the stored one whole, so it carries both type and name whichever
        // of them changed. The getters already see the new value, as mProperties was updated
        // first.
        NDictionary identity;
        identity.SetValue(kDeviceTypeKey, GetDeviceType());
        identity.SetValue(kDeviceNameKey, GetDeviceName());
        NPropertyStore* store = GetIdentityStore();
        // The whole dictionary is read, changed and written back, which keeps the entries of other
        // devices.
        NDictionary stored = store->GetValueDictionary(kLocationServerDevicesKey);
        stored.SetValue(GetUniqueIDText(), identity);
        store->SetValue(kLocationServerDevicesKey, stored);
    }
    BroadcastMessage(kMsgLocationDeviceModified, this);
}

void CLocationDevice::SetDeviceName(const NString& name) { SetProperty(kDeviceNameKey, name); }

void CLocationDevice::SetDeviceType(int32_t type)
{
    CDeviceCatalog* catalog = GetDeviceCatalog();
    // A name that is still the old type's description was never the user's.
    if (GetDeviceName() == catalog->GetEntry(GetDeviceType()).description)
    {
        // These two writes send no message. The type is written again after the block, so
        // listeners hear once, when type and name already match.
        StQuiet quiet(this);
        SetProperty(kDeviceTypeKey, type);
        SetProperty(kDeviceNameKey, catalog->GetEntry(type).description);
    }
    SetProperty(kDeviceTypeKey, type);
}

// Type 5 with low word 0x10 gives the id 0x0000000500000010. If the store holds type 3 for it, the
// property becomes 3 but the id stays, so the same entry is found the next time.
void CLocationDevice::SetIdentity(uint32_t idLowWord, int32_t type, int32_t)
{
    // The id comes from the type given, before a stored type replaces it.
    mUniqueID = (uint64_t(uint32_t(type)) << 32) | idLowWord;
    NDictionary stored = GetIdentityStore()->GetValueDictionary(kLocationServerDevicesKey);
    NDictionary entry = stored.GetDictionary(GetUniqueIDText());
    if (entry.HasKey(kDeviceTypeKey))
        type = entry.GetInt32(kDeviceTypeKey);
    NString name = entry.HasKey(kDeviceNameKey) ? entry.GetString(kDeviceNameKey) : NString();
    if (type == kDeviceTypeSystem || name.IsEmpty())
        name = GetDeviceCatalog()->GetEntry(type).description;
    // Only the messages are held back: both writes still save the identity, so a device without a
    // stored entry gets one here.
    StQuiet quiet(this);
    SetProperty(kDeviceTypeKey, type);
    SetProperty(kDeviceNameKey, name);
}

CDeviceTransfer* CLocationDevice::NewTransfer()
{
    if (mTransfer != nullptr && mTransfer->IsRunning())
        return nullptr;
    // A finished transfer is deleted here, so pointers to it from earlier calls are no longer
    // valid.
    DeleteTransfer();
    mTransfer = new CDeviceTransfer(mService != nullptr ? mService->GetServer() : nullptr);
    mTransfer->SetTask(Transfer(mTransfer));
    return mTransfer;
}

void CLocationDevice::DeleteTransfer()
{
    CDeviceTransfer* transfer = mTransfer;
    // The member is cleared first because main-thread calls can run while the cancelled task ends,
    // and they must not find this transfer or delete it a second time.
    mTransfer = nullptr;
    if (transfer == nullptr)
        return;
    if (transfer->IsRunning())
        transfer->Cancel(kNErrCancelled);
    delete transfer;
}

NPropertyStore* CLocationDevice::GetIdentityStore()
{
    return gIdentityStore != nullptr ? gIdentityStore : NPreferences::Get();
}

void CLocationDevice::SetIdentityStore(NPropertyStore* store) { gIdentityStore = store; }
