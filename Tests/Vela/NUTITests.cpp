/*
 * Checks the lookup of type identifiers by file extension or MIME type, the conformance between
 * types, and changes to the registry behind them. NUTI objects are small views that ask the shared
 * NUTIRegistry. The types that the second test adds are not removed again, so it uses identifiers
 * and an extension of its own.
 */
#include "NConstants.h"
#include "NUTI.h"
#include "NUTIRegistry.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

TEST(NUTI, BuiltInTypes)
{
    // Tags are found whatever their case. An extension that no type carries gives an empty
    // identifier, as on the next line.
    EXPECT_EQ(Text(NUTI(kNUTITagKindFileExtension, "PNG").GetIdentifier()), "public.png");
    EXPECT_EQ(Text(NUTI(kNUTITagKindFileExtension, "tif").GetIdentifier()), "");
    EXPECT_EQ(Text(NUTI(kNUTITagKindMIMEType, "Application/GPX+XML").GetIdentifier()), "public.gpx");
    EXPECT_EQ(Text(NUTI(kNUTTypeJPEG).GetFileExtension()), "jpg");
    EXPECT_EQ(Text(NUTI(kNUTTypeJPEG).GetMIMEType()), "image/jpeg");
    EXPECT_EQ(Text(NUTI(kNUTTypeItem).GetFileExtension()), "");
    EXPECT_EQ(Text(NUTI(kNUTTypeGIF).GetDescription()), "GIF Image");
    EXPECT_EQ(Text(NUTI(kNUTTypeUDIF).GetDescription()), "Disk Image");
    EXPECT_EQ(Text(NUTI(kNUTITagKindFileExtension, "dmg").GetIdentifier()), Text(kNUTTypeUDIF));
    EXPECT_EQ(Text(NUTI("no.such").GetDescription()), "");

    NUTI kml(kNUTTypeKML);
    // Conformance runs from a type to its parents and includes the type itself.
    EXPECT_TRUE(kml.ConformsTo(kNUTTypeXML));
    EXPECT_TRUE(kml.ConformsTo(kml));
    EXPECT_FALSE(kml.ConformsTo(kNUTTypeText));
    EXPECT_TRUE(NUTI(kNUTTypeImage).ConformsTo(kNUTTypeContent));
    EXPECT_FALSE(NUTI(kNUTTypePNG).ConformsTo(kNUTTypeData));
    EXPECT_TRUE(NUTI(kNUTTypeItem).ConformsTo(NUTI()));
    EXPECT_TRUE(NUTI(kNUTTypePNG) < NUTI("public.tiff"));
    EXPECT_EQ(NUTIRegistry::Get()->GetTags(kNUTTypeImage).size(), 1u);
}

TEST(NUTI, RegistryChanges)
{
    NUTIRegistry* registry = NUTIRegistry::Get();
    registry->AddType("test.first", "First", "public.data", kNUTITagKindFileExtension, "SHR");
    registry->AddType("test.second", "Second", "public.data", kNUTITagKindFileExtension, "shr");
    // Of rows sharing a tag, the one added first answers.
    EXPECT_EQ(Text(registry->FindByTag(kNUTITagKindFileExtension, "shr")), "test.first");

    registry->AddTag("test.first", kNUTITagKindMIMEType, "Application/X-Test");
    registry->AddParent("test.first", "public.text");
    // Tags come back in lower case, however they were added.
    EXPECT_EQ(Text(registry->GetTag("test.first", kNUTITagKindMIMEType)), "application/x-test");
    // One parent came from AddType and one from AddParent.
    EXPECT_EQ(registry->GetParents("test.first").size(), 2u);

    // Adding a known identifier replaces its whole row. The second parent, the MIME type and the
    // extension all go, so the lookup of shr now falls through to test.second.
    registry->AddType("test.first", "Replaced", "public.item", kNUTITagKindNone, "");
    EXPECT_EQ(Text(registry->GetDescription("test.first")), "Replaced");
    EXPECT_EQ(registry->GetParents("test.first").size(), 1u);
    EXPECT_EQ(Text(registry->GetTag("test.first", kNUTITagKindMIMEType)), "");
    EXPECT_EQ(Text(registry->FindByTag(kNUTITagKindFileExtension, "shr")), "test.second");

    // Adding a tag or a parent to an unknown identifier is ignored and creates no row.
    registry->AddTag("test.unknown", kNUTITagKindFileExtension, "unk");
    registry->AddParent("test.unknown", "public.item");
    EXPECT_EQ(Text(registry->FindByTag(kNUTITagKindFileExtension, "unk")), "");
    EXPECT_TRUE(registry->GetParents("test.unknown").empty());
    EXPECT_TRUE(registry->GetTags("test.unknown").empty());
}
