// Mix-in base of objects with an intrusive reference count.
#pragma once

#include "NAtomicInt.h"

class NRefCounted
{
public:
    NRefCounted() : mRetainCount(1) {}
    virtual ~NRefCounted() = default;

    NRefCounted(const NRefCounted&) = delete;
    NRefCounted& operator=(const NRefCounted&) = delete;

    void Retain() { mRetainCount.Add(1); }

    // Deletes the object when this release brought the count to 0; exactly one
    // releaser sees that value.
    void Release()
    {
        if (mRetainCount.Add(-1) == 0)
            delete this;
    }

    int32_t GetRetainCount() const { return mRetainCount.GetValue(); }

private:
    NAtomicInt mRetainCount;
};
