/*
 * Reads a property list of device types into a map keyed by type number and hands out copies of
 * its entries. The constructor does all the loading; the class and attribute words of each element
 * go through the two parse methods, which remember results by lower-cased text. For the system
 * type, the computer's own icon and description can replace those of the list. GetDeviceCatalog
 * returns the catalogue set by SetDeviceCatalog, or else one shared instance.
 */
#include "CDeviceCatalog.h"

#include "NArray.h"
#include "NBundle.h"
#include "NDictionary.h"
#include "NPropertyList.h"
#include "Platform/SystemIdentity.h"

namespace
{
// Not owned. While this is null, GetDeviceCatalog hands out its own static catalogue.
CDeviceCatalog* gCatalog = nullptr;

struct Word
{
    const char* text;
    uint32_t value;
};

constexpr Word kClassWords[] = {{"network", 1}, {"system", 2}, {"serial", 3}, {"disk", 4}, {"usb", 5}};

constexpr Word kAttributeWords[] = {
    {"beacon", kDeviceAttributeBeacon},          {"erase", kDeviceAttributeErase},
    {"rt2d", kDeviceAttributeRoutesToDevice},    {"tr2d", kDeviceAttributeTracksToDevice},
    {"wp2d", kDeviceAttributeWaypointsToDevice}, {"rt2h", kDeviceAttributeRoutesToHost},
    {"tr2h", kDeviceAttributeTracksToHost},      {"wp2h", kDeviceAttributeWaypointsToHost}};

// The size of the computer's icon that replaces the catalogue's own.
constexpr float kSystemIconSize = 128.0f;
} // namespace

CDeviceCatalog::CDeviceCatalog() : CDeviceCatalog(GetCatalogFolder(), SystemIdentity::Get()) {}

CDeviceCatalog::CDeviceCatalog(const NFile& folder, const SystemIdentity* identity)
{
    LoadDeviceCatalog(folder, identity);
    // The caches only save repeated lookups during loading; parsing gives the same results after
    // they are emptied.
    mClassCache.clear();
    mAttributeCache.clear();
}

CDeviceCatalog::~CDeviceCatalog() = default;

NFile CDeviceCatalog::GetCatalogFolder() { return NBundle().FindResource("Devices", NString(), "GeoServer"); }

DeviceCatalogEntry CDeviceCatalog::GetEntry(int32_t type) const
{
    auto found = mEntries.find(type);
    return found != mEntries.end() ? found->second : DeviceCatalogEntry();
}

std::vector<DeviceCatalogEntry> CDeviceCatalog::GetEntries() const
{
    std::vector<DeviceCatalogEntry> entries;
    entries.reserve(mEntries.size());
    for (const auto& [type, entry] : mEntries)
        entries.push_back(entry);
    return entries;
}

void CDeviceCatalog::SetEntry(const DeviceCatalogEntry& entry) { mEntries[entry.type] = entry; }

int32_t CDeviceCatalog::ParseDeviceClass(const NString& text)
{
    NString lower = text.GetLower();
    std::string key = lower.GetUTF8();
    auto cached = mClassCache.find(key);
    if (cached != mClassCache.end())
        return cached->second;
    // Stays 0 for an unknown word, and that result is cached too.
    int32_t number = 0;
    for (const Word& word : kClassWords)
    {
        if (key == word.text)
        {
            number = int32_t(word.value);
            break;
        }
    }
    mClassCache[key] = number;
    return number;
}

uint32_t CDeviceCatalog::ParseDeviceAttributes(const NString& text)
{
    NString lower = text.GetLower();
    std::string key = lower.GetUTF8();
    auto cached = mAttributeCache.find(key);
    if (cached != mAttributeCache.end())
        return cached->second;
    uint32_t bits = 0;
    // Bits are joined by OR, so order and repeats do not matter and an unknown piece adds nothing:
    // "RT2H,wp2h" gives 0x20 | 0x80 = 0xA0.
    for (const NString& piece : lower.Split(","))
        for (const Word& word : kAttributeWords)
            if (piece == word.text)
                bits |= word.value;
    mAttributeCache[key] = bits;
    return bits;
}

void CDeviceCatalog::LoadDeviceCatalog(const NFile& folder, const SystemIdentity* identity)
{
    if (!folder.IsDirectory())
        return;
    NDictionary root = NPropertyList().DecodeFile(folder.GetChild("Catalog.plist"));
    NArray devices = root.GetArray("Devices");
    for (NIndex n = 0; n < devices.GetSize(); n++)
    {
        NDictionary element = devices.GetDictionary(n);
        DeviceCatalogEntry entry;
        entry.type = element.GetInt32("Type");
        entry.deviceClass = ParseDeviceClass(element.GetString("Class"));
        entry.attributes = ParseDeviceAttributes(element.GetString("Attributes"));
        entry.description = element.GetString("Description");
        // The icon's name comes from the file: it must stay in the folder.
        NString iconName = element.GetString("Icon");
        NFile iconFile = iconName.Contains("\\") ? NFile() : folder.GetSafeChild(iconName);
        // An entry is stored even when its icon is refused, missing or unreadable; its image set
        // then stays empty here.
        if (iconFile.IsFile())
        {
            CImage icon(iconFile);
            if (icon.IsValid())
                entry.icon.AddImage(icon);
        }
        // Icon and description are replaced independently: without a computer icon of 128 by 128,
        // or with an empty description, the catalogue's own value stays.
        if (entry.type == kDeviceTypeSystem && identity != nullptr)
        {
            CImageSet computer = identity->GetIcon();
            if (computer.HasImageOfSize(NSize(kSystemIconSize, kSystemIconSize), false))
                entry.icon = computer;
            NString description = identity->GetDescription();
            if (!description.IsEmpty())
                entry.description = description;
        }
        // A later element with the same type number replaces the earlier one.
        mEntries[entry.type] = entry;
    }
}

CDeviceCatalog* GetDeviceCatalog()
{
    if (gCatalog != nullptr)
        return gCatalog;
    // Built at the first call that finds no replacement set, then kept until the program ends;
    // callers must not delete it.
    static CDeviceCatalog catalog;
    return &catalog;
}

void SetDeviceCatalog(CDeviceCatalog* catalog) { gCatalog = catalog; }
