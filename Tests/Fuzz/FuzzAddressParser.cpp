// Any text as a typed address, as a typed angle and as the eight fields of the
// position editor (separated by line feeds): parsing must never fault, and an
// angle or a coordinate that parses must be a finite number.
#include "CAddressParser.h"
#include "CUnitConverter.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const NString text(data, NIndex(size), kNStringEncodingUTF8);
    static const CAddressParser parser;
    const CPostalAddress address = parser.Parse(text);
    (void)address.Format();
    (void)parser.GetPostcodeSector(address.GetPostcode());

    double degrees = 0.0;
    if (CUnitConverter::ParseAngle(text, degrees) && !std::isfinite(degrees))
        abort();

    const NStringList fields = text.Split("\n");
    CoordinateTextParts parts;
    NString* slots[] = {&parts.latitudeDegrees,    &parts.latitudeMinutes,    &parts.latitudeSeconds,
                        &parts.latitudeHemisphere, &parts.longitudeDegrees,   &parts.longitudeMinutes,
                        &parts.longitudeSeconds,   &parts.longitudeHemisphere};
    for (size_t i = 0; i < fields.size() && i < 8; i++)
        *slots[i] = fields[i];
    static CUnitConverter converter;
    CCoordinate coordinate;
    if (converter.ParseCoordinate(parts, coordinate) &&
        !(std::isfinite(coordinate.GetLatitude()) && std::isfinite(coordinate.GetLongitude())))
        abort();
    return 0;
}
