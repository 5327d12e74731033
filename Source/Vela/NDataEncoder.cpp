#include "NDataEncoder.h"

#include <vector>

extern "C"
{
#include <b64/cdecode.h>
#include <b64/cencode.h>
}

namespace
{
int HexDigit(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The pair read as "%2x" reads it: one or two hex digits; no leading digit
// gives 0.
uint8_t ReadHexPair(const uint8_t* p)
{
    int high = HexDigit(p[0]);
    if (high < 0)
        return 0;
    int low = HexDigit(p[1]);
    return low < 0 ? uint8_t(high) : uint8_t(high * 16 + low);
}
} // namespace

NString NDataEncoder::Encode(const NData& data, NDataEncoding encoding) const
{
    NIndex size = data.GetSize();
    if (size == 0)
        return NString();
    const uint8_t* bytes = data.GetBytes(0);

    switch (encoding)
    {
    case kNDataEncodingHex:
    {
        static const char kDigits[] = "0123456789ABCDEF";
        std::vector<char> text(size_t(size) * 2);
        for (NIndex n = 0; n < size; n++)
        {
            text[2 * size_t(n)] = kDigits[bytes[n] >> 4];
            text[2 * size_t(n) + 1] = kDigits[bytes[n] & 0x0F];
        }
        return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
    }

    case kNDataEncodingBase64:
    {
        // Four characters per three bytes, a line feed per 72 characters,
        // and the block end's group and line feed.
        size_t groups = (size_t(size) + 2) / 3;
        std::vector<char> text(groups * 4 + groups / 18 + 8);
        base64_encodestate state;
        base64_init_encodestate(&state);
        int length = base64_encode_block(reinterpret_cast<const char*>(bytes), size, text.data(), &state);
        length += base64_encode_blockend(text.data() + length, &state);

        // Drop the block end's final line feed.
        if (length > 0)
            length--;
        return NString(text.data(), length, kNStringEncodingUTF8);
    }

    default:
        return NString();
    }
}

NData NDataEncoder::Decode(const NString& text, NDataEncoding encoding) const
{
    NData utf8 = text.GetData(kNStringEncodingUTF8);
    NIndex size = utf8.GetSize();
    if (size == 0)
        return NData();
    const uint8_t* bytes = utf8.GetBytes(0);

    switch (encoding)
    {
    case kNDataEncodingHex:
    {
        // Pairs of characters; the UTF-8 form has at least as many bytes
        // as there are characters, so pairs never run past it.
        NIndex count = text.GetSize() / 2;
        NData result;
        if (count == 0)
            return result;
        result.SetSize(count);
        uint8_t* out = result.GetMutableBytes(0);
        for (NIndex n = 0; n < count; n++)
            out[n] = ReadHexPair(bytes + 2 * n);
        return result;
    }

    case kNDataEncodingBase64:
    {
        std::vector<char> buffer(static_cast<size_t>(size));
        base64_decodestate state;
        base64_init_decodestate(&state);
        int length = base64_decode_block(reinterpret_cast<const char*>(bytes), size, buffer.data(), &state);
        return NData(length, buffer.data());
    }

    default:
        return NData();
    }
}
