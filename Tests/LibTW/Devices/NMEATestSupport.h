// Helpers of the NMEA tests: sentences with their checksums, and the
// fixtures of Tests/Fixtures/Devices/.
#pragma once

#include "CNMEAParser.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

// "$", the body, its checksum and the line end.
inline std::string Sentence(const std::string& body)
{
    char tail[8];
    snprintf(tail, sizeof(tail), "*%02X\r\n",
             CNMEAParser::GetChecksum(body.data(), body.data() + body.size()));
    return "$" + body + tail;
}

inline std::string DevicesFixturePath(const std::string& name)
{
    return std::string(TW_FIXTURES) + "/Devices/" + name;
}

inline std::string ReadDevicesFixture(const std::string& name)
{
    std::ifstream in(DevicesFixturePath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
