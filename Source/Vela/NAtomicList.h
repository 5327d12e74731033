// A list guarded by its own mutex, in insertion order.
#pragma once

#include "NContainer.h"
#include "NMutexLock.h"
#include "StLock.h"

#include <algorithm>
#include <list>

template <typename T> class NAtomicList : public NContainer
{
public:
    NIndex GetSize() const override
    {
        StLock guard(mLock);
        return NIndex(mValues.size());
    }

    void AddValue(const T& value)
    {
        StLock guard(mLock);
        mValues.push_back(value);
    }

    // Removes every element equal to the value.
    void RemoveValue(const T& value)
    {
        StLock guard(mLock);
        mValues.remove(value);
    }

    // Takes the first element; false when the list is empty.
    bool PopValue(T& value)
    {
        StLock guard(mLock);
        if (mValues.empty())
            return false;
        value = mValues.front();
        mValues.pop_front();
        return true;
    }

    bool HasValue(const T& value) const
    {
        StLock guard(mLock);
        return std::find(mValues.begin(), mValues.end(), value) != mValues.end();
    }

private:
    mutable NMutexLock mLock;
    std::list<T> mValues;
};
