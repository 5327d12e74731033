// Any bytes as NMEA text from a receiver, fed whole and in pieces cut where
// the input's first byte says: parsing must never fault or read outside the
// data, the bytes kept for an unfinished sentence stay bounded, both feeds
// end with the same values, and every position it reports is a possible one.
#include "CNMEAParser.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
double FixedClock() { return 820497600.0; } // 2027-01-01 12:00:00 UTC

void Check(const CNMEAParser& parser)
{
    if (parser.GetPendingSize() > CNMEAParser::kMaxSentenceSize)
    {
        fprintf(stderr, "PENDING %zu BYTES\n", parser.GetPendingSize());
        abort();
    }
    if ((parser.GetFlags() & kNMEAFlagPosition) != 0)
    {
        const CCoordinate position = parser.GetPosition();
        if (!(std::fabs(position.GetLatitude()) <= 90.0) || !(std::fabs(position.GetLongitude()) <= 180.0) ||
            !std::isfinite(position.GetAltitude()))
        {
            fprintf(stderr, "IMPOSSIBLE POSITION %.9f %.9f\n", position.GetLatitude(),
                    position.GetLongitude());
            abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CNMEAParser whole, pieces;
    whole.SetClock(FixedClock);
    pieces.SetClock(FixedClock);
    whole.Feed(data, size);
    Check(whole);

    const size_t step = size > 0 ? size_t(data[0] % 13) + 1 : 1;
    for (size_t offset = 0; offset < size; offset += step)
    {
        pieces.Feed(data + offset, std::min(step, size - offset));
        Check(pieces);
    }
    if (whole.GetFlags() != pieces.GetFlags() || whole.GetParsedCount() != pieces.GetParsedCount() ||
        whole.GetPosition() != pieces.GetPosition() || whole.GetVelocity() != pieces.GetVelocity() ||
        whole.GetTime().GetTimeInterval() != pieces.GetTime().GetTimeInterval())
    {
        fprintf(stderr, "PIECES DIFFER: flags %d/%d, parsed %llu/%llu\n", whole.GetFlags(), pieces.GetFlags(),
                static_cast<unsigned long long>(whole.GetParsedCount()),
                static_cast<unsigned long long>(pieces.GetParsedCount()));
        abort();
    }
    whole.Reset();
    if (whole.GetFlags() != 0 || whole.GetPendingSize() != 0)
        abort();
    return 0;
}
