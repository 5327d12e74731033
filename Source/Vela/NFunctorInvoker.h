// One queued main-thread call: the functor, and the semaphore that its
// waiting caller sleeps on.
#pragma once

#include "NTypes.h"

#include <functional>

class NSemaphore;

// The unit of deferred work: a nullary callable.
using NFunctor = std::function<void()>;

class NFunctorInvoker
{
public:
    // semaphore and result may be null (nobody waits); otherwise the caller
    // keeps both alive until the semaphore is signalled.
    NFunctorInvoker(const NFunctor& functor, NSemaphore* semaphore, NStatus* result = nullptr);
    virtual ~NFunctorInvoker() = default;

    NFunctorInvoker(const NFunctorInvoker&) = delete;
    NFunctorInvoker& operator=(const NFunctorInvoker&) = delete;

    // Calls the functor, stores kNoErr as the result, signals the semaphore
    // and deletes the invoker. The waiter is released even when the functor
    // throws (an empty functor raises std::bad_function_call).
    void Invoke();

    // Releases the waiter without calling the functor, with the result
    // kNErrCancelled, and deletes the invoker. Used when the main loop has
    // shut down.
    void Abandon();

private:
    void Finish(NStatus status);

    NFunctor mFunctor;
    NSemaphore* mSemaphore;
    NStatus* mResult;
};
