// A colour of four float components (red, green, blue, alpha), each nominally
// 0 to 1 but never clamped.
#pragma once

#include "NEncodable.h"
#include "NComparable.h"
#include "NString.h"

#include <cstdint>

// Layouts of a packed 32-bit colour, high byte first.
using NColorFormat = int32_t;

inline constexpr NColorFormat kNColorARGB = 0;
inline constexpr NColorFormat kNColorRGBA = 1;

class NColor : public NComparable<NColor>, public NEncodable
{
public:
    // Archiving: the class registers itself once under its name.
    void EncodeSelf(NEncoder& encoder) const override;
    void DecodeSelf(NEncoder& encoder) override;
    static bool RegisterClass();

    // Opaque red.
    constexpr NColor() : mRed(1.0f), mGreen(0.0f), mBlue(0.0f), mAlpha(1.0f) {}
    constexpr NColor(float red, float green, float blue, float alpha = 1.0f)
        : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha)
    {
    }
    NColor(uint32_t packed, NColorFormat format);

    // Four two-digit hexadecimal fields without a prefix ("FF0000FF"), in the
    // order of the format; anything else gives all components 0.
    NColor(const NString& text, NColorFormat format);

    NColor(const NColor& other) = default;
    NColor& operator=(const NColor& other) = default;

    float GetRed() const { return mRed; }
    float GetGreen() const { return mGreen; }
    float GetBlue() const { return mBlue; }
    float GetAlpha() const { return mAlpha; }

    void SetRed(float value) { mRed = value; }
    void SetGreen(float value) { mGreen = value; }
    void SetBlue(float value) { mBlue = value; }
    void SetAlpha(float value) { mAlpha = value; }

    void GetComponents(float& red, float& green, float& blue, float& alpha) const;
    void SetColor(float red, float green, float blue, float alpha);

    bool IsOpaque() const { return mAlpha >= 1.0f; }
    bool IsTransparent() const { return mAlpha <= 0.0f; }

    // Each component times 255, truncated, low 8 bits; an unknown format
    // gives 255.
    uint32_t GetARGB(NColorFormat format = kNColorARGB) const;

    // Each byte times the float nearest 1/255; an unknown format gives all
    // components 0.
    void SetPackedColor(uint32_t packed, NColorFormat format);

    // x * second + (1 - x) * first for every component; x is not clamped.
    static NColor Interpolate(const NColor& first, const NColor& second, float x);

    // "{r=%g, g=%g, b=%g, a=%g}".
    NString Description() const;

    // Red, then green, blue, alpha; components closer than 1e-9 are equal.
    NComparison Compare(const NColor& other) const override;

private:
    float mRed;
    float mGreen;
    float mBlue;
    float mAlpha;
};

// The named colours, constant-initialised so that static initialisers in any
// unit may use them. Clear is white with alpha 0.
inline constinit const NColor kNColorBlack(0.0f, 0.0f, 0.0f, 1.0f);
inline constinit const NColor kNColorBlue(0.0f, 0.0f, 1.0f, 1.0f);
inline constinit const NColor kNColorBrown(0.6f, 0.4f, 0.2f, 1.0f);
inline constinit const NColor kNColorClear(1.0f, 1.0f, 1.0f, 0.0f);
inline constinit const NColor kNColorCyan(0.0f, 1.0f, 1.0f, 1.0f);
inline constinit const NColor kNColorGray(0.5f, 0.5f, 0.5f, 1.0f);
inline constinit const NColor kNColorGrayDark(0.33f, 0.33f, 0.33f, 1.0f);
inline constinit const NColor kNColorGrayLight(0.66f, 0.66f, 0.66f, 1.0f);
inline constinit const NColor kNColorGreen(0.0f, 1.0f, 0.0f, 1.0f);
inline constinit const NColor kNColorMagenta(1.0f, 0.0f, 1.0f, 1.0f);
inline constinit const NColor kNColorOrange(1.0f, 0.5f, 0.0f, 1.0f);
inline constinit const NColor kNColorPurple(0.5f, 0.0f, 0.5f, 1.0f);
inline constinit const NColor kNColorRed(1.0f, 0.0f, 0.0f, 1.0f);
inline constinit const NColor kNColorWhite(1.0f, 1.0f, 1.0f, 1.0f);
inline constinit const NColor kNColorYellow(1.0f, 1.0f, 0.0f, 1.0f);
