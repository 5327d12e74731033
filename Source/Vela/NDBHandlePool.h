// Open connections to one database file shared between threads: each caller
// takes a connection for one statement and gives it back; a new one is opened
// whenever none is free. Connections stay open until Close, so their number
// is bounded by the number of threads that query at once (the worker pool's
// size in practice). In shared mode one connection serves every caller in
// turn under the pool's lock.
#pragma once

#include "NDBHandle.h"
#include "NMutexLock.h"

#include <deque>
#include <functional>

using NDBHandleFunctor = std::function<void(NDBHandle& handle)>;

class NDBHandlePool
{
public:
    NDBHandlePool() = default;
    virtual ~NDBHandlePool();

    NDBHandlePool(const NDBHandlePool&) = delete;
    NDBHandlePool& operator=(const NDBHandlePool&) = delete;

    // Called on every connection the pool opens, right after it opened; set
    // it before Open to reach the first one.
    NDBHandleFunctor GetHandleFunction() const { return mHandleFunction; }
    void SetHandleFunction(const NDBHandleFunctor& function) { mHandleFunction = function; }
    void SetConfigure(const NDBHandleFunctor& function) { SetHandleFunction(function); }

    // Opens a first connection; the pool is open exactly when it was made.
    // Flags: kNDBReadOnly, kNDBPoolShared.
    NStatus Open(const NFile& file, uint32_t flags = 0, const NString& vfs = NString());
    void Close();

    bool IsOpen() const { return mOpen; }
    bool IsWritable() const { return (mFlags & kNDBReadOnly) == 0; }

    // Takes a connection (the oldest released one first), opening one when
    // none is free; false when none could be had. Every handle acquired must
    // be released; the pointer is cleared.
    bool AcquireHandle(NDBHandle*& handle);
    void ReleaseHandle(NDBHandle*& handle);

    // Runs a text of one or more statements on a pooled connection; kNErrMemory when
    // no connection could be had.
    NStatus Execute(const NDBQuery& query, const NDBResultFunctor& callback = nullptr,
                    double timeout = kNDBWaitForever);

    // Column 0 of the first row; 0 or empty on no row or failure.
    int32_t ExecuteScalar(const NDBQuery& query);
    int64_t ExecuteScalarInt64(const NDBQuery& query);
    float ExecuteScalarFloat32(const NDBQuery& query);
    double ExecuteScalarFloat64(const NDBQuery& query);
    NString ExecuteScalarString(const NDBQuery& query);
    NData ExecuteScalarData(const NDBQuery& query);

    // Connections waiting in the list (for tests and diagnostics).
    NIndex GetHandleCount() const;

private:
    NStatus OpenHandle(NDBHandle*& handle);

    bool mOpen = false;
    mutable NMutexLock mLock;
    std::deque<NDBHandle*> mHandles;
    NDBHandleFunctor mHandleFunction;
    NFile mFile;
    uint32_t mFlags = 0;
    NString mVFS;
};
