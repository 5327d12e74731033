// The search shelf's lists and its pages for each kind of search.
#include "AppTestSupport.h"
#include "CAppShell.h"
#include "CComboBox.h"
#include "CLineEdit.h"
#include "CModelSearchResults.h"
#include "CPushButton.h"
#include "CUnitConverter.h"
#include "CWidgetSearchShelf.h"
#include "QtConversions.h"

#include <QStackedWidget>

#include <gtest/gtest.h>

TEST(CWidgetSearchShelf, ListsTheKindsAndRadiiAndShowsThePageOfTheKind)
{
    AppTestFolder app;
    CModelSearchResults model;
    CWidgetSearchShelf shelf;
    // From here the model's query must agree with the shelf's first entries: an address search
    // with the first radius. The model is declared before the shelf and so outlives it.
    shelf.SetModel(&model);
    CSearchQuery* query = model.GetQuery();
    EXPECT_TRUE(query->IsCategory(kSearchCategoryAddress));
    EXPECT_DOUBLE_EQ(query->GetRadius(), shelf.GetRadiusForIndex(0));

    // In list order, so a position here is the row in the combo box. The null entry is the
    // separator, which takes up row 2 and counts in the indexes used below.
    const std::vector<std::pair<const char*, SearchCategory>> kinds = {
        {"SearchAddress", 'addr'},
        {"SearchLocations", 'locs'},
        {nullptr, 0},
        {"SearchLocationAttractions", 'attr'},
        {"SearchLocationFoodDrink", 'food'},
        {"SearchLocationGovernment", 'govn'},
        {"SearchLocationLodging", 'lodg'},
        {"SearchLocationPlaces", 'plac'},
        {"SearchLocationRecreation", 'recr'},
        {"SearchLocationServices", 'serv'},
        {"SearchLocationShopping", 'shop'},
        {"SearchLocationTransport", 'tran'},
    };
    CComboBox* list = shelf.GetKindList();
    ASSERT_EQ(list->count(), int(kinds.size()));
    for (int i = 0; i < list->count(); ++i)
    {
        if (kinds[size_t(i)].first == nullptr)
        {
            // A separator carries no item data, so it can never be taken for a category.
            EXPECT_FALSE(list->itemData(i).isValid()) << i;
            continue;
        }
        EXPECT_EQ(list->itemText(i).toStdString(), Text(CAppShell::GetString(kinds[size_t(i)].first))) << i;
        // Needed beside the comparison: a missing string would be empty on both sides and still
        // compare equal.
        EXPECT_FALSE(list->itemText(i).toStdString().empty()) << i;
        EXPECT_EQ(list->itemData(i).toLongLong(), qlonglong(kinds[size_t(i)].second)) << i;
    }

    // Radii in metres for both unit systems.
    const double values[] = {1, 5, 10, 50, 100, 500, 1000};
    ASSERT_EQ(shelf.GetRadiusList()->count(), 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_DOUBLE_EQ(CWidgetSearchShelf::GetRadiusForIndex(i, true), values[i] * 1000.0);
        EXPECT_NEAR(CWidgetSearchShelf::GetRadiusForIndex(i, false), values[i] * 1609.344, 1e-6);
        EXPECT_EQ(Text(ToNString(shelf.GetRadiusList()->itemText(i))),
                  Text(CUnitConverter::GetShared()->FormatDistance(shelf.GetRadiusForIndex(i))));
    }

    // An address search wants text before Find; a category search does not.
    EXPECT_EQ(shelf.GetPages()->currentIndex(), kSearchShelfAddressPage);
    EXPECT_FALSE(shelf.GetFindButton()->isEnabled());
    shelf.GetAddressField()->SetText("Main Street");
    EXPECT_TRUE(shelf.GetFindButton()->isEnabled());
    // Row 5 is 'govn', with the separator counted.
    list->setCurrentIndex(5);
    EXPECT_TRUE(query->IsCategory('govn'));
    EXPECT_EQ(shelf.GetPages()->currentIndex(), kSearchShelfRadiusPage);
    EXPECT_TRUE(shelf.GetFindButton()->isEnabled());
    // The text is cleared while the radius page is up, so Find must be worked out afresh on the
    // way back to the address page and not keep its enabled state.
    shelf.GetAddressField()->SetText("");
    list->setCurrentIndex(0);
    EXPECT_EQ(shelf.GetPages()->currentIndex(), kSearchShelfAddressPage);
    EXPECT_FALSE(shelf.GetFindButton()->isEnabled());
}
