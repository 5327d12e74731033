// The application's keeper of the serial GPS units the user has configured
// (stored in the preference "DeviceManager" and connected at start-up), of
// the reactions to location devices arriving, changing and going away, of
// device ejection, and of the View menu's Keep Visible submenu that keeps the
// map centred on one device. Main thread only.
#pragma once

#include "CMapTracker.h"
#include "NBroadcaster.h"
#include "NDictionary.h"
#include "NListener.h"
#include "NString.h"
#include "SerialPortRecord.h"

#include <QAction>
#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CDeviceSerial;
class CLocationDevice;
class CLocationServer;
class CMapView;
class QMenu;

// Sent with the id text (an NString*) after a serial record was added,
// stored or removed and saved.
inline constexpr NBroadcastMsg kMsgSerialDeviceAdded = 'sdad';
inline constexpr NBroadcastMsg kMsgSerialDeviceModified = 'sdmd';
inline constexpr NBroadcastMsg kMsgSerialDeviceRemoved = 'sdrm';
// Sent with the CLocationDevice* when it changed, and when it went away
// without being ejected by the manager.
inline constexpr NBroadcastMsg kMsgDeviceModified = 'dmod';
inline constexpr NBroadcastMsg kMsgDeviceUnejected = 'duej';

// The preference and the keys of a serial record.
extern const NString kDeviceManagerPreference; // "DeviceManager"
extern const NString kSerialNextIDKey;         // "SerialNextID"
extern const NString kSerialDevicesKey;        // "SerialDevices"

class CDeviceManager : public NBroadcaster, public NListener
{
public:
    // The single manager over the process's location server.
    static CDeviceManager* Instance();

    // A manager over that server (null: the process's); it listens to it.
    explicit CDeviceManager(CLocationServer* server = nullptr);
    CDeviceManager(const CDeviceManager&) = delete;
    CDeviceManager& operator=(const CDeviceManager&) = delete;
    ~CDeviceManager() override;

    // Reads the preference and connects the enabled serial devices; 0.
    NStatus Load();
    // Saves, then ejects every present serial device without disabling it.
    void ShutDown();
    // Writes the preference and flushes the preferences store.
    void Save();

    // The id texts of all records, in key order.
    std::vector<NString> GetSerialDevices() const;
    // A copy of the record (empty when the id has none).
    NDictionary GetSerialDevice(const NString& id) const;
    // The record with "SerialAppID" set to the id's number.
    NDictionary GetSerialDeviceProperties(const NString& id) const;

    // Stores the record under a new id, connecting it when enabled; the id.
    NString AddSerialDevice(const NDictionary& record);
    // Replaces the record and brings the present device in line (connects,
    // ejects or updates it).
    void ModifySerialDevice(const NString& id, const NDictionary& record);
    // Ejects the present device of the id and forgets the record.
    void RemoveSerialDevice(const NString& id);

    // "SerialDefaultName", else it followed by " 1", " 2", ...: the first
    // that no present device and no record is named.
    NString GetDefaultSerialName() const;
    // The system's serial ports in name order, less those of other records
    // (the current port stays).
    SerialPortList GetAvailablePorts(const NString& currentPort) const;
    // The offered port speeds, fastest first, as texts.
    static std::vector<NString> GetSerialSpeeds();

    // Ejects one device; its removal sends no 'duej'.
    void EjectDevice(CLocationDevice* device);
    // The server's location devices, in registration order. The manager
    // passes the server's 'ldad' and 'ldrm' on to its own listeners.
    std::vector<CLocationDevice*> GetDevices() const;

    // The Keep Visible action (not owned; forgotten when it is destroyed)
    // that gets the submenu; returns it.
    QAction* SetTrackAction(QAction* action);
    // A device: follow it, or stop when it is already followed. Null: stop
    // following, or when nothing is followed follow the submenu's first.
    void TrackDevice(CLocationDevice* device);
    // The map view that the followed device keeps centred (null: none).
    void SetMapView(CMapView* view);
    // The followed device, or null.
    CLocationDevice* GetTrackedDevice() const { return mTracker.GetDevice(); }
    // The Keep Visible submenu.
    QMenu* GetTrackMenu() const { return mTrackMenu.get(); }

    void DoMessage(NBroadcastMsg message, void* param) override;

    // The id text "%08lx" of a number, and back (0 for text that does not
    // parse).
    static NString FormatSerialID(int32_t id);
    static int32_t ParseSerialID(const NString& text);

private:
    void StoreSerialDevice(const NString& id, const NDictionary& record);
    void DisableSerialDevice(const NString& id);
    void SyncSerialDevice(const NString& id, CDeviceSerial* device);
    void ConnectSerialDevice(const NString& id);
    void ConnectEnabledSerialDevices();
    void EjectSerialDevice(const NString& id);
    void EjectSerialDevices();
    void DoSerialMessage(NBroadcastMsg message, CDeviceSerial* device);
    void UpdateTrackMenu();
    void Broadcast(NBroadcastMsg message, const NString& id);

    CLocationServer* mServer;
    int32_t mNextID = 0;
    NDictionary mRecords;
    std::map<NString, CDeviceSerial*> mPresent;
    CLocationDevice* mEjecting = nullptr;
    CMapTracker mTracker;
    std::unique_ptr<QMenu> mTrackMenu;
    QPointer<QAction> mTrackAction;
};
