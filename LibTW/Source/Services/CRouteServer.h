// Route calculation. Start does nothing; Stop cancels the route tasks and waits for them (there are none
// yet).
#pragma once

class CRouteServer
{
public:
    CRouteServer() = default;
    CRouteServer(const CRouteServer&) = delete;
    CRouteServer& operator=(const CRouteServer&) = delete;
    virtual ~CRouteServer() = default;

    void Start() {}
    void Stop() {}
};

CRouteServer* GetRouteServer();
