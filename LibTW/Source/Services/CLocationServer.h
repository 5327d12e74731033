// Live position sources and the device monitor. Start and Stop do nothing yet.
#pragma once

class CLocationServer
{
public:
    CLocationServer() = default;
    CLocationServer(const CLocationServer&) = delete;
    CLocationServer& operator=(const CLocationServer&) = delete;
    virtual ~CLocationServer() = default;

    void Start() {}
    void Stop() {}
};

CLocationServer* GetLocationServer();
