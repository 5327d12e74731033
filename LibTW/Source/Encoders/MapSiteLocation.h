// A position and zoom read from, or written into, a map web site's link.
#pragma once

#include "CCoordinate.h"
#include "NString.h"

struct MapSiteLocation
{
    CCoordinate coordinate; // latitude and longitude in degrees, altitude 0
    NString name;           // no site reader fills it
    float zoom = 0.0f;      // on the scale of the site that was read

    void Clear()
    {
        coordinate.Clear();
        name = NString();
        zoom = 0.0f;
    }
};
