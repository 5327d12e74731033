/*
 * Each conversion is one forward pass that builds a UTF-8 std::string and wraps it in an NString
 * or NData at the end. Encoding with extras and decoding both take their table from
 * GetEntityTable, flatten it with GetEntries and compare the keys byte by byte at each position.
 * What has been written is not scanned again, so a replacement cannot set off another one.
 * GetHexDump joins the lines made by GetHexDumpLine.
 */
#include "NTextUtilities.h"

#include <algorithm>
#include <cstdarg>
#include <initializer_list>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& out, uint32_t value, int digits)
{
    // Highest digit first, padded with zeros: 0x3F with 2 digits gives 3 from the shift by 4, then
    // F from the shift by 0.
    for (int n = digits - 1; n >= 0; n--)
        out += kHexDigits[(value >> (4 * n)) & 0xF];
}

// Built once, on first use (a function-local static is made by exactly one
// thread); callers get copies sharing the body, which is never written again.
NDictionary MakeTable(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    NDictionary table;
    for (const auto& [key, value] : entries)
        table.SetValue(NString(key), NString(value));
    return table;
}

const NDictionary& GetEncodingTable()
{
    static const NDictionary sTable = MakeTable({
        {"\"", "&quot;"},
        {"&", "&amp;"},
        {"'", "&apos;"},
        {"<", "&lt;"},
        {">", "&gt;"},
    });
    return sTable;
}

const NDictionary& GetDecodingTable()
{
    static const NDictionary sTable = MakeTable({
        {"&quot;", "\""},
        {"&#34;", "\""},
        {"&amp;", "&"},
        {"&#38;", "&"},
        {"&apos;", "'"},
        {"&#39;", "'"},
        {"&lt;", "<"},
        {"&#60;", "<"},
        {"&gt;", ">"},
        {"&#62;", ">"},
    });
    return sTable;
}

std::string ToUTF8(const NString& text)
{
    size_t size;
    const char* bytes = text.GetUTF8(&size);
    return std::string(bytes, size);
}

// The table's entries as UTF-8 pairs in ascending key order, skipping empty
// keys.
std::vector<std::pair<std::string, std::string>> GetEntries(const NDictionary& table)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (const NString& key : table.GetKeys(true))
    {
        // An empty key would match at every position and advance by nothing, so the loops in
        // EncodeEntities and DecodeEntities would never end; DecodeEntities also reads the first
        // byte of each key.
        if (!key.IsEmpty())
            entries.emplace_back(ToUTF8(key), ToUTF8(table.GetString(key)));
    }
    return entries;
}

NString FromUTF8(const std::string& text)
{
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

// The caller must pass a value up to 0x10FFFF that is no surrogate; ReadCharacterReference lets
// nothing else through.
void AppendCodePoint(std::string& out, uint32_t c)
{
    if (c < 0x80)
        out += char(c);
    else if (c < 0x800)
    {
        // U+00E9: 0xE9 >> 6 is 3, giving C3, and the low six bits 0x29 give A9.
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// A character reference "&#233;" or "&#xE9;" at p: its length, or 0.
size_t ReadCharacterReference(const char* p, const char* end, uint32_t& code)
{
    const char* q = p + 2;
    // The shortest reference, such as "&#9;", has four bytes. The caller has already seen the '&'
    // at p[0].
    if (end - p < 4 || p[1] != '#')
        return 0;
    bool hex = *q == 'x' || *q == 'X';
    if (hex)
        q++;
    uint64_t value = 0;
    const char* digits = q;
    // Eight digits at most keep value far from overflow. A ninth leaves q on a digit instead of
    // ';', so "&#000000065;" is refused while "&#00000065;" gives 65.
    for (; q < end && q - digits < 8; q++)
    {
        char c = *q;
        int digit = c >= '0' && c <= '9'            ? c - '0'
                    : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                    : -1;
        if (digit < 0)
            break;
        value = value * (hex ? 16 : 10) + uint64_t(digit);
    }
    if (q == digits || q >= end || *q != ';')
        return 0;
    // Only characters XML allows in text are decoded; anything else stays.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    code = uint32_t(value);
    return size_t(q + 1 - p);
}
} // namespace

NData NTextUtilities::GetHexDumpLine(NIndex offset, NIndex count, NIndex padding, const void* base,
                                     char marker, bool compact)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(base) + offset;
    std::string line;
    if (compact)
    {
        for (NIndex n = 0; n < count; n++)
            AppendHex(line, bytes[n], 2);
        return NData(NIndex(line.size()), line.data());
    }

    if (marker != 0)
    {
        line += marker;
        line += ' ';
    }
    AppendHex(line, uint32_t(offset), 8);
    line += ' ';
    // Padding takes the same room as bytes, so the character column of a short last line stays
    // aligned. For 16 positions: 8 + 1 for the offset, 4 + 48 for the bytes, 1 + 16 for the
    // characters and 1 line feed make 79.
    NIndex width = count + padding;
    for (NIndex n = 0; n < width; n++)
    {
        if (n % 4 == 0)
            line += ' ';
        if (n < count)
        {
            AppendHex(line, bytes[n], 2);
            line += ' ';
        }
        else
            line += "   ";
    }
    line += ' ';
    for (NIndex n = 0; n < width; n++)
        line += n < count ? (bytes[n] >= 0x21 && bytes[n] <= 0x7E ? char(bytes[n]) : '.') : ' ';
    line += '\n';
    return NData(NIndex(line.size()), line.data());
}

NString NTextUtilities::GetHexDump(NIndex size, const void* bytes, char marker, bool compact)
{
    if (bytes == nullptr || size <= 0)
        return NString();
    NData dump;
    for (NIndex offset = 0; offset < size; offset += 16)
    {
        // Size 20 gives two lines: offset 0 with 16 bytes, then offset 16 with 4 bytes and 12
        // empty positions.
        NIndex count = std::min<NIndex>(16, size - offset);
        dump.AppendData(GetHexDumpLine(offset, count, 16 - count, bytes, marker, compact));
    }
    return NString(dump, kNStringEncodingUTF8);
}

NStringList NTextUtilities::MakeStringList(const char* first, ...)
{
    NStringList list;
    va_list args;
    va_start(args, first);
    // A null first gives an empty list. The terminator has to be passed as a null pointer, because
    // va_arg reads each argument as a const char*; a plain 0 is an int.
    for (const char* text = first; text != nullptr; text = va_arg(args, const char*))
        list.emplace_back(text, -1, kNStringEncodingUTF8);
    va_end(args);
    return list;
}

NDictionary NTextUtilities::GetEntityTable(const NDictionary& extras, bool encode)
{
    NDictionary table = encode ? GetEncodingTable() : GetDecodingTable();
    if (extras.IsEmpty())
        return table;
    // For decoding, extras that map a character to "&eacute;" are turned round, so that "&eacute;"
    // becomes the key.
    if (encode)
        table.SetValues(extras);
    else
    {
        // The extras are given character to entity.
        for (const NString& character : extras.GetKeys(true))
            table.SetValue(extras.GetString(character), character);
    }
    return table;
}

NString NTextUtilities::EncodeEntities(const NString& text, const NDictionary& extras)
{
    size_t size;
    const char* bytes = text.GetUTF8(&size);
    std::string out;
    out.reserve(size + size / 8);

    if (extras.IsEmpty())
    {
        for (size_t n = 0; n < size; n++)
        {
            // Testing single bytes is enough: in UTF-8 no byte of a multi-byte character has the
            // value of an ASCII character.
            switch (bytes[n])
            {
            case '"':
                out += "&quot;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += bytes[n];
                break;
            }
        }
        // Every replacement is longer than the one byte it stands for, so an equal size means
        // nothing was replaced and the original can be returned.
        return out.size() == size ? text : FromUTF8(out);
    }

    // Longer keys first, so a key that begins with another wins.
    std::vector<std::pair<std::string, std::string>> entries = GetEntries(GetEntityTable(extras, true));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (size_t n = 0; n < size;)
    {
        bool replaced = false;
        // With an extra key "<=" the text "a<=b" tries the two-byte key before "<", so the pair is
        // replaced as a whole.
        for (const auto& [key, entity] : entries)
            if (size - n >= key.size() && memcmp(bytes + n, key.data(), key.size()) == 0)
            {
                out += entity;
                n += key.size();
                replaced = true;
                break;
            }
        if (!replaced)
            out += bytes[n++];
    }
    return FromUTF8(out);
}

NString NTextUtilities::DecodeEntities(const NString& text, const NDictionary& extras)
{
    size_t size;
    const char* bytes = text.GetUTF8(&size);
    // The standard entities all begin with '&' and only extras can add one that does not, so
    // without extras a text lacking '&' has nothing to decode.
    if (memchr(bytes, '&', size) == nullptr && extras.IsEmpty())
        return text;

    // Entities in ascending key order: the first that matches wins.
    std::vector<std::pair<std::string, std::string>> entries = GetEntries(GetEntityTable(extras, false));
    // One key that begins with another byte rules out the jump to the next '&' below, as it could
    // match anywhere.
    bool anyWithoutAmpersand = false;
    for (const auto& entry : entries)
        anyWithoutAmpersand |= entry.first[0] != '&';

    std::string out;
    out.reserve(size);
    const char* end = bytes + size;
    for (size_t n = 0; n < size;)
    {
        if (bytes[n] != '&' && !anyWithoutAmpersand)
        {
            const void* next = memchr(bytes + n, '&', size - n);
            size_t stop = next != nullptr ? size_t(static_cast<const char*>(next) - bytes) : size;
            out.append(bytes + n, stop - n);
            n = stop;
            continue;
        }
        uint32_t code;
        // References are tried before the table, so a numeric key in the table is reached only
        // when ReadCharacterReference refuses it.
        size_t length = bytes[n] == '&' ? ReadCharacterReference(bytes + n, end, code) : 0;
        if (length != 0)
        {
            AppendCodePoint(out, code);
            n += length;
            continue;
        }
        bool replaced = false;
        // Ascending order puts a shorter key before a longer one that begins with it, the reverse
        // of EncodeEntities. For "&amp;lt;" the first five bytes give "&", and the remaining "lt;"
        // is then copied as it is.
        for (const auto& [entity, character] : entries)
            if (size - n >= entity.size() && memcmp(bytes + n, entity.data(), entity.size()) == 0)
            {
                out += character;
                n += entity.size();
                replaced = true;
                break;
            }
        if (!replaced)
            out += bytes[n++];
    }
    return FromUTF8(out);
}

NString NTextUtilities::ConvertLineEndings(const NString& text, const NString& lineEnding)
{
    size_t size, endingSize;
    const char* bytes = text.GetUTF8(&size);
    const char* ending = lineEnding.GetUTF8(&endingSize);
    std::string out;
    out.reserve(size + size / 16);
    for (size_t n = 0; n < size; n++)
    {
        if (bytes[n] == '\r' || bytes[n] == '\n')
        {
            // Steps onto the LF of a CR LF pair so that the pair yields one ending: CR LF LF gives
            // two endings. The size test covers a CR that is the last byte.
            if (bytes[n] == '\r' && n + 1 < size && bytes[n + 1] == '\n')
                n++;
            out.append(ending, endingSize);
        }
        else
            out += bytes[n];
    }
    return FromUTF8(out);
}
