// A reader/writer lock that prefers writers: once a writer waits, new readers
// wait behind it, so a stream of readers cannot starve a writer. Not
// recursive. Each call's time-out covers the whole call.
#pragma once

#include "NLock.h"

#include <condition_variable>
#include <mutex>

class NReadWriteLock : public NLock
{
public:
    // Exclusive (writer) acquisition and release.
    bool Lock(double timeout = kNTimeForever) override;
    void Unlock() override;

    // Shared (reader) acquisition and release.
    bool LockForReading(double timeout = kNTimeForever);
    void UnlockForReading();

private:
    std::mutex mMutex;
    std::condition_variable mReaders;
    std::condition_variable mWriters;
    int32_t mActiveReaders = 0;
    int32_t mWaitingReaders = 0;
    int32_t mActiveWriter = 0;
    int32_t mWaitingWriters = 0;
};
