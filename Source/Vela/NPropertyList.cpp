#include "NPropertyList.h"

#include "NArray.h"
#include "NDate.h"
#include "NFileUtilities.h"

#include <cstring>
#include <vector>

namespace
{
// The reader of the binary form. Every offset, length and reference is
// checked against the data; objects are decoded once each (a reference to an
// object still being decoded, a cycle, reads as empty) and nesting is capped.
class BinaryReader
{
public:
    explicit BinaryReader(const NData& data) : mBytes(data.GetBytes()), mSize(size_t(data.GetSize())) {}

    NDictionary Read()
    {
        if (mSize < 32)
            return NDictionary();
        const uint8_t* trailer = mBytes + mSize - 32;
        mOffsetSize = trailer[6];
        mReferenceSize = trailer[7];
        const uint64_t count = ReadBigEndian(trailer + 8, 8);
        const uint64_t top = ReadBigEndian(trailer + 16, 8);
        const uint64_t tableOffset = ReadBigEndian(trailer + 24, 8) & 0xFFFFFFFFu;

        // The offset table lies before the trailer; the count is a 64-bit
        // field, so its product with the entry size is checked first.
        const uint64_t available = mSize - 32;
        if (tableOffset > available)
            return NDictionary();
        if (mOffsetSize != 0 && count > (available - tableOffset) / mOffsetSize)
            return NDictionary();
        if (count > available)
            return NDictionary();
        mTable = mBytes + tableOffset;
        mCount = count;
        mValues.resize(size_t(count));
        mStates.assign(size_t(count), kNotRead);

        NVariant root = GetObject(top, 0);
        if (const NDictionary* dictionary = root.GetValue<NDictionary>())
            return *dictionary;
        return NDictionary();
    }

private:
    enum State : uint8_t
    {
        kNotRead,
        kReading,
        kRead
    };
    static constexpr int kMaxDepth = 512;

    static uint64_t ReadBigEndian(const uint8_t* bytes, size_t size)
    {
        uint64_t value = 0;
        for (size_t n = 0; n < size; n++)
            value = (value << 8) | bytes[n];
        return value;
    }

    // An unsigned integer of 1, 2, 3, 4 or 8 bytes at the position, which
    // moves on by the size; other sizes give 0. False when it would leave
    // the data.
    bool ReadSized(size_t& position, size_t size, uint64_t& value) const
    {
        value = 0;
        if (size > mSize || position > mSize - size)
            return false;
        if (size == 1 || size == 2 || size == 3 || size == 4 || size == 8)
            value = ReadBigEndian(mBytes + position, size);
        position += size;
        return true;
    }

    uint64_t GetOffset(uint64_t object) const
    {
        if (object >= mCount)
            return 0;
        size_t position = size_t(mTable - mBytes) + size_t(object) * mOffsetSize;
        uint64_t offset = 0;
        ReadSized(position, mOffsetSize, offset);
        return offset;
    }

    // The length of a sized object, after its marker: n, or for 15 the
    // integer object that follows.
    bool ReadLength(size_t& position, uint8_t n, uint64_t& length) const
    {
        if (n != 15)
        {
            length = n;
            return true;
        }
        if (position >= mSize || (mBytes[position] & 0xF0) != 0x10)
            return false;
        const uint8_t power = mBytes[position++] & 0x0F;
        if (power > 3)
            return false;
        return ReadSized(position, size_t(1) << power, length);
    }

    // Whether count units of the size fit from the position on.
    bool Fits(size_t position, uint64_t count, size_t unit) const
    {
        if (position > mSize)
            return false;
        if (unit == 0)
            return true;
        return count <= (mSize - position) / unit;
    }

    NVariant GetObject(uint64_t object, int depth)
    {
        if (object >= mCount || depth > kMaxDepth)
            return NVariant();
        const size_t index = size_t(object);
        if (mStates[index] == kRead)
            return mValues[index];
        if (mStates[index] == kReading)
            return NVariant();
        mStates[index] = kReading;
        NVariant value = DecodeAt(GetOffset(object), depth);
        mStates[index] = kRead;
        mValues[index] = value;
        return value;
    }

    NVariant DecodeAt(uint64_t offset, int depth)
    {
        if (offset >= mSize)
            return NVariant();
        size_t position = size_t(offset);
        const uint8_t marker = mBytes[position++];
        const uint8_t n = marker & 0x0F;
        uint64_t length = 0;

        switch (marker >> 4)
        {
            case 0x0:
                if (marker == 0x08 || marker == 0x09)
                    return bool(marker == 0x09);
                return NVariant();
            case 0x1:
            {
                if (n > 3)
                    return int64_t(0);
                uint64_t bits = 0;
                if (!ReadSized(position, size_t(1) << n, bits))
                    return NVariant();
                return int64_t(bits);
            }
            case 0x2:
            {
                uint64_t bits = 0;
                if (n == 2)
                {
                    if (!ReadSized(position, 4, bits))
                        return NVariant();
                    float f;
                    uint32_t b32 = uint32_t(bits);
                    memcpy(&f, &b32, 4);
                    return double(f);
                }
                if (n == 3)
                {
                    if (!ReadSized(position, 8, bits))
                        return NVariant();
                    double d;
                    memcpy(&d, &bits, 8);
                    return d;
                }
                return 0.0;
            }
            case 0x3:
            {
                uint64_t bits = 0;
                if (!ReadSized(position, 8, bits))
                    return NVariant();
                double seconds;
                memcpy(&seconds, &bits, 8);
                return NDate(seconds);
            }
            case 0x4:
                if (!ReadLength(position, n, length) || !Fits(position, length, 1))
                    return NVariant();
                return NData(NIndex(length), mBytes + position);
            case 0x5:
                if (!ReadLength(position, n, length) || !Fits(position, length, 1))
                    return NVariant();
                return NString(mBytes + position, NIndex(length), kNStringEncodingUTF8);
            case 0x6:
                if (!ReadLength(position, n, length) || !Fits(position, length, 2))
                    return NVariant();
                return NString(mBytes + position, NIndex(length * 2), kNStringEncodingUTF16BE);
            case 0xA:
            {
                if (!ReadLength(position, n, length) || !Fits(position, length, mReferenceSize))
                    return NVariant();
                std::vector<uint64_t> references(static_cast<size_t>(length));
                for (uint64_t& reference : references)
                    ReadSized(position, mReferenceSize, reference);
                NArray array;
                for (uint64_t reference : references)
                    array.AppendValue(GetObject(reference, depth + 1));
                return array;
            }
            case 0xD:
            {
                if (!ReadLength(position, n, length) || length > UINT64_MAX / 2 ||
                    !Fits(position, length * 2, mReferenceSize))
                    return NVariant();
                std::vector<uint64_t> references(static_cast<size_t>(length * 2));
                for (uint64_t& reference : references)
                    ReadSized(position, mReferenceSize, reference);
                NDictionary dictionary;
                for (size_t i = 0; i < size_t(length); i++)
                {
                    NVariant key = GetObject(references[i], depth + 1);
                    NVariant value = GetObject(references[size_t(length) + i], depth + 1);
                    if (const NString* text = key.GetValue<NString>())
                        dictionary.SetValue(*text, value);
                }
                return dictionary;
            }
            default:
                return NVariant();
        }
    }

    const uint8_t* mBytes;
    size_t mSize;
    const uint8_t* mTable = nullptr;
    uint64_t mCount = 0;
    uint8_t mOffsetSize = 0;
    uint8_t mReferenceSize = 0;
    std::vector<NVariant> mValues;
    std::vector<State> mStates;
};
} // namespace

NPropertyListFormat NPropertyList::GetFormat(const NData& data) const
{
    const NIndex size = data.GetSize();
    if (size > 5 && memcmp(data.GetBytes(), "<?xml ", 6) == 0)
        return kNPropertyListXML;
    if (size >= 8 && memcmp(data.GetBytes(), "bplist00", 8) == 0)
        return kNPropertyListBinary;
    return kNPropertyListUnknown;
}

NDictionary NPropertyList::DecodeDictionary(const NData& data) const
{
    switch (GetFormat(data))
    {
        case kNPropertyListXML:
            return DecodeXML(data);
        case kNPropertyListBinary:
            return DecodeBinary(data);
        default:
            return NDictionary();
    }
}

NDictionary NPropertyList::DecodeString(const NString& text) const
{
    return DecodeDictionary(text.GetData(kNStringEncodingUTF8));
}

NDictionary NPropertyList::DecodeFile(const NFile& file) const
{
    return DecodeDictionary(NFileUtilities::GetFileData(file));
}

NData NPropertyList::EncodeDictionary(const NDictionary& dictionary, NPropertyListFormat format) const
{
    if (format != kNPropertyListXML)
        return NData();
    // FALLBACK until the XML writer is on this branch: nothing is written.
    (void)dictionary;
    return NData();
}

NString NPropertyList::EncodeString(const NDictionary& dictionary) const
{
    NString text;
    text.SetData(EncodeDictionary(dictionary, kNPropertyListXML), kNStringEncodingUTF8);
    return text;
}

NStatus NPropertyList::EncodeFile(const NFile& file, const NDictionary& dictionary, NPropertyListFormat format) const
{
    return NFileUtilities::SetFileData(file, EncodeDictionary(dictionary, format));
}

NDictionary NPropertyList::DecodeXML(const NData& data) const
{
    // FALLBACK until the XML parser is on this branch: XML reads as empty.
    (void)data;
    return NDictionary();
}

NDictionary NPropertyList::DecodeBinary(const NData& data) const
{
    return BinaryReader(data).Read();
}
