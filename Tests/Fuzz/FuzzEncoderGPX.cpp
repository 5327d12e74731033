// Probes and decodes the input as GPX, then writes what was read back out.
#include "CEncoderGPX.h"
#include "CFeature.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NData input(NIndex(size), data);
    CEncoderGPX encoder;
    std::vector<CFeature*> features;
    if (encoder.CanDecode(input))
        encoder.Decode(input, features);
    if (!features.empty())
    {
        std::vector<CLibraryObject*> objects(features.begin(), features.end());
        NData output;
        encoder.Encode(output, objects);
    }
    DeleteObjects(features);
    return 0;
}
