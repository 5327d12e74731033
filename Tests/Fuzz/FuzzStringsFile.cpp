// Parses arbitrary text as a strings table.
#include "NBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NString text(data, NIndex(size), kNStringEncodingUTF8);
    NDictionary table = NBundle::ParseStrings(text);
    for (const NString& key : table.GetKeys())
        (void)table.GetString(key).GetSize();
    return 0;
}
