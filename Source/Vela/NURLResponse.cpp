#include "NURLResponse.h"

#include "NThread.h"
#include "NWinNetwork.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

NURLResponse::NURLResponse(const NURLRequest& request)
    : mRequest(request), mTransfer(NWinNetwork::CreateTransfer(request))
{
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

    struct FetchState
    {
        std::mutex lock;
        std::condition_variable changed;
        bool done = false;
        NStatus status = kNErrInternal;
    };
    auto state = std::make_shared<FetchState>();

    SetDataCallback([&data](int32_t size, const void* bytes) { data.AppendBytes(size, bytes); });
    SetCompletionCallback([state](NStatus status) {
        std::lock_guard<std::mutex> guard(state->lock);
        state->status = status;
        state->done = true;
        state->changed.notify_all();
    });
    Start();

    // The completion wakes the wait at once; in between, NThread::Sleep lets
    // a fetch on the main thread keep serving main-thread calls.
    std::unique_lock<std::mutex> guard(state->lock);
    while (!state->done)
    {
        if (state->changed.wait_for(guard, std::chrono::milliseconds(20), [&] { return state->done; }))
            break;
        guard.unlock();
        NThread::Sleep(0.001);
        guard.lock();
    }
    NStatus status = state->status;
    guard.unlock();

    // The callbacks refer to the caller's data.
    mDataCallback = nullptr;
    mCompletionCallback = nullptr;
    return status;
}

int32_t NURLResponse::GetStatusCode() const
{
    return mTransfer != nullptr ? NWinNetwork::GetStatusCode(mTransfer) : 0;
}
