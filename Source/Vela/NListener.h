// The receiving side of broadcaster messaging. A listener may be deleted at
// any time, also from inside its own DoMessage (as long as it touches nothing
// of itself afterwards): it leaves every broadcaster first.
#pragma once

#include "NBroadcaster.h"

class NListener
{
public:
    NListener() = default;

    // The copy registers with every broadcaster of the source; assignment
    // adds those registrations to the target's own.
    NListener(const NListener& other);
    NListener& operator=(const NListener& other);

    virtual ~NListener();

    // The reaction to a message; codes a listener does not know are ignored.
    virtual void DoMessage(NBroadcastMsg message, void* param) = 0;

    // A listener that is not listening stays registered but is skipped.
    bool IsListening() const { return mIsListening; }
    void SetListening(bool listening) { mIsListening = listening; }

    // Registered with the broadcaster; with null, registered with any.
    bool IsListeningTo(const NBroadcaster* broadcaster = nullptr) const;

    // Leaves every broadcaster.
    void RemoveAllBroadcasters();

    // Bookkeeping, called only by NBroadcaster::AddListener/RemoveListener.
    void AddBroadcaster(NBroadcaster* broadcaster);
    void RemoveBroadcaster(NBroadcaster* broadcaster);

private:
    // Each broadcaster once; no heap memory for up to one broadcaster.
    NBroadcasterPointerSet<NBroadcaster> mBroadcasters;

    bool mIsListening = true;
};
