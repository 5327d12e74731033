/*
 * Turns property lists into NDictionary trees and writes such trees as XML. Decoding goes by the
 * first bytes: XML becomes a node tree that DecodeElement walks recursively, while the binary form
 * goes to BinaryReader, which follows object numbers through an offset table. For encoding,
 * EncodeValue builds one node per value, in the shapes DecodeElement reads back, so the two must
 * change together. A value that cannot be read becomes empty, zero or raw data, and decoding goes
 * on with the rest.
 */
#include "NPropertyList.h"

#include "NArray.h"
#include "NDataEncoder.h"
#include "NDate.h"
#include "NEncoder.h"
#include "NFileUtilities.h"
#include "NMathUtilities.h"
#include "NNumber.h"
#include "NXMLEncoder.h"
#include "NXMLNode.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The reader of the binary form. Every offset, length and reference is
// checked against the data; objects are decoded once each (a reference to an
// object still being decoded, a cycle, reads as empty) and nesting is capped.
class BinaryReader
{
public:
    // Keeps a bare pointer into the data, so the NData must outlive the reader. Call Read once; it
    // sets the table and sizes that the private methods depend on.
    explicit BinaryReader(const NData& data) : mBytes(data.GetBytes()), mSize(size_t(data.GetSize())) {}

    NDictionary Read()
    {
        // The trailer is the last 32 bytes; with less data the subtraction below would wrap.
        if (mSize < 32)
            return NDictionary();
        const uint8_t* trailer = mBytes + mSize - 32;
        // Within the trailer, byte 6 is the width of a table entry and byte 7 the width of a
        // reference. Three big-endian 64-bit fields follow: object count, root object number and
        // table offset, of which the low 32 bits are used.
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
        // Dividing avoids the overflow that count * mOffsetSize could have. With 100 bytes
        // available, a table at 60 and 2-byte entries, (100 - 60) / 2 allows 20 objects, and a
        // count of 21 is refused.
        if (mOffsetSize != 0 && count > (available - tableOffset) / mOffsetSize)
            return NDictionary();
        // Matters when the entry size is 0 and the test above is skipped: the count sizes the two
        // vectors below, so it must stay bounded by the data.
        if (count > available)
            return NDictionary();
        mTable = mBytes + tableOffset;
        mCount = count;
        mValues.resize(size_t(count));
        mStates.assign(size_t(count), kNotRead);

        // The root number needs no check here, because GetObject gives an empty variant for a
        // number outside the table.
        NVariant root = GetObject(top, 0);
        if (const NDictionary* dictionary = root.GetValue<NDictionary>())
            return *dictionary;
        return NDictionary();
    }

private:
    // Progress of one object, kept in mStates at the same index as its value in mValues.
    enum State : uint8_t
    {
        kNotRead,
        kReading,
        kRead
    };
    // Bounds the recursion between GetObject and DecodeAt. The root has depth 0, so depth 512 is
    // still decoded and 513 reads as empty.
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
        // Testing the size first keeps mSize - size from wrapping.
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
        // The table is turned back into a position from the start of the data, so that ReadSized
        // can check the entry against the whole buffer.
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
        // The low bits give the width as a power of two, up to 8 bytes. After marker 0x5F, the
        // bytes 11 01 00 mean power 1, so two bytes are read, the length is 256, and the position
        // is left at the first character.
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
        // Division again, since count comes from the data and count * unit could overflow.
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
        // Must be set before decoding: a dictionary that contains itself comes back here through
        // DecodeAt, finds kReading and gets an empty variant instead of recursing.
        mStates[index] = kReading;
        NVariant value = DecodeAt(GetOffset(object), depth);
        mStates[index] = kRead;
        // Kept even when empty, so an object that failed is not decoded again for its next
        // reference.
        mValues[index] = value;
        return value;
    }

    // Decodes the object at an offset. The high four bits of the marker choose the type; the low
    // four, n, give a width or a length. Containers call GetObject one level deeper for their
    // members.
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
            // Widths above 8 bytes read as 0. Shorter integers are zero-extended, so the single
            // byte FF is 255, while eight FF bytes fill the 64 bits and become -1.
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
                // The bits are already in host order after ReadBigEndian, so they are copied into
                // the float unchanged. A numeric conversion would give a different value.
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
            // The low bits of the marker are not looked at; a date is an 8-byte floating-point
            // number of seconds.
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
            // The length counts 16-bit units, not bytes, hence the unit of 2 here and the doubled
            // length below.
            if (!ReadLength(position, n, length) || !Fits(position, length, 2))
                return NVariant();
            return NString(mBytes + position, NIndex(length * 2), kNStringEncodingUTF16BE);
        case 0xA:
        {
            if (!ReadLength(position, n, length) || !Fits(position, length, mReferenceSize))
                return NVariant();
            std::vector<uint64_t> references(static_cast<size_t>(length));
            // Fits has already covered the whole run of references, so the results of ReadSized
            // are not tested.
            for (uint64_t& reference : references)
                ReadSized(position, mReferenceSize, reference);
            NArray array;
            // Empty results are appended too, unlike in DecodeArrayElement, which leaves them out.
            for (uint64_t reference : references)
                array.AppendValue(GetObject(reference, depth + 1));
            return array;
        }
        case 0xD:
        {
            // The limit on length comes before length * 2 is formed, since a wrapped product could
            // pass Fits.
            if (!ReadLength(position, n, length) || length > UINT64_MAX / 2 ||
                !Fits(position, length * 2, mReferenceSize))
                return NVariant();
            std::vector<uint64_t> references(static_cast<size_t>(length * 2));
            for (uint64_t& reference : references)
                ReadSized(position, mReferenceSize, reference);
            NDictionary dictionary;
            // All key references come first, then all value references. With a length of 3,
            // entries 0 to 2 are keys and 3 to 5 values, so pair 1 uses entries 1 and 4. A pair
            // whose key is not a string is dropped.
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
    // Points into mBytes and is set by Read, after the table has been checked to lie before the
    // trailer.
    const uint8_t* mTable = nullptr;
    uint64_t mCount = 0;
    uint8_t mOffsetSize = 0;
    uint8_t mReferenceSize = 0;
    std::vector<NVariant> mValues;
    std::vector<State> mStates;
};
// The XML form ---------------------------------------------------------------

const char* const kPublicID = "-//Apple Computer//DTD PLIST 1.0//EN";
const char* const kSystemID = "http://www.apple.com/DTDs/PropertyList-1.0.dtd";

// Returns a node made with new. The caller passes it to a parent with AddChild or, for the root,
// holds it in a unique_ptr.
NXMLNode* MakeElement(const char* name, const NString& contents = NString())
{
    NXMLNode* node = new NXMLNode(kNXMLNodeElement, name);
    if (!contents.IsEmpty())
        node->SetContents(contents);
    return node;
}

// Declared early because dictionaries and values encode each other recursively.
NXMLNode* EncodeValue(const NVariant& value);

NXMLNode* EncodeDictionaryElement(const NDictionary& dictionary)
{
    NXMLNode* node = MakeElement("dict");
    for (const NString& key : dictionary.GetKeys(true))
    {
        node->AddChild(MakeElement("key", key));
        // EncodeValue gives a node for every value, if need be an "unknown" one, so keys and
        // values strictly alternate, as DecodeDictionaryElement requires.
        node->AddChild(EncodeValue(dictionary.GetValue(key)));
    }
    return node;
}

NXMLNode* EncodeValue(const NVariant& value)
{
    // Tested before numbers, so a flag is written as true or false whatever IsNumber says of it.
    if (const bool* flag = value.GetValue<bool>())
    {
        NXMLNode* node = MakeElement(*flag ? "true" : "false");
        node->SetEmptyElement(true);
        return node;
    }
    if (value.IsNumber())
    {
        NNumber number(value);
        return MakeElement(number.IsInteger() ? "integer" : "real", number.GetString());
    }
    if (const NString* text = value.GetValue<NString>())
        return MakeElement("string", *text);
    if (const NData* data = value.GetValue<NData>())
        return MakeElement("data", NDataEncoder().Encode(*data, kNDataEncodingBase64));
    if (const NDate* date = value.GetValue<NDate>())
    {
        // UTC matches the literal Z in the text. Seconds are cut, not rounded, so 59.9 is written
        // as 59 and never as 60.
        NGregorianDate g = date->GetGregorianDate("UTC");
        NString text;
        text.Format("%04d-%02d-%02dT%02d:%02d:%02dZ", int(g.year), int(g.month), int(g.day), int(g.hour),
                    int(g.minute), int(std::trunc(g.second)));
        return MakeElement("date", text);
    }
    if (const NArray* array = value.GetValue<NArray>())
    {
        NXMLNode* node = MakeElement("array");
        for (NIndex n = 0; n < array->GetSize(); n++)
            node->AddChild(EncodeValue(array->GetValue(n)));
        return node;
    }
    if (const NDictionary* dictionary = value.GetValue<NDictionary>())
        return EncodeDictionaryElement(*dictionary);

    // Other types are stored as a binary archive inside a "data" element, which DecodeElement
    // recognises and unarchives. If archiving gives nothing, an "unknown" element is written, and
    // the decoder leaves that value out.
    NData archive = NEncoder().Archive(value, kNEncoderFormatBinary);
    if (archive.GetSize() != 0)
        return MakeElement("data", NDataEncoder().Encode(archive, kNDataEncodingBase64));
    NXMLNode* node = MakeElement("unknown");
    node->SetEmptyElement(true);
    return node;
}

// Integers are read strictly: a decimal integer (values up to 2^64 - 1 keep
// their 64 bits), else a decimal number truncated toward zero, else 0.
int64_t ParseInteger(const NString& contents)
{
    NString trimmed = contents;
    trimmed.TrimWhitespace();
    std::string text(trimmed.GetUTF8());
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars does not accept a leading plus sign.
    if (first != last && *first == '+')
        first++;

    int64_t value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc() && end == last)
        return value;
    // Reached for text that is not wholly an int64_t. 18446744073709551615 fits here and is
    // returned as -1, with the same 64 bits.
    uint64_t unsignedValue = 0;
    auto [uend, uerror] = std::from_chars(first, last, unsignedValue);
    if (uerror == std::errc() && uend == last)
        return int64_t(unsignedValue);
    double real = 0.0;
    auto [dend, derror] = std::from_chars(first, last, real);
    // The isfinite test is needed because from_chars also accepts "inf" and "nan"; both end as 0.
    // "-3.9" becomes -3.
    if (derror == std::errc() && dend == last && std::isfinite(real))
    {
        real = std::trunc(real);
        // As a double this constant is 2^63, one above INT64_MAX. Converting a value outside the
        // range is undefined, so "1e30" is clamped here before the cast.
        if (real >= 9223372036854775807.0)
            return INT64_MAX;
        if (real <= -9223372036854775808.0)
            return INT64_MIN;
        return int64_t(real);
    }
    return 0;
}

// Strict like ParseInteger: the number must fill the trimmed text, so "1.5x" gives 0.0, as does a
// value out of range. from_chars ignores the locale, so the decimal point is always a dot.
double ParseReal(const NString& contents)
{
    NString trimmed = contents;
    trimmed.TrimWhitespace();
    std::string text(trimmed.GetUTF8());
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        first++;
    double real = 0.0;
    auto [end, error] = std::from_chars(first, last, real);
    return (error == std::errc() && end == last) ? real : 0.0;
}

NDate ParseDate(const NString& contents)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // All six fields are required, else the date is NDate(0.0). Text after the seconds, such as
    // the Z, is not examined, and the fields are taken as UTC.
    if (sscanf(contents.GetUTF8(), "%4d-%2d-%2dT%2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second) !=
        6)
        return NDate(0.0);
    NGregorianDate g;
    g.year = year;
    g.month = uint8_t(month);
    g.day = uint8_t(day);
    g.hour = uint8_t(hour);
    g.minute = uint8_t(minute);
    g.second = second;
    g.timeZone = "UTC";
    NDate date(0.0);
    date.SetGregorianDate(g);
    // The text holds whole seconds, so the interval is rounded to drop any fraction left by the
    // conversion.
    date.SetTime(NMathUtilities::Round(date.GetTimeInterval()));
    return date;
}

NDictionary DecodeDictionaryElement(const NXMLNode* node);
NArray DecodeArrayElement(const NXMLNode* node);

// The value of an element by its name; empty for names not read.
NVariant DecodeElement(const NXMLNode* node)
{
    if (!node->IsType(kNXMLNodeElement))
        return NVariant();
    const NString name = node->GetName();
    if (name == "true" || name == "false")
        return bool(name == "true");
    if (name == "integer")
        return ParseInteger(node->GetContents());
    if (name == "real")
        return ParseReal(node->GetContents());
    if (name == "string")
        return node->GetContents();
    if (name == "data")
    {
        NData data = NDataEncoder().Decode(node->GetContents(), kNDataEncodingBase64);
        // Only archives are unarchived; NEncoder caps their size and depth.
        if (NEncoder::GetFormat(data) != kNEncoderFormatNone)
        {
            NVariant value = NEncoder().Unarchive(data);
            // If the archive yields no value, the decoded bytes are returned as plain data instead
            // of being lost.
            if (value.IsValid())
                return value;
        }
        return data;
    }
    if (name == "date")
        return ParseDate(node->GetContents());
    if (name == "array")
        return DecodeArrayElement(node);
    if (name == "dict")
        return DecodeDictionaryElement(node);
    return NVariant();
}

NDictionary DecodeDictionaryElement(const NXMLNode* node)
{
    NDictionary dictionary;
    const NXMLNodeList& children = node->GetChildren();
    // Children are paired by position, key then value. Of five children, 0 with 1 and 2 with 3 are
    // read and 4 is ignored. Writing n + 1 < size() also avoids the wrap that size() - 1 would
    // have on an empty list.
    for (size_t n = 0; n + 1 < children.size(); n += 2)
    {
        NVariant value = DecodeElement(children[n + 1]);
        if (value.IsValid())
            dictionary.SetValue(children[n]->GetContents(), value);
    }
    return dictionary;
}

NArray DecodeArrayElement(const NXMLNode* node)
{
    NArray array;
    for (const NXMLNode* child : node->GetChildren())
    {
        NVariant value = DecodeElement(child);
        // Skipped elements close up: three children with an unreadable middle one give an array of
        // two.
        if (value.IsValid())
            array.AppendValue(value);
    }
    return array;
}
} // namespace

NPropertyListFormat NPropertyList::GetFormat(const NData& data) const
{
    const NIndex size = data.GetSize();
    // Each size test guarantees the bytes that memcmp reads, and the text must start at byte 0,
    // with no blank before it.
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

    // The declaration and the DOCTYPE line.
    NXMLNode document(kNXMLNodeDocument);
    NXMLNode* docType = new NXMLNode(kNXMLNodeDocType, "plist");
    docType->SetPublicID(kPublicID);
    docType->SetSystemID(kSystemID);
    document.AddChild(docType);
    NXMLEncoder encoder;
    NString text = encoder.Encode(&document);

    // The dictionary is written on its own, so that it and "plist" both
    // start in column 0 and its keys are indented by one tab.
    std::unique_ptr<NXMLNode> root(EncodeDictionaryElement(dictionary));
    // The "plist" tags are literal text around the encoded dictionary; DecodeXML looks for an
    // element of this name.
    text += "<plist version=\"1.0\">\n";
    text += encoder.Encode(root.get());
    text += "\n</plist>\n";
    return text.GetData(kNStringEncodingUTF8);
}

NString NPropertyList::EncodeString(const NDictionary& dictionary) const
{
    NString text;
    text.SetData(EncodeDictionary(dictionary, kNPropertyListXML), kNStringEncodingUTF8);
    return text;
}

NStatus NPropertyList::EncodeFile(const NFile& file, const NDictionary& dictionary,
                                  NPropertyListFormat format) const
{
    return NFileUtilities::SetFileData(file, EncodeDictionary(dictionary, format));
}

NDictionary NPropertyList::DecodeXML(const NData& data) const
{
    // The tree is freed on return, after the dictionary has been built from it. A null result
    // means the text did not parse.
    std::unique_ptr<NXMLNode> document(NXMLEncoder().Decode(data));
    if (document == nullptr)
        return NDictionary();
    for (const NXMLNode* child : document->GetChildren())
    {
        if (!child->IsElement("plist"))
            continue;
        if (child->GetChildren().empty())
            return NDictionary();
        // Only the first child of the first "plist" element is read; siblings such as the DOCTYPE
        // are passed over.
        return DecodeDictionaryElement(child->GetChildren()[0]);
    }
    return NDictionary();
}

// The reader is a temporary that lives only for this expression, while data is still held by the
// caller.
NDictionary NPropertyList::DecodeBinary(const NData& data) const { return BinaryReader(data).Read(); }
