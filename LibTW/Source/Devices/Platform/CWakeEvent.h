// A descriptor a waiting thread polls beside its others, so another thread
// can wake it (an eventfd).
#pragma once

class CWakeEvent
{
public:
    CWakeEvent();
    CWakeEvent(const CWakeEvent&) = delete;
    CWakeEvent& operator=(const CWakeEvent&) = delete;
    ~CWakeEvent();

    // False when the system gave no descriptor.
    bool IsValid() const { return mDescriptor >= 0; }
    int GetDescriptor() const { return mDescriptor; }

    // Makes the descriptor readable; false when that failed.
    bool Wake();

private:
    int mDescriptor = -1;
};
