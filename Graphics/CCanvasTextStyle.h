// How a canvas places text: font kind, alignment and truncation.
#pragma once

#include <cstdint>

using CCanvasAlignment = int32_t;
using CCanvasTruncation = int32_t;

// One set of values serves both axes. All are plain int32_t, so the compiler does not stop a
// vertical value reaching alignHorizontal, or a truncation reaching either.
inline constexpr CCanvasAlignment kCCanvasAlignDefault = 0;
inline constexpr CCanvasAlignment kCCanvasAlignCenter = 1;
inline constexpr CCanvasAlignment kCCanvasAlignTop = 2;
inline constexpr CCanvasAlignment kCCanvasAlignBottom = 3;
inline constexpr CCanvasAlignment kCCanvasAlignLeft = 4;
inline constexpr CCanvasAlignment kCCanvasAlignRight = 5;

inline constexpr CCanvasTruncation kCCanvasTruncateNone = 0;
inline constexpr CCanvasTruncation kCCanvasTruncateHead = 1;
inline constexpr CCanvasTruncation kCCanvasTruncateMiddle = 2;
inline constexpr CCanvasTruncation kCCanvasTruncateTail = 3;

// A default-constructed style has font kind 0, default alignment both ways and no truncation.
struct CCanvasTextStyle
{
    int32_t fontKind = 0;
    CCanvasAlignment alignHorizontal = kCCanvasAlignDefault;
    CCanvasAlignment alignVertical = kCCanvasAlignDefault;
    CCanvasTruncation truncation = kCCanvasTruncateNone;
};
