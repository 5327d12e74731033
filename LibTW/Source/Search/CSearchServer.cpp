#include "CSearchServer.h"

std::unique_ptr<CSearchResult> CSearchServer::Search(const CSearchQuery& query)
{
    return std::make_unique<CSearchResult>(query);
}

CSearchServer* GetSearchServer()
{
    static CSearchServer server;
    return &server;
}
