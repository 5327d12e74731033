// The base of the units that show up as a mounted volume: files on the
// volume by paths relative to its mount point ("DevicePath"), reading the
// unit's marker files and ejecting the volume.
//
// Every relative path, whether read from a file of the unit or made from a
// feature name, stays inside the mount point: absolute paths, ".." and links
// that lead outside are refused. Components are matched without regard to
// case (FAT volumes), "\" separates like "/", and a marker file is read only
// up to kMaxDiskFileSize. Main thread (the static helpers on any thread).
#pragma once

#include "CLocationDevice.h"
#include "NData.h"
#include "NFile.h"
#include "NString.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

class NXMLNode;

class CDeviceDisk : public CLocationDevice
{
public:
    // Ejects the volume at the mount point; true when it went.
    using EjectFunction = std::function<bool(const NString& mountPoint)>;

    CDeviceDisk(CLocationService* service, const NDictionary& properties);
    ~CDeviceDisk() override;

    // Ejects the volume; its removal then arrives from the device monitor.
    // A failed eject leaves the device in place.
    void Remove() override;

    NString GetMountPoint() const;

    // The mount point itself for an empty path, else the file by the
    // relative path below it; an invalid file when the path is refused.
    NFile GetDiskFile(const NString& relativePath) const;
    // The contents of GetDiskFile when it is a file (empty otherwise, or
    // when it is larger than kMaxDiskFileSize).
    NData ReadDiskFile(const NString& relativePath) const;

    static NFile GetDiskFile(const NString& mountPoint, const NString& relativePath);
    static NData ReadDiskFile(const NString& mountPoint, const NString& relativePath);

    // The XML tree of a file of the volume (owned by the caller), or null
    // when it is missing, too large or not XML (with a log line). The bytes
    // read go to the diagnostic data log when it is on, and to contents.
    static NXMLNode* ReadDiskXML(const NString& mountPoint, const NString& relativePath,
                                 NData* contents = nullptr);
    // The text of the element at a "/"-separated path of child elements
    // below the node; empty when absent.
    static NString GetXMLText(const NXMLNode* node, const NString& path);

    // A file name made from a feature name: characters not allowed in file
    // names become "_", the length is capped, reserved names are avoided,
    // and names already in used (compared without case) get " 2", " 3", ...
    // The name given back, with its extension, is added to used.
    static NString MakeFileName(const NString& name, const NString& extension, std::set<std::string>& used);

    // The eject of the volumes (the device monitor's unless a test sets
    // another; empty goes back to it).
    static void SetEjectFunction(const EjectFunction& eject);

    static constexpr int64_t kMaxDiskFileSize = 4 * 1024 * 1024;
    static constexpr size_t kMaxFileNameBytes = 64;
};
