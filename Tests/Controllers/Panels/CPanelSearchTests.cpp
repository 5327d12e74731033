// The search panel offscreen: category and address searches through the real
// search server over a pack of its own, and the batch rules through a server
// whose results the test fills.
#include "../../LibTW/Search/SearchTestSupport.h"
#include "AppTestSupport.h"
#include "CBrowserSearchResults.h"
#include "CComboBox.h"
#include "CLineEdit.h"
#include "CMapView.h"
#include "CMapWidget.h"
#include "CModelSearchResults.h"
#include "CPanelSearch.h"
#include "CProgressIndicator.h"
#include "CPushButton.h"
#include "CSearchServer.h"
#include "CStatusBar.h"
#include "CTWApplication.h"
#include "CUnitConverter.h"
#include "CViewSearchBounds.h"
#include "CWidgetSearchShelf.h"
#include "Geodesy.h"
#include "NMainLoop.h"
#include "NPreferences.h"
#include "QtConversions.h"

#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Hands out results without a thread; the test delivers their batches.
class FakeSearchServer : public CSearchServer
{
public:
    // The caller owns the returned result; the server keeps only a raw pointer to it in last. That
    // pointer is good until the panel lets the result go, so read it again after each new search.
    std::unique_ptr<CSearchResult> Search(const CSearchQuery& query) override
    {
        // The query is kept by value so that a test can still read its area and radius after the
        // panel has moved on to another search.
        queries.push_back(query);
        auto result = std::make_unique<CSearchResult>();
        last = result.get();
        return result;
    }
    std::vector<CSearchQuery> queries;
    CSearchResult* last = nullptr;
};

// Names are padded to five digits, so text order and number order agree. Places fill columns of
// 50: item 123 lies 0.0023 degrees north and 0.0002 east of the given point. 400 items thus stay
// within about 600 m of it.
std::vector<std::unique_ptr<CFeatureWaypoint>> Waypoints(int first, int count, const CCoordinate& around)
{
    std::vector<std::unique_ptr<CFeatureWaypoint>> items;
    for (int i = first; i < first + count; ++i)
    {
        auto item = std::make_unique<CFeatureWaypoint>();
        char name[32];
        snprintf(name, sizeof(name), "Result %05d", i);
        item->SetName(name);
        item->SetCoordinate(CCoordinate(around.GetLatitude() + 0.0001 * (i % 50),
                                        around.GetLongitude() + 0.0001 * (i / 50), 0.0));
        items.push_back(std::move(item));
    }
    return items;
}

// Looks the category up by the item's data, not its position, so reordering the list breaks no
// test. Gives -1 when the category is not listed.
int IndexOfCategory(const CComboBox* kinds, SearchCategory category)
{
    for (int i = 0; i < kinds->count(); ++i)
        if (kinds->itemData(i).toLongLong() == qlonglong(category))
            return i;
    return -1;
}

// A failed ASSERT leaves only this function; the calling test runs on with the old units. The
// value stays stored until the fixture's destructor removes it.
void SetUnits(NOSType units)
{
    ASSERT_EQ(NPreferences::Get()->StoreValue(kUnitConverterMeasurementUnitsKey, int32_t(units)), kNoErr);
}

// Builds a panel over the given server, or over the panel's own default when it is null. A server
// passed in must be declared before the fixture, so that it outlives the panel using it.
struct SearchPanelFixture
{
    explicit SearchPanelFixture(CSearchServer* server = nullptr)
    {
        // Units are set before the panel exists, so its radius list starts out metric whatever an
        // earlier test stored.
        SetUnits(kUnitsMetric);
        CTWApplication::SetStatusFunction([this](const NString& text, int32_t)
                                          { status.push_back(Text(text)); });
        panel = std::make_unique<CPanelSearch>(nullptr, server);
        shelf = panel->GetShelf();
    }
    ~SearchPanelFixture()
    {
        // The panel goes first, while the status function it may call still points at a live
        // fixture. Only then are the function and the units reset, and search threads still
        // running are waited for.
        panel.reset();
        CTWApplication::SetStatusFunction({});
        NPreferences::Get()->RemoveValue(kUnitConverterMeasurementUnitsKey);
        SearchTest::WaitForSearchThreads();
    }
    // Shown and laid out, the map at the place.
    void Show(const CCoordinate& centre, int32_t zoom)
    {
        panel->resize(900, 700);
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        // Exposure alone does not promise a laid out map, and without a size the panel has no
        // search area. Zoom and centre are therefore set only once the view has a width.
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel->GetMapView()->GetViewBounds().size.width > 0; }));
        panel->GetMapView()->SetZoom(zoom);
        panel->GetMapView()->SetCentre(centre);
    }
    void Choose(SearchCategory category)
    {
        const int index = IndexOfCategory(shelf->GetKindList(), category);
        ASSERT_GE(index, 0);
        // Qt signals a changed index only when the index really differs, so choosing the category
        // already shown triggers nothing.
        shelf->GetKindList()->setCurrentIndex(index);
    }
    // Each poll also runs the work queued on the main loop, besides the Qt events that qWaitFor
    // handles. A search that has already finished satisfies the wait at once, so start the new one
    // before calling. Returns false after 60 seconds.
    bool WaitForSearch()
    {
        return QTest::qWaitFor(
            [&]
            {
                NMainLoop::Dispatch();
                return panel->GetSearch() != nullptr && panel->GetSearch()->IsFinished();
            },
            60000);
    }
    // Reads the rows as listed, so a filter narrows the outcome. The set drops order and repeated
    // names; use the row count where numbers matter.
    std::set<std::string> ListedNames() const
    {
        std::set<std::string> names;
        CModelSearchResults* model = panel->GetModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names.insert(Text(model->GetFeatureOfIndex(model->index(row, 0))->GetName()));
        return names;
    }

    // Declared first, so the folder is set up before the panel is made and outlives the other
    // members.
    AppTestFolder app;
    std::vector<std::string> status;
    std::unique_ptr<CPanelSearch> panel;
    // Borrowed from the panel, and dangling once the panel is reset.
    CWidgetSearchShelf* shelf = nullptr;
};

// The first test's area checks spell out 10.0 for this place, so both have to change together.
const CCoordinate kPackCentre(10.0, 10.0, 0.0);
} // namespace

TEST(CPanelSearch, ACategorySearchRunsAtOnceOverTheRadiusSquareAndAnEmptyAddressSearchesNothing)
{
    ASSERT_TRUE(SearchTest::SearchPack::Get().IsBuilt());
    SearchPanelFixture f;
    f.Show(kPackCentre, 14);
    EXPECT_EQ(f.shelf->GetPages()->currentIndex(), kSearchShelfAddressPage);
    EXPECT_FALSE(f.shelf->GetFindButton()->isEnabled());

    f.Choose(kSearchCategoryFood);
    // No event loop runs between the choice and this check: the search must exist as soon as the
    // index has changed.
    ASSERT_NE(f.panel->GetSearch(), nullptr);
    EXPECT_EQ(f.shelf->GetPages()->currentIndex(), kSearchShelfRadiusPage);
    EXPECT_TRUE(f.panel->GetBoundsView()->IsVisible());
    // A square of two radii (1 km) around the map centre.
    const CCoordinateRect area = f.panel->GetModel()->GetQuery()->GetArea();
    EXPECT_NEAR(area.GetCenter().GetLatitude(), 10.0, 1e-4);
    EXPECT_NEAR(area.GetCenter().GetLongitude(), 10.0, 1e-4);
    EXPECT_NEAR(GetCoordinateDistance(area.GetTopCenter(), area.GetCenter()), 1000.0, 15.0);
    EXPECT_NEAR(GetCoordinateDistance(area.GetLeftCenter(), area.GetCenter()), 1000.0, 15.0);

    ASSERT_TRUE(f.WaitForSearch());
    // The cafés within the kilometre, each place once; the far one is out.
    EXPECT_EQ(f.ListedNames(), (std::set<std::string>{"Twin Cafe", "Other Cafe"}));
    // Passing false counts features hidden by a filter too, so this compares everything found with
    // everything on the map.
    EXPECT_EQ(f.panel->GetMapView()->GetFeatureGroup()->GetCount(false),
              NIndex(f.panel->GetSearch()->GetItems().size()));
    EXPECT_TRUE(f.status.empty());

    // Switching to the address page with an empty field drops the finished search, clears its rows
    // and hides the shaded area, without a "no results" message.
    f.Choose(kSearchCategoryAddress);
    EXPECT_EQ(f.panel->GetSearch(), nullptr);
    EXPECT_EQ(f.panel->GetModel()->rowCount(), 0);
    EXPECT_FALSE(f.panel->GetBoundsView()->IsVisible());
    EXPECT_TRUE(f.status.empty());
}

TEST(CPanelSearch, ReturnInTheAddressFieldClicksFindAndTheResultsFollow)
{
    ASSERT_TRUE(SearchTest::SearchPack::Get().IsBuilt());
    SearchPanelFixture f;
    f.Show(kPackCentre, 13);
    CLineEdit* field = f.shelf->GetAddressField();
    QTest::keyClicks(field, "Twinford");
    EXPECT_TRUE(f.shelf->GetFindButton()->isEnabled());
    // Typing only enables the button; no search begins until it is clicked.
    EXPECT_EQ(f.panel->GetSearch(), nullptr);
    bool clicked = false;
    QObject::connect(f.shelf->GetFindButton(), &QPushButton::clicked, [&] { clicked = true; });
    QTest::keyClick(field, Qt::Key_Return);
    // The button's visible click comes back as a click.
    EXPECT_FALSE(clicked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked; }, 2000));
    ASSERT_TRUE(f.WaitForSearch());
    EXPECT_EQ(Text(f.panel->GetModel()->GetQuery()->GetText()), "Twinford");
    const std::set<std::string> names = f.ListedNames();
    // Must stop the test when it fails, since the next line dereferences the first name. A find
    // result of 0 means the name starts with the typed text.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.begin()->find("Twinford"), 0u) << *names.begin();
    EXPECT_FALSE(f.panel->GetBoundsView()->IsVisible());
    EXPECT_TRUE(f.status.empty());

    // Bad input: ten thousand characters search and find nothing, said once.
    field->SetText(NString(std::string(10000, 'x').c_str()));
    f.shelf->GetFindButton()->click();
    ASSERT_TRUE(f.WaitForSearch());
    EXPECT_EQ(f.panel->GetModel()->rowCount(), 0);
    EXPECT_EQ(f.status, std::vector<std::string>{Text(CAppShell::GetString("SearchNoResults"))});
}

TEST(CPanelSearch, BatchesZoomOnTheFirstNonEmptyOneKeepTheMiddleRowAndTheSelection)
{
    FakeSearchServer server;
    SearchPanelFixture f(&server);
    // Starts far out and in another place, so that the jump to the first results can be told from
    // standing still.
    f.Show(CCoordinate(48.0, 2.0, 0.0), 3);
    f.Choose(kSearchCategoryShopping);
    CSearchResult* result = server.last;
    ASSERT_NE(result, nullptr);
    CMapView* map = f.panel->GetMapView();

    // An empty first batch moves nothing.
    result->AddResults({}, false);
    EXPECT_EQ(map->GetZoom(), 3);
    // The first items: the map shows them.
    const CCoordinate there(51.5, -0.1, 0.0);
    result->AddResults(Waypoints(0, 400, there), false);
    EXPECT_GT(map->GetZoom(), 10);
    EXPECT_LT(GetCoordinateDistance(map->GetCentre(), there), 2000.0);
    EXPECT_EQ(f.panel->GetModel()->rowCount(), 400);

    // The user scrolls, picks one and moves the map; the next batch keeps all.
    CBrowserSearchResults* list = f.panel->GetBrowser();
    list->scrollTo(f.panel->GetModel()->index(200, 0), QAbstractItemView::PositionAtCenter);
    // Asks the list's current layout on every call, so the same lambda gives the middle feature
    // before and after a batch.
    const auto middle = [&] {
        return f.panel->GetModel()->GetFeatureOfIndex(
            list->indexAt(QPoint(0, list->viewport()->height() / 2)));
    };
    // Ten rows away from the centred one, so keeping the selection and keeping the middle row are
    // checked on different features.
    CFeature* picked = f.panel->GetModel()->GetFeatureOfIndex(f.panel->GetModel()->index(190, 0));
    f.panel->GetModel()->GetFeatureGroup()->SetSelection({picked});
    CFeature* before = middle();
    ASSERT_NE(before, nullptr);
    // Moves the map off the results; if a later batch zoomed to its items again, the zoom of 5 and
    // this centre would be lost.
    map->SetZoom(5);
    map->SetCentre(kPackCentre);
    // New rows sort in among the old ones.
    std::vector<std::unique_ptr<CFeatureWaypoint>> more = Waypoints(400, 400, there);
    // Names come in pairs: items 0 and 1 both become "Result 005", items 20 and 21 "Result 0105".
    // Equal names must still give separate rows, hence 800 below.
    for (size_t i = 0; i < more.size(); ++i)
        more[i]->SetName(NString(("Result 0" + std::to_string(i / 2) + "5").c_str()));
    result->AddResults(std::move(more), false);
    EXPECT_EQ(f.panel->GetModel()->rowCount(), 800);
    // Compares feature pointers, not row numbers: rows shift when new ones sort in, while the
    // feature in the middle has to stay the same.
    EXPECT_EQ(middle(), before);
    EXPECT_EQ(f.panel->GetModel()->GetFeatureGroup()->GetSelection(), std::vector<CFeature*>{picked});
    EXPECT_EQ(map->GetZoom(), 5);
    EXPECT_LT(GetCoordinateDistance(map->GetCentre(), kPackCentre), 1.0);

    // The window's filter narrows the results, and later batches keep to it.
    CFeatureGroup* group = f.panel->GetModel()->GetFeatureGroup();
    // The predicate picks what to hide. Left are "Result 00100" to "Result 00199", 100 rows; none
    // of the renamed second batch starts with "Result 001", nor does any of 00800 to 00849 added
    // next.
    group->SetFilter(FeatureDoesNotMatchText(NString("Result 001")));
    EXPECT_EQ(f.panel->GetModel()->rowCount(), 100);
    result->AddResults(Waypoints(800, 50, there), false);
    EXPECT_EQ(f.panel->GetModel()->rowCount(), 100);
    // Hidden features count here: 400 + 400 + 50.
    EXPECT_EQ(group->GetCount(false), 850);

    // The end: nothing to say, as items were found.
    result->AddResults({}, true);
    EXPECT_TRUE(f.status.empty());
    // A search that ends empty says so once.
    f.Choose(kSearchCategoryLodging);
    EXPECT_EQ(f.panel->GetModel()->rowCount(), 0);
    // Only the batch flagged as last may bring the message, so two empty batches give one entry.
    server.last->AddResults({}, false);
    server.last->AddResults({}, true);
    EXPECT_EQ(f.status, std::vector<std::string>{Text(CAppShell::GetString("SearchNoResults"))});
}

TEST(CPanelSearch, AChangeOfUnitsSearchesTheRadiusShown)
{
    struct Case
    {
        int index;
        double metric, imperial;
    };
    // The same index stands for a round number of kilometres or of miles: index 3 is 50 km, or 50
    // x 1609.344 = 80467.2 m.
    const Case cases[] = {{3, 50000.0, 80467.2}, {0, 1000.0, 1609.344}, {6, 1000000.0, 1609344.0}};
    for (const Case& c : cases)
    {
        FakeSearchServer server;
        SearchPanelFixture f(&server);
        f.Show(kPackCentre, 12);
        f.Choose(kSearchCategoryAttractions);
        f.shelf->GetRadiusList()->setCurrentIndex(c.index);
        // Counted after the radius is chosen, because index 0 may already be current and then
        // starts no search. The checks below rely only on the difference.
        const size_t searches = server.queries.size();
        EXPECT_NEAR(f.panel->GetModel()->GetQuery()->GetRadius(), c.metric, 0.01) << c.index;
        EXPECT_NEAR(server.queries.back().GetRadius(), c.metric, 0.01) << c.index;

        SetUnits(kUnitsImperial);
        // The chosen row stays and its meaning changes, so the radius in metres has to follow the
        // new label.
        EXPECT_EQ(f.shelf->GetRadiusList()->currentIndex(), c.index);
        EXPECT_EQ(Text(ToNString(f.shelf->GetRadiusList()->currentText())),
                  Text(CUnitConverter::GetShared()->FormatDistance(
                      CWidgetSearchShelf::GetRadiusForIndex(c.index, false))));
        EXPECT_NEAR(f.panel->GetModel()->GetQuery()->GetRadius(), c.imperial, 0.01) << c.index;
        ASSERT_EQ(server.queries.size(), searches + 1) << c.index;
        EXPECT_NEAR(server.queries.back().GetRadius(), c.imperial, 0.01) << c.index;
        // Back to the same units: no change, no new search.
        SetUnits(kUnitsImperial);
        EXPECT_EQ(server.queries.size(), searches + 1) << c.index;
    }
}

TEST(CPanelSearch, TheIndicatorSitsInTheStatusBarWhileTheCurrentPanelSearches)
{
    FakeSearchServer server;
    SearchPanelFixture f(&server);
    f.Show(kPackCentre, 12);
    CStatusBar bar;
    LibraryPanelActivation activation;
    activation.statusBar = &bar;
    f.panel->PanelActivated(&activation);
    CProgressIndicator* indicator = f.panel->GetProgressIndicator();
    EXPECT_EQ(bar.GetLeftWidget(), indicator);
    // The bar is never shown, so isVisible would be false in any case. isVisibleTo tells whether
    // the indicator would appear if the bar did.
    EXPECT_FALSE(indicator->isVisibleTo(&bar));

    f.Choose(kSearchCategoryServices);
    EXPECT_TRUE(indicator->isVisibleTo(&bar));
    f.panel->PanelDeactivated();
    EXPECT_EQ(bar.GetLeftWidget(), nullptr);
    EXPECT_FALSE(indicator->isVisible());
    // The search went on while the panel was inactive, so the indicator must come back already
    // showing.
    f.panel->PanelActivated(&activation);
    EXPECT_EQ(bar.GetLeftWidget(), indicator);
    EXPECT_TRUE(indicator->isVisibleTo(&bar));
    server.last->AddResults(Waypoints(0, 3, kPackCentre), true);
    EXPECT_FALSE(indicator->isVisibleTo(&bar));
    // The bar is destroyed before the fixture, and a Qt parent deletes its children. Deactivating
    // first takes the panel's indicator out of it.
    f.panel->PanelDeactivated();
}

TEST(CPanelSearch, AMapWithoutASizeGivesNoAreaAndTheSearchWaitsForIt)
{
    FakeSearchServer server;
    SearchPanelFixture f(&server);
    f.panel->GetMapView()->SetCentre(kPackCentre);
    EXPECT_TRUE(f.panel->GetSearchArea(1000.0).IsEmpty());
    EXPECT_TRUE(f.panel->GetSearchArea(0.0).IsEmpty());
    // The choice is remembered but no query goes out, as there is no area to search yet.
    f.Choose(kSearchCategoryFood);
    EXPECT_TRUE(server.queries.empty());

    f.Show(kPackCentre, 12);
    // Show also sets zoom and centre, yet exactly one query may result. The ASSERT guards the
    // front() call below.
    ASSERT_EQ(server.queries.size(), 1u);
    const CCoordinateRect area = server.queries.front().GetArea();
    EXPECT_TRUE(std::isfinite(area.GetCenter().GetLatitude()) &&
                std::isfinite(area.GetCenter().GetLongitude()));
    EXPECT_FALSE(area.IsEmpty());
}

TEST(CPanelSearch, TheStateKeepsTheMapTheListAndTheSplitter)
{
    SearchPanelFixture f(nullptr);
    f.Show(kPackCentre, 11);
    const NDictionary state = f.panel->GetState();
    for (const char* key : {"MapState", "BrowserState", "SplitterState"})
        EXPECT_TRUE(state.HasKey(key)) << key;

    // This panel is never shown, so zoom and centre must be restored even while its map has no
    // layout.
    CPanelSearch other;
    EXPECT_EQ(other.SetState(state), kNoErr);
    EXPECT_EQ(other.GetMapView()->GetZoom(), 11);
    EXPECT_LT(GetCoordinateDistance(other.GetMapView()->GetCentre(), kPackCentre), 1.0);
    // An empty dictionary has to be reported as an error, not taken as a default state.
    EXPECT_NE(CPanelSearch().SetState(NDictionary()), kNoErr);
}

TEST(CPanelSearch, DestroyingThePanelDuringASearchIsSafe)
{
    ASSERT_TRUE(SearchTest::InstallCityPack());
    for (int i = 0; i < 5; ++i)
    {
        SearchPanelFixture f;
        f.Show(CCoordinate(51.5, -0.12, 0.0), 13);
        f.shelf->GetAddressField()->SetText("Westminster");
        f.shelf->GetFindButton()->click();
        ASSERT_NE(f.panel->GetSearch(), nullptr);
        // Rounds 0, 2 and 4 destroy the panel right after the start; rounds 1 and 3 let the search
        // run for about 5 ms first, to catch it at another stage.
        if (i % 2 == 1)
            QTest::qWait(5);
    }
    // The fixture's destructor waits too but ignores the outcome; here a thread that does not end
    // fails the test.
    EXPECT_TRUE(SearchTest::WaitForSearchThreads());
}
