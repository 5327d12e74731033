// Reads arbitrary property lists through the format dispatch: no read may
// leave the data, and references that loop or nest without end must not
// exhaust the stack. An input that carries neither signature gets one picked
// by its first byte, so both the binary and the XML reader see every kind of
// body.
#include "NPropertyList.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char kXML[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    NData input;
    if ((size >= 8 && memcmp(data, "bplist00", 8) == 0) || (size >= 6 && memcmp(data, "<?xml ", 6) == 0))
        input.AppendBytes(NIndex(size), data);
    else if (size > 0)
    {
        if ((data[0] & 1) != 0)
            input.AppendBytes(8, "bplist00");
        else
            input.AppendBytes(NIndex(sizeof(kXML) - 1), kXML);
        input.AppendBytes(NIndex(size - 1), data + 1);
    }
    NPropertyList().DecodeDictionary(input);
    return 0;
}
