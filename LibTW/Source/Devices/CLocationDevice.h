// The base of every GPS or location device: its device dictionary, unique
// id, status, one position beacon and at most one current transfer. Devices
// are made by their location service from a device dictionary, registered
// with the location server and deleted by it. Main thread only.
#pragma once

#include "CDataLog.h"
#include "CImage.h"
#include "NBroadcaster.h"
#include "NData.h"
#include "NDictionary.h"
#include "NSize.h"
#include "NString.h"
#include "NVariant.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDeviceTransfer;
class CLocationBeacon;
class CLocationService;
class NPropertyStore;
class NThreadTask;

// Device dictionary keys.
extern const NString kDeviceClassKey;            // "DeviceClass" (int32)
extern const NString kDeviceTypeKey;             // "DeviceType" (int32, catalogue type)
extern const NString kDeviceNameKey;             // "DeviceName" (string)
extern const NString kDevicePathKey;             // "DevicePath" (string)
extern const NString kDeviceSerialSpeedKey;      // "SerialSpeed" (int32)
extern const NString kDeviceSerialAppIDKey;      // "SerialAppID" (int32)
extern const NString kDeviceSerialAppEnabledKey; // "SerialAppEnabled" (bool)
extern const NString kDeviceUSBVendorIDKey;      // "USBVendorID" (int32)
extern const NString kDeviceUSBProductIDKey;     // "USBProductID" (int32)

// The stored identities: unique-id text → {"DeviceType", "DeviceName"}.
extern const NString kLocationServerDevicesKey; // "LocationServerDevices"

// Device class numbers ("DeviceClass", the catalogue's "Class").
inline constexpr int32_t kDeviceClassNone = 0;
inline constexpr int32_t kDeviceClassNetwork = 1;
inline constexpr int32_t kDeviceClassSystem = 2;
inline constexpr int32_t kDeviceClassSerial = 3;
inline constexpr int32_t kDeviceClassDisk = 4;
inline constexpr int32_t kDeviceClassUSB = 5;

// Device status numbers; any other value reads like "cannot open".
inline constexpr int32_t kDeviceStatusNoPath = 0;
inline constexpr int32_t kDeviceStatusCannotOpen = 1;
inline constexpr int32_t kDeviceStatusOpening = 2;
inline constexpr int32_t kDeviceStatusWaiting = 3;
inline constexpr int32_t kDeviceStatusOpen = 4;

// Sent by a device when a property or its status changed (value: the device).
inline constexpr NBroadcastMsg kMsgLocationDeviceModified = 'ldmo';

class CLocationDevice : public NBroadcaster, public CDataLogger
{
public:
    // Copies the dictionary; unique id 0, status 0, a new beacon, no transfer.
    // The service may be null for a device that no service holds.
    CLocationDevice(CLocationService* service, const NDictionary& properties);
    CLocationDevice(const CLocationDevice&) = delete;
    CLocationDevice& operator=(const CLocationDevice&) = delete;
    // Cancels a running transfer (-2, serving main-thread calls while its
    // task ends) and deletes it, then deletes the beacon.
    ~CLocationDevice() override;

    // A text describing the unit; empty here.
    virtual NData GetReport();
    // The device's one beacon.
    virtual std::vector<CLocationBeacon*> GetBeacons();
    // Asks the owning service to remove (and delete) this device.
    virtual void Remove();
    // Erases the unit's memory; nothing here.
    virtual void Erase();
    // The task that does the transfer (owned by the caller), or null.
    virtual NThreadTask* Transfer(CDeviceTransfer* transfer);

    uint64_t GetUniqueID() const { return mUniqueID; }
    // "%016llx" of the unique id.
    NString GetUniqueIDText() const;

    int32_t GetStatus() const { return mStatus; }
    // Sends 'ldmo' when the value changed.
    void SetStatus(int32_t status);

    NDictionary GetProperties() const { return mProperties; }
    int32_t GetDeviceType() const;
    NString GetDeviceName() const;

    // From the catalogue entry of the device's type (the empty entry when
    // the catalogue has none).
    int32_t GetDeviceClass() const;
    uint32_t GetAttributes() const;
    // True when any of the bits is set.
    bool HasAttribute(uint32_t bits) const;
    NString GetTypeDescription() const;
    CImage GetIcon(const NSize& size) const;

    CLocationBeacon* GetBeacon() const { return mBeacon.get(); }
    CLocationService* GetService() const { return mService; }

    // Stores the value; "DeviceType" and "DeviceName" also update the stored
    // identity under the unique-id text. Sends 'ldmo'.
    void SetProperty(const NString& key, const NVariant& value);
    void SetDeviceName(const NString& name);
    // A name that is still the old type's description follows the type.
    void SetDeviceType(int32_t type);
    // Unique id = (type << 32) | low word; a stored identity overrides type
    // and name; type 1 and an empty name take the catalogue description.
    // Sends nothing.
    void SetIdentity(uint32_t idLowWord, int32_t type, int32_t deviceClass);

    // A new current transfer with the task of slot Transfer; null (and the
    // current one kept) while the current transfer runs.
    CDeviceTransfer* NewTransfer();
    CDeviceTransfer* GetTransfer() const { return mTransfer; }
    // Deletes the current transfer (a running one is cancelled first, -2).
    void DeleteTransfer();

    // Expires when the device is deleted; deferred calls test it first.
    std::weak_ptr<void> GetLifeToken() const { return mLifeToken; }

    // The store of the stored identities: the preferences, unless a test
    // set another (null goes back to the preferences).
    static NPropertyStore* GetIdentityStore();
    static void SetIdentityStore(NPropertyStore* store);

private:
    CLocationService* mService;
    NDictionary mProperties;
    uint64_t mUniqueID = 0;
    int32_t mStatus = kDeviceStatusNoPath;
    std::unique_ptr<CLocationBeacon> mBeacon;
    CDeviceTransfer* mTransfer = nullptr;
    std::shared_ptr<int> mLifeToken;
};
