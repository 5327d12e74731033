/*
 * Maps framework values to typed registry bytes and back, leaving storage to the shared
 * NRegistryStore. An open object holds no system handle: it remembers root, path and access, and
 * passes root and path with each value operation. SetValue goes through EncodeValue and GetValue
 * through DecodeValue, so the two must change together. The typed getters all start from GetValue
 * and leave conversion to NSystemUtilities. Open must succeed before any value can be read or
 * written.
 */
#include "NRegistry.h"

#include "NEncoder.h"
#include "NNumber.h"
#include "NRegistryStore.h"
#include "NSystemUtilities.h"

#include <cstring>

namespace
{
const char kPrefixBool[] = "bool:";
const char kPrefixData[] = "data:";
const char kPrefixArchive[] = "nenc:";
constexpr NIndex kPrefixSize = 5;

NData ArchiveValue(const NVariant& value) { return NEncoder().Archive(value, kNEncoderFormatBinary); }

NVariant UnarchiveValue(const NData& data) { return NEncoder().Unarchive(data); }

NData MakePrefixed(const char* prefix, const void* bytes, NIndex size)
{
    // Copies the five prefix characters without their terminating zero.
    NData data(kPrefixSize, prefix);
    if (size > 0)
        data.AppendBytes(size, bytes);
    return data;
}

bool HasPrefix(const NData& data, const char* prefix)
{
    // The size test keeps memcmp within the data. Exactly five bytes is a prefix with an empty
    // payload.
    return data.GetSize() > 4 && memcmp(data.GetBytes(), prefix, kPrefixSize) == 0;
}

uint64_t ReadLittleEndian(const uint8_t* bytes, size_t size)
{
    uint64_t value = 0;
    // Starts at the last, most significant byte: 34 12 gives 0x12, then 0x1234.
    for (size_t n = size; n > 0; n--)
        value = (value << 8) | bytes[n - 1];
    return value;
}
} // namespace

NRegistry::~NRegistry() { Close(); }

NStatus NRegistry::Open(HKEY root, const NString& path, bool create, bool readOnly)
{
    // Closing first means that a failed Open leaves the object closed, not on its previous key.
    Close();
    NStatus status = NRegistryStore::Get().OpenKey(root, path, create);
    if (status != kNoErr)
        return status;
    mOpen = true;
    mRoot = root;
    mPath = path;
    // SetValue and RemoveValue compare against KEY_ALL_ACCESS, so this choice is what makes the
    // key read-only.
    mAccess = readOnly ? KEY_READ : KEY_ALL_ACCESS;
    return kNoErr;
}

void NRegistry::Close()
{
    mOpen = false;
    mRoot = 0;
    mPath = NString();
    mAccess = 0;
}

NStatus NRegistry::Flush()
{
    if (!mOpen)
        return kNErrParam;
    return NRegistryStore::Get().Flush();
}

uint32_t NRegistry::QueryValue(const NString& name) const
{
    if (!mOpen)
        return 0;
    uint32_t type = REG_NONE;
    NData data;
    // A failed query and a stored value of zero bytes both give 0, so HasValue treats them alike.
    if (NRegistryStore::Get().QueryValue(mRoot, mPath, name, type, data) != kNoErr)
        return 0;
    return uint32_t(data.GetSize());
}

NStatus NRegistry::RemoveValue(const NString& name)
{
    if (!mOpen || mAccess != KEY_ALL_ACCESS)
        return kNErrPermission;
    return NRegistryStore::Get().RemoveValue(mRoot, mPath, name);
}

NVariant NRegistry::GetValue(const NString& name) const
{
    if (!mOpen)
        return NVariant();
    uint32_t type = REG_NONE;
    NData data;
    if (NRegistryStore::Get().QueryValue(mRoot, mPath, name, type, data) != kNoErr)
        return NVariant();
    return DecodeValue(type, data);
}

NStatus NRegistry::SetValue(const NString& name, const NVariant& value)
{
    if (!mOpen || mAccess != KEY_ALL_ACCESS)
        return kNErrPermission;
    uint32_t type = REG_NONE;
    NData data;
    EncodeValue(value, type, data);
    // Empty text still has its terminator and empty NData its prefix, so both can be stored. No
    // bytes at all means an empty variant or one that gave no archive.
    if (data.GetSize() == 0)
        return kNErrParam;
    return NRegistryStore::Get().SetValue(mRoot, mPath, name, type, data);
}

void NRegistry::EncodeValue(const NVariant& value, uint32_t& type, NData& data)
{
    type = REG_NONE;
    data.Clear();
    // The order of the tests picks the form. Whatever is not text, an integer, a bool or NData,
    // such as a fractional number, falls through to the archive.
    if (const NString* text = value.GetValue<NString>())
    {
        type = REG_SZ;
        data = text->GetData(kNStringEncodingUTF16LE, kNStringIncludeTerminator);
    }
    else if (value.IsNumber() && NNumber(value).IsInteger())
    {
        NNumber number(value);
        uint8_t bytes[8];
        const int64_t n = number.GetInt64();
        // Shifting fixes the little-endian order whatever the machine. A 32-bit -2 becomes FE FF
        // FF FF followed by four more FF, and REG_DWORD keeps just the first four bytes.
        for (int i = 0; i < 8; i++)
            bytes[i] = uint8_t(uint64_t(n) >> (8 * i));
        // The number's type decides, not its size: a 64-bit 5 still takes eight bytes and reads
        // back as 64-bit.
        if (number.GetType() == kNNumberInteger64)
        {
            type = REG_QWORD;
            data.SetData(8, bytes);
        }
        else
        {
            type = REG_DWORD;
            data.SetData(4, bytes);
        }
    }
    else if (const bool* flag = value.GetValue<bool>())
    {
        const char byte = *flag ? 'T' : 'F';
        type = REG_BINARY;
        data = MakePrefixed(kPrefixBool, &byte, 1);
    }
    else if (const NData* bytes = value.GetValue<NData>())
    {
        type = REG_BINARY;
        // The prefix keeps raw bytes apart from the other forms: the bytes "bool:T" are stored as
        // "data:bool:T" and come back as data.
        data = MakePrefixed(kPrefixData, bytes->GetBytes(), bytes->GetSize());
    }
    else if (value.IsValid())
    {
        NData archive = ArchiveValue(value);
        if (archive.GetSize() != 0)
        {
            type = REG_BINARY;
            data = MakePrefixed(kPrefixArchive, archive.GetBytes(), archive.GetSize());
        }
    }
}

NVariant NRegistry::DecodeValue(uint32_t type, const NData& data)
{
    const NIndex size = data.GetSize();
    switch (type)
    {
    case REG_SZ:
    {
        // Up to the first zero character; an odd last byte is dropped.
        const uint8_t* bytes = data.GetBytes();
        // For example, 41 00 00 00 42 has two whole units; the second is zero, so units becomes 1
        // and the text is "A".
        NIndex units = size / 2;
        for (NIndex n = 0; n < units; n++)
            if (bytes[2 * n] == 0 && bytes[2 * n + 1] == 0)
            {
                units = n;
                break;
            }
        return NString(bytes, units * 2, kNStringEncodingUTF16LE);
    }
    case REG_DWORD:
        // A size that does not fit the type gives an empty variant, so the read never runs past
        // the data.
        if (size != 4)
            return NVariant();
        return int32_t(uint32_t(ReadLittleEndian(data.GetBytes(), 4)));
    case REG_QWORD:
        if (size != 8)
            return NVariant();
        return int64_t(ReadLittleEndian(data.GetBytes(), 8));
    case REG_BINARY:
    {
        NVariant value;
        if (HasPrefix(data, kPrefixBool))
        {
            // A payload of any other length leaves the value empty, and the fallbacks below take
            // over. A single character other than 'T' reads as false.
            if (size == kPrefixSize + 1)
                value = bool(data.GetBytes()[kPrefixSize] == 'T');
        }
        else if (HasPrefix(data, kPrefixData))
            value = data.GetSubData(NRange(kPrefixSize, size - kPrefixSize));
        else if (HasPrefix(data, kPrefixArchive))
            value = UnarchiveValue(data.GetSubData(NRange(kPrefixSize, size - kPrefixSize)));
        // Data without a known prefix, or with a payload that did not decode, is tried whole as an
        // archive and finally returned as raw bytes. So "bool:TT" ends up as seven bytes of NData
        // unless it unarchives.
        if (!value.IsValid())
            value = UnarchiveValue(data);
        if (!value.IsValid())
            value = data;
        return value;
    }
    default:
        return NVariant();
    }
}

bool NRegistry::GetValueBoolean(const NString& name) const
{
    NVariant value = GetValue(name);
    // The second test catches fractions such as 0.5, which an integer conversion can reduce to 0.
    if (value.IsNumber())
        return NNumber(value).GetInt64() != 0 || NNumber(value).GetFloat64() != 0.0;
    return NSystemUtilities::GetBoolean(value, name);
}

int32_t NRegistry::GetValueInt32(const NString& name) const
{
    // A closed key or missing value arrives here as an empty variant, so NSystemUtilities decides
    // the result. The same holds for the getters below.
    return NSystemUtilities::GetInt32(GetValue(name), name);
}

int64_t NRegistry::GetValueInt64(const NString& name) const
{
    return NSystemUtilities::GetInt64(GetValue(name), name);
}

float NRegistry::GetValueFloat32(const NString& name) const
{
    // Fractional values come back from an "nenc:" archive, while whole numbers stored as integers
    // arrive as integers and are converted.
    return NSystemUtilities::GetFloat32(GetValue(name), name);
}

double NRegistry::GetValueFloat64(const NString& name) const
{
    return NSystemUtilities::GetFloat64(GetValue(name), name);
}

NString NRegistry::GetValueString(const NString& name) const
{
    return NSystemUtilities::GetString(GetValue(name), name);
}

NData NRegistry::GetValueData(const NString& name) const
{
    // The "data:" prefix has already been removed by DecodeValue.
    return NSystemUtilities::GetData(GetValue(name), name);
}

NDate NRegistry::GetValueDate(const NString& name) const
{
    // Dates have no form of their own in EncodeValue, so they travel as archives, as do the
    // geometry and container types below.
    return NSystemUtilities::GetDate(GetValue(name), name);
}

NColor NRegistry::GetValueColor(const NString& name) const
{
    return NSystemUtilities::GetColor(GetValue(name), name);
}

NPoint NRegistry::GetValuePoint(const NString& name) const
{
    return NSystemUtilities::GetPoint(GetValue(name), name);
}

NSize NRegistry::GetValueSize(const NString& name) const
{
    return NSystemUtilities::GetSize(GetValue(name), name);
}

NRectangle NRegistry::GetValueRectangle(const NString& name) const
{
    return NSystemUtilities::GetRectangle(GetValue(name), name);
}

NVector NRegistry::GetValueVector(const NString& name) const
{
    return NSystemUtilities::GetVector(GetValue(name), name);
}

NArray NRegistry::GetValueArray(const NString& name) const
{
    return NSystemUtilities::GetArray(GetValue(name), name);
}

NDictionary NRegistry::GetValueDictionary(const NString& name) const
{
    // The whole dictionary is one registry value, so changing a single entry means reading it,
    // editing it and storing it again.
    return NSystemUtilities::GetDictionary(GetValue(name), name);
}
