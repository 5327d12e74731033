// The calendar fields of an instant in a named time zone.
#pragma once

#include "NString.h"

#include <cstdint>

struct NGregorianDate
{
    int32_t year = 0;   // full year, e.g. 2012
    uint8_t month = 0;  // 1 to 12
    uint8_t day = 0;    // 1 to 31
    uint8_t hour = 0;   // 0 to 23
    uint8_t minute = 0; // 0 to 59
    double second = 0;  // 0 to below 60; milliseconds in the fraction
    NString timeZone;   // the zone the fields belong to ("*default*": the system's)
};
