/*
 * Turns a font kind into family, size and weight through a fixed table, and passes questions about
 * installed families on to CSkFontProvider.
 */
#include "CFont.h"

#include "CSkTypeface.h"

namespace
{
struct FontKindInfo
{
    float size;
    bool bold;
};

// Indexed by kind; entries 4 to 7 repeat the sizes of 0 to 3 in bold.
constexpr FontKindInfo kFontKinds[8] = {
    {10.0f, false}, {12.0f, false}, {8.0f, false}, {7.0f, false},
    {10.0f, true},  {12.0f, true},  {8.0f, true},  {7.0f, true},
};
} // namespace

CFont::CFont(CFontKind kind)
{
    // Anything outside 0 to 6 becomes 7, so -1 and 12 both stay within the table.
    mKind = (kind >= 0 && kind <= 6) ? kind : 7;
    mSize = kFontKinds[mKind].size;
    mBold = kFontKinds[mKind].bold;
    bool lucida = mKind == 3 || mKind == 7 || kSystemVersion < 0x20060000;
    mFamily = lucida ? NString("Lucida Sans Unicode") : NString("Segoe UI");
}

std::string CFont::GetInstalledFamily(const std::string& family)
{
    return CSkFontProvider::Get().GetFamilySubstitute(family);
}

std::map<std::string, std::string> CFont::GetFamilySubstitutes()
{
    return CSkFontProvider::Get().GetFamilySubstitutes();
}
