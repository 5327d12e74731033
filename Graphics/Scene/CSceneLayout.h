// How a scene view keeps its frame against its parent's: which margins are
// kept, and the margins.
#pragma once

#include <cstdint>

using CSceneLayoutFlags = uint32_t;

inline constexpr CSceneLayoutFlags kCSLayoutTop = 1;
inline constexpr CSceneLayoutFlags kCSLayoutLeft = 2;
inline constexpr CSceneLayoutFlags kCSLayoutBottom = 4;
inline constexpr CSceneLayoutFlags kCSLayoutRight = 8;

struct CSceneLayout
{
    CSceneLayoutFlags flags = 0;
    float top = 0.0f;
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
};

static_assert(sizeof(CSceneLayout) == 20);

inline constexpr CSceneLayout kCSLayoutNone{};
inline constexpr CSceneLayout kCSLayoutFill{kCSLayoutTop | kCSLayoutLeft | kCSLayoutBottom | kCSLayoutRight,
                                            0.0f, 0.0f, 0.0f, 0.0f};
