/*
 * Ties a result on the main thread to a self-deleting search thread through a shared SearchLink.
 * The constructor fills the link before the thread starts, and batches then arrive through
 * AddResults until the final one drops the link. The destructor cuts the same link if the search
 * is still going.
 */
#include "CSearchResult.h"

#include "CThreadSearch.h"
#include "SearchLink.h"

CSearchResult::CSearchResult(const CSearchQuery& query) : mLink(std::make_shared<SearchLink>())
{
    CThreadSearch* thread = new CThreadSearch(query, mLink);
    mLink->result = this;
    mLink->thread = thread;
    thread->SetAutoDelete(true);
    // Start comes last: from here on the thread may finish and delete itself, so the raw pointer
    // must not be used afterwards.
    thread->Start();
}

CSearchResult::~CSearchResult()
{
    if (mLink != nullptr)
    {
        // The thread clears its pointer under this lock before it deletes itself, so a non-null
        // pointer seen here is still alive.
        std::lock_guard<std::mutex> guard(mLink->lock);
        mLink->result = nullptr;
        if (mLink->thread != nullptr)
            mLink->thread->Cancel(false);
    }
}

void CSearchResult::AddResults(std::vector<std::unique_ptr<CFeatureWaypoint>> items, bool final)
{
    for (auto& item : items)
        mItems.push_back(std::move(item));
    mFinished = final;
    if (final && mLink != nullptr)
    {
        {
            std::lock_guard<std::mutex> guard(mLink->lock);
            mLink->result = nullptr;
        }
        mLink.reset();
    }
    BroadcastMessage(kMsgSearchResultsUpdated, this);
}

std::vector<CFeatureWaypoint*> CSearchResult::GetItems() const
{
    std::vector<CFeatureWaypoint*> list;
    list.reserve(mItems.size());
    for (const auto& item : mItems)
        list.push_back(item.get());
    return list;
}

std::vector<std::unique_ptr<CFeatureWaypoint>> CSearchResult::CopyItems() const
{
    std::vector<std::unique_ptr<CFeatureWaypoint>> copies;
    copies.reserve(mItems.size());
    for (const auto& item : mItems)
        copies.push_back(std::unique_ptr<CFeatureWaypoint>(static_cast<CFeatureWaypoint*>(item->Clone())));
    return copies;
}
