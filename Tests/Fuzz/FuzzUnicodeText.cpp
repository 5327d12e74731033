// Random bytes in every encoding through the parser, the encoder and NString:
// nothing may read or write outside the data.
#include "NString.h"
#include "NStringEncoder.h"
#include "NUnicodeParser.h"

#include <cstdint>
#include <cstddef>

// The first byte picks the encoding and the rest is the text, which goes in turn through the
// parser, the encoder and NString. Results are dropped; apart from the range check, a bad access
// has to show itself as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The remainder keeps the value within 0 to 11: a first byte of 14 selects encoding 2.
    NStringEncoding encoding = NStringEncoding(data[0] % 12);
    NData text(NIndex(size - 1), data + 1, true);

    NUnicodeParser parser;
    parser.SetData(text, encoding);
    for (NIndex n = 0; n < parser.GetSize(); n++)
    {
        NRange range = parser.GetRange(n);
        // Checked before GetCharacter uses the same index.
        if (range.GetLocation() < 0 || range.GetNext() > text.GetSize())
            __builtin_trap();
        parser.GetCharacter(n, true);
    }
    parser.GetByteRange(NRange(0, -1));

    NStringEncoder encoder;
    NData converted;
    encoder.Convert(text, converted, encoding, kNStringEncodingUTF16BE);

    NString string(text, encoding);
    NString copy = string;
    copy.GetUTF8();
    copy.GetUTF16();
    string.GetData(kNStringEncodingUTF32BE, kNStringIncludeByteOrderMark | kNStringIncludeTerminator);
    string.GetHash();
    return 0;
}
