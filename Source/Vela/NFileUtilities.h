// Whole-file operations: read a file into data or text, save data or text
// safely, special folders, temporary files and ejection.
#pragma once

#include "NData.h"
#include "NFile.h"
#include "NString.h"

#include <vector>

using NFileLocation = int32_t;
inline constexpr NFileLocation kNLocationUser = 0;
inline constexpr NFileLocation kNLocationDesktop = 1;
inline constexpr NFileLocation kNLocationDocuments = 2;
inline constexpr NFileLocation kNLocationCommonData = 3;
inline constexpr NFileLocation kNLocationCache = 4;
inline constexpr NFileLocation kNLocationTemporary = 5;
inline constexpr NFileLocation kNLocationApplicationData = 6;

class NFileUtilities
{
public:
    // The file's bytes; empty on any failure, and for files too large for
    // one NData (2 GiB and more).
    static NData GetFileData(const NFile& file);

    // Replaces the file's contents: the data goes to a new file beside it,
    // is synced, and that file is renamed over the old one, so a failure or
    // a crash leaves the old contents whole. An existing file keeps its
    // permissions; a link is saved through to its target. kNErrPermission while the file
    // is held open, kNErrDiskFull when not every byte could be written.
    static NStatus SetFileData(const NFile& file, const NData& data);

    // The text in the encoding, or in the one its byte-order mark names (else
    // UTF-8) for encoding 0; empty when the bytes do not convert.
    static NString GetFileString(const NFile& file, NStringEncoding encoding = kNStringEncodingInvalid);
    static NStatus SetFileString(const NFile& file, const NString& text,
                                 NStringEncoding encoding = kNStringEncodingUTF8, NStringRendering flags = 0);

    // A special folder, with the sub-path below it; the last folder is
    // created when missing and create is true.
    static NFile GetDirectory(NFileLocation location, const NString& subPath = NString(), bool common = false,
                              bool create = false);

    static NFile GetCurrentDirectory();

    // Creates a new empty file in the folder, exclusively (never an existing
    // file or link), named after the name ("Temp.tmp" when empty) or, when
    // that is taken, "<base> 1<ext>" up to "<base> 9999<ext>". Empty when no
    // file could be created.
    static NFile GetTemporaryFile(const NFile& folder, const NString& name = NString());

    // The same in the program's private temporary folder.
    static NFile GetTemporaryFile(const NString& name = NString());

    static NStatus EjectVolume(const NFile& file);
    // True when the block device of the numbers (a mounted volume's device)
    // is a removable or optical medium, one that EjectVolume can eject.
    static bool IsRemovableDevice(uint32_t deviceMajor, uint32_t deviceMinor);

    // Every entry below the folder whose name and path match the patterns.
    static std::vector<NFile> GetFiles(const NFile& folder, const NString& namePattern = NString(),
                                       const NString& pathPattern = NString());
};
