// A file-system path, with questions about the item it names, changes on
// disk and at most one open handle for reading and writing at 64-bit
// positions. Copies share the path only, never the handle.
#pragma once

#include "NEncodable.h"
#include "NComparable.h"
#include "NString.h"

#include <cstdint>
#include <vector>

class NUTI;

// An open file of the platform layer: a descriptor, or kNWinFileNone.
using NWinFileHandle = int;
inline constexpr NWinFileHandle kNWinFileNone = -1;

// The separator of path components.
inline constexpr char kNPathSeparator = '/';

using NFilePermission = int32_t;
inline constexpr NFilePermission kNFilePermissionRead = 0;
inline constexpr NFilePermission kNFilePermissionAppend = 1;
inline constexpr NFilePermission kNFilePermissionReadAppend = 2;
inline constexpr NFilePermission kNFilePermissionWrite = 3;

using NFileOrigin = int32_t;
inline constexpr NFileOrigin kNFileOriginStart = 0;
inline constexpr NFileOrigin kNFileOriginCurrent = 1;
inline constexpr NFileOrigin kNFileOriginEnd = 2;

using NFileNameKind = int32_t;
inline constexpr NFileNameKind kNFileNamePlain = 0;
inline constexpr NFileNameKind kNFileNameDisplay = 1;
inline constexpr NFileNameKind kNFileNameNoExtension = 2;

class NFile : public NComparable<NFile>, public NEncodable
{
public:
    // Archiving: the class registers itself once under its name.
    void EncodeSelf(NEncoder& encoder) const override;
    void DecodeSelf(NEncoder& encoder) override;
    static bool RegisterClass();

    NFile() = default;
    explicit NFile(const NString& path);
    explicit NFile(const char* path);
    NFile(const NFile& other);
    NFile& operator=(const NFile& other) { return Assign(other); }
    ~NFile() override;

    // Closes any handle held, then copies the path.
    NFile& Assign(const NFile& other);

    bool IsValid() const { return !mPath.IsEmpty(); }
    bool IsOpen() const { return mHandle != kNWinFileNone; }

    NString GetPath() const { return mPath; }
    void SetPath(const NString& path);
    void Clear();

    // The text after the last "/" (empty for a path ending in "/").
    NString GetName(NFileNameKind kind = kNFileNamePlain) const;
    // The plain name's text after its last ".".
    NString GetExtension() const;
    // The path up to its last "/"; "/" for an item in the root.
    NFile GetParent() const;
    // The path, one trailing "/" removed, then "/" and the name.
    NFile GetChild(const NString& name) const;
    // GetChild for a name from outside: empty unless the name is a single
    // component (not empty, not "." or "..", no "/" or zero byte), so the
    // result stays inside this folder.
    NFile GetSafeChild(const NString& name) const;

    // The type identifier of the extension; empty without one.
    NUTI GetUTI() const;

    bool Exists() const;
    bool IsFile() const;
    bool IsDirectory() const;
    bool IsLink() const;
    bool IsWritable() const;

    int64_t GetSize() const;
    NStatus SetSize(int64_t size);

    // kNErrNotFound when not creating and the path is not an existing file; kNErrPermission when
    // the open is refused (also while another open holds the file).
    NStatus Open(NFilePermission permission = kNFilePermissionRead, bool create = false);
    void Close();

    int64_t GetPosition() const;
    NStatus SetPosition(int64_t offset, NFileOrigin origin = kNFileOriginStart);

    NStatus Read(int64_t size, void* buffer, int64_t& done, int64_t offset = 0,
                 NFileOrigin origin = kNFileOriginCurrent);
    NStatus Write(int64_t size, const void* buffer, int64_t& done, int64_t offset = 0,
                  NFileOrigin origin = kNFileOriginCurrent);

    // Creates an empty file when none exists.
    NStatus CreateFile();
    // Creates this one folder; kNErrDuplicate when it exists.
    NStatus CreateDirectory();

    // Removes a file or an empty folder (a non-empty folder gives kNErrPermission).
    NStatus Delete(bool throughShell = false);
    // Removes everything inside the folder, which stays.
    NStatus DeleteContents();

    NStatus Rename(const NString& target, bool move, bool targetIsPath);
    NStatus Rename(const NString& target, bool move) { return Rename(target, move, false); }
    NStatus SetExtension(const NString& extension, bool move);
    NStatus MoveTo(const NFile& folder);
    NStatus ExchangeWith(const NFile& other);

    bool ResolveLink();
    NFile GetResolved() const;

    std::vector<NFile> GetChildren() const;

    NComparison Compare(const NFile& other) const override { return mPath.Compare(other.mPath); }
    using NComparable<NFile>::operator==;
    using NComparable<NFile>::operator!=;

private:
    NString mPath;
    NWinFileHandle mHandle = kNWinFileNone;
    NFilePermission mPermission = 0;
};
