/*
 * Checks how a requested font family is mapped to a substitute, first by the built-in mapping and
 * then by a stored preference. The test pins the fonts, stores a dictionary in a temporary
 * registry file, has the provider read it, and finally undoes its changes, since the provider is
 * shared by the whole process.
 */
#include "CSkTypeface.h"
#include "GraphicsTestUtilities.h"
#include "NPreferences.h"
#include "NRegistryStore.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <ft2build.h>
#include FT_FREETYPE_H

// The family the face of a requested family comes from, as FreeType names it.
static std::string FaceFamily(const std::string& family)
{
    std::shared_ptr<CSkTypeface> face = CSkFontProvider::Get().GetTypeface(family, false);
    return face ? face->GetFace()->family_name : std::string();
}

TEST(CSkFontProvider, FamilySubstitutesSetting)
{
    PinTestFonts();
    CSkFontProvider& provider = CSkFontProvider::Get();
    EXPECT_EQ(provider.GetFamilySubstitute("Segoe UI"), "DejaVu Sans");
    EXPECT_EQ(provider.GetFamilySubstitute("Lucida Sans Unicode"), "DejaVu Sans");
    EXPECT_EQ(FaceFamily("Segoe UI"), "DejaVu Sans");

    TempFolder folder;
    NRegistryStore::Get().SetFile(folder.File("Registry.sq3"));
    NDictionary substitutes;
    substitutes.SetValue("Segoe UI", NString("DejaVu Serif"));
    substitutes.SetValue("Courier New", NString("DejaVu Sans Mono"));
    substitutes.SetValue("Arial", NString()); // an empty name changes nothing
    ASSERT_EQ(NPreferences::Get()->StoreValue(kFontFamilySubstitutesSetting, substitutes), kNoErr);
    // The provider takes the stored dictionary over in this call, so it has to follow StoreValue.
    provider.ReadSubstitutesSetting();

    EXPECT_EQ(provider.GetFamilySubstitute("Segoe UI"), "DejaVu Serif");
    EXPECT_EQ(provider.GetFamilySubstitute("Courier New"), "DejaVu Sans Mono");
    EXPECT_EQ(provider.GetFamilySubstitute("Arial"), "Arial");
    // Tahoma is not in the dictionary and still has a substitute: the setting is laid over the
    // built-in mapping and does not replace it.
    EXPECT_EQ(provider.GetFamilySubstitute("Tahoma"), "DejaVu Sans");
    EXPECT_EQ(FaceFamily("Segoe UI"), "DejaVu Serif"); // looked up again under the new mapping

    NPreferences::Get()->RemoveValue(kFontFamilySubstitutesSetting);
    NRegistryStore::Get().SetFile(NFile());
    provider.SetFamilySubstitute("Segoe UI", "DejaVu Sans");
}
