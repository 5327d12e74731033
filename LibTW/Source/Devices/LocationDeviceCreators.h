// The table of device creators by device class: each location service tries
// the creators of its class in table order.
#pragma once

#include "CLocationService.h"

#include <cstdint>
#include <vector>

std::vector<LocationDeviceCreator> GetLocationDeviceCreators(int32_t deviceClass);
