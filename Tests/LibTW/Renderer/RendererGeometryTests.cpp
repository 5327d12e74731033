/*
 * Checks the renderer's rectangle helpers with small hand-computed cases, and the lookup of
 * resource files against a temporary main bundle.
 */
#include "RendererGeometry.h"

#include "TempFolder.h"
#include "NBundle.h"

#include <gtest/gtest.h>

TEST(RendererGeometry, UnionAndWholePixels)
{
    NRectangle empty(5, 5, 0, 0);
    NRectangle box(10, 10, 2, 2);
    EXPECT_EQ(UnionFrame(empty, box), box);
    EXPECT_EQ(UnionFrame(box, empty), box);
    // The boxes span x 10 to 12 and 0 to 1, y 10 to 12 and 11 to 16, so the union runs from (0,
    // 10) to (12, 16).
    EXPECT_EQ(UnionFrame(box, NRectangle(0, 11, 1, 5)), NRectangle(0, 10, 12, 6));
    NRectangle grown = box;
    UnionFrameInPlace(grown, NRectangle(12, 12, 3, 0.5f));
    EXPECT_EQ(grown, NRectangle(10, 10, 5, 2.5f));
    // A zero-width but tall rectangle is something.
    EXPECT_EQ(UnionFrame(NRectangle(0, 0, 0, 4), box), NRectangle(0, 0, 12, 12));

    EXPECT_EQ(RectToWholePixels(NRectangle(0.5f, 0.5f, 1.0f, 1.0f)), NRectangle(0, 0, 2, 2));
    // Edges move outwards, also below zero: x from -1.5 to -0.5 becomes -2 to 0, and y from 2 to
    // 2.25 becomes 2 to 3.
    EXPECT_EQ(RectToWholePixels(NRectangle(-1.5f, 2.0f, 1.0f, 0.25f)), NRectangle(-2, 2, 2, 1));
}

TEST(RendererGeometry, AlignInsideKinds)
{
    NRectangle reference(0, 0, 40, 40);
    struct
    {
        int kind;
        // A 10 px box in 40 px leaves 30 px of slack: 15 centres it and 30 puts it at the far
        // edge. Kind 0 sits a third of the way down, at 10, and kind 10 leaves the box where it
        // was.
        float x, y;
    } cases[] = {{0, 15, 10}, {1, 15, 15}, {2, 0, 15}, {3, 30, 15}, {4, 15, 0}, {5, 0, 0},
                 {6, 30, 0},  {7, 15, 30}, {8, 0, 30}, {9, 30, 30}, {10, 3, 4}};
    for (const auto& c : cases)
    {
        NRectangle r(3, 4, 10, 10);
        r.AlignInside(reference, c.kind);
        EXPECT_EQ(r, NRectangle(c.x, c.y, 10, 10)) << c.kind;
    }
    EXPECT_EQ(NRectangle(1, 2, 3, 4).GetOffset(1, -1), NRectangle(2, 1, 3, 4));
}

TEST(RendererGeometry, ResourceFilesOfTheMainBundle)
{
    TempFolder folder;
    folder.Write("Contents/Resources/VadOdUvaru/CursorZoomIn.png", "png");
    // The main bundle folder is shared by the whole process, so it is set before the first lookup
    // and cleared again at the end, before the temporary folder goes away.
    NBundle::SetMainBundleFolder(folder.File());
    const std::string resources = folder / "Contents/Resources";

    NFile cursor = GetResourceFile("CursorZoomIn.png", "", "VadOdUvaru");
    EXPECT_EQ(cursor.GetPath(), NString((resources + "/VadOdUvaru/CursorZoomIn.png").c_str()));
    EXPECT_TRUE(cursor.IsFile());
    // The type is appended as an extension, with or without its dot.
    EXPECT_EQ(GetResourceFile("ZoomIn", "png", "MapView").GetPath(),
              NString((resources + "/MapView/ZoomIn.png").c_str()));
    EXPECT_EQ(GetResourceFile("ZoomIn", ".png", "MapView").GetPath(),
              NString((resources + "/MapView/ZoomIn.png").c_str()));
    // A missing resource is still named; the caller tests it.
    NFile missing = GetResourceFile("CursorZoomStop.png", "", "VadOdUvaru");
    EXPECT_EQ(missing.GetPath(), NString((resources + "/VadOdUvaru/CursorZoomStop.png").c_str()));
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(GetResourceFile("Maps", "", "").GetPath(), NString((resources + "/Maps").c_str()));
    // Without a name there is no file to point to, even when type and folder are given.
    EXPECT_FALSE(GetResourceFile("", "png", "MapView").IsValid());

    NBundle::SetMainBundleFolder(NFile());
}
