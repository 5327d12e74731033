/*
 * Starts a search by building its result, and ends all searches by cancelling the live threads and
 * waiting for their count to reach zero.
 */
#include "CSearchServer.h"

#include "CThreadSearch.h"
#include "NThread.h"

std::unique_ptr<CSearchResult> CSearchServer::Search(const CSearchQuery& query)
{
    return std::make_unique<CSearchResult>(query);
}

void CSearchServer::Stop()
{
    CThreadSearch::CancelAll();
    // A cancelled thread still makes a last main-thread call, so a wait that did not serve those
    // calls would never end.
    NThread::WaitFor([] { return CThreadSearch::GetRunningCount() == 0; }, -1.0);
}

CSearchServer* GetSearchServer()
{
    static CSearchServer server;
    return &server;
}
