/*
 * Turns relative paths into files below a device's mount point, reads them whole as bytes or XML,
 * makes unique file names and ejects the volume. ReadDiskXML builds on ReadDiskFile, and that on
 * GetDiskFile, so both kinds of read pass the same path checks; the member forms just supply the
 * device's own mount point. Failures come back as an invalid file, empty data or null. The
 * replaceable eject function is shared by all devices and guarded by a mutex.
 */
#include "CDeviceDisk.h"

#include "CDataLog.h"
#include "CDeviceMonitor.h"
#include "CLocationServer.h"
#include "CLocationService.h"
#include "NDebug.h"
#include "NXMLEncoder.h"
#include "NXMLNode.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
NString FromUTF8(const std::string& text)
{
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

void LogDisk(const std::string& text) { NDebug::Get().Log(__FILE__, __LINE__, FromUTF8(text)); }

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::mutex& EjectLock()
{
    static std::mutex lock;
    return lock;
}

CDeviceDisk::EjectFunction& EjectOverride()
{
    static CDeviceDisk::EjectFunction eject;
    return eject;
}

// True when every component of root leads path.
bool IsInside(const fs::path& root, const fs::path& path)
{
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
    {
        if (r->empty())
            continue;
        // Whole components are compared, so "/media/unit2/a" is not inside "/media/unit", although
        // the text starts alike.
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

// The child of the folder whose name equals the component, exactly or else
// without regard to case; the component itself when there is none.
fs::path MatchChild(const fs::path& folder, const std::string& component)
{
    std::error_code ec;
    fs::path exact = folder / component;
    if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec)
        return exact;
    std::string wanted = Lower(component);
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        std::string name = it->path().filename().string();
        if (Lower(name) == wanted)
            matches.push_back(name);
    }
    if (matches.empty())
        return exact;
    // Directory order is not defined, so sorting makes the choice repeatable: with "GPX" and "Gpx"
    // on the volume, "gpx" finds "GPX".
    std::sort(matches.begin(), matches.end());
    return folder / matches.front();
}

bool IsReservedName(const std::string& base)
{
    static const char* const kNames[] = {"con", "prn", "aux", "nul"};
    // Only the part before the first dot counts: "nul.old" is reserved, "console" and "com0" are
    // not.
    std::string lower = Lower(base.substr(0, base.find('.')));
    for (const char* name : kNames)
        if (lower == name)
            return true;
    return lower.size() == 4 && (lower.compare(0, 3, "com") == 0 || lower.compare(0, 3, "lpt") == 0) &&
           lower[3] >= '1' && lower[3] <= '9';
}
} // namespace

CDeviceDisk::CDeviceDisk(CLocationService* service, const NDictionary& properties)
    : CLocationDevice(service, properties)
{
}

CDeviceDisk::~CDeviceDisk() = default;

void CDeviceDisk::Remove()
{
    // The function is copied under the lock and called after its release, so it may take long or
    // call SetEjectFunction itself without a deadlock.
    EjectFunction eject;
    {
        std::lock_guard<std::mutex> hold(EjectLock());
        eject = EjectOverride();
    }
    NString mountPoint = GetMountPoint();
    bool ejected = false;
    if (eject)
        ejected = eject(mountPoint);
    else
    {
        // The monitor of the device's server, which posts the removal.
        CLocationServer* server = GetService() != nullptr ? GetService()->GetServer() : GetLocationServer();
        CDeviceMonitor* monitor = server->GetMonitor() != nullptr ? server->GetMonitor() : GetDeviceMonitor();
        ejected = monitor->EjectVolume(mountPoint) == kNoErr;
    }
    if (!ejected)
        LogDisk("CDeviceDisk: eject of [" + std::string(mountPoint.GetUTF8()) + "] failed");
}

NString CDeviceDisk::GetMountPoint() const { return GetProperties().GetString(kDevicePathKey); }

NFile CDeviceDisk::GetDiskFile(const NString& relativePath) const
{
    return GetDiskFile(GetMountPoint(), relativePath);
}

NData CDeviceDisk::ReadDiskFile(const NString& relativePath) const
{
    return ReadDiskFile(GetMountPoint(), relativePath);
}

NFile CDeviceDisk::GetDiskFile(const NString& mountPoint, const NString& relativePath)
{
    std::string rootText = mountPoint.GetUTF8();
    if (rootText.empty())
        return NFile();
    std::error_code ec;
    // The root is resolved first because the containment check compares it with a resolved path; a
    // mount point that does not exist gives an invalid file.
    fs::path root = fs::canonical(fs::path(rootText), ec);
    if (ec)
        return NFile();
    std::string relative = relativePath.GetUTF8();
    if (relative.empty())
        return NFile(FromUTF8(root.string()));

    auto refuse = [&](const char* why)
    {
        LogDisk("CDeviceDisk: refusing path [" + relative + "] on [" + rootText + "]: " + why);
        return NFile();
    };
    // Must come before the absolute check, so that a leading "\" is caught as "/".
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (relative.front() == '/' || (relative.size() >= 2 && relative[1] == ':'))
        return refuse("absolute");

    fs::path path = root;
    size_t start = 0;
    // After the last piece start is size() + 1, which ends the loop. "Garmin/./gpx" gives
    // "Garmin", "." and "gpx", and the "." is dropped.
    while (start <= relative.size())
    {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        std::string component = relative.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        // Refused even where the path would stay inside, as in "a/../b".
        if (component == "..")
            return refuse("parent folder");
        if (component.find('\0') != std::string::npos)
            return refuse("bad character");
        path = MatchChild(path, component);
    }

    // Links are followed as far as they exist; the end must stay inside.
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec || !IsInside(root, resolved))
        return refuse("leaves the volume");
    // The matched path is returned, not the resolved one. The file need not exist, so a name for a
    // new file passes too.
    return NFile(FromUTF8(path.string()));
}

NData CDeviceDisk::ReadDiskFile(const NString& mountPoint, const NString& relativePath)
{
    NFile file = GetDiskFile(mountPoint, relativePath);
    if (!file.IsValid() || !file.IsFile())
        return NData();
    std::string path = file.GetPath().GetUTF8();
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    if (ec)
        return NData();
    if (size > uintmax_t(kMaxDiskFileSize))
    {
        LogDisk("CDeviceDisk: [" + path + "] is too large to read (" + std::to_string(size) + " bytes)");
        return NData();
    }
    // Read no more than the limit, also when the file grows meanwhile.
    std::ifstream in(path, std::ios::binary);
    std::string bytes(size_t(size), '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // gcount is what was really read: fewer bytes when the file has shrunk since, none when it
    // could not be opened.
    bytes.resize(size_t(in.gcount()));
    return NData(NIndex(bytes.size()), bytes.data());
}

NXMLNode* CDeviceDisk::ReadDiskXML(const NString& mountPoint, const NString& relativePath, NData* contents)
{
    NData data = ReadDiskFile(mountPoint, relativePath);
    // Set before any return, so the caller also gets bytes that turn out not to be XML.
    if (contents != nullptr)
        *contents = data;
    if (data.IsEmpty())
        return nullptr;
    CDataLog& log = CDataLog::Get();
    if (log.IsEnabled())
    {
        log.LogMessage("CDeviceDisk: %@", relativePath);
        log.LogData(data);
    }
    NXMLEncoder encoder;
    NStatus status = kNoErr;
    NXMLNode* root = encoder.Decode(data, &status);
    if (root == nullptr)
        LogDisk("CDeviceDisk: [" + std::string(relativePath.GetUTF8()) + "] on [" + mountPoint.GetUTF8() +
                "] is not XML (" + std::to_string(status) + ")");
    return root;
}

NString CDeviceDisk::GetXMLText(const NXMLNode* node, const NString& path)
{
    // A null node reads as an absent element, so the result of ReadDiskXML can be passed on
    // unchecked.
    const NXMLNode* found = node != nullptr ? node->GetChildAtPath(path) : nullptr;
    return found != nullptr ? found->GetContents() : NString();
}

NString CDeviceDisk::MakeFileName(const NString& name, const NString& extension, std::set<std::string>& used)
{
    static const std::string kForbidden = "/\\:*?\"<>|";
    std::string base = name.GetUTF8();
    for (char& c : base)
    {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and taken for control
        // characters. "A/B: 1" becomes "A_B_ 1".
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || kForbidden.find(c) != std::string::npos)
            c = '_';
    }
    auto trimmed = [](char c) { return c == ' ' || c == '.'; };
    while (!base.empty() && trimmed(base.back()))
        base.pop_back();
    size_t lead = 0;
    while (lead < base.size() && trimmed(base[lead]))
        lead++;
    base.erase(0, lead);

    // The cap cuts between characters, never inside one.
    auto cap = [](std::string& text, size_t limit)
    {
        if (text.size() <= limit)
            return;
        // text[cut] is the first byte to go; while it continues a character, the cut moves back.
        // With 63 letters and a two-byte "é", the limit 64 gives a cut at 63.
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            cut--;
        text.resize(cut);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
    };
    cap(base, kMaxFileNameBytes);
    if (base.empty())
        base = "Untitled";
    // Tested after trimming and capping, which can themselves leave a reserved name: "nul. " has
    // become "nul" and turns into "_nul".
    if (IsReservedName(base))
        base = "_" + base;

    // The extension is given without its dot and does not count towards kMaxFileNameBytes.
    std::string suffix = extension.IsEmpty() ? std::string() : "." + std::string(extension.GetUTF8());
    std::string candidate = base + suffix;
    for (int n = 2; used.count(Lower(candidate)) != 0; n++)
    {
        std::string number = " " + std::to_string(n);
        // Each round starts from base again, so numbers do not pile up. "Trail" with "trail.gpx"
        // used gives "Trail 2.gpx"; a 64-byte base is first cut to at most 62.
        std::string shorter = base;
        cap(shorter, kMaxFileNameBytes - number.size());
        candidate = shorter + number + suffix;
    }
    // used holds lower-cased names, so a caller that fills it beforehand must lower-case them too.
    used.insert(Lower(candidate));
    return FromUTF8(candidate);
}

void CDeviceDisk::SetEjectFunction(const EjectFunction& eject)
{
    std::lock_guard<std::mutex> hold(EjectLock());
    EjectOverride() = eject;
}
