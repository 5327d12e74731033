/*
 * Merges the stored preference with the packs and devices the two servers report, and keeps the
 * result in mMaps and mDeviceVisible. Setters and server messages alter that state and then pass
 * through Changed, which saves before it broadcasts, so a listener reading the preference finds
 * the new state. Packs are held by plain pointer and not deleted here, so an unloading pack has to
 * leave mMaps. A pack's on/off state lives in its own hidden flag, not in this class.
 */
#include "CMapState.h"

#include "CLocationDevice.h"
#include "CLocationServer.h"
#include "CMapPack.h"
#include "CMapServer.h"
#include "NArray.h"
#include "NDictionary.h"
#include "NPreferences.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>

namespace
{
const NString kKeyMaps("Maps");
const NString kKeyID("ID");
const NString kKeyEnabled("Enabled");
const NString kKeyDevices("Devices");
const NString kKeyVisible("Visible");
} // namespace

CMapState* CMapState::Instance()
{
    static CMapState sState;
    return &sState;
}

CMapState::CMapState(CMapServer* mapServer, CLocationServer* locationServer)
    : mMapServer(mapServer != nullptr ? mapServer : GetMapServer()),
      mLocationServer(locationServer != nullptr ? locationServer : GetLocationServer())
{
    // Load asks the map server for its packs, so the server pointer must be set by now. It can
    // already save and broadcast, through SetAerialEnabled.
    Load();
    ListenToDevices();
    mMapServer->AddListener(this);
    mLocationServer->AddListener(this);
}

CMapState::~CMapState() = default;

int32_t CMapState::GetMapKind(const NString& identifier)
{
    if (identifier == kMapUnderlayIdentifier)
        return 0;
    if (identifier == kMapAerialIdentifier)
        return 2;
    if (identifier == kMapOverlayIdentifier)
        return 3;
    // Any other identifier lands here, so ordinary packs sort between the underlay and the aerial
    // pack.
    return 1;
}

NString CMapState::FormatDeviceID(uint64_t id)
{
    // Sixteen digits and the terminating null take 17 of the 24 bytes; id 255 gives
    // "00000000000000ff".
    char text[24];
    snprintf(text, sizeof(text), "%016" PRIx64, id);
    return NString(text);
}

uint64_t CMapState::ParseDeviceID(const NString& text)
{
    const std::string utf8 = text.GetUTF8();
    uint64_t id = 0;
    // At most 16 hex digits are read, which cannot overflow 64 bits. Reading stops at the first
    // other character, so "ff-1" gives 255.
    const char* end = utf8.data() + std::min<size_t>(utf8.size(), 16);
    if (std::from_chars(utf8.data(), end, id, 16).ec != std::errc())
        return 0;
    return id;
}

void CMapState::Load()
{
    const NDictionary state = NPreferences::Get()->GetValueDictionary(kMapStatePreference);

    std::map<NString, CMapPack*> installed;
    for (CMapPack* pack : mMapServer->GetMapPacks())
        installed[pack->GetIdentifier()] = pack;

    std::vector<CMapPack*> maps;
    const NArray stored = state.GetArray(kKeyMaps);
    for (NIndex i = 0; i < stored.GetSize(); i++)
    {
        const NDictionary entry = stored.GetDictionary(i);
        auto found = installed.find(entry.GetString(kKeyID));
        if (found == installed.end())
            continue;
        if (!entry.GetBoolean(kKeyEnabled))
            found->second->SetFlags(kMapPackFlagHidden, 0);
        maps.push_back(found->second);
        // Erasing the match makes a repeated ID count once, and leaves in installed just the packs
        // the preference does not name.
        installed.erase(found);
    }
    for (const auto& [identifier, pack] : installed)
        maps.push_back(pack);
    // The sort is stable: within one kind the stored order survives, and packs new to the list
    // follow in identifier order.
    std::stable_sort(maps.begin(), maps.end(),
                     [](const CMapPack* a, const CMapPack* b)
                     { return GetMapKind(a->GetIdentifier()) < GetMapKind(b->GetIdentifier()); });
    mMaps = maps;

    const NDictionary devices = state.GetDictionary(kKeyDevices);
    for (const NString& key : devices.GetKeys())
        mDeviceVisible[ParseDeviceID(key)] = devices.GetDictionary(key).GetBoolean(kKeyVisible);

    // Without a stored list the aerial pack starts switched off. The call saves at once, so it
    // must come after mMaps and mDeviceVisible are filled, or the write would lack them.
    if (!state.HasKey(kKeyMaps))
        SetAerialEnabled(false);
}

void CMapState::Save()
{
    NArray maps;
    for (CMapPack* pack : mMaps)
    {
        // A pack with neither flag gets no entry, so the next Load places it behind the stored
        // packs of its kind.
        if ((pack->GetFlags() & (kMapPackFlagStored | kMapPackFlagSample)) == 0)
            continue;
        NDictionary entry;
        entry.SetValue(kKeyID, pack->GetIdentifier());
        entry.SetValue(kKeyEnabled, !pack->HasFlags(kMapPackFlagHidden));
        maps.AppendValue(entry);
    }
    NDictionary devices;
    for (const auto& [id, visible] : mDeviceVisible)
    {
        NDictionary entry;
        entry.SetValue(kKeyVisible, visible);
        devices.SetValue(FormatDeviceID(id), entry);
    }
    NDictionary state;
    state.SetValue(kKeyMaps, maps);
    state.SetValue(kKeyDevices, devices);
    NPreferences* preferences = NPreferences::Get();
    preferences->SetValue(kMapStatePreference, state);
    preferences->Flush();
}

void CMapState::Changed()
{
    Save();
    BroadcastMessage(kMsgMapStateModified, this);
}

std::vector<CLocationBeacon*> CMapState::GetVisibleBeacons()
{
    std::vector<CLocationBeacon*> beacons;
    for (CLocationDevice* device : mLocationServer->GetDevices())
        if (IsDeviceVisible(device))
            for (CLocationBeacon* beacon : device->GetBeacons())
                beacons.push_back(beacon);
    return beacons;
}

bool CMapState::IsDeviceVisible(const CLocationDevice* device)
{
    // Inserts true only when the id is absent; a stored choice is returned untouched. The new
    // entry reaches the preference with the next Save.
    return mDeviceVisible.try_emplace(device->GetUniqueID(), true).first->second;
}

void CMapState::SetDeviceVisible(const CLocationDevice* device, bool visible)
{
    mDeviceVisible[device->GetUniqueID()] = visible;
    Changed();
}

void CMapState::SetMapEnabled(CMapPack* pack, bool enabled)
{
    if (enabled)
        pack->SetFlags(0, kMapPackFlagHidden);
    else
        pack->SetFlags(kMapPackFlagHidden, 0);
    Changed();
}

void CMapState::AddMap(CMapPack* pack)
{
    pack->SetFlags(0, kMapPackFlagHidden);
    // Removing the pack first prevents a double entry. Appended and stably sorted, it ends up last
    // of its kind: kinds 0, 1, 1, 3 plus a 1 put it fourth, before the 3.
    std::erase(mMaps, pack);
    mMaps.push_back(pack);
    std::stable_sort(mMaps.begin(), mMaps.end(),
                     [](const CMapPack* a, const CMapPack* b)
                     { return GetMapKind(a->GetIdentifier()) < GetMapKind(b->GetIdentifier()); });
    Changed();
}

CMapPack* CMapState::FindAerial() const { return mMapServer->FindMapPack(kMapAerialIdentifier); }

bool CMapState::IsAerialEnabled() const
{
    const CMapPack* pack = FindAerial();
    return pack != nullptr && !pack->HasFlags(kMapPackFlagHidden);
}

void CMapState::SetAerialEnabled(bool enabled)
{
    if (CMapPack* pack = FindAerial())
        SetMapEnabled(pack, enabled);
}

void CMapState::ListenToDevices()
{
    // Runs over the whole device list each time, so the check keeps known devices from being
    // registered twice.
    for (CLocationDevice* device : mLocationServer->GetDevices())
        if (!IsListeningTo(device))
            device->AddListener(this);
}

void CMapState::DoMessage(NBroadcastMsg message, void* param)
{
    switch (message)
    {
    case kMsgLocationDeviceAdded:
    case kMsgLocationDeviceRemoved:
        ListenToDevices();
        Changed();
        break;
    case kMsgLocationDeviceModified:
        Changed();
        break;
    case kMsgMapPackLoaded:
        // A full Load gives the new pack its stored place and off state.
        Load();
        Changed();
        break;
    case kMsgMapPackUnloaded:
        // The pack is about to be deleted: no map may keep it.
        if (std::erase(mMaps, static_cast<CMapPack*>(param)) != 0)
            Changed();
        break;
    default:
        break;
    }
}
