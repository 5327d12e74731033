// Opens the input as a zip archive in memory, lists its entries and reads
// each of them (and a name that is not there).
#include "CZipFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CZipFile zip;
    // Small limits keep each input quick; the checks are the same.
    zip.SetMaxEntrySize(4 * 1024 * 1024);
    if (zip.Open(NData(NIndex(size), data, false)) != kNoErr)
        return 0;
    NStringList names = zip.GetEntryNames();
    for (size_t i = 0; i < names.size() && i < 64; i++)
        zip.ReadEntry(names[i]);
    zip.ReadEntry("doc.kml");
    zip.Close();
    return 0;
}
