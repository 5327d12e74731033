// Searches of places and addresses. Start and Stop do nothing yet.
#pragma once

class CSearchServer
{
public:
    CSearchServer() = default;
    CSearchServer(const CSearchServer&) = delete;
    CSearchServer& operator=(const CSearchServer&) = delete;
    virtual ~CSearchServer() = default;

    void Start() {}
    void Stop() {}
};

CSearchServer* GetSearchServer();
