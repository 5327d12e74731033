#include "NFileUtilities.h"

#include "NFileIterator.h"
#include "NStringEncoder.h"
#include "NWinFile.h"

#include <climits>
#include <cstdio>
#include <string>

namespace
{
NString FromStd(const std::string& s) { return NString(s.data(), NIndex(s.size()), kNStringEncodingUTF8); }
} // namespace

NData NFileUtilities::GetFileData(const NFile& file)
{
    NFile reader(file.GetPath());
    int64_t size = reader.GetSize();
    if (size <= 0 || size > INT32_MAX)
        return NData();
    NData data;
    if (!data.SetSize(NIndex(size)))
        return NData();
    if (reader.Open(kNFilePermissionRead, false) != kNoErr)
        return NData();
    int64_t done = 0;
    if (reader.Read(size, data.GetMutableBytes(0), done, 0, kNFileOriginCurrent) != kNoErr)
        done = 0;
    data.SetSize(NIndex(done));
    reader.Close();
    return data;
}

NStatus NFileUtilities::SetFileData(const NFile& file, const NData& data)
{
    if (!file.IsValid())
        return kNErrNotFound;
    return NWinFile::ReplaceContents(file.GetPath(), data.GetBytes(0), data.GetSize());
}

NString NFileUtilities::GetFileString(const NFile& file, NStringEncoding encoding)
{
    NData data = GetFileData(file);
    if (data.IsEmpty())
        return NString();
    if (encoding == kNStringEncodingInvalid)
        encoding = NStringEncoder::GetEncoding(data);
    if (encoding == kNStringEncodingInvalid)
        return NString();
    return NString(data, encoding);
}

NStatus NFileUtilities::SetFileString(const NFile& file, const NString& text, NStringEncoding encoding,
                                      NStringRendering flags)
{
    return SetFileData(file, text.GetData(encoding, flags));
}

NFile NFileUtilities::GetDirectory(NFileLocation location, const NString& subPath, bool common, bool create)
{
    NFile folder = NWinFile::GetDirectory(common, location);
    folder.ResolveLink();
    if (!subPath.IsEmpty() && folder.IsValid())
    {
        folder = folder.GetChild(subPath);
        folder.ResolveLink();
    }
    if (folder.IsValid() && !folder.Exists() && create)
        folder.CreateDirectory();
    return folder;
}

NFile NFileUtilities::GetCurrentDirectory()
{
    NString path = NWinFile::GetCurrentPath();
    return path.IsEmpty() ? NFile() : NFile(path);
}

NFile NFileUtilities::GetTemporaryFile(const NFile& folder, const NString& name)
{
    if (!folder.IsValid())
        return NFile();
    std::string base = "Temp", extension = ".tmp";
    if (!name.IsEmpty())
    {
        std::string text = name.GetUTF8();
        std::string::size_type dot = text.rfind('.');
        base = dot == std::string::npos ? text : text.substr(0, dot);
        extension = dot == std::string::npos ? std::string() : text.substr(dot);
    }
    for (long i = 0; i <= 9999; i++)
    {
        std::string candidate = base;
        if (i != 0)
        {
            char number[32];
            snprintf(number, sizeof(number), " %ld", i);
            candidate += number;
        }
        NFile file = folder.GetChild(FromStd(candidate + extension));
        // Created here and now, exclusively: no other process can have put
        // a file or a link under the name first.
        NStatus status = NWinFile::CreateExclusive(file.GetPath());
        if (status == kNoErr)
            return file;
        if (status != kNErrDuplicate)
            break;
    }
    return NFile();
}

NFile NFileUtilities::GetTemporaryFile(const NString& name)
{
    return GetTemporaryFile(GetDirectory(kNLocationTemporary, NString(), false, false), name);
}

NStatus NFileUtilities::EjectVolume(const NFile& file) { return NWinFile::EjectVolume(file.GetPath()); }

bool NFileUtilities::IsRemovableDevice(uint32_t deviceMajor, uint32_t deviceMinor)
{
    return NWinFile::GetRemovableDevice(deviceMajor, deviceMinor, nullptr, nullptr) == kNoErr;
}

std::vector<NFile> NFileUtilities::GetFiles(const NFile& folder, const NString& namePattern,
                                            const NString& pathPattern)
{
    NFileIterator iterator;
    iterator.SetNamePattern(namePattern);
    iterator.SetPathPattern(pathPattern);
    return iterator.GetFiles(folder);
}
