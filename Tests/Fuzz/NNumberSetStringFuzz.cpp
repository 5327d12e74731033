// Any bytes as number text: parsing must never read outside the text, and a
// number that parses must print a text that parses back to the same value.
#include "NNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NString text(data, NIndex(size), kNStringEncodingUTF8);
    NNumber number;
    if (!number.SetString(text))
        return 0;
    NNumber again;
    const bool read = again.SetString(number.GetString());
    const bool nan = std::isnan(number.GetFloat64());
    if (!read || nan != std::isnan(again.GetFloat64()) || (!nan && again.Compare(number) != 0))
    {
        fprintf(stderr, "NUMBER [%s] PRINTS [%s], WHICH READS AS [%s]\n", text.GetUTF8(),
                number.GetString().GetUTF8(), read ? again.GetString().GetUTF8() : "nothing");
        abort();
    }
    return 0;
}
