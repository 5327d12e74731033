#include "NFunctorInvoker.h"

#include "NSemaphore.h"

NFunctorInvoker::NFunctorInvoker(const NFunctor& functor, NSemaphore* semaphore, NStatus* result)
    : mFunctor(functor), mSemaphore(semaphore), mResult(result)
{
}

void NFunctorInvoker::Invoke()
{
    try
    {
        mFunctor();
    }
    catch (...)
    {
        Finish(kNErrInternal);
        throw;
    }
    Finish(kNoErr);
}

void NFunctorInvoker::Abandon() { Finish(kNErrCancelled); }

void NFunctorInvoker::Finish(NStatus status)
{
    NSemaphore* semaphore = mSemaphore;
    if (mResult != nullptr)
        *mResult = status;
    // The functor's captures are released before the waiter resumes, so
    // nothing it refers to outlives the caller's frame.
    delete this;
    if (semaphore != nullptr)
        semaphore->Signal();
}
