// The transfer layer beneath NURLResponse: libcurl's multi interface driven
// by one network thread, which runs every data and completion callback.
// Connections are kept and reused per host.
#pragma once

#include "NURLResponse.h"

#include <memory>

struct NWinNetworkTimeouts
{
    double connect = 30.0;
    double idle = 60.0;
    double total = 0.0;
};

class NWinNetwork
{
public:
    // A transfer for the request, not yet sent; null when the request cannot
    // be made (the URL is not http or https, or has no host).
    static std::shared_ptr<NWinNetworkTransfer> CreateTransfer(const NURLRequest& request);

    // Hands the transfer to the network thread with its callbacks.
    static void StartTransfer(const std::shared_ptr<NWinNetworkTransfer>& transfer,
                              const NURLResponseDataFunctor& onData,
                              const NURLResponseCompletionFunctor& onCompletion,
                              const NWinNetworkTimeouts& timeouts);

    // Stops a running transfer, which completes with kNErrCancelled, and waits until
    // none of its callbacks runs; on the network thread it does not wait.
    static void CancelTransfer(const std::shared_ptr<NWinNetworkTransfer>& transfer);

    // Like CancelTransfer, but the transfer calls no callback any more.
    static void StopTransfer(const std::shared_ptr<NWinNetworkTransfer>& transfer);

    // The HTTP status code received; 0 before the status line.
    static int32_t GetStatusCode(const std::shared_ptr<NWinNetworkTransfer>& transfer);

    // True on the network thread.
    static bool IsNetworkThread();

    // Some interface other than loopback is up and running with an address.
    static bool IsConnected();
};
