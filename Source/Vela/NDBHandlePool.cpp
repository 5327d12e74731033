/*
 * Lends database connections from a queue guarded by one mutex. By default AcquireHandle takes a
 * connection out of the queue, or opens another, and ReleaseHandle puts it back. In shared mode
 * the single connection stays queued and the mutex is what is lent: AcquireHandle leaves it locked
 * and ReleaseHandle unlocks it. Execute wraps one such loan round a query, and the scalar calls go
 * through Execute.
 */
#include "NDBHandlePool.h"

#include "StLock.h"

#include <new>

NDBHandlePool::~NDBHandlePool()
{
    if (mOpen)
        Close();
}

NStatus NDBHandlePool::OpenHandle(NDBHandle*& handle)
{
    handle = new (std::nothrow) NDBHandle;
    if (handle == nullptr)
        return kNErrMemory;

    // A pooled handle serves one holder at a time (the shared mode holds the
    // pool's lock while it is out), so its connection goes unlocked.
    NStatus status = handle->Open(mFile, mFlags | kNDBOneThreadAtATime, mVFS);
    if (status != kNoErr)
    {
        delete handle;
        handle = nullptr;
        return status;
    }
    // Runs before the handle is queued or handed out and without the pool's lock, on the thread
    // that needed the connection.
    if (mHandleFunction)
        mHandleFunction(*handle);
    return kNoErr;
}

NStatus NDBHandlePool::Open(const NFile& file, uint32_t flags, const NString& vfs)
{
    if (mOpen)
        return kNErrParam;

    mFile = file;
    mFlags = flags;
    mVFS = vfs;

    NDBHandle* handle = nullptr;
    NStatus status = OpenHandle(handle);
    if (status == kNoErr)
    {
        StLock guard(mLock);
        mHandles.push_back(handle);
        mOpen = true;
    }
    return status;
}

void NDBHandlePool::Close()
{
    // Only queued connections are deleted here; outside shared mode, one that is out is deleted by
    // ReleaseHandle when it finds mOpen false.
    StLock guard(mLock);
    for (NDBHandle* handle : mHandles)
        delete handle;
    mHandles.clear();
    mOpen = false;
}

bool NDBHandlePool::AcquireHandle(NDBHandle*& handle)
{
    handle = nullptr;
    if ((mFlags & kNDBPoolShared) != 0)
    {
        // The lock stays held until ReleaseHandle: callers take turns.
        mLock.Lock();
        if (!mOpen || mHandles.empty())
        {
            mLock.Unlock();
            return false;
        }
        handle = mHandles.front();
        return true;
    }

    {
        StLock guard(mLock);
        if (!mOpen)
            return false;
        if (!mHandles.empty())
        {
            handle = mHandles.front();
            mHandles.pop_front();
            return true;
        }
    }
    // Opened outside the lock, so a slow open does not hold up threads that take or release other
    // connections.
    return OpenHandle(handle) == kNoErr;
}

void NDBHandlePool::ReleaseHandle(NDBHandle*& handle)
{
    if (handle == nullptr)
        return;

    if ((mFlags & kNDBPoolShared) != 0)
        mLock.Unlock();
    else
    {
        StLock guard(mLock);
        // A handle held across Close comes back to a closed pool: close it
        // rather than keep it.
        if (mOpen)
            mHandles.push_back(handle);
        else
            delete handle;
    }
    handle = nullptr;
}

NStatus NDBHandlePool::Execute(const NDBQuery& query, const NDBResultFunctor& callback, double timeout)
{
    NDBHandle* handle = nullptr;
    if (!AcquireHandle(handle))
        return kNErrMemory;
    NStatus status = handle->ExecuteStatements(query, callback, timeout);
    ReleaseHandle(handle);
    return status;
}

int32_t NDBHandlePool::ExecuteScalar(const NDBQuery& query)
{
    // The text may hold several statements, and the first row that any of them delivers gives the
    // value; its status is dropped.
    return ExecuteScalarQuery<int32_t>(*this, query, 0);
}

int64_t NDBHandlePool::ExecuteScalarInt64(const NDBQuery& query)
{
    return ExecuteScalarQuery<int64_t>(*this, query, 0);
}

float NDBHandlePool::ExecuteScalarFloat32(const NDBQuery& query)
{
    return ExecuteScalarQuery<float>(*this, query, 0.0f);
}

double NDBHandlePool::ExecuteScalarFloat64(const NDBQuery& query)
{
    return ExecuteScalarQuery<double>(*this, query, 0.0);
}

NString NDBHandlePool::ExecuteScalarString(const NDBQuery& query)
{
    return ExecuteScalarQuery<NString>(*this, query, NString());
}

NData NDBHandlePool::ExecuteScalarData(const NDBQuery& query)
{
    return ExecuteScalarQuery<NData>(*this, query, NData());
}

NIndex NDBHandlePool::GetHandleCount() const
{
    // Outside shared mode a connection that is out is not counted: 3 opened with 1 out gives 2. In
    // shared mode it stays in the list and counts.
    StLock guard(mLock);
    return NIndex(mHandles.size());
}
