#include "NURLResponse.h"

#include "NThread.h"
#include "NWinNetwork.h"

#include <atomic>

NURLResponse::NURLResponse(const NURLRequest& request)
    : mRequest(request), mTransfer(NWinNetwork::CreateTransfer(request))
{
    // The copy would otherwise share the request's listeners, and tell them
    // of its destruction on whatever thread the response ends.
    mRequest.RemoveAllListeners();
}

NURLResponse::~NURLResponse()
{
    if (mTransfer != nullptr)
        NWinNetwork::StopTransfer(mTransfer);
}

void NURLResponse::Start()
{
    if (mIsStarted)
        return;
    mIsStarted = true;

    if (mTransfer == nullptr)
    {
        if (mCompletionCallback)
            mCompletionCallback(kNErrParam);
        return;
    }

    NWinNetworkTimeouts timeouts;
    timeouts.connect = mConnectTimeout;
    timeouts.idle = mIdleTimeout;
    timeouts.total = mTimeout;
    NWinNetwork::StartTransfer(mTransfer, mDataCallback, mCompletionCallback, timeouts);
}

void NURLResponse::Cancel()
{
    if (!mIsStarted)
    {
        mIsStarted = true;
        if (mCompletionCallback)
            mCompletionCallback(kNErrCancelled);
        return;
    }
    if (mTransfer != nullptr)
        NWinNetwork::CancelTransfer(mTransfer);
}

NStatus NURLResponse::Fetch(NData& data)
{
    if (mIsStarted || NWinNetwork::IsNetworkThread())
        return kNErrParam;

    // The completion may outlive neither the wait nor a late wake-up.
    struct FetchState
    {
        std::atomic<bool> done{false};
        NStatus status = kNErrInternal;
    };
    auto state = std::make_shared<FetchState>();

    SetDataCallback([&data](int32_t size, const void* bytes) { data.AppendBytes(size, bytes); });
    SetCompletionCallback(
        [state](NStatus status)
        {
            state->status = status;
            state->done = true;
            NThread::NotifyWaiters();
        });
    Start();

    // Woken at once by the completion; on the main thread the queued
    // main-thread calls keep running meanwhile.
    NThread::WaitFor([&] { return state->done.load(); }, -1.0);
    NStatus status = state->status;

    // The callbacks refer to the caller's data.
    mDataCallback = nullptr;
    mCompletionCallback = nullptr;
    return status;
}

int32_t NURLResponse::GetStatusCode() const
{
    return mTransfer != nullptr ? NWinNetwork::GetStatusCode(mTransfer) : 0;
}
