// Typefaces of the raster layer: FreeType faces found through fontconfig,
// with their glyph outlines and advances cached in font units, so a
// typeface serves every text size and every thread (under its own lock).
#pragma once

#include "CSkPath.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct _FcConfig;

class CSkTypeface
{
public:
    CSkTypeface(FT_FaceRec_* face, std::string family, bool bold);
    ~CSkTypeface();
    CSkTypeface(const CSkTypeface&) = delete;
    CSkTypeface& operator=(const CSkTypeface&) = delete;

    const std::string& GetFamily() const { return mFamily; }
    FT_FaceRec_* GetFace() const { return mFace; }
    bool IsBold() const { return mBold; }

    // A number no other typeface of the process has, for caches to key on.
    uint64_t GetUniqueID() const { return mUniqueID; }
    double GetUnitsPerEm() const { return mUnitsPerEm; }

    // The font's top (negative, above the baseline) and bottom (positive)
    // at the text size: its bounding box, as Skia's metrics give them.
    void GetMetrics(double textSize, double& top, double& bottom) const;

    // The advance of UTF-8 text.
    double MeasureText(const char* utf8, size_t length, double textSize);

    // The number of leading bytes, on character boundaries, whose advance
    // does not exceed the width; their advance goes to measured when given.
    size_t BreakText(const char* utf8, size_t length, double textSize, double maxWidth,
                     double* measured = nullptr);

    // Appends the outlines of the text with its baseline starting at (x, y),
    // y growing downwards.
    void AppendTextPath(const char* utf8, size_t length, double textSize, double x, double y, CSkPath& path);

    // The characters of UTF-8 text and their advances in font units.
    void GetGlyphRun(const char* utf8, size_t length, std::vector<uint32_t>& codePoints,
                     std::vector<double>& advances);

    // A copy of a character's outline in font units, y growing downwards.
    void GetGlyphOutline(uint32_t codePoint, CSkPath& outline);

private:
    struct Glyph
    {
        double advance = 0.0;
        CSkPath outline;
    };

    const Glyph& GetGlyph(uint32_t codePoint);

    std::mutex mLock;
    uint64_t mUniqueID;
    FT_FaceRec_* mFace;
    std::string mFamily;
    bool mBold;
    double mUnitsPerEm = 2048.0;
    double mYMin = 0.0;
    double mYMax = 0.0;
    std::unordered_map<uint32_t, std::unique_ptr<Glyph>> mGlyphs;
};

// Decodes one UTF-8 character at *pos (advancing it); malformed bytes give
// U+FFFD one byte at a time.
uint32_t CSkNextUTF8(const char* utf8, size_t length, size_t& pos);

inline constexpr const char* kFontFamilySubstitutesSetting = "FontFamilySubstitutes";

class CSkFontProvider
{
public:
    static CSkFontProvider& Get();

    // The typeface of a family (after substitution) and weight; null when no
    // font at all can be found.
    std::shared_ptr<CSkTypeface> GetTypeface(const std::string& family, bool bold);

    // Maps a family name the system asks for onto one installed here; the
    // Windows families map to "DejaVu Sans" from the start, and the
    // "FontFamilySubstitutes" setting adds to or replaces those.
    void SetFamilySubstitute(const std::string& family, const std::string& installed);
    std::string GetFamilySubstitute(const std::string& family);
    std::map<std::string, std::string> GetFamilySubstitutes();
    // Applies the setting again (the provider reads it when first made).
    void ReadSubstitutesSetting();

private:
    CSkFontProvider();
    ~CSkFontProvider();

    std::mutex mLock;
    FT_LibraryRec_* mLibrary = nullptr;
    _FcConfig* mConfig = nullptr;
    std::map<std::string, std::string> mSubstitutes;
    std::map<std::pair<std::string, bool>, std::shared_ptr<CSkTypeface>> mFaces;
};
