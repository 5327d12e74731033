// The one application-wide record of what every map shows: the ordered list
// of installed map packs with each pack's on/off state, and for each location
// device whether its position beacon is shown. Restored from the preference
// "MapState" at start, kept current as packs and devices come and go, written
// back after every change, and announced with 'msmo'.
#pragma once

#include "NBroadcaster.h"
#include "NListener.h"
#include "NString.h"

#include <cstdint>
#include <map>
#include <vector>

class CLocationBeacon;
class CLocationDevice;
class CLocationServer;
class CMapPack;
class CMapServer;

inline constexpr NBroadcastMsg kMsgMapStateModified = 'msmo';

inline constexpr const char* kMapStatePreference = "MapState";
inline constexpr const char* kMapUnderlayIdentifier = "map.internal.underlay.world";
inline constexpr const char* kMapOverlayIdentifier = "map.internal.overlay.world";
inline constexpr const char* kMapAerialIdentifier = "map.aerial.bing.world";

// Packs with this flag (or the sample flag) are written to the stored list.
inline constexpr uint32_t kMapPackFlagStored = 0x0001;

class CMapState : public NBroadcaster, public NListener
{
public:
    // The process's map state, over the process's map and location servers.
    static CMapState* Instance();

    // Null servers mean the process's. Loads the stored state.
    explicit CMapState(CMapServer* mapServer = nullptr, CLocationServer* locationServer = nullptr);
    CMapState(const CMapState&) = delete;
    CMapState& operator=(const CMapState&) = delete;
    ~CMapState() override;

    // The packs in the order the maps offer them.
    std::vector<CMapPack*> GetMaps() const { return mMaps; }
    // The beacons of every visible device of the location server, in device
    // order.
    std::vector<CLocationBeacon*> GetVisibleBeacons();

    // A device never seen is visible (and remembered so).
    bool IsDeviceVisible(const CLocationDevice* device);
    void SetDeviceVisible(const CLocationDevice* device, bool visible);

    // Switches the pack on (clears the hidden flag) or off; saves, 'msmo'.
    void SetMapEnabled(CMapPack* pack, bool enabled);
    // Switches the pack on and moves it to its place in the order; saves,
    // 'msmo'.
    void AddMap(CMapPack* pack);

    // The built-in aerial pack is installed and on.
    bool IsAerialEnabled() const;
    // Switches the built-in aerial pack, when installed.
    void SetAerialEnabled(bool enabled);

    // Saves and sends 'msmo'.
    void Changed();

    // Rebuilds the list and the device table from the preference.
    void Load();
    // Writes the preference and flushes the preferences.
    void Save();

    // The ordering kind of a pack identifier: 0 underlay, 1 others, 2 the
    // built-in aerial pack, 3 overlay.
    static int32_t GetMapKind(const NString& identifier);
    // "%016llx" of an id, and its reading (0 when the text does not parse).
    static NString FormatDeviceID(uint64_t id);
    static uint64_t ParseDeviceID(const NString& text);

    // 'ldad'/'ldrm' listen to new devices, 'ldmo' saves, 'mlod' reloads;
    // each then saves and sends 'msmo'; 'munl' drops the pack that goes.
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    void ListenToDevices();
    CMapPack* FindAerial() const;

    CMapServer* mMapServer;
    CLocationServer* mLocationServer;
    std::vector<CMapPack*> mMaps;
    std::map<uint64_t, bool> mDeviceVisible;
};
