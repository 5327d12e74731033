// The description of a font kind: family, size in points and weight.
#pragma once

#include "NString.h"

#include <cstdint>
#include <map>
#include <string>

using CFontKind = int32_t;

class CFont
{
public:
    explicit CFont(CFontKind kind = 0);
    virtual ~CFont() = default;

    CFontKind GetKind() const { return mKind; }
    const NString& GetFamily() const { return mFamily; }
    float GetSize() const { return mSize; }
    bool IsBold() const { return mBold; }

    // The operating-system version value that picks the family; this system
    // counts as version 6.0 or later.
    static constexpr uint32_t kSystemVersion = 0x20060000;

    // The installed family the raster canvas draws a family with, and every
    // such substitution (the designed families and the substitutes setting),
    // so other canvases can draw with the same typefaces.
    static std::string GetInstalledFamily(const std::string& family);
    static std::map<std::string, std::string> GetFamilySubstitutes();

private:
    CFontKind mKind;
    NString mFamily;
    float mSize;
    bool mBold;
};
