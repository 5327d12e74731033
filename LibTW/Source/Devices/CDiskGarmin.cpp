/*
 * Recognises a mounted disk by its GarminDevice.xml and exchanges files with it. Create reads the
 * marker file and has ReadGarminDevice add the id, part number, description and two paths to a
 * copy of the properties. The constructor takes the identity from those values, and Transfer later
 * hands the paths to a file task, which looks up the actual files just before it works.
 */
#include "CDiskGarmin.h"

#include "CDeviceTransfer.h"
#include "CTaskTransferFile.h"
#include "DeviceTypeTables.h"
#include "NDebug.h"
#include "NXMLNode.h"

#include <cstdlib>
#include <memory>
#include <string>

// These keys are written by ReadGarminDevice and read back by the constructor and Transfer, so
// both depend on its having filled the dictionary.
const NString kDeviceGarminIDKey = "GarminDeviceID";
const NString kDeviceGarminPartNumberKey = "GarminPartNumber";
const NString kDeviceGarminDescriptionKey = "GarminDescription";
const NString kDeviceGarminPathInputKey = "GarminPathInput";
const NString kDeviceGarminPathOutputKey = "GarminPathOutput";

namespace
{
// An unsigned 32-bit decimal number (white space around it allowed), else 0.
uint32_t ReadUnsigned32(const NString& text)
{
    std::string digits = text.GetUTF8();
    size_t first = digits.find_first_not_of(" \t\r\n");
    size_t last = digits.find_last_not_of(" \t\r\n");
    if (first == std::string::npos)
        return 0;
    digits = digits.substr(first, last - first + 1);
    // Ten digits are enough for 4294967295, the largest value allowed, and keep strtoull well
    // within its range. 4294967296 passes this test and is turned into 0 by the next one.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 10)
        return 0;
    unsigned long long value = strtoull(digits.c_str(), nullptr, 10);
    return value <= 0xFFFFFFFFull ? uint32_t(value) : 0;
}

NString Join(const NString& path, const NString& name)
{
    std::string text = path.GetUTF8();
    // Adds a slash only where one is needed: "A/B" and "c.gpx" give "A/B/c.gpx", "A/" and "c.gpx"
    // give "A/c.gpx", and an empty path gives the bare name.
    if (!text.empty() && text.back() != '/' && text.back() != '\\')
        text += '/';
    text += name.GetUTF8();
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

// The transfer's files: the data file to the host, the file to send in the
// input folder to the device; a path that is refused or missing fails the
// transfer before anything is read or written.
NStatus PickGarminFiles(CTaskTransfer* task, const NString& mountPoint, const NString& input,
                        const NString& output)
{
    // The cast is unchecked, so this function must be given a CTaskTransferFile, as Transfer does.
    auto* fileTask = static_cast<CTaskTransferFile*>(task);
    if (task->GetDirection() == kDeviceTransferToHost)
    {
        NFile file = CDeviceDisk::GetDiskFile(mountPoint, output);
        if (!file.IsValid() || !file.IsFile())
            return kNErrNotFound;
        fileTask->SetFiles({file});
        return kNoErr;
    }
    NFile folder = CDeviceDisk::GetDiskFile(mountPoint, input);
    // The input folder must already exist, whereas the file inside it need not: below, only the
    // validity of its path is tested.
    if (!folder.IsValid() || !folder.IsDirectory())
        return kNErrNotFound;
    NFile file = CDeviceDisk::GetDiskFile(mountPoint, Join(input, CDiskGarmin::kSendFileName));
    if (!file.IsValid())
        return kNErrPermission;
    fileTask->SetFiles({file});
    return kNoErr;
}
} // namespace

bool CDiskGarmin::ReadGarminDevice(const NXMLNode* document, NDictionary& properties)
{
    if (document == nullptr)
        return false;
    uint32_t id = ReadUnsigned32(GetXMLText(document, "Device/Id"));
    int64_t partNumber = ParseGarminPartNumber(GetXMLText(document, "Device/Model/PartNumber"));
    NString description = GetXMLText(document, "Device/Model/Description");

    NString input, output;
    const NXMLNode* modes = document->GetChildAtPath("Device/MassStorageMode");
    const NXMLNode* gpsData = nullptr;
    // A missing MassStorageMode gives an empty list, so both paths stay empty and the result is
    // false. The first mode named GPSData is used.
    for (const NXMLNode* child : modes != nullptr ? modes->GetChildren() : NXMLNodeList())
        if (child->IsType(kNXMLNodeElement) && GetXMLText(child, "Name") == "GPSData")
        {
            gpsData = child;
            break;
        }
    for (const NXMLNode* file : gpsData != nullptr ? gpsData->GetChildren() : NXMLNodeList())
    {
        if (!file->IsElement("File"))
            continue;
        NString path = GetXMLText(file, "Location/Path");
        NString base = GetXMLText(file, "Location/BaseName");
        NString extension = GetXMLText(file, "Location/FileExtension");
        NString direction = GetXMLText(file, "TransferDirection");
        // An entry without a path or a direction is passed over and leaves earlier finds as they
        // are.
        if (path.IsEmpty() || direction.IsEmpty())
            continue;
        // With a base name the path denotes a file: "Garmin/GPX", "current" and "gpx" give
        // "Garmin/GPX/current.gpx". Without one it stays a folder.
        if (!base.IsEmpty())
            path = Join(path, base + "." + extension);
        // If several entries share a direction the last one wins; other directions are ignored.
        if (direction == "InputToUnit")
            input = path;
        else if (direction == "OutputFromUnit")
            output = path;
    }

    // All five values are stored even when some are missing, so the caller must go by the result
    // and not by the presence of the keys.
    properties.SetValue(kDeviceGarminIDKey, int64_t(id));
    properties.SetValue(kDeviceGarminPartNumberKey, partNumber);
    properties.SetValue(kDeviceGarminDescriptionKey, description);
    properties.SetValue(kDeviceGarminPathInputKey, input);
    properties.SetValue(kDeviceGarminPathOutputKey, output);
    // Zero is also what an unreadable id gives, so it counts as missing.
    return id != 0 && partNumber != 0 && !description.IsEmpty() && !input.IsEmpty() && !output.IsEmpty();
}

CLocationDevice* CDiskGarmin::Create(CLocationService* service, const NDictionary& properties)
{
    NString mountPoint = properties.GetString(kDevicePathKey);
    std::unique_ptr<NXMLNode> document(ReadDiskXML(mountPoint, kMarkerPath));
    // A disk without a readable marker is turned down silently, while one with an incomplete
    // marker is logged.
    if (document == nullptr)
        return nullptr;
    // A copy, so a refused disk leaves the caller's properties unchanged.
    NDictionary enriched = properties;
    if (!ReadGarminDevice(document.get(), enriched))
    {
        NDebug::Get().Log(__FILE__, __LINE__,
                          NString("CDiskGarmin: GarminDevice.xml on [") + mountPoint +
                              "] lacks a required value");
        return nullptr;
    }
    return new CDiskGarmin(service, enriched);
}

CDiskGarmin::CDiskGarmin(CLocationService* service, const NDictionary& properties)
    : CDeviceDisk(service, properties)
{
    NDictionary values = GetProperties();
    int32_t type = GetGarminDiskType(values.GetInt64(kDeviceGarminPartNumberKey),
                                     values.GetString(kDeviceGarminDescriptionKey));
    // The id was stored as 64 bits from an unsigned 32-bit value, so narrowing it loses nothing.
    SetIdentity(uint32_t(values.GetInt64(kDeviceGarminIDKey)), type, kDeviceClassDisk);
    SetStatus(kDeviceStatusOpen);
}

// The transfer goes here, before the base class destructors run, while the device is still a whole
// CDiskGarmin.
CDiskGarmin::~CDiskGarmin() { DeleteTransfer(); }

NData CDiskGarmin::GetReport() { return ReadDiskFile(kMarkerPath); }

NThreadTask* CDiskGarmin::Transfer(CDeviceTransfer* transfer)
{
    NDictionary values = GetProperties();
    NString mountPoint = GetMountPoint();
    NString input = values.GetString(kDeviceGarminPathInputKey);
    NString output = values.GetString(kDeviceGarminPathOutputKey);
    auto* task = new CTaskTransferFile(transfer);
    // The paths are captured by value, so the step needs nothing from the device when it runs. The
    // disk is not looked at until then, and a missing file shows up as the task's failure, not as
    // a null task here.
    task->SetBefore([mountPoint, input, output](CTaskTransfer* base)
                    { return PickGarminFiles(base, mountPoint, input, output); });
    return task;
}
