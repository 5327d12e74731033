// One GPX import (and optionally export) as a whole process, for timing and
// peak memory beside gpsbabel: "decode FILE" reads the file into features;
// "roundtrip FILE OUT" also encodes them as GPX and writes OUT. Prints the
// number of track samples read; exits non-zero on any failure.
#include "CEncoderGPX.h"
#include "CFeature.h"
#include "CFeatureTrack.h"
#include "NFileUtilities.h"

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    bool roundTrip = argc == 4 && strcmp(argv[1], "roundtrip") == 0;
    if (!roundTrip && !(argc == 3 && strcmp(argv[1], "decode") == 0))
    {
        fprintf(stderr, "usage: %s decode FILE | roundtrip FILE OUT\n", argv[0]);
        return 2;
    }

    NStatus status = kNoErr;
    std::vector<CFeature*> features = DecodeFeaturesFromFile(NFile(argv[2]), &status);
    if (status != kNoErr || features.empty())
    {
        fprintf(stderr, "decoding failed: %d\n", int(status));
        return 1;
    }
    size_t samples = 0;
    for (CFeature* feature : features)
        if (feature->IsClass(kLibraryClassTrack))
            samples += static_cast<CFeatureTrack*>(feature)->GetSamples().size();

    if (roundTrip)
    {
        CEncoderGPX encoder;
        NData output;
        std::vector<CLibraryObject*> objects(features.begin(), features.end());
        status = encoder.Encode(output, objects);
        if (status == kNoErr)
            status = NFileUtilities::SetFileData(NFile(argv[3]), output);
        if (status != kNoErr)
        {
            fprintf(stderr, "encoding or writing failed: %d\n", int(status));
            DeleteObjects(features);
            return 1;
        }
    }
    DeleteObjects(features);
    printf("%zu\n", samples);
    return 0;
}
