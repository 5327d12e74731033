// Reads arbitrary binary property lists: no read may leave the data, and
// references that loop or nest without end must not exhaust the stack.
#include "NPropertyList.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs that lack the signature get it, so that every input reaches the
    // binary reader.
    NData input;
    if (size < 8 || memcmp(data, "bplist00", 8) != 0)
        input.AppendBytes(8, "bplist00");
    input.AppendBytes(NIndex(size), data);
    NPropertyList().DecodeDictionary(input);
    return 0;
}
