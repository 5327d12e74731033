// Converts whole buffers of text between any two NStringEncodings.
#pragma once

#include "NData.h"
#include "NStringEncoding.h"
#include "NUTFConverters.h"

class NStringEncoder
{
public:
    NStringEncoder() = default;
    virtual ~NStringEncoder() = default;

    // Converts the source from one encoding to another. A leading byte-order
    // mark and one trailing zero code unit of the source are dropped. Gives
    // kNErrExhaustedSrc for a source that ends inside a sequence, kNErrMalformed for an ill-formed one,
    // kNErrParam for an encoding that cannot be converted (8 to 11 cannot be
    // written); the destination is untouched in that last case.
    NStatus Convert(const NData& srcData, NData& dstData, NStringEncoding srcEncoding,
                    NStringEncoding dstEncoding) const;

    // The same over raw bytes.
    NStatus Convert(const void* srcBytes, NIndex srcSize, NData& dstData, NStringEncoding srcEncoding,
                    NStringEncoding dstEncoding) const;

    // The encoding named by a leading byte-order mark, or UTF-8.
    static NStringEncoding GetEncoding(const NData& data);

    // Appends one zero code unit unless the data already ends with one;
    // RemoveTerminator removes one. Nothing for 8 to 11.
    static void AddTerminator(NData& data, NStringEncoding encoding);
    static void RemoveTerminator(NData& data, NStringEncoding encoding);

    // Bytes of a zero-terminated text.
    static NIndex GetTextLength(const void* text, NStringEncoding encoding);

    // Bytes of one code unit: 1, 2 or 4; 0 for the 8-bit sets.
    // The size of a leading byte-order mark of the encoding's own form, or 0.
    // Single-byte sets have none, and UTF-8 only its own.
    static NIndex GetByteOrderMarkSize(const uint8_t* bytes, NIndex size, NStringEncoding encoding);

    static NIndex GetCodeUnitSize(NStringEncoding encoding);

    // The code point of one character of byteCount bytes; 0 when it does not
    // convert.
    static UTF32Char GetCodePoint(NStringEncoding encoding, NIndex byteCount, const void* bytes);
};
