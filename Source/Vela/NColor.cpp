/*
 * Converts colours between four float components and packed or hexadecimal text forms, and blends,
 * compares and archives them. Components are not clamped anywhere, so values outside 0 to 1
 * survive until GetARGB packs them into bytes.
 */
#include "NColor.h"

#include "NStringFormatter.h"

#include <cmath>

namespace
{
// The float nearest 1/255.
constexpr float kByteScale = 1.0f / 255.0f;

// A component times 255, truncated toward zero, low 8 bits. Values a 32-bit
// conversion cannot hold (and not-a-number) give the processor's "integer
// indefinite" 0x80000000, whose low byte is 0, without undefined behaviour.
uint32_t PackComponent(float value)
{
    float scaled = value * 255.0f;
    // Written as a negated range test so that not-a-number, for which both comparisons are false,
    // also ends here. Within the range the value wraps rather than saturates: 0.5 gives 127, but
    // 1.5 gives 382, whose low byte is 126.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
        return 0;
    return uint32_t(int32_t(scaled)) & 0xFFu;
}
} // namespace

NColor::NColor(uint32_t packed, NColorFormat format) : NColor() { SetPackedColor(packed, format); }

NColor::NColor(const NString& text, NColorFormat format) : NColor(0.0f, 0.0f, 0.0f, 0.0f)
{
    unsigned int f[4] = {0, 0, 0, 0};
    if (format != kNColorARGB && format != kNColorRGBA)
        return;
    const char* utf8 = text.GetUTF8();
    // All four pairs must be read; otherwise the colour keeps the zeros set by the delegated
    // constructor. "80FF0000" as ARGB gives alpha 128/255, red 1, green 0 and blue 0.
    if (utf8 == nullptr || sscanf(utf8, "%2x%2x%2x%2x", &f[0], &f[1], &f[2], &f[3]) != 4)
        return;
    float v[4];
    for (int i = 0; i < 4; i++)
        v[i] = float(f[i]) * kByteScale;
    if (format == kNColorARGB)
        SetColor(v[1], v[2], v[3], v[0]);
    else
        SetColor(v[0], v[1], v[2], v[3]);
}

void NColor::GetComponents(float& red, float& green, float& blue, float& alpha) const
{
    red = mRed;
    green = mGreen;
    blue = mBlue;
    alpha = mAlpha;
}

void NColor::SetColor(float red, float green, float blue, float alpha)
{
    mRed = red;
    mGreen = green;
    mBlue = blue;
    mAlpha = alpha;
}

uint32_t NColor::GetARGB(NColorFormat format) const
{
    uint32_t r = PackComponent(mRed);
    uint32_t g = PackComponent(mGreen);
    uint32_t b = PackComponent(mBlue);
    uint32_t a = PackComponent(mAlpha);
    switch (format)
    {
    case kNColorARGB:
        return (a << 24) | (r << 16) | (g << 8) | b;
    case kNColorRGBA:
        return (r << 24) | (g << 16) | (b << 8) | a;
    default:
        // An unsupported format gives this value whatever the components are.
        return 255;
    }
}

void NColor::SetPackedColor(uint32_t packed, NColorFormat format)
{
    float b0 = float((packed >> 24) & 0xFF) * kByteScale;
    float b1 = float((packed >> 16) & 0xFF) * kByteScale;
    float b2 = float((packed >> 8) & 0xFF) * kByteScale;
    float b3 = float(packed & 0xFF) * kByteScale;
    switch (format)
    {
    case kNColorARGB:
        SetColor(b1, b2, b3, b0);
        break;
    case kNColorRGBA:
        SetColor(b0, b1, b2, b3);
        break;
    default:
        SetColor(0.0f, 0.0f, 0.0f, 0.0f);
        break;
    }
}

// x is the weight of the second colour: reds 0.2 and 0.6 with x = 0.25 give 0.15 + 0.15 = 0.3. x
// is not limited to 0 to 1; values beyond extrapolate.
NColor NColor::Interpolate(const NColor& first, const NColor& second, float x)
{
    float y = 1.0f - x;
    return NColor(x * second.mRed + y * first.mRed, x * second.mGreen + y * first.mGreen,
                  x * second.mBlue + y * first.mBlue, x * second.mAlpha + y * first.mAlpha);
}

NString NColor::Description() const
{
    return NStringFormatter::Format("{r=%g, g=%g, b=%g, a=%g}", double(mRed), double(mGreen), double(mBlue),
                                    double(mAlpha));
}

NComparison NColor::Compare(const NColor& other) const
{
    const float mine[4] = {mRed, mGreen, mBlue, mAlpha};
    const float theirs[4] = {other.mRed, other.mGreen, other.mBlue, other.mAlpha};
    for (int i = 0; i < 4; i++)
    {
        double a = mine[i];
        double b = theirs[i];
        // The tolerance matters only for components near zero: neighbouring floats just below 1
        // are already about 6e-8 apart and so count as different.
        if (std::fabs(a - b) < 1.0e-9)
            continue;
        return b > a ? kNCompareLessThan : kNCompareGreaterThan;
    }
    return kNCompareEqualTo;
}

// Archiving ------------------------------------------------------------------

#include "NConstants.h"
#include "NEncoder.h"

// The names written here must match those DecodeSelf reads, or archived colours lose their
// components.
void NColor::EncodeSelf(NEncoder& encoder) const
{
    encoder.EncodeNumber("r", NNumber(mRed));
    encoder.EncodeNumber("g", NNumber(mGreen));
    encoder.EncodeNumber("b", NNumber(mBlue));
    encoder.EncodeNumber("a", NNumber(mAlpha));
}

void NColor::DecodeSelf(NEncoder& encoder)
{
    mRed = encoder.DecodeNumber("r").GetFloat32();
    mGreen = encoder.DecodeNumber("g").GetFloat32();
    mBlue = encoder.DecodeNumber("b").GetFloat32();
    mAlpha = encoder.DecodeNumber("a").GetFloat32();
}

bool NColor::RegisterClass()
{
    // The static initialiser registers the class on the first call only, even with several
    // threads; the comma expression makes the result true whatever the registration returns.
    static const bool registered =
        (NEncoder::RegisterClass("NColor", NEncoder::MakeClassInfo<NColor>()), true);
    return registered;
}
