// How the raster layer paints: colour, stroke attributes, transfer mode,
// dashing, shader, shadow looper and text settings.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CSkTypeface;

// An unpremultiplied 8-bit colour.
struct CSkColor
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
};

// Transfer modes, in the order of the SVG compositing operators.
enum class CSkMode : int32_t
{
    kClear = 0,
    kSrc,
    kDst,
    kSrcOver,
    kDstOver,
    kSrcIn,
    kDstIn,
    kSrcOut,
    kDstOut,
    kSrcATop,
    kDstATop,
    kXor,
    kPlus,
    kMultiply,
    kScreen,
    kOverlay,
    kDarken,
    kLighten,
    kColorDodge,
    kColorBurn,
    kHardLight,
    kSoftLight,
    kDifference,
    kExclusion,
};

enum class CSkCap : int32_t
{
    kButt,
    kRound,
    kSquare
};
enum class CSkJoin : int32_t
{
    kMiter,
    kRound,
    kBevel
};

struct CSkGradientStop
{
    float position = 0.0f;
    CSkColor color;
};

// A linear gradient from p0 to p1, or a radial one around p0 with the radius.
struct CSkShader
{
    bool radial = false;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    double radius = 0.0;
    std::vector<CSkGradientStop> stops;
};

// A blurred copy of what is drawn, under it, at an offset in canvas units.
struct CSkLooper
{
    double blur = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    CSkColor color;
};

struct CSkPaint
{
    CSkColor color;
    bool stroke = false;
    double strokeWidth = 0.0;
    double miterLimit = 4.0;
    CSkCap cap = CSkCap::kButt;
    CSkJoin join = CSkJoin::kMiter;
    bool antiAlias = false;
    bool filterBitmap = false;
    CSkMode mode = CSkMode::kSrcOver;

    // Dashing: on and off lengths and the phase; an odd or empty list, or
    // one whose lengths are not all positive, means no dashing.
    std::vector<double> dashes;
    double dashPhase = 0.0;

    std::shared_ptr<const CSkShader> shader;
    std::shared_ptr<const CSkLooper> looper;

    std::shared_ptr<CSkTypeface> typeface;
    double textSize = 12.0;

    bool HasDash() const;
};
