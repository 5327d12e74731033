// Any bytes as number text: parsing must never read outside the text, and a
// number that parses must print a text that parses back to the same value.
#include "NNumber.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NString text(data, NIndex(size), kNStringEncodingUTF8);
    NNumber number;
    if (!number.SetString(text))
        return 0;
    NNumber again;
    if (!again.SetString(number.GetString()))
        abort();
    bool nan = std::isnan(number.GetFloat64());
    if (nan != std::isnan(again.GetFloat64()) || (!nan && again.Compare(number) != 0))
        abort();
    return 0;
}
