// The sending side of the framework's synchronous messaging: every listener
// registered with a broadcaster receives its messages on the calling thread
// before BroadcastMessage returns. Broadcasts stay sound while listeners are
// added, removed or deleted, while they nest, and while the broadcaster
// itself is deleted by one of its listeners. Broadcasters and their listeners
// belong to the main thread.
#pragma once

#include "NBroadcasterPointerSet.h"

#include <cstdint>

class NListener;

// Message codes are four-character codes, first letter in the top byte.
using NBroadcastMsg = uint32_t;

// Sent by every broadcaster from its destructor, with itself as parameter.
inline constexpr NBroadcastMsg kNMsgBroadcasterDestroyed = 0xDEADDEAD;

class NBroadcaster
{
public:
    NBroadcaster() = default;

    // The copy has the source's listeners (each learns of it too) and its
    // broadcasting flag; assignment adds the source's listeners to the
    // target's own.
    NBroadcaster(const NBroadcaster& other);
    NBroadcaster& operator=(const NBroadcaster& other);

    // Tells the listeners (kNMsgBroadcasterDestroyed), leaves them and ends
    // any broadcast of this broadcaster still running.
    virtual ~NBroadcaster();

    // Registers a listener once; one registered during a broadcast does not
    // receive that message.
    void AddListener(NListener* listener);

    // Unregisters a listener, also from every broadcast in progress.
    void RemoveListener(NListener* listener);
    void RemoveAllListeners();

    bool HasListeners() const { return !mListeners.IsEmpty(); }

    // While off, messages are dropped, not queued.
    bool IsBroadcasting() const { return mIsBroadcasting; }
    void SetBroadcasting(bool broadcasting) { mIsBroadcasting = broadcasting; }

    // Calls DoMessage of every listener registered now, in ascending listener
    // address, skipping those that stop listening or leave before their turn.
    void BroadcastMessage(NBroadcastMsg message, void* param = nullptr);

private:
    struct Broadcast;

    // The broadcasts of several listeners running now, innermost first; a
    // broadcast to one listener needs no record.
    Broadcast* mBroadcasts = nullptr;

    // Each listener once; no heap memory for up to one listener.
    NBroadcasterPointerSet<NListener> mListeners;

    bool mIsBroadcasting = true;
};
