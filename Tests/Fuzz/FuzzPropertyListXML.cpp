// Any text as an XML property list (bundle Info.plist files and the older
// libraries): reading must never fault, and a dictionary that reads must
// write and read back to a dictionary that writes the same document.
#include "NPropertyList.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const NPropertyList list;
    const NDictionary dictionary = list.DecodeDictionary(NData(NIndex(size), data));
    if (dictionary.IsEmpty())
        return 0;
    const NData written = list.EncodeDictionary(dictionary);
    const NData again = list.EncodeDictionary(list.DecodeDictionary(written));
    if (again != written)
    {
        fprintf(stderr, "XML PROPERTY LIST CHANGED ON A ROUND TRIP:\n%.*s\n", int(written.GetSize()),
                reinterpret_cast<const char*>(written.GetBytes()));
        abort();
    }
    return 0;
}
