/*
 * Keeps the registry of live singletons: constructors add to it, destructors remove from it and
 * DestroyAll empties it.
 */
#include "NSingleton.h"

#include "NAtomicList.h"

namespace
{
NAtomicList<NSingleton*>& GetRegistry()
{
    // Built on first use, so singletons made during static initialisation find it ready.
    static NAtomicList<NSingleton*> sRegistry;
    return sRegistry;
}
} // namespace

NSingleton::NSingleton() { GetRegistry().AddValue(this); }

NSingleton::~NSingleton()
{
    GetRegistry().RemoveValue(this);
    if (mInstanceSlot != nullptr)
        *mInstanceSlot = nullptr;
}

void NSingleton::DestroyAll()
{
    NSingleton* singleton = nullptr;
    while (GetRegistry().PopValue(singleton))
        delete singleton;
}

NMutexLock& NSingleton::GetLock()
{
    static NMutexLock sLock;
    return sLock;
}
