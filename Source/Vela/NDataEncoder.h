// Text forms of binary data: upper-case hexadecimal and base64 in lines of
// 72 characters. Property lists and archives store data this way.
#pragma once

#include "NData.h"
#include "NString.h"

using NDataEncoding = int32_t;

inline constexpr NDataEncoding kNDataEncodingHex = 0;
inline constexpr NDataEncoding kNDataEncodingBase64 = 1;

class NDataEncoder
{
public:
    virtual ~NDataEncoder() = default;

    // Hex: two upper-case digits a byte. Base64: lines of 72 characters
    // joined by line feeds, with no final line feed unless the data is a
    // multiple of 54 bytes. Empty data or an unknown encoding gives "".
    NString Encode(const NData& data, NDataEncoding encoding) const;

    // Hex: one byte for each pair of characters (an odd last one is ignored;
    // a pair that is not hex gives 0). Base64: characters outside the
    // alphabet, line feeds and "=" included, are skipped.
    NData Decode(const NString& text, NDataEncoding encoding) const;
};
