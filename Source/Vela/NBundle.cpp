/*
 * Locates files inside a bundle folder and serves its information dictionary and localised texts
 * from a cache shared by the whole process. What is read is kept in entries keyed by folder path,
 * so two NBundle objects on one folder share the results. Text look-ups run from
 * GetLocalizedString through LoadStringsFile to FindResource and, for files that are no property
 * list, ParseStrings. The cache lock covers the entries while they are read and filled; gMainLock
 * covers the override of the main folder.
 */
#include "NBundle.h"

#include "NBundleCacheEntry.h"
#include "NFileUtilities.h"
#include "NMutexLock.h"
#include "NPropertyList.h"
#include "NRegex.h"
#include "NWinSystem.h"
#include "StLock.h"

#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

namespace
{
const NString kTableDefault = "Localizable";
const NString kTableSuffix = ".strings";
const NString kLanguageFolder = "en.lproj";

// The cache of every bundle folder met, and its lock; both live until exit.
NMutexLock& GetCacheLock()
{
    // Allocated and not deleted, so the lock still works for code that runs during static
    // destruction.
    static NMutexLock* sLock = new NMutexLock;
    return *sLock;
}

// The caller must hold the cache lock for as long as it uses the returned reference. A path met
// for the first time gets a fresh entry with hasInfo false; adding further folders does not move
// existing entries.
NBundleCacheEntry& GetCacheEntry(const NFile& folder)
{
    static auto* sEntries = new std::map<std::string, NBundleCacheEntry>;
    return (*sEntries)[folder.GetPath().GetUTF8()];
}

// The main bundle's folder: the override, else found once from the
// executable's path.
std::mutex gMainLock;
NFile gMainOverride;

bool HasParentComponent(const NString& path)
{
    // Whole components are compared, so "a/../b" is caught while "a..b" passes.
    for (const NString& part : path.Split("/"))
        if (part == "..")
            return true;
    return false;
}

NString Unescape(NString text)
{
    text.ReplaceAll("\\n", "\n");
    text.ReplaceAll("\\\"", "\"");
    text.ReplaceAll("\\\\", "\\");
    return text;
}
} // namespace

NBundle::NBundle(const NFile& folder) : mFolder(folder) {}

// Only this constructor sets mIsMain. A bundle made on the same folder through the NFile
// constructor gets the stricter name rules of FindResource.
NBundle::NBundle(const NString& identifier)
{
    if (identifier.IsEmpty())
    {
        mFolder = GetMainBundleFolder();
        mIsMain = true;
    }
}

void NBundle::SetMainBundleFolder(const NFile& folder)
{
    std::lock_guard<std::mutex> guard(gMainLock);
    gMainOverride = folder;
}

NFile NBundle::GetMainBundleFolder()
{
    static const NFile sFolder(NWinSystem::GetMainBundleFolder());
    std::lock_guard<std::mutex> guard(gMainLock);
    return gMainOverride.IsValid() ? gMainOverride : sFolder;
}

bool NBundle::IsValid() const { return mFolder.IsValid() && mFolder.IsDirectory(); }

NFile NBundle::GetResourcesFolder() const
{
    if (!mResources.IsValid() && mFolder.IsValid())
        mResources = mFolder.GetChild("Contents").GetChild("Resources");
    return mResources;
}

NFile NBundle::GetExecutable(const NString& name) const
{
    if (!name.IsEmpty())
    {
        NFile contents = mFolder.GetChild("Contents");
        NFile native = contents.GetChild("Linux").GetChild(name);
        return native.Exists() ? native : contents.GetChild("Windows").GetChild(name);
    }
    char buffer[4096];
    // readlink writes no terminating null, so the string is built from the returned byte count. A
    // failure (-1) gives an empty file.
    ssize_t size = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (size <= 0)
        return NFile();
    return NFile(NString(buffer, NIndex(size), kNStringEncodingUTF8));
}

NFile NBundle::FindResource(const NString& name, const NString& type, const NString& subFolder) const
{
    if (name.IsEmpty())
        return NFile();
    // Tested before the folder, so the main bundle accepts a complete path even when its folder is
    // not valid. The type and sub-folder are ignored here.
    if (name.StartsWith("/"))
        return mIsMain ? NFile(name) : NFile();
    // A bundle without a folder has no resources.
    if (!mFolder.IsValid())
        return NFile();
    if (!mIsMain && (HasParentComponent(name) || HasParentComponent(subFolder) || subFolder.StartsWith("/")))
        return NFile();

    // For example, name "icon", type "png" and sub-folder "images" give
    // "<resources>/images/icon.png"; the type ".png" gives the same path.
    NString path = GetResourcesFolder().GetPath();
    if (!subFolder.IsEmpty())
        path += NString("/") + subFolder;
    path += NString("/") + name;
    if (!type.IsEmpty())
    {
        if (!type.StartsWith("."))
            path += ".";
        path += type;
    }
    return NFile(path);
}

NDictionary NBundle::GetInfoDictionary() const
{
    StLock guard(GetCacheLock());
    NBundleCacheEntry& entry = GetCacheEntry(mFolder);
    if (!entry.hasInfo)
    {
        NFile file = mFolder.GetChild("Contents").GetChild("Info.plist");
        if (mFolder.IsValid() && file.IsFile())
            entry.info = NPropertyList().DecodeFile(file);
        // Set whether or not a file was decoded, so an Info.plist that appears or changes later is
        // not noticed by this process.
        entry.hasInfo = true;
    }
    return entry.info;
}

NDictionary NBundle::GetInfoDictionary(const NString& key) const
{
    NDictionary info = GetInfoDictionary();
    return key.IsEmpty() ? info : info.GetDictionary(key);
}

NString NBundle::GetInfoString(const NString& key) const { return GetInfoDictionary().GetString(key); }

bool NBundle::GetInfoBoolean(const NString& key) const { return GetInfoDictionary().GetBoolean(key); }

NArray NBundle::GetInfoArray(const NString& key) const { return GetInfoDictionary().GetArray(key); }

NString NBundle::GetIdentifier() const { return GetInfoString("CFBundleIdentifier"); }

NString NBundle::GetLocalizedString(const NString& key, const NString& defaultText,
                                    const NString& table) const
{
    NString name = table;
    if (name.IsEmpty())
        name = kTableDefault;
    else
        name.Replace(kTableSuffix, "");

    // A key that is present with an empty text gives the default too, just like an absent key.
    NString text = LoadStringsFile(name).GetString(key);
    return text.IsEmpty() ? defaultText : text;
}

NDictionary NBundle::LoadStringsFile(const NString& table) const
{
    StLock guard(GetCacheLock());
    NBundleCacheEntry& entry = GetCacheEntry(mFolder);
    if (entry.tables.HasKey(table))
        return entry.tables.GetDictionary(table);

    NDictionary strings;
    NFile file = FindResource(table, kTableSuffix, kLanguageFolder);
    if (file.IsValid() && mFolder.IsValid())
    {
        NData data = NFileUtilities::GetFileData(file);
        NPropertyList plist;
        // The content, not the file name, decides the parser: a recognised property list is
        // decoded, other non-empty data is parsed as text lines, and an empty file leaves the
        // table empty.
        if (plist.GetFormat(data) != kNPropertyListUnknown)
            strings = plist.DecodeDictionary(data);
        else if (data.GetSize() != 0)
            strings = ParseStrings(NFileUtilities::GetFileString(file));
    }
    // Kept even when empty, so a missing table is not read again.
    entry.tables.SetValue(table, strings);
    return strings;
}

NDictionary NBundle::ParseStrings(const NString& text)
{
    NDictionary strings;
    // Each entry must fit on one line. From title = "Say \"hi\""; the first capture is title and
    // the second, which runs to the last quote and semicolon, is Say \"hi\", stored as Say "hi"
    // after Unescape.
    std::shared_ptr<NRegex> regex = NRegex::Get(R"re((.*?)\s*=\s*"(.*)";)re", 0);
    if (regex == nullptr)
        return strings;

    const std::string all(text.GetUTF8());
    size_t start = 0;
    // start equals the size for empty text or after a final newline; that pass sees an empty line,
    // which cannot match, and then start moves past the size and ends the loop.
    while (start <= all.size())
    {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        if (regex->Match(all.data() + start, end - start, 0) && regex->GetCaptureCount() == 2)
        {
            const char* line = all.data() + start;
            NString key(line + regex->GetStart(1), NIndex(regex->GetEnd(1) - regex->GetStart(1)),
                        kNStringEncodingUTF8);
            NString value(line + regex->GetStart(2), NIndex(regex->GetEnd(2) - regex->GetStart(2)),
                          kNStringEncodingUTF8);
            strings.SetValue(key, Unescape(value));
        }
        start = end + 1;
    }
    return strings;
}

NString GetMainBundleString(const NString& key, const NString& defaultText, const NString& table)
{
    return NBundle().GetLocalizedString(key, defaultText, table);
}
