// Copy-on-write body shared between value handles.
#pragma once

#include "NAtomicInt.h"

template <typename T> class NSharedValue
{
public:
    NSharedValue() = default;
    NSharedValue(const NSharedValue& other) { Assign(other); }
    NSharedValue& operator=(const NSharedValue& other)
    {
        Assign(other);
        return *this;
    }
    virtual ~NSharedValue() { ReleaseBody(); }

    // Read access: the body, or the type's empty value. Never copies.
    const T& Get() const { return mBody != nullptr ? *mBody : GetNullValue(); }

    // Number of handles sharing the body (0 when there is none).
    int32_t GetShareCount() const { return mCount != nullptr ? mCount->GetValue() : 0; }

protected:
    // Write access: a body owned by this handle alone.
    virtual T& GetMutable()
    {
        if (mBody != nullptr && mCount->GetValue() == 1)
            return *mBody;

        // The copy is complete before the old body is released, so a failed
        // allocation leaves the handle unchanged.
        T* body = new T(Get());
        NAtomicInt* count;
        try
        {
            count = new NAtomicInt(1);
        }
        catch (...)
        {
            delete body;
            throw;
        }
        ReleaseBody();
        mBody = body;
        mCount = count;
        return *mBody;
    }

    // Drops this handle's share; the handle then reads as the empty value.
    virtual void ReleaseValue() { ReleaseBody(); }

    virtual const T& GetNullValue() const = 0;

    bool HasBody() const { return mBody != nullptr; }

private:
    void Assign(const NSharedValue& other)
    {
        if (this == &other || mBody == other.mBody)
            return;
        if (other.mCount != nullptr)
            other.mCount->Add(1);
        ReleaseBody();
        mBody = other.mBody;
        mCount = other.mCount;
    }

    void ReleaseBody()
    {
        if (mCount != nullptr && mCount->Add(-1) == 0)
        {
            delete mBody;
            delete mCount;
        }
        mBody = nullptr;
        mCount = nullptr;
    }

    T* mBody = nullptr;
    NAtomicInt* mCount = nullptr;
};
