// Hands the input to whichever exchange-format decoder claims it (KML and
// KMZ, LOC, CSV, ITN, map-site links, and the others), decodes it, and writes
// what was read back out in the same format.
#include "CFeature.h"
#include "CFeatureEncoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NData input(NIndex(size), data);
    std::unique_ptr<CFeatureEncoder> decoder(CFeatureEncoder::CreateDecoder(input));
    if (!decoder)
        return 0;
    std::vector<CFeature*> features;
    decoder->Decode(input, features);
    if (!features.empty())
    {
        std::vector<CLibraryObject*> objects(features.begin(), features.end());
        NData output;
        decoder->Encode(output, objects);
    }
    DeleteObjects(features);
    return 0;
}
