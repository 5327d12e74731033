// Any text through the entity decoder: decoding must never fault, and text
// that was encoded decodes back to itself.
#include "NTextUtilities.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const NString text(data, NIndex(size), kNStringEncodingUTF8);
    (void)NTextUtilities::DecodeEntities(text);
    if (NTextUtilities::DecodeEntities(NTextUtilities::EncodeEntities(text)) != text)
        abort();
    return 0;
}
