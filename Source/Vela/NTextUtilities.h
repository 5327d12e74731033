// Small text services: hex dumps of bytes, string lists from argument lists,
// XML entity encoding and decoding, and line-ending conversion.
#pragma once

#include "NData.h"
#include "NDictionary.h"
#include "NString.h"

// Entity tables map characters to entities (encoding) or entities to
// characters (decoding), each value an NString.

class NTextUtilities
{
public:
    // The bytes in lines of 16, each from GetHexDumpLine; marker 0 gives no
    // marker column. The compact form is the bare upper-case hex digits.
    static NString GetHexDump(NIndex size, const void* bytes, char marker = 0, bool compact = false);

    // One line for count bytes at base + offset, padded with padding empty
    // positions: the marker and a blank, the offset as 8 hex digits, the bytes
    // in groups of four, then a character column (0x21 to 0x7E as they are,
    // others "."), and a line feed: 79 characters for 16 positions without a
    // marker. Compact: "%.2X" for each byte, nothing else.
    static NData GetHexDumpLine(NIndex offset, NIndex count, NIndex padding, const void* base, char marker,
                                bool compact);

    // Zero-terminated UTF-8 texts, a null pointer last.
    static NStringList MakeStringList(const char* first, ...);

    // The encoding table (character to entity) or the decoding table (entity
    // to character) with extra entries, which are always given in the
    // encoding direction.
    static NDictionary GetEntityTable(const NDictionary& extras = NDictionary(), bool encode = true);

    // One pass over the text: each character of the table becomes its entity.
    static NString EncodeEntities(const NString& text, const NDictionary& extras = NDictionary());

    // One pass over the text: each entity of the table (tried in ascending
    // key order, the first that matches wins), and every decimal
    // ("&#233;") and hexadecimal ("&#xE9;") character reference, becomes its
    // character. Decoded text is never decoded again, so "&amp;lt;" gives
    // "&lt;".
    static NString DecodeEntities(const NString& text, const NDictionary& extras = NDictionary());

    // Every CR LF, lone CR and LF becomes the line ending.
    static NString ConvertLineEndings(const NString& text, const NString& lineEnding);
};
