/*
 * Keeps a task's cancel flag and priority in atomics, so one thread can change them while another
 * reads them; the name and time are plain members without a lock.
 */
#include "NThreadTask.h"

#include <cstdint>
#include <cstdio>

NThreadTask::NThreadTask() : mCancelled(false), mPriority(0.0f), mTime(NTimeUtilities::GetTime())
{
    char name[32];
    // The width pads short addresses with spaces, not zeros; even 16 hex digits need just 19 bytes
    // with the prefix and terminator.
    snprintf(name, sizeof(name), "0x%8lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)));
    mName = NString(name);
}

NThreadTask::~NThreadTask() = default;

void NThreadTask::Cancel() { mCancelled.store(true); }

bool NThreadTask::IsCancelled() const { return mCancelled.load(); }

float NThreadTask::GetPriority() const { return mPriority.load(); }

void NThreadTask::SetPriority(float priority) { mPriority.store(priority); }

NString NThreadTask::GetName() const { return mName; }

void NThreadTask::SetName(const NString& name) { mName = name; }

NTime NThreadTask::GetTime() const { return mTime; }

void NThreadTask::SetTime(NTime time) { mTime = time; }
