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
    // A move takes the other's share, leaving it the empty value.
    NSharedValue(NSharedValue&& other) noexcept : mShared(other.mShared) { other.mShared = nullptr; }
    NSharedValue& operator=(NSharedValue&& other) noexcept
    {
        if (this != &other)
        {
            ReleaseBody();
            mShared = other.mShared;
            other.mShared = nullptr;
        }
        return *this;
    }
    virtual ~NSharedValue() { ReleaseBody(); }

    // Read access: the body, or the type's empty value. Never copies.
    const T& Get() const { return mShared != nullptr ? mShared->body : GetNullValue(); }

    // Number of handles sharing the body (0 when there is none).
    int32_t GetShareCount() const { return mShared != nullptr ? mShared->count.GetValue() : 0; }

protected:
    // Write access: a body owned by this handle alone.
    virtual T& GetMutable()
    {
        if (mShared != nullptr && mShared->count.GetValue() == 1)
            return mShared->body;

        // The copy is complete before the old body is released, so a failed
        // allocation leaves the handle unchanged.
        Shared* shared = new Shared(Get());
        ReleaseBody();
        mShared = shared;
        return mShared->body;
    }

    // Drops this handle's share; the handle then reads as the empty value.
    virtual void ReleaseValue() { ReleaseBody(); }

    virtual const T& GetNullValue() const = 0;

    bool HasBody() const { return mShared != nullptr; }

private:
    // The body and its share count in one allocation.
    struct Shared
    {
        explicit Shared(const T& value) : body(value) {}
        NAtomicInt count{1};
        T body;
    };

    void Assign(const NSharedValue& other)
    {
        if (this == &other || mShared == other.mShared)
            return;
        if (other.mShared != nullptr)
            other.mShared->count.Add(1);
        ReleaseBody();
        mShared = other.mShared;
    }

    void ReleaseBody()
    {
        if (mShared != nullptr && mShared->count.Add(-1) == 0)
            delete mShared;
        mShared = nullptr;
    }

    Shared* mShared = nullptr;
};
