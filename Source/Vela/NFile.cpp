/*
 * Represents a file or folder by its path, with at most one open handle beside it. Questions and
 * changes are passed to NWinFile with the path; reading, writing and positioning use the handle,
 * so Open has to succeed first. The handle belongs to the current path: SetPath closes it before
 * changing the path, and Rename, MoveTo and ResolveLink end in SetPath when they succeed. An
 * archive holds the path alone.
 */
#include "NFile.h"

#include "NFileIterator.h"
#include "NUTI.h"
#include "NWinFile.h"

#include <cstring>
#include <string>

namespace
{
NString FromStd(const std::string& s) { return NString(s.data(), NIndex(s.size()), kNStringEncodingUTF8); }

// The name without the text from its last "." on.
std::string CutExtension(const std::string& name)
{
    // "a.tar.gz" becomes "a.tar"; a name without a dot stays as it is, and ".profile" becomes
    // empty.
    std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
} // namespace

NFile::NFile(const NString& path) : mPath(path) {}

NFile::NFile(const char* path) : mPath(path != nullptr ? NString(path, -1, kNStringEncodingUTF8) : NString())
{
}

// Only the path is copied. Sharing mHandle would make two destructors close the same handle.
NFile::NFile(const NFile& other) : NComparable<NFile>(other), mPath(other.mPath) {}

NFile::~NFile() { Close(); }

NFile& NFile::Assign(const NFile& other)
{
    // Assigning an object to itself must not close its own handle.
    if (this != &other)
    {
        Close();
        mPath = other.mPath;
    }
    return *this;
}

void NFile::SetPath(const NString& path)
{
    Close();
    mPath = path;
}

void NFile::Clear()
{
    Close();
    mPath = NString();
}

NString NFile::GetName(NFileNameKind kind) const
{
    NString name = NWinFile::GetDisplayName(mPath, kind == kNFileNameDisplay);
    if (kind == kNFileNameNoExtension)
        name = FromStd(CutExtension(name.GetUTF8()));
    return name;
}

NString NFile::GetExtension() const
{
    std::string name = GetName().GetUTF8();
    std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos ? NString() : FromStd(name.substr(dot + 1));
}

NFile NFile::GetParent() const { return NFile(NWinFile::GetParent(mPath)); }

NFile NFile::GetChild(const NString& name) const { return NFile(NWinFile::GetChild(mPath, name)); }

NFile NFile::GetSafeChild(const NString& name) const
{
    const char* text = name.GetUTF8();
    if (name.IsEmpty() || strcmp(text, ".") == 0 || strcmp(text, "..") == 0 ||
        strchr(text, kNPathSeparator) != nullptr)
        return NFile();
    return GetChild(name);
}

NUTI NFile::GetUTI() const
{
    NString extension = GetExtension();
    if (extension.IsEmpty())
        return NUTI();
    return NUTI(kNUTITagKindFileExtension, extension);
}

bool NFile::Exists() const { return NWinFile::Exists(mPath); }

bool NFile::IsFile() const { return NWinFile::IsFile(mPath); }

bool NFile::IsDirectory() const { return NWinFile::IsDirectory(mPath); }

bool NFile::IsLink() const { return NWinFile::IsLink(mPath); }

bool NFile::IsWritable() const { return NWinFile::IsWritable(mPath); }

int64_t NFile::GetSize() const { return IsFile() ? NWinFile::GetSize(mPath) : 0; }

NStatus NFile::SetSize(int64_t size)
{
    bool opened = false;
    if (!IsOpen())
    {
        // Opened just for this call; a handle that was already open is used instead and stays
        // open. Passing true skips the IsFile test, so a missing file is not refused there.
        NStatus status = Open(kNFilePermissionAppend, true);
        if (status != kNoErr)
            return status;
        opened = true;
    }
    NStatus status = NWinFile::SetSize(mPath, mHandle, size);
    if (opened)
        Close();
    return status;
}

NStatus NFile::Open(NFilePermission permission, bool create)
{
    if (!create && !IsFile())
        return kNErrNotFound;
    // The create flag goes no further than the test above. A failure of this call is reported as
    // kNErrPermission whatever its cause, and the members are set only after success.
    NWinFileHandle handle = NWinFile::Open(mPath, permission);
    if (handle == kNWinFileNone)
        return kNErrPermission;
    mHandle = handle;
    mPermission = permission;
    return kNoErr;
}

void NFile::Close()
{
    if (mHandle != kNWinFileNone)
        NWinFile::Close(mHandle);
    // Resetting the handle lets Close run again, as from the destructor, without closing it twice.
    mHandle = kNWinFileNone;
    mPermission = 0;
}

int64_t NFile::GetPosition() const { return NWinFile::GetPosition(mHandle); }

NStatus NFile::SetPosition(int64_t offset, NFileOrigin origin)
{
    return NWinFile::SetPosition(mHandle, offset, origin);
}

NStatus NFile::Read(int64_t size, void* buffer, int64_t& done, int64_t offset, NFileOrigin origin)
{
    return NWinFile::Read(mHandle, size, buffer, done, offset, origin);
}

NStatus NFile::Write(int64_t size, const void* buffer, int64_t& done, int64_t offset, NFileOrigin origin)
{
    return NWinFile::Write(mHandle, size, buffer, done, offset, origin);
}

NStatus NFile::CreateFile()
{
    NStatus status = Open(kNFilePermissionAppend, true);
    if (status == kNoErr)
        Close();
    return status;
}

NStatus NFile::CreateDirectory() { return NWinFile::CreateDirectory(mPath); }

NStatus NFile::Delete(bool throughShell) { return NWinFile::Delete(mPath, throughShell); }

NStatus NFile::DeleteContents()
{
    NFileIterator iterator;
    // Depth 1 keeps to the direct entries; the recursion below handles what lies deeper.
    iterator.SetMaxDepth(1);
    NStatus status = kNoErr;
    for (NFile& entry : iterator.GetFiles(*this))
    {
        // A link to a folder is removed as a link: its target is not ours.
        if (entry.IsDirectory() && !entry.IsLink())
            status = entry.DeleteContents();
        // A folder is deleted only once its contents are gone. The first error ends the loop and
        // is returned; entries already deleted stay deleted.
        if (status == kNoErr)
            status = entry.Delete(false);
        if (status != kNoErr)
            break;
    }
    return status;
}

NStatus NFile::Rename(const NString& target, bool move, bool targetIsPath)
{
    NString newPath;
    NStatus status = NWinFile::Rename(mPath, target, move, targetIsPath, newPath);
    // On failure the path and any open handle stay as they were.
    if (status == kNoErr)
        SetPath(newPath);
    return status;
}

NStatus NFile::SetExtension(const NString& extension, bool move)
{
    std::string name = GetName().GetUTF8();
    // "a.txt" with "md" becomes "a.md", and "readme" becomes "readme.md". The result is a bare
    // name, hence the false for targetIsPath.
    std::string newName = CutExtension(name) + "." + extension.GetUTF8();
    return Rename(FromStd(newName), move, false);
}

NStatus NFile::MoveTo(const NFile& folder)
{
    return Rename(folder.GetChild(GetName()).GetPath(), true, true);
}

NStatus NFile::ExchangeWith(const NFile& other) { return NWinFile::ExchangeWith(mPath, other.mPath); }

bool NFile::ResolveLink()
{
    if (!IsLink())
        return false;
    SetPath(NWinFile::ResolveLink(mPath));
    return true;
}

NFile NFile::GetResolved() const
{
    // Works on a copy, so this object keeps its path and its open handle.
    NFile resolved(*this);
    resolved.ResolveLink();
    return resolved;
}

std::vector<NFile> NFile::GetChildren() const { return NWinFile::GetChildren(mPath); }

// Archiving ------------------------------------------------------------------

#include "NConstants.h"
#include "NEncoder.h"

void NFile::EncodeSelf(NEncoder& encoder) const { encoder.EncodeString(kNEncoderValueKey, GetPath()); }

void NFile::DecodeSelf(NEncoder& encoder) { SetPath(encoder.DecodeString(kNEncoderValueKey)); }

bool NFile::RegisterClass()
{
    // The static makes repeated calls register once, so a later call cannot replace an entry
    // stored under the same name meanwhile; the comma expression supplies the value true.
    static const bool registered = (NEncoder::RegisterClass("NFile", NEncoder::MakeClassInfo<NFile>()), true);
    return registered;
}
