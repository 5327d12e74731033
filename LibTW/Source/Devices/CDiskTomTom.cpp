/*
 * Turns the marker file of a mounted unit into a device and moves route files between its folder
 * and the host. Create reads the marker, has ReadTomTomDevice put the values into a copy of the
 * properties, and builds the device from that copy, whose constructor takes its identity from the
 * same keys. Transfer touches no files itself: it hands a task a function that lists the paths
 * once the task calls it. Both listing functions resolve paths through CDeviceDisk::GetDiskFile
 * and set the task's files as their last step, so a failed listing sets none.
 */
#include "CDiskTomTom.h"

#include "CLibraryObject.h"
#include "CDeviceTransfer.h"
#include "CFeatureEncoder.h"
#include "CTaskTransferFile.h"
#include "DeviceTypeTables.h"
#include "NDataDigest.h"
#include "NDebug.h"
#include "NThread.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

const NString kDeviceTomTomIDKey = "TomTomDeviceID";
const NString kDeviceTomTomModelKey = "TomTomDeviceModel";
const NString kDeviceTomTomPathInputKey = "TomTomPathInput";
const NString kDeviceTomTomPathOutputKey = "TomTomPathOutput";

namespace
{
NString FromUTF8(const std::string& text)
{
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

// Latin-1 bytes as UTF-8.
std::string Latin1ToUTF8(const std::string& bytes)
{
    std::string text;
    for (char c : bytes)
    {
        // Latin-1 codes equal the first 256 Unicode code points, so two bytes are enough for the
        // upper half: 0xE9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            text += c;
        else
        {
            text += char(0xC0 | (byte >> 6));
            text += char(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

bool HasControlBytes(const std::string& line)
{
    return std::any_of(line.begin(), line.end(),
                       [](char c)
                       {
                           // Where char is signed, a byte such as 0xE9 is negative and would pass
                           // for a control byte without this cast. A tab is let through.
                           auto byte = static_cast<unsigned char>(c);
                           return (byte < 0x20 && byte != '\t') || byte == 0x7F;
                       });
}

NString JoinPath(const NString& folder, const NString& name)
{
    return FromUTF8(std::string(folder.GetUTF8()) + "/" + name.GetUTF8());
}

// The route files of the output folder, in name order.
NStatus PickFilesToHost(CTaskTransferFile* task, const NString& mountPoint, const NString& output)
{
    NFile folder = CDeviceDisk::GetDiskFile(mountPoint, output);
    if (!folder.IsValid() || !folder.IsDirectory())
        return kNErrNotFound;
    std::vector<NFile> files;
    for (const NFile& child : folder.GetChildren())
    {
        if (!CDiskTomTom::IsRouteFileName(child.GetName()))
            continue;
        // Each child is looked up again from the mount point, and one that does not resolve to a
        // plain file is left out without failing the transfer. A folder with no route files gives
        // an empty list and kNoErr.
        NFile file = CDeviceDisk::GetDiskFile(mountPoint, JoinPath(output, child.GetName()));
        if (file.IsValid() && file.IsFile())
            files.push_back(file);
    }
    // The files share one folder, so comparing whole paths orders them by name, whatever order
    // GetChildren returned.
    std::sort(files.begin(), files.end(),
              [](const NFile& a, const NFile& b)
              { return a.GetPath().Compare(b.GetPath()) == kNCompareLessThan; });
    task->SetFiles(files);
    return kNoErr;
}

// One file per item, named after it (made safe and unique).
NStatus PickFilesToDevice(CTaskTransferFile* task, const NString& mountPoint, const NString& input)
{
    NFile folder = CDeviceDisk::GetDiskFile(mountPoint, input);
    if (!folder.IsValid() || !folder.IsDirectory())
        return kNErrNotFound;
    std::vector<NString> names;
    // The items are read on the main thread, and just their names are carried back for the file
    // work below. If the call does not go through, the names cannot be relied on and the transfer
    // ends as cancelled.
    if (NThread::InvokeMain(
            [&]
            {
                // A null item still adds an empty name, which keeps the file list the same length
                // and order as the item list.
                for (CLibraryObject* item : task->GetItemsToSend())
                    names.push_back(item != nullptr ? item->GetName() : NString());
            }) != kNoErr)
        return kNErrCancelled;
    // Shared by the whole loop, so that MakeFileName can tell names already given out in this
    // transfer; a set made anew for each item would let two items of the same name end up in one
    // file.
    std::set<std::string> used;
    std::vector<NFile> files;
    for (const NString& name : names)
    {
        NFile file = CDeviceDisk::GetDiskFile(mountPoint,
                                              JoinPath(input, CDeviceDisk::MakeFileName(name, "itn", used)));
        // One path that does not resolve gives up the whole list, since skipping it would shift
        // the later files against their items.
        if (!file.IsValid())
            return kNErrPermission;
        files.push_back(file);
    }
    task->SetFiles(files);
    return kNoErr;
}
} // namespace

bool CDiskTomTom::IsRouteFileName(const NString& name)
{
    std::string text = name.GetUTF8();
    // Guards the substr below, whose start would wrap around for a shorter name. A name of exactly
    // ".itn" passes.
    if (text.size() < 4)
        return false;
    std::string end = text.substr(text.size() - 4);
    for (char& c : end)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return end == ".itn";
}

bool CDiskTomTom::ReadTomTomDevice(const NData& contents, NDictionary& properties)
{
    std::string bytes(reinterpret_cast<const char*>(contents.GetBytes()), size_t(contents.GetSize()));
    std::vector<std::string> lines;
    for (size_t start = 0; start < bytes.size();)
    {
        // A last line without a newline runs to the end of the bytes; start then becomes size + 1,
        // which ends the loop.
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }

    uint32_t id = 0;
    NString model;
    NIndex skipped = 0;
    for (std::string& line : lines)
    {
        // This has to come before the control byte test: "\r" is itself a control byte, so a file
        // with "\r\n" line ends would otherwise lose each of its lines.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (HasControlBytes(line))
        {
            skipped++;
            continue;
        }
        size_t equals = line.find('=');
        // A line needs exactly one "=". "Name=A=B" is passed over, and unlike a line with control
        // bytes it is not counted for the log.
        if (equals == std::string::npos || line.find('=', equals + 1) != std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        std::string value = Latin1ToUTF8(line.substr(equals + 1));
        // The id is a hash of the value after its conversion to UTF-8, so a change to the
        // conversion or the trimming gives some units a new id. When a key occurs twice, the later
        // line wins.
        if (key == "DeviceUniqueID")
            id = NDataDigest().GetDJBHash(NData(NIndex(value.size()), value.data()));
        else if (key == "DeviceVersionHW")
            model = FromUTF8(value);
    }
    if (skipped > 0)
        NDebug::Get().Log(
            __FILE__, __LINE__,
            FromUTF8("CDiskTomTom: skipped " + std::to_string(skipped) + " unreadable lines of ttgo.bif"));

    // Input and output are the same fixed folder. Whether it exists on the volume is not checked
    // here but when a transfer lists its files.
    NString paths = lines.empty() ? NString() : NString(kRouteFolder);
    // The values are stored even when the result is false. The cast keeps the bits of the hash:
    // 0xFFFFFFFF is stored as -1, and the constructor's cast back to uint32_t restores it.
    properties.SetValue(kDeviceTomTomIDKey, int32_t(id));
    properties.SetValue(kDeviceTomTomModelKey, model);
    properties.SetValue(kDeviceTomTomPathInputKey, paths);
    properties.SetValue(kDeviceTomTomPathOutputKey, paths);
    return id != 0 && !model.IsEmpty() && !paths.IsEmpty();
}

CLocationDevice* CDiskTomTom::Create(CLocationService* service, const NDictionary& properties)
{
    NData contents = ReadDiskFile(properties.GetString(kDevicePathKey), kMarkerPath);
    if (contents.IsEmpty())
        return nullptr;
    // Work on a copy, so a rejected volume leaves the caller's dictionary as it was.
    NDictionary enriched = properties;
    if (!ReadTomTomDevice(contents, enriched))
    {
        NDebug::Get().Log(__FILE__, __LINE__,
                          NString("CDiskTomTom: ttgo.bif on [") + properties.GetString(kDevicePathKey) +
                              "] lacks a required value");
        return nullptr;
    }
    return new CDiskTomTom(service, enriched);
}

CDiskTomTom::CDiskTomTom(CLocationService* service, const NDictionary& properties)
    : CDeviceDisk(service, properties)
{
    NDictionary values = GetProperties();
    int32_t type = GetTomTomDiskType(values.GetString(kDeviceTomTomModelKey));
    SetIdentity(uint32_t(values.GetInt32(kDeviceTomTomIDKey)), type, kDeviceClassDisk);
    SetStatus(kDeviceStatusOpen);
}

CDiskTomTom::~CDiskTomTom() { DeleteTransfer(); }

NData CDiskTomTom::GetReport() { return ReadDiskFile(kMarkerPath); }

NThreadTask* CDiskTomTom::Transfer(CDeviceTransfer* transfer)
{
    NDictionary values = GetProperties();
    NString mountPoint = GetMountPoint();
    NString input = values.GetString(kDeviceTomTomPathInputKey);
    NString output = values.GetString(kDeviceTomTomPathOutputKey);
    // The task finds the encoder of the ".itn" files by their type.
    CFeatureEncoder::RegisterTypes();
    auto* task = new CTaskTransferFile(transfer);
    // The function runs later, so it holds its own copies of the paths and does not refer to this
    // device. The static_cast is sound because the function is set on a CTaskTransferFile. A
    // direction other than kDeviceTransferToHost counts as sending.
    task->SetBefore(
        [mountPoint, input, output](CTaskTransfer* base)
        {
            auto* fileTask = static_cast<CTaskTransferFile*>(base);
            return base->GetDirection() == kDeviceTransferToHost
                       ? PickFilesToHost(fileTask, mountPoint, output)
                       : PickFilesToDevice(fileTask, mountPoint, input);
        });
    return task;
}
