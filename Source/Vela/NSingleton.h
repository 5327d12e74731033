// Mix-in base of objects of which the process has one, built on first use by
// their owner's getter and destroyed at shut-down by DestroyAll, oldest first.
//
// A singleton whose destructor uses an older singleton that DestroyAll has
// already destroyed rebuilds it through its getter; DestroyAll then destroys
// the rebuilt one too, since it pops until the registry is empty.
#pragma once

#include "NUncopyable.h"

class NMutexLock;

class NSingleton : public NUncopyable
{
public:
    NSingleton();
    ~NSingleton() override;

    // Destroys every singleton, oldest first.
    static void DestroyAll();

    // The one process-wide lock that getters hold while they create.
    static NMutexLock& GetLock();

    // Records the owner's static instance pointer, which the destructor
    // clears so that the next request builds a new object.
    template <typename T> void SetInstanceSlot(T** slot) { mInstanceSlot = reinterpret_cast<void**>(slot); }

private:
    void** mInstanceSlot = nullptr;
};

// The getter of a singleton class T kept in the static pointer *slot.
template <typename T> T* NSingletonGet(T** slot);

#include "NMutexLock.h"
#include "StLock.h"

template <typename T> T* NSingletonGet(T** slot)
{
    StLock guard(NSingleton::GetLock());
    if (*slot == nullptr)
    {
        *slot = new T;
        (*slot)->SetInstanceSlot(slot);
    }
    return *slot;
}
