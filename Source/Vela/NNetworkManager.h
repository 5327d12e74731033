// The process-wide network manager: the client description sent as the user
// agent, and whether the system has a network connection.
#pragma once

#include "NString.h"

class NNetworkManager
{
public:
    // The instance, built on first use.
    static NNetworkManager* Get();

    // "<executable>/<version> (<system>; <cpus>x<MHz>Mhz; <MiB>Mb; <architecture>)".
    NString GetUserAgent() const { return mUserAgent; }

    // True when some interface other than loopback is up and running with
    // an address.
    bool IsConnected() const;

    virtual ~NNetworkManager() = default;

private:
    NNetworkManager();

    NString mUserAgent;
};
