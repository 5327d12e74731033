#include "CDBaseFile.h"

#include "StLock.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kDescriptorSize = 32;
constexpr uint8_t kDescriptorEnd = 0x0D;

uint16_t ReadLE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

uint32_t ReadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool IsTrailingSpace(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "%*g" in the C locale: six significant digits, right-aligned at the width.
std::string FormatNumber(double value, int32_t width)
{
    char buffer[64];
    std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    std::string text(buffer, r.ptr);
    if (int32_t(text.size()) < width)
        text.insert(0, size_t(width) - text.size(), ' ');
    return text;
}
} // namespace

CDBaseFile::CDBaseFile() = default;

CDBaseFile::~CDBaseFile() = default;

void CDBaseFile::SetFile(const NFile& file)
{
    StLock lock(mLock);
    mTable.SetFile(file);
    mSize = 0;
    mFile = file;
    mHeaderRead = false;
    mFields.clear();
    mAllRecords.clear();
    mAllRecordsBuilt = false;
}

bool CDBaseFile::IsFile() const { return mFile.IsFile(); }

void CDBaseFile::SetTextEncoding(NStringEncoding encoding) { mEncoding = encoding; }

NStringEncoding CDBaseFile::GetTextEncoding() const { return mEncoding; }

bool CDBaseFile::ReadHeader()
{
    if (mHeaderRead)
        return true;
    StLock lock(mLock);
    if (mHeaderRead)
        return true;

    // A missing file, and a block file whose table is corrupt, read as no
    // table (the block file itself would read them as zeros).
    uint64_t size = mTable.GetSize();
    if (mTable.GetOpenStatus() != kNoErr || size < kDescriptorSize)
        return false;
    uint8_t first[kDescriptorSize];
    if (!mTable.Read(0, kDescriptorSize, first) || (first[0] != 3 && first[0] != 0x8F))
        return false;

    uint32_t count = ReadLE32(first + 4);
    uint16_t headerLength = ReadLE16(first + 8);
    uint16_t recordLength = ReadLE16(first + 10);
    if (headerLength < kDescriptorSize || headerLength > size)
        return false;
    std::vector<uint8_t> headerBytes(headerLength);
    if (!mTable.Read(0, headerLength, headerBytes.data()))
        return false;
    const uint8_t* header = headerBytes.data();
    mSize = size;

    NStringEncoding encoding = mEncoding != kNStringEncodingInvalid ? mEncoding : kNStringEncodingUTF8;
    std::map<NString, CDBaseField> fields;
    int32_t offset = 1;
    for (uint32_t at = kDescriptorSize; at + kDescriptorSize <= headerLength; at += kDescriptorSize)
    {
        const uint8_t* d = header + at;
        if (d[0] == kDescriptorEnd)
            break;
        size_t nameLength = d[10] != 0 ? 11 : strnlen(reinterpret_cast<const char*>(d), 11);
        CDBaseField field;
        field.type = char(d[11]);
        field.length = d[16];
        field.offset = offset;
        offset += field.length;
        fields[NString(d, NIndex(nameLength), encoding)] = field;
    }

    // Records that the file does not hold are not counted.
    uint64_t available = recordLength == 0 ? 0 : (size - headerLength) / recordLength;
    mRecordCount = uint32_t(std::min<uint64_t>(count, available));
    mHeaderLength = headerLength;
    mRecordLength = recordLength;
    mFields = std::move(fields);
    mHeaderRead = true;
    return true;
}

bool CDBaseFile::ReadField(uint32_t record, const CDBaseField& field, std::vector<uint8_t>& buffer)
{
    if (record >= mRecordCount || field.length <= 0 || field.offset < 0 ||
        int64_t(field.offset) + field.length > mRecordLength)
        return false;
    uint64_t start = uint64_t(mHeaderLength) + uint64_t(record) * mRecordLength + uint64_t(field.offset);
    if (start + uint64_t(field.length) > mSize)
        return false;
    buffer.resize(size_t(field.length));
    return mTable.Read(start, uint32_t(field.length), buffer.data());
}

bool CDBaseFile::FindField(const NString& name, CDBaseField& field)
{
    if (!ReadHeader())
        return false;
    auto it = mFields.find(name);
    if (it == mFields.end())
        return false;
    field = it->second;
    return true;
}

uint32_t CDBaseFile::GetRecordCount() { return ReadHeader() ? mRecordCount : 0; }

std::map<NString, CDBaseField> CDBaseFile::GetFields()
{
    if (!ReadHeader())
        return {};
    return mFields;
}

bool CDBaseFile::HasField(const NString& name)
{
    CDBaseField field;
    return FindField(name, field);
}

CDBaseField CDBaseFile::GetFieldInfo(const NString& name)
{
    CDBaseField field;
    if (!FindField(name, field))
        return CDBaseField();
    return field;
}

NString CDBaseFile::GetString(uint32_t record, const NString& name, bool trim)
{
    CDBaseField field;
    if (!FindField(name, field))
        return NString();
    std::vector<uint8_t> buffer;
    if (!ReadField(record, field, buffer))
        return NString();
    const uint8_t* bytes = buffer.data();
    size_t length = size_t(field.length);
    if (trim)
        while (length > 0 && IsTrailingSpace(bytes[length - 1]))
            length--;
    if (length == 0)
        return NString();
    NStringEncoding encoding = mEncoding != kNStringEncodingInvalid ? mEncoding : kNStringEncodingUTF8;
    return NString(bytes, NIndex(length), encoding);
}

double CDBaseFile::ParseNumber(const uint8_t* bytes, size_t length)
{
    // The digits are gathered as decimal text and converted once, so "12.50"
    // is exactly 12.5.
    std::string digits;
    bool negative = false;
    bool fraction = false;
    for (size_t i = 0; i < length; i++)
    {
        uint8_t c = bytes[i];
        if (c == '+' || c == '-')
            negative = c == '-';
        else if (c == '.')
        {
            if (!fraction)
                digits.push_back('.');
            fraction = true;
        }
        else if (c >= '0' && c <= '9')
            digits.push_back(char(c));
    }
    double value = 0.0;
    if (!digits.empty() && digits != ".")
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return negative ? -value : value;
}

double CDBaseFile::GetNumber(uint32_t record, const NString& name)
{
    CDBaseField field;
    if (!FindField(name, field))
        return 0.0;
    std::vector<uint8_t> buffer;
    return ReadField(record, field, buffer) ? ParseNumber(buffer.data(), buffer.size()) : 0.0;
}

int32_t CDBaseFile::GetInt(uint32_t record, const NString& name)
{
    double v = GetNumber(record, name);
    return std::isfinite(v) && v > -2147483649.0 && v < 2147483648.0 ? int32_t(v) : 0;
}

int64_t CDBaseFile::GetInt64(uint32_t record, const NString& name)
{
    double v = GetNumber(record, name);
    return std::isfinite(v) && v > -9.2233720368547758e18 && v < 9.2233720368547758e18 ? int64_t(v) : 0;
}

float CDBaseFile::GetFloat(uint32_t record, const NString& name) { return float(GetNumber(record, name)); }

uint8_t CDBaseFile::NormalizeLogical(uint8_t value)
{
    switch (value)
    {
    case '?':
    case 'F':
    case 'N':
    case 'f':
    case 'n':
        return 'F';
    case 'T':
    case 'Y':
    case 't':
    case 'y':
        return 'T';
    default:
        return value;
    }
}

bool CDBaseFile::GetBool(uint32_t record, const NString& name, bool* isSet)
{
    if (isSet != nullptr)
        *isSet = false;
    CDBaseField field;
    if (!FindField(name, field))
        return false;
    std::vector<uint8_t> buffer;
    if (!ReadField(record, field, buffer))
        return false;
    const uint8_t* bytes = buffer.data();
    if (isSet != nullptr)
        *isSet = bytes[0] != '?';
    return NormalizeLogical(bytes[0]) == 'T';
}

const std::vector<uint32_t>& CDBaseFile::GetAllRecords()
{
    if (!mAllRecordsBuilt)
    {
        StLock lock(mLock);
        if (!mAllRecordsBuilt)
        {
            mAllRecords.resize(mRecordCount);
            for (uint32_t i = 0; i < mRecordCount; i++)
                mAllRecords[i] = i;
            mAllRecordsBuilt = true;
        }
    }
    return mAllRecords;
}

bool CDBaseFile::Test(const CDBaseCondition& condition, const CDBaseField& field, const NString& valueText,
                      const NData& valueBytes, uint32_t record)
{
    std::vector<uint8_t> buffer;
    if (!ReadField(record, field, buffer))
        return false;
    const uint8_t* bytes = buffer.data();
    size_t length = size_t(field.length);
    const uint8_t* value = valueBytes.GetBytes(0);
    size_t valueLength = size_t(valueBytes.GetSize());

    switch (condition.op)
    {
    case kCDBaseEquals:
        switch (field.type)
        {
        case 'C':
        case 'D':
        {
            // A shorter value counts as padded with blanks, as dBase pads
            // character fields.
            for (size_t i = 0; i < length; i++)
                if (bytes[i] != (i < valueLength ? value[i] : uint8_t(' ')))
                    return false;
            return true;
        }
        case 'N':
            return ParseNumber(bytes, length) == condition.numberValue;
        case 'L':
            return valueLength > 0 && NormalizeLogical(bytes[0]) == value[0];
        default:
            return false;
        }

    case kCDBaseContains:
    {
        if (field.type != 'C')
            return false;
        if (valueLength == 0)
            return true;
        size_t end = strnlen(reinterpret_cast<const char*>(bytes), length);
        if (valueLength > end)
            return false;
        for (size_t i = 0; i + valueLength <= end; i++)
            if (memcmp(bytes + i, value, valueLength) == 0)
                return true;
        return false;
    }

    case kCDBaseBeginsWith:
    case kCDBaseNotBeginsWith:
    {
        bool begins = field.type == 'C' && valueLength <= length && memcmp(bytes, value, valueLength) == 0;
        return condition.op == kCDBaseBeginsWith ? begins : !begins;
    }

    case kCDBaseCustom:
        return condition.test && condition.test(field, valueText, bytes, condition.context);

    default:
        return false;
    }
}

std::vector<uint32_t> CDBaseFile::Filter(const CDBaseCondition& condition,
                                         const std::vector<uint32_t>& candidates)
{
    std::vector<uint32_t> result;
    CDBaseField field;
    if (!FindField(condition.field, field))
        return result;

    NString valueText;
    switch (field.type)
    {
    case 'C':
    case 'D':
        valueText = condition.textValue;
        break;
    case 'L':
        valueText = condition.logicalValue ? NString("T") : NString("F");
        break;
    case 'N':
    {
        std::string text = FormatNumber(condition.numberValue, field.length);
        valueText = NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
        break;
    }
    default:
        break;
    }
    NData valueBytes = valueText.GetData(kNStringEncodingUTF8);

    for (uint32_t record : candidates)
        if (Test(condition, field, valueText, valueBytes, record))
            result.push_back(record);
    return result;
}

std::vector<uint32_t> CDBaseFile::Select(const std::vector<CDBaseCondition>& conditions,
                                         CDBaseSelectMode mode, const std::vector<uint32_t>* candidates)
{
    std::vector<uint32_t> result;
    if (!ReadHeader())
        return result;
    const std::vector<uint32_t>& start = candidates != nullptr ? *candidates : GetAllRecords();

    if (mode == kCDBaseAnd)
    {
        if (conditions.empty())
            return result;
        result = Filter(conditions[0], start);
        for (size_t i = 1; i < conditions.size() && !result.empty(); i++)
            result = Filter(conditions[i], result);
    }
    else if (mode == kCDBaseOr)
    {
        for (const CDBaseCondition& condition : conditions)
        {
            std::vector<uint32_t> passed = Filter(condition, start);
            result.insert(result.end(), passed.begin(), passed.end());
        }
    }
    return result;
}

std::vector<uint32_t> CDBaseFile::SelectOne(const CDBaseCondition& condition,
                                            const std::vector<uint32_t>* candidates)
{
    return Select({condition}, kCDBaseOr, candidates);
}
