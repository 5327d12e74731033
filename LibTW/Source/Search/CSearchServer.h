// The search service: starts searches. Started and stopped by the service hub
// (CGeoServer). Each search runs on a thread of its own that its result
// cancels; Stop ends those still running, so none reads a map layer after
// the map server that follows has unloaded its packs.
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
    // Cancels every running search and waits until each thread has ended,
    // serving the main-thread calls meanwhile (main thread). The results of
    // cancelled searches stay unfinished and are never touched again.
    void Stop();

    // A new result for the query, searching already; owned by the caller.
    // Main thread only.
    virtual std::unique_ptr<CSearchResult> Search(const CSearchQuery& query);
};

// The search server, built on first use.
CSearchServer* GetSearchServer();
