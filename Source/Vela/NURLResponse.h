// One HTTP transfer: sends a request and delivers the body in pieces of at
// most 16,384 bytes, then one completion. The data and completion callbacks
// run on the network thread, never on the main thread. A response is used
// for one transfer; a new request needs a new response.
#pragma once

#include "NData.h"
#include "NURLRequest.h"

#include <functional>
#include <memory>

class NWinNetworkTransfer;

// Called for each piece of the body with its size and bytes.
using NURLResponseDataFunctor = std::function<void(int32_t size, const void* bytes)>;

// Called once at the end: kNoErr when the body arrived completely, kNErrCancelled when the
// transfer was cancelled, another negative status on failure (a server
// status of 400 or more included).
using NURLResponseCompletionFunctor = std::function<void(NStatus status)>;

// The largest piece of the body passed to the data callback.
inline constexpr int32_t kNURLResponseMaxPiece = 16384;

class NURLResponse
{
public:
    // Copies the request and prepares the transfer; nothing is sent yet.
    explicit NURLResponse(const NURLRequest& request);
    NURLResponse(const NURLResponse&) = delete;
    NURLResponse& operator=(const NURLResponse&) = delete;

    // Stops a transfer still running and waits for it; no callback runs
    // afterwards (nor the completion of the stopped transfer).
    virtual ~NURLResponse();

    NURLRequest GetRequest() const { return mRequest; }

    // Set before Start; the transfer keeps the callbacks it started with.
    void SetDataCallback(const NURLResponseDataFunctor& callback) { mDataCallback = callback; }
    NURLResponseDataFunctor GetDataCallback() const { return mDataCallback; }
    void SetCompletionCallback(const NURLResponseCompletionFunctor& callback)
    {
        mCompletionCallback = callback;
    }
    NURLResponseCompletionFunctor GetCompletionCallback() const { return mCompletionCallback; }

    // Time-outs in seconds, set before Start: connecting (default 30), a
    // transfer that moves no byte (default 60) and the whole transfer
    // (default 0, none). Zero or less turns
    // a limit off. A transfer that runs out of time completes with kNErrTimeout.
    void SetConnectTimeout(double seconds) { mConnectTimeout = seconds; }
    void SetIdleTimeout(double seconds) { mIdleTimeout = seconds; }
    void SetTimeout(double seconds) { mTimeout = seconds; }

    // Sends the request. When the transfer could not be prepared (no
    // http or https URL with a host), completes at once with kNErrParam on the
    // calling thread. A second Start does nothing.
    void Start();

    // Stops the transfer; it completes with kNErrCancelled and Cancel returns once no
    // callback of it runs any more. Called from one of this response's own
    // callbacks, it stops the transfer and returns at once. A response not
    // yet started completes with kNErrCancelled at once; a finished one is unchanged.
    void Cancel();

    // Blocking transfer that appends the whole body to the data (replacing
    // the callbacks); returns the completion status. Never waits for a
    // transfer that cannot happen: a response already used, or a call from
    // a network callback, gives kNErrParam.
    NStatus Fetch(NData& data);

    // The HTTP status code of the response (such as 200 or 404); 0 before
    // the status line arrived.
    int32_t GetStatusCode() const;

private:
    NURLRequest mRequest;
    std::shared_ptr<NWinNetworkTransfer> mTransfer;
    NURLResponseDataFunctor mDataCallback;
    NURLResponseCompletionFunctor mCompletionCallback;
    double mConnectTimeout = 30.0;
    double mIdleTimeout = 60.0;
    double mTimeout = 0.0;
    bool mIsStarted = false;
};
