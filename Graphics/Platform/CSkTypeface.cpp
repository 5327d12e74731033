/*
 * Turns a family name and weight into a font file through fontconfig, opens it with FreeType and
 * serves measurements and outlines from it. Text methods decode UTF-8 with CSkNextUTF8, fetch each
 * character through GetGlyph, which fills the cache on first use, and scale font units by text
 * size over units per em. Provider and typeface each have their own lock. Neither lock is
 * recursive, so a method that holds one must not call another that takes it.
 */
#include "CSkTypeface.h"

#include "NPreferences.h"

#include <atomic>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

// Needs pos < length, since the first byte is read unchecked. Each call advances pos by at least
// one, so loops over malformed text still end.
uint32_t CSkNextUTF8(const char* utf8, size_t length, size_t& pos)
{
    const uint8_t* s = reinterpret_cast<const uint8_t*>(utf8);
    uint8_t c = s[pos];
    if (c < 0x80)
    {
        pos++;
        return c;
    }
    int extra = (c >= 0xF0 && c <= 0xF4) ? 3 : (c >= 0xE0 && c < 0xF0) ? 2 : (c >= 0xC2 && c < 0xE0) ? 1 : -1;
    // Rejects stray continuation bytes and invalid lead bytes, and sequences cut off by the end of
    // the text before their missing bytes are read.
    if (extra < 0 || pos + size_t(extra) >= length)
    {
        pos++;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F, so
    // value goes from 0x2 to 0x82 to 0x20AC, the euro sign.
    uint32_t value = c & (0x3F >> extra);
    for (int i = 1; i <= extra; i++)
    {
        uint8_t next = s[pos + size_t(i)];
        if ((next & 0xC0) != 0x80)
        {
            pos++;
            return 0xFFFD;
        }
        value = (value << 6) | (next & 0x3F);
    }
    static const uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms (E0 80 80 decodes to 0, below the 0x800 that three bytes must reach),
    // surrogates and values beyond Unicode.
    if (value < kMinimum[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    {
        pos++;
        return 0xFFFD;
    }
    pos += size_t(extra) + 1;
    return value;
}

// Takes ownership of the face, which must not be null; the destructor closes it.
CSkTypeface::CSkTypeface(FT_FaceRec_* face, std::string family, bool bold)
    : mFace(face), mFamily(std::move(family)), mBold(bold)
{
    static std::atomic<uint64_t> sNextID{1};
    // Only uniqueness matters, not ordering against other memory, so relaxed is enough.
    mUniqueID = sNextID.fetch_add(1, std::memory_order_relaxed);
    // A face that reports 0 keeps the default of 2048, as text sizes are divided by this value.
    if (mFace->units_per_EM != 0)
        mUnitsPerEm = mFace->units_per_EM;
    mYMin = mFace->bbox.yMin;
    mYMax = mFace->bbox.yMax;
}

CSkTypeface::~CSkTypeface() { FT_Done_Face(mFace); }

void CSkTypeface::GetMetrics(double textSize, double& top, double& bottom) const
{
    double scale = textSize / mUnitsPerEm;
    // Font units grow upwards, hence the signs: with 1000 units per em, yMax 900 and yMin -200,
    // size 20 gives top -18 and bottom 4.
    top = -mYMax * scale;
    bottom = -mYMin * scale;
}

namespace
{
struct OutlineSink
{
    CSkPath* path;
};

// FreeType reports no end of contour, so each new one closes the one before, and GetGlyph closes
// the last. The callbacks negate y to make it grow downwards; returning 0 lets the decomposition
// go on.
int MoveTo(const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    sink->path->Close();
    sink->path->MoveTo(to->x, -to->y);
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    static_cast<OutlineSink*>(user)->path->LineTo(to->x, -to->y);
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    static_cast<OutlineSink*>(user)->path->QuadTo(control->x, -control->y, to->x, -to->y);
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    static_cast<OutlineSink*>(user)->path->CubicTo(c1->x, -c1->y, c2->x, -c2->y, to->x, -to->y);
    return 0;
}
} // namespace

// The caller must hold mLock: both the map and the face's single glyph slot are shared. A glyph
// that fails to load is cached too, with no advance and an empty outline, so it is not tried
// again.
const CSkTypeface::Glyph& CSkTypeface::GetGlyph(uint32_t codePoint)
{
    auto found = mGlyphs.find(codePoint);
    if (found != mGlyphs.end())
        return *found->second;

    auto glyph = std::make_unique<Glyph>();
    FT_UInt index = FT_Get_Char_Index(mFace, codePoint);
    // Unscaled, unhinted loading yields font units, which lets one cached glyph serve all sizes. A
    // character the font lacks has index 0, the font's missing-glyph shape.
    if (FT_Load_Glyph(mFace, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
    {
        FT_GlyphSlot slot = mFace->glyph;
        glyph->advance = double(slot->metrics.horiAdvance);
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
        {
            static const FT_Outline_Funcs kFuncs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
            OutlineSink sink{&glyph->outline};
            FT_Outline_Decompose(&slot->outline, &kFuncs, &sink);
            glyph->outline.Close();
        }
    }
    const Glyph& result = *glyph;
    mGlyphs.emplace(codePoint, std::move(glyph));
    return result;
}

double CSkTypeface::MeasureText(const char* utf8, size_t length, double textSize)
{
    double width = 0.0;
    std::lock_guard<std::mutex> guard(mLock);
    for (size_t pos = 0; pos < length;)
        width += GetGlyph(CSkNextUTF8(utf8, length, pos)).advance;
    return width * textSize / mUnitsPerEm;
}

size_t CSkTypeface::BreakText(const char* utf8, size_t length, double textSize, double maxWidth,
                              double* measured)
{
    double scale = textSize / mUnitsPerEm;
    double width = 0.0;
    size_t pos = 0;
    std::lock_guard<std::mutex> guard(mLock);
    while (pos < length)
    {
        size_t next = pos;
        double advance = GetGlyph(CSkNextUTF8(utf8, length, next)).advance * scale;
        // Stops at the first character that does not fit, leaving pos before it. With advances of
        // 10 and a maxWidth of 25, two characters fit and measured is 20; if the first is already
        // too wide, the result is 0.
        if (width + advance > maxWidth)
            break;
        width += advance;
        pos = next;
    }
    if (measured != nullptr)
        *measured = width;
    return pos;
}

void CSkTypeface::AppendTextPath(const char* utf8, size_t length, double textSize, double x, double y,
                                 CSkPath& path)
{
    double scale = textSize / mUnitsPerEm;
    double pen = 0.0;
    std::lock_guard<std::mutex> guard(mLock);
    for (size_t pos = 0; pos < length;)
    {
        const Glyph& glyph = GetGlyph(CSkNextUTF8(utf8, length, pos));
        if (!glyph.outline.IsEmpty())
        {
            // Transform works in place, so a copy is moved and the cached outline stays in font
            // units.
            CSkPath placed(glyph.outline);
            // Scaling comes first, so the translation is in target units; pen is in font units and
            // needs scaling itself.
            agg::trans_affine matrix =
                agg::trans_affine_scaling(scale) * agg::trans_affine_translation(x + pen * scale, y);
            placed.Transform(matrix);
            path.AddPath(placed);
        }
        pen += glyph.advance;
    }
}

void CSkTypeface::GetGlyphRun(const char* utf8, size_t length, std::vector<uint32_t>& codePoints,
                              std::vector<double>& advances)
{
    codePoints.clear();
    advances.clear();
    std::lock_guard<std::mutex> guard(mLock);
    for (size_t pos = 0; pos < length;)
    {
        uint32_t codePoint = CSkNextUTF8(utf8, length, pos);
        codePoints.push_back(codePoint);
        advances.push_back(GetGlyph(codePoint).advance);
    }
}

void CSkTypeface::GetGlyphOutline(uint32_t codePoint, CSkPath& outline)
{
    std::lock_guard<std::mutex> guard(mLock);
    outline = GetGlyph(codePoint).outline;
}

CSkFontProvider& CSkFontProvider::Get()
{
    // Built once, thread-safely, and kept until the process ends: canvases
    // may hold typefaces while static objects are destroyed.
    static CSkFontProvider* sProvider = new CSkFontProvider();
    return *sProvider;
}

CSkFontProvider::CSkFontProvider()
{
    if (FT_Init_FreeType(&mLibrary) != 0)
        mLibrary = nullptr;

    // A configuration of our own, released at exit. Fontconfig's shared
    // caches stay: other users in the process (Qt, the web engine) may still
    // hold them, and FcFini aborts when they do.
    mConfig = FcInitLoadConfigAndFonts();
    // atexit takes a plain function, so the lambda cannot capture and reaches the configuration
    // through a static.
    static FcConfig* sConfig = mConfig;
    std::atexit(
        []
        {
            if (sConfig != nullptr)
                FcConfigDestroy(sConfig);
        });
    mSubstitutes["Segoe UI"] = "DejaVu Sans";
    mSubstitutes["Lucida Sans Unicode"] = "DejaVu Sans";
    mSubstitutes["Tahoma"] = "DejaVu Sans";

    // Must follow the built-in entries, so that the setting can override them.
    ReadSubstitutesSetting();
}

void CSkFontProvider::ReadSubstitutesSetting()
{
    // The "FontFamilySubstitutes" setting (family name to installed family)
    // adds to or replaces the built-in mapping. Faces found under the old
    // mapping are looked up again.
    std::lock_guard<std::mutex> guard(mLock);
    mFaces.clear();
    NPreferences* preferences = NPreferences::Get();
    if (preferences->HasValue(kFontFamilySubstitutesSetting))
    {
        const NDictionary substitutes = preferences->GetValueDictionary(kFontFamilySubstitutesSetting);
        for (const auto& [family, installed] : substitutes.Get())
        {
            const NString* name = installed.GetValue<NString>();
            // Values that are not strings, or are empty, leave the existing mapping alone.
            if (name != nullptr && !name->IsEmpty())
                mSubstitutes[family.GetUTF8()] = name->GetUTF8();
        }
    }
}

CSkFontProvider::~CSkFontProvider()
{
    // The typefaces close their faces when released, which has to happen while the library still
    // exists.
    mFaces.clear();
    if (mLibrary != nullptr)
        FT_Done_FreeType(mLibrary);
}

void CSkFontProvider::SetFamilySubstitute(const std::string& family, const std::string& installed)
{
    std::lock_guard<std::mutex> guard(mLock);
    mSubstitutes[family] = installed;
}

std::string CSkFontProvider::GetFamilySubstitute(const std::string& family)
{
    std::lock_guard<std::mutex> guard(mLock);
    auto found = mSubstitutes.find(family);
    return found != mSubstitutes.end() ? found->second : family;
}

std::map<std::string, std::string> CSkFontProvider::GetFamilySubstitutes()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mSubstitutes;
}

std::shared_ptr<CSkTypeface> CSkFontProvider::GetTypeface(const std::string& family, bool bold)
{
    std::lock_guard<std::mutex> guard(mLock);
    // Keyed by the name asked for, not its substitute, so a cached family skips the mapping and
    // the search.
    auto key = std::make_pair(family, bold);
    auto found = mFaces.find(key);
    if (found != mFaces.end())
        return found->second;
    if (mLibrary == nullptr)
        return nullptr;

    auto substitute = mSubstitutes.find(family);
    const std::string& wanted = substitute != mSubstitutes.end() ? substitute->second : family;

    // fontconfig picks the installed font nearest to the family and weight.
    std::string file;
    int index = 0;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Fontconfig expects both substitution steps, configuration rules and then defaults, before a
    // match.
    FcConfigSubstitute(mConfig, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = mConfig != nullptr ? FcFontMatch(mConfig, pattern, &result) : nullptr;
    if (match != nullptr)
    {
        // The path belongs to the match pattern, so it is copied into file before the pattern is
        // destroyed.
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr)
            file = reinterpret_cast<const char*>(path);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);

    std::shared_ptr<CSkTypeface> typeface;
    FT_Face face = nullptr;
    if (!file.empty() && FT_New_Face(mLibrary, file.c_str(), index, &face) == 0)
        typeface = std::make_shared<CSkTypeface>(face, wanted, bold);
    // A failed search is stored as null and not repeated until ReadSubstitutesSetting clears the
    // map.
    mFaces[key] = typeface;
    return typeface;
}
