/*
 * Starts searches through the search server and checks how long their results live and what still
 * reaches them. Search threads hand their batches over on the main loop, so a test receives them
 * only while it pumps that loop. The cases cover an empty search, copied items, results destroyed
 * early or from inside a batch, and a server stop followed by a new start.
 */
#include "CSearchResult.h"

#include "CMapLayer_2_0.h"
#include "CSearchServer.h"
#include "SearchTestSupport.h"

#include <gtest/gtest.h>

using namespace SearchTest;

namespace
{
const CCoordinateRect kLondon(CCoordinate(51.53, -0.16), CCoordinate(51.47, -0.08));
const CCoordinateRect kNowhere(CCoordinate(-40.0, -140.0), CCoordinate(-41.0, -139.0));

CSearchQuery AddressQuery(const CCoordinateRect& area, const char* text)
{
    CSearchQuery query;
    query.SetArea(area);
    query.SetText(NString(text));
    return query;
}
} // namespace

TEST(CSearchResult, SearchThatFindsNothingSendsOneBatchAndFinishes)
{
    for (SearchCategory category : {kSearchCategoryAddress, kSearchCategoryFood})
    {
        CSearchQuery query = AddressQuery(kNowhere, "Nothing");
        query.SetCategory(category);
        std::unique_ptr<CSearchResult> result = GetSearchServer()->Search(query);
        // The main loop has not been served since the search began, so the result cannot have
        // finished yet, and the watcher attached next misses no batch.
        EXPECT_FALSE(result->IsFinished());
        ResultWatcher watcher(result.get());
        ASSERT_TRUE(WaitUntilFinished(*result));
        EXPECT_EQ(watcher.batches, 1);
        EXPECT_TRUE(watcher.finishedSeen);
        EXPECT_TRUE(result->GetItems().empty());
    }
    EXPECT_TRUE(WaitForSearchThreads());
}

TEST(CSearchResult, ItemsCanBeCopiedToOutliveTheResult)
{
    ASSERT_TRUE(InstallCityPack());
    std::vector<std::unique_ptr<CFeatureWaypoint>> copies;
    {
        std::unique_ptr<CSearchResult> result =
            GetSearchServer()->Search(AddressQuery(kLondon, "Westminster"));
        ASSERT_TRUE(WaitUntilFinished(*result));
        ASSERT_FALSE(result->GetItems().empty());
        copies = result->CopyItems();
        ASSERT_EQ(copies.size(), result->GetItems().size());
        // Compares addresses: a copied item must be an object of its own, because the result's
        // items go away with the result at the end of this block.
        EXPECT_NE(copies.front().get(), result->GetItems().front());
    }
    EXPECT_FALSE(copies.front()->GetName().IsEmpty());
}

// Search returns an owning pointer that nobody keeps here, so each result is destroyed at the end
// of the statement that started it, while its thread may still be running.
TEST(CSearchResult, DestroyingARunningResultIsSafe)
{
    ASSERT_TRUE(InstallCityPack());
    // At once, before the thread has done anything, and repeatedly.
    for (int i = 0; i < 20; i++)
        GetSearchServer()->Search(AddressQuery(kLondon, "Westminster"));
    EXPECT_TRUE(WaitForSearchThreads());
}

TEST(CSearchResult, CancelDuringASearchStopsBeforeTheNextLayer)
{
    ASSERT_TRUE(InstallCityPack());
    const std::vector<CMapLayer*> layers = CThreadSearch::FindAddressLayers(kLondon);
    ASSERT_EQ(layers.size(), 2u);
    auto* geocoding = dynamic_cast<CMapLayer_2_0*>(layers[1]);
    ASSERT_NE(geocoding, nullptr);
    // Baseline for the geocoding layer, the second in search order. An unchanged count at the end
    // shows that no statement ran on it.
    const int32_t statementsBefore = geocoding->GetStatementCount();

    // The first batch (after the places layer) arrives while the thread waits
    // on the main thread; the result is destroyed right there.
    CSearchResult* result = GetSearchServer()->Search(AddressQuery(kLondon, "Westminster")).release();
    // The result was released from its smart pointer, so from here on the callback below is its
    // only owner.
    ResultWatcher watcher(result);
    bool destroyed = false;
    watcher.onBatch = [&](CSearchResult* which)
    {
        EXPECT_FALSE(which->IsFinished());
        // Deleting here works because ResultWatcher reads the result before it calls onBatch and
        // does not touch it afterwards.
        delete which;
        destroyed = true;
    };
    ASSERT_TRUE(NMainLoop::RunUntil([&] { return destroyed; }, 60.0));
    ASSERT_TRUE(WaitForSearchThreads());
    EXPECT_EQ(watcher.batches, 1) << "nothing reaches a destroyed result";
    EXPECT_EQ(geocoding->GetStatementCount(), statementsBefore) << "the next layer is not searched";
}

TEST(CSearchResult, ServerStopEndsRunningSearchesWithoutTouchingTheirResults)
{
    ASSERT_TRUE(InstallCityPack());
    std::vector<std::unique_ptr<CSearchResult>> results;
    std::vector<std::unique_ptr<ResultWatcher>> watchers;
    for (int i = 0; i < 5; i++)
    {
        results.push_back(GetSearchServer()->Search(AddressQuery(kLondon, "Westminster")));
        watchers.push_back(std::make_unique<ResultWatcher>(results.back().get()));
    }
    GetSearchServer()->Stop();
    // The loop has not been pumped since Stop, so Stop itself must have waited for the threads to
    // end.
    EXPECT_EQ(CThreadSearch::GetRunningCount(), 0);
    // A snapshot is compared rather than zero, so the check does not depend on how many batches
    // came in before Stop returned.
    std::vector<int32_t> batches;
    for (const auto& watcher : watchers)
        batches.push_back(watcher->batches);
    // Serves the loop for 50 ms so that a message still queued would get its chance to arrive and
    // raise a count.
    NMainLoop::RunFor(0.05);
    for (size_t i = 0; i < watchers.size(); i++)
        EXPECT_EQ(watchers[i]->batches, batches[i]) << "nothing arrives after Stop";

    // Searching goes on after a new start.
    GetSearchServer()->Start();
    std::unique_ptr<CSearchResult> again = GetSearchServer()->Search(AddressQuery(kLondon, "Westminster"));
    ASSERT_TRUE(WaitUntilFinished(*again));
    EXPECT_FALSE(again->GetItems().empty());
}
