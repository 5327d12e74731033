/*
 * Drives the credits layer through a map view on a fake scene and checks which pack texts it
 * shows, where it places them and when it redraws. CreditsWorld owns the packs and the bundle that
 * supplies the divider, so a test builds it before the map view and the view is destroyed first.
 * Show moves the view and hands it the packs, after which the layer's source and text can be read
 * directly. Frames, opacities and images that depend on a fade are read after Settle has run the
 * animations to their ends.
 */
#include "../Map/MapPackTestSupport.h"
#include "CMapPack.h"
#include "CRLayerCredits.h"
#include "CSceneImage.h"
#include "MapViewTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using namespace MapPackTest;

namespace
{
// The default area reaches from 85 to -85 degrees of latitude over all longitudes, so a credit
// made without an area applies wherever the view stands. Areas are given by their north-west
// corner, then their south-east one.
CMapCredit Credit(const std::string& text,
                  const CCoordinateRect& area = CCoordinateRect(CCoordinate(85.0, -180.0, 0.0),
                                                                CCoordinate(-85.0, 180.0, 0.0)))
{
    CMapCredit credit;
    credit.SetText(text.c_str());
    CMapCreditArea where;
    where.area = area;
    credit.SetAreas({where});
    return credit;
}

// Packs over London read from bundles of the test's own, a main bundle with
// its own credit divider, and a map view showing the packs.
class CreditsWorld
{
public:
    // The folder path is used in the initialiser, so mFolder has to be declared before mBundle.
    // The strings file is written before a test can create a map view that needs the divider.
    CreditsWorld() : mBundle(mFolder.File("app"))
    {
        mFolder.Write("app/Contents/Resources/en.lproj/MapView.strings", "MapCreditDivider = \" | \";\n");
    }

    // The returned pointer stays owned by mPacks and is valid as long as this object lives.
    CMapPack* Pack(const std::string& identifier, const std::vector<CMapCredit>& credits)
    {
        const std::string path =
            WritePack(mFolder, identifier + ".twmap", PackKeys(identifier), {Region(identifier + ".region")});
        auto pack = std::make_unique<CMapPack>();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and works only in void
        // functions.
        EXPECT_EQ(pack->Read(NFile(path.c_str())), kNoErr) << identifier;
        pack->SetCredits(credits);
        mPacks.push_back(std::move(pack));
        return mPacks.back().get();
    }

    // The view is moved before the packs are set, so the credits are chosen for London and not for
    // the view's starting position.
    void Show(MapViewOnScene& map, const std::vector<CMapPack*>& packs) const
    {
        map.view->ShowCoordinate(CCoordinate(51.5, -0.1, 0.0), 12);
        map.view->SetMaps(packs);
    }

private:
    // Members are destroyed in reverse order: the packs first, then the bundle, and the folder
    // they were read from last.
    TempFolder mFolder;
    ScopedMainBundle mBundle;
    std::vector<std::unique_ptr<CMapPack>> mPacks;
};

CRLayerCredits* CreditsOf(const MapViewOnScene& map)
{
    return dynamic_cast<CRLayerCredits*>(map.Renderer()->GetLayer(kMapLayerCredits));
}

// Runs the fades out and the fades back in to their ends.
void Settle(CRLayerCredits* credits)
{
    // Two passes, because finishing a fade out can start the fade in that follows it. A view with
    // nothing running is skipped.
    for (CSceneView* view : {credits->GetLogoView(), credits->GetTextView()})
        for (int pass = 0; pass < 2; pass++)
            if (FakeScene::LayerOf(view)->IsAnimating())
                FakeScene::LayerOf(view)->FinishRunning();
}
} // namespace

TEST(CRLayerCredits, TextsOfThePacksInViewSortedOnceAndTheFirstSource)
{
    CreditsWorld world;
    const CCoordinateRect faraway(CCoordinate(10.0, 10.0, 0.0), CCoordinate(9.0, 11.0, 0.0));
    // Each pack tests one rule. The two map.internal packs are left out of the credit packs. The
    // far away pack is listed but gives neither text nor source, as its credit area misses the
    // view. The last two packs share "Alpha Survey", which must appear once, and the empty text
    // must not add a divider.
    CMapPack* underlay = world.Pack("map.internal.underlay.world", {Credit("World data")});
    CMapPack* overlay = world.Pack("map.internal.overlay.world", {Credit("Borders")});
    CMapPack* elsewhere = world.Pack("map.road.elsewhere", {Credit("Far away", faraway)});
    CMapPack* roads = world.Pack("map.road.london", {Credit("Zeta Roads"), Credit("Alpha Survey")});
    CMapPack* topo = world.Pack("map.topo.london", {Credit("Alpha Survey"), Credit("")});
    roads->SetImage(CImage(40, 20, 0, kCImageFormatRGBA32));

    MapViewOnScene map(800.0f, 600.0f);
    world.Show(map, {underlay, overlay, elsewhere, roads, topo});
    CRLayerCredits* credits = CreditsOf(map);
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->GetCreditPacks(map.view->GetVisibleBounds(0.0f)),
              (std::vector<CMapPack*>{elsewhere, roads, topo}));
    EXPECT_EQ(credits->GetSource(), roads);
    EXPECT_EQ(credits->GetText(), NString("Alpha Survey | Zeta Roads"));

    // Along the bottom, 8 pixels in; the logo 16 pixels above the text line.
    Settle(credits);
    EXPECT_EQ(credits->GetFrame(), NRectangle(8.0f, 600.0f - 8.0f - 100.0f, 800.0f - 16.0f, 100.0f));
    const NRectangle logo = credits->GetLogoView()->GetFrame();
    EXPECT_EQ(logo, NRectangle(784.0f - 40.0f, 100.0f - 16.0f - 20.0f, 40.0f, 20.0f));
    const NRectangle text = credits->GetTextView()->GetFrame();
    EXPECT_EQ(text.size.height, 16.0f);
    EXPECT_GT(text.size.width, 100.0f);
    EXPECT_EQ(text.GetMaxX(), 784.0f);
    EXPECT_EQ(text.GetMaxY(), 100.0f);
    EXPECT_EQ(credits->GetTextView()->GetOpacity(), 1.0f);
    EXPECT_EQ(credits->GetTextView()->GetScale(), 1.0f);
}

TEST(CRLayerCredits, NoCreditsWithoutTheOptionOrOnANarrowView)
{
    CreditsWorld world;
    CMapPack* roads = world.Pack("map.road.london", {Credit("Roads")});
    // The wide pass first shows a credit and then takes it away; the 39 pixel pass never shows
    // one. Both must end in the same empty state.
    for (bool narrow : {false, true})
    {
        MapViewOnScene map(narrow ? 39.0f : 800.0f, 300.0f);
        world.Show(map, {roads});
        CRLayerCredits* credits = CreditsOf(map);
        if (!narrow)
        {
            ASSERT_EQ(credits->GetSource(), roads);
            Settle(credits);
            ASSERT_TRUE(credits->GetTextView()->HasImage());
            // The first argument sets attribute bits and the second clears them.
            map.view->SetAttributes(0, kMapViewShowCredits);
            // The line fades and shrinks out, then has no image.
            EXPECT_TRUE(FakeScene::LayerOf(credits->GetTextView())->IsAnimating());
            Settle(credits);
        }
        EXPECT_EQ(credits->GetSource(), nullptr);
        EXPECT_TRUE(credits->GetText().IsEmpty());
        EXPECT_FALSE(credits->GetTextView()->HasImage());
        EXPECT_FALSE(credits->GetLogoView()->HasImage());
    }
}

TEST(CRLayerCredits, APanWithoutChangeDoesNothingAndNewMapsRedraw)
{
    CreditsWorld world;
    CMapPack* roads = world.Pack("map.road.london", {Credit("Roads")});
    MapViewOnScene map(800.0f, 600.0f);
    world.Show(map, {roads});
    CRLayerCredits* credits = CreditsOf(map);
    Settle(credits);
    // Kept to compare by pointer: the same image object after the pan means the line was not
    // replaced.
    CSceneImage* line = credits->GetTextView()->GetImage();
    ASSERT_NE(line, nullptr);

    map.view->SetCentre(CCoordinate(51.501, -0.101, 0.0));
    EXPECT_FALSE(FakeScene::LayerOf(credits->GetTextView())->IsAnimating());
    EXPECT_FALSE(FakeScene::LayerOf(credits->GetLogoView())->IsAnimating());
    EXPECT_EQ(credits->GetTextView()->GetImage(), line);

    // 'Mcmp' redraws both, though nothing changed.
    map.view->SetMaps({roads});
    // The fade has started but no time has passed, so the opacity still reads 1.
    EXPECT_TRUE(FakeScene::LayerOf(credits->GetTextView())->IsAnimating());
    EXPECT_EQ(credits->GetTextView()->GetOpacity(), 1.0f);
    Settle(credits);
    EXPECT_EQ(credits->GetTextView()->GetImage(), line);
    EXPECT_EQ(credits->GetText(), NString("Roads"));
}
