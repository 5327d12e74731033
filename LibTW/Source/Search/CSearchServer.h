// The search service: starts searches. Started and stopped by the service hub
// (CGeoServer); neither does anything, since each search runs on a thread of
// its own that its result cancels.
#pragma once

#include "CSearchQuery.h"
#include "CSearchResult.h"

#include <memory>

class CSearchServer
{
public:
    CSearchServer() = default;
    CSearchServer(const CSearchServer&) = delete;
    CSearchServer& operator=(const CSearchServer&) = delete;
    virtual ~CSearchServer() = default;

    void Start() {}
    void Stop() {}

    // A new result for the query, searching already; owned by the caller.
    // Main thread only.
    std::unique_ptr<CSearchResult> Search(const CSearchQuery& query);
};

// The search server, built on first use.
CSearchServer* GetSearchServer();
