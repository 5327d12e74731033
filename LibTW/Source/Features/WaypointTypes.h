// The waypoint types with a meaning of their own. A type is the number of a
// waypoint symbol, 1 to kWaypointTypeCount - 1, or 0 for the generic
// waypoint symbol; waypoints and route points share them.
#pragma once

#include <cstdint>

inline constexpr int32_t kWaypointTypeGeneric = 0;
inline constexpr int32_t kWaypointTypeDotWhite = 45;
inline constexpr int32_t kWaypointTypeGeocache = 58;
inline constexpr int32_t kWaypointTypePinGreen = 102;
inline constexpr int32_t kWaypointTypePinRed = 104;
inline constexpr int32_t kWaypointTypeCount = 156;
