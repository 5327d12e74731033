// The answer to one search, filled in the background: made from a query, it
// starts a search thread at once; the thread hands over the waypoints it
// finds in batches on the main thread, and the result broadcasts 'srup'
// after each one. The last batch marks the result finished.
//
// The result owns its items: the pointers GetItems hands out stay valid as
// long as the result lives; a holder that outlives it takes copies
// (CopyItems). Destroying a result that is still searching is safe at any
// time on the main thread: the search is cancelled and its thread never
// touches the result again.
#pragma once

#include "CFeatureWaypoint.h"
#include "CSearchQuery.h"
#include "NBroadcaster.h"

#include <memory>
#include <vector>

class CThreadSearch;
struct SearchLink;

class CSearchResult : public NBroadcaster
{
public:
    // Starts the search of a copy of the query; main thread only.
    explicit CSearchResult(const CSearchQuery& query);
    // A result without a search thread, filled by its owner through
    // AddResults (items that come from elsewhere).
    CSearchResult() = default;
    CSearchResult(const CSearchResult&) = delete;
    CSearchResult& operator=(const CSearchResult&) = delete;
    // Cancels a search still running (its thread deletes itself) and
    // destroys every item.
    ~CSearchResult() override;

    // Main thread only: appends the items (taking them over), marks the
    // result finished on the final batch and broadcasts 'srup'. Nothing of
    // the result is touched after the broadcast, so a listener may destroy
    // the result.
    void AddResults(std::vector<std::unique_ptr<CFeatureWaypoint>> items, bool final);

    bool IsFinished() const { return mFinished; }
    // The items in the order found; owned by the result.
    std::vector<CFeatureWaypoint*> GetItems() const;
    // Copies of the items, owned by the caller.
    std::vector<std::unique_ptr<CFeatureWaypoint>> CopyItems() const;

private:
    // Shared with the search thread while it runs; null once finished.
    std::shared_ptr<SearchLink> mLink;
    bool mFinished = false;
    std::vector<std::unique_ptr<CFeatureWaypoint>> mItems;
};
