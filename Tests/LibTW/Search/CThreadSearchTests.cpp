/*
 * Checks the search thread's fixed tables first, then whole searches against two map packs.
 * RunSearch sends a query through the search server and returns once the result is finished and
 * the threads are gone, so the tests can read the items without further waiting. The small pack
 * around (10, 10) has known points for exact expectations on duplicates, radius and classes, while
 * the London pack serves place, address and awkward text searches.
 */
#include "CThreadSearch.h"

#include "CMapLayer_2_0.h"
#include "CSearchServer.h"
#include "CSymbol.h"
#include "CSymbolServer.h"
#include "SearchTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace SearchTest;

namespace
{
// A search that does not finish in time is recorded as a failure, but the result is returned all
// the same, so callers still check the items before they take the first one.
std::unique_ptr<CSearchResult> RunSearch(SearchCategory category, const CCoordinateRect& area, double radius,
                                         const NString& text = NString())
{
    CSearchQuery query;
    query.SetCategory(category);
    query.SetArea(area);
    query.SetRadius(radius);
    query.SetText(text);
    std::unique_ptr<CSearchResult> result = GetSearchServer()->Search(query);
    EXPECT_TRUE(WaitUntilFinished(*result));
    return result;
}

const CCoordinateRect kLondon(CCoordinate(51.53, -0.16), CCoordinate(51.47, -0.08));
} // namespace

TEST(CThreadSearch, CategoryTablesAndWaypointTypes)
{
    struct Case
    {
        SearchCategory category;
        size_t count;
        int32_t first, last;
    };
    for (const Case& c : {Case{'attr', 16, 0, 147}, Case{'food', 7, 6, 113}, Case{'govn', 11, 13, 135},
                          Case{'lodg', 8, 20, 116}, Case{'plac', 18, 3, 149}, Case{'recr', 34, 2, 150},
                          Case{'serv', 29, 4, 146}, Case{'shop', 5, 98, 148}, Case{'tran', 23, 1, 141}})
    {
        const std::vector<int32_t> classes = CThreadSearch::GetCategoryClasses(c.category);
        // Has to stop the test on a mismatch, because front() and back() below need a list that is
        // not empty.
        ASSERT_EQ(classes.size(), c.count) << c.category;
        EXPECT_EQ(classes.front(), c.first) << c.category;
        EXPECT_EQ(classes.back(), c.last) << c.category;
    }
    // 'locs' is the nine lists, attr first and tran last; 'addr' has none.
    const std::vector<int32_t> all = CThreadSearch::GetCategoryClasses('locs');
    // The sum of the nine counts above: 16 + 7 + 11 + 8 + 18 + 34 + 29 + 5 + 23 = 151.
    ASSERT_EQ(all.size(), 151u);
    EXPECT_EQ(all[0], 0);
    EXPECT_EQ(all[16], 6) << "food follows the 16 attractions";
    EXPECT_EQ(all.back(), 141);
    EXPECT_TRUE(CThreadSearch::GetCategoryClasses('addr').empty());
    // An unknown category gives an empty list, just as the address category does.
    EXPECT_TRUE(CThreadSearch::GetCategoryClasses('none').empty());

    // Class -> waypoint type: the first and last pairs, some between, and
    // classes the table leaves out.
    for (const auto& [poiClass, type] : std::vector<std::pair<int32_t, int32_t>>{{0, 1},
                                                                                 {3, 24},
                                                                                 {20, 121},
                                                                                 {48, 148},
                                                                                 {119, 32},
                                                                                 {146, 152},
                                                                                 {150, 155},
                                                                                 {6, 0},
                                                                                 {8, 0},
                                                                                 {149, 0},
                                                                                 {151, 0},
                                                                                 {-1, 0}})
        EXPECT_EQ(CThreadSearch::GetWaypointType(poiClass), type) << poiClass;

    // Smaller keys are searched first: 10 before 11 puts places ahead of geocoding, the order that
    // FindAddressLayers returns for the city below.
    EXPECT_EQ(CThreadSearch::GetLayerSortKey(kLayerKindPlaces), 10);
    EXPECT_EQ(CThreadSearch::GetLayerSortKey(kLayerKindGeocoding), 11);
    EXPECT_EQ(CThreadSearch::GetLayerSortKey(kLayerKindTransport), 100);
}

TEST(CThreadSearch, PointsOfInterestAreDedupedAndFilteredByRadius)
{
    ASSERT_TRUE(SearchPack::Get().IsBuilt());
    const CCoordinateRect area = SearchPack::Area();

    // Same position and name once; same position, other name kept; the same
    // name elsewhere kept; 2.2 km out is beyond the 500 m radius.
    std::unique_ptr<CSearchResult> food = RunSearch('food', area, 500.0);
    // Of the five cafes, points 1 and 2 merge into one. Point 4 has the same name but lies 0.002
    // degrees north, about 220 m, so it stays as the second Twin Cafe. A multiset is needed to see
    // that the name comes twice.
    EXPECT_EQ(AllNamesOf(*food), (std::multiset<std::string>{"Twin Cafe", "Twin Cafe", "Other Cafe"}));
    for (const CFeatureWaypoint* item : food->GetItems())
    {
        EXPECT_EQ(item->GetType(), CThreadSearch::GetWaypointType(kFoodIndex)) << "class 6 has no type";
        EXPECT_EQ(item->GetType(), 0);
    }
    // Far Cafe lies 0.02 degrees north of the centre, about 2.2 km, so the wider radius lets it
    // in. NamesOf returns a set, so repeated names do not show here.
    EXPECT_EQ(NamesOf(*RunSearch('food', area, 5000.0)),
              (std::set<std::string>{"Twin Cafe", "Other Cafe", "Far Cafe"}));

    // Radius 0: only the points at the area's centre.
    EXPECT_EQ(AllNamesOf(*RunSearch('food', area, 0.0)),
              (std::multiset<std::string>{"Twin Cafe", "Other Cafe"}));

    // A category takes only its classes; 'locs' takes them all. The type and
    // description come from the class.
    GetSymbolServer()->RegisterSymbols();
    // The symbols must be registered by now, because the description expected below is the name of
    // the symbol with the item's type.
    std::unique_ptr<CSearchResult> lodging = RunSearch('lodg', area, 500.0);
    ASSERT_EQ(NamesOf(*lodging), (std::set<std::string>{"Corner Inn"}));
    // The inn is stored with code 40, which stands for class index 20, and the table tested above
    // maps class 20 to type 121.
    EXPECT_EQ(lodging->GetItems().front()->GetType(), 121);
    ASSERT_NE(GetSymbolServer()->GetSymbol(121), nullptr);
    EXPECT_EQ(lodging->GetItems().front()->GetDescription(), GetSymbolServer()->GetSymbol(121)->GetName());
    EXPECT_FALSE(lodging->GetItems().front()->GetDescription().IsEmpty());
    // Comes after the last GetSymbol call of this test; the checks that follow need only
    // coordinates and names.
    GetSymbolServer()->Stop();
    // The tolerance of 1e-5 degrees is about one metre on the ground.
    EXPECT_NEAR(lodging->GetItems().front()->GetCoordinate().GetLatitude(), 10.001, 1e-5);
    EXPECT_EQ(NamesOf(*RunSearch('locs', area, 500.0)),
              (std::set<std::string>{"Twin Cafe", "Other Cafe", "Corner Inn", "Corner Shop"}));
}

// Twinford is in both place layers, Oddham only in the first and Evenby only in the second. One
// item for each shows that merging drops the repeat and that both layers are searched.
TEST(CThreadSearch, PlacesSeenInTwoLayersAreReportedOnce)
{
    ASSERT_TRUE(SearchPack::Get().IsBuilt());
    for (const char* text : {"Twinford", "Oddham", "Evenby"})
    {
        // Radius 0 does not narrow an address search: Twinford lies 0.01 degrees from the centre
        // in both directions, well over a kilometre away, and is still found.
        std::unique_ptr<CSearchResult> result = RunSearch('addr', SearchPack::Area(), 0.0, NString(text));
        ASSERT_EQ(result->GetItems().size(), 1u) << text;
        const CFeatureWaypoint* item = result->GetItems().front();
        EXPECT_EQ(item->GetType(), kSearchPlaceWaypointType);
        // Looks for the text inside the name instead of comparing the whole, so the name may carry
        // more than the place itself.
        EXPECT_NE(std::string(item->GetName().GetUTF8()).find(text), std::string::npos)
            << item->GetName().GetUTF8();
        EXPECT_TRUE(item->GetCoordinate().IsSet());
    }
}

TEST(CThreadSearch, PlaceAndAddressSearchOfTheCity)
{
    ASSERT_TRUE(InstallCityPack());
    // Places before geocoding, whatever the region's order.
    const std::vector<CMapLayer*> layers = CThreadSearch::FindAddressLayers(kLondon);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->GetKind(), kLayerKindPlaces);
    EXPECT_EQ(layers[1]->GetKind(), kLayerKindGeocoding);

    std::unique_ptr<CSearchResult> place = RunSearch('addr', kLondon, 0.0, NString("Vauxhall"));
    ASSERT_FALSE(place->GetItems().empty());
    // The first item can be expected to be a place because the places layer is searched before the
    // geocoding layer.
    EXPECT_EQ(place->GetItems().front()->GetType(), kSearchPlaceWaypointType);
    EXPECT_NEAR(place->GetItems().front()->GetCoordinate().GetLatitude(), 51.4943, 1e-5);

    std::unique_ptr<CSearchResult> address = RunSearch('addr', kLondon, 0.0, NString("10 Horseferry Road"));
    ASSERT_FALSE(address->GetItems().empty());
    const CFeatureWaypoint* item = address->GetItems().front();
    EXPECT_EQ(item->GetType(), kSearchAddressWaypointType);
    EXPECT_NE(std::string(item->GetName().GetUTF8()).find("Horseferry Road"), std::string::npos)
        << item->GetName().GetUTF8();
    EXPECT_TRUE(kLondon.ContainsCoordinate(item->GetCoordinate())) << "placed on the street";
    // Inserting a name that is already in the set returns false, so each repeated address is
    // reported by name.
    std::set<std::string> seen;
    for (const CFeatureWaypoint* each : address->GetItems())
        EXPECT_TRUE(seen.insert(each->GetName().GetUTF8()).second)
            << "repeated " << each->GetName().GetUTF8();
}

TEST(CThreadSearch, HostileTextEndsWithAClearEmptyOrPlainResult)
{
    ASSERT_TRUE(InstallCityPack());
    // 10,000 characters of words and full-text operators.
    std::string text;
    // The loop below cycles through these nine pieces, so quotes and brackets end up unbalanced
    // and operators stand without operands.
    const char* pieces[] = {"Westminster ", "\"", "* ", "NEAR(", ") OR ", "-", "AND NOT ", "^", "'; DROP "};
    for (size_t i = 0; text.size() < 10000; i++)
        text += pieces[i % std::size(pieces)];
    // The loop stops at or just past the limit, at most at 10,011 characters, since the longest
    // piece has 12. The cut makes the length exact and may fall inside a piece.
    text.resize(10000);
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<CSearchResult> result = RunSearch('addr', kLondon, 0.0, NString(text.c_str()));
    EXPECT_TRUE(result->IsFinished());
    // Stricter than the wait in RunSearch, which would allow up to 60 s for the result alone.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // The number of items is left open: an empty result passes, but an item that is returned must
    // have a position.
    for (const CFeatureWaypoint* item : result->GetItems())
        EXPECT_TRUE(item->GetCoordinate().IsSet());

    // Nothing to search for: finished at once with no items.
    EXPECT_TRUE(RunSearch('addr', kLondon, 0.0, NString("   \"\"  ")).get()->GetItems().empty());
}
