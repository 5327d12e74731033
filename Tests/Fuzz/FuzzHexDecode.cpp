// Any text through the hexadecimal and base64 decoders: one byte for each
// pair of hex characters, and what decodes encodes and decodes to itself.
#include "NDataEncoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const NDataEncoder encoder;
    const NString text(data, NIndex(size), kNStringEncodingUTF8);
    for (NDataEncoding encoding : {kNDataEncodingHex, kNDataEncodingBase64})
    {
        const NData decoded = encoder.Decode(text, encoding);
        if (encoding == kNDataEncodingHex && decoded.GetSize() != text.GetSize() / 2)
            abort();
        if (!(encoder.Decode(encoder.Encode(decoded, encoding), encoding) == decoded))
            abort();
    }
    // The raw bytes encode and decode to themselves.
    const NData bytes(NIndex(size), data);
    for (NDataEncoding encoding : {kNDataEncodingHex, kNDataEncodingBase64})
        if (!(encoder.Decode(encoder.Encode(bytes, encoding), encoding) == bytes))
            abort();
    return 0;
}
