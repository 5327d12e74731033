#include "NBroadcaster.h"

#include "NListener.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <memory>
#include <pthread.h>

namespace
{
// The thread that ran the static initialisers: the main thread.
const pthread_t gMainThread = pthread_self();

[[maybe_unused]] bool IsMainThread() { return pthread_equal(pthread_self(), gMainThread) != 0; }

bool LessAddress(const NListener* a, const NListener* b) { return std::less<const NListener*>()(a, b); }
} // namespace

// One running BroadcastMessage: lives in the call's stack frame. The
// snapshot holds the listeners still to be served, in address order; a
// listener removed meanwhile is struck out (set to null).
struct NBroadcaster::Broadcast
{
    static constexpr size_t kInline = 32;

    bool broadcasterGone = false;
    NListener** listeners = nullptr;
    size_t count = 0;
    size_t next = 0;
    NListener* inlineListeners[kInline];
    std::unique_ptr<NListener*[]> heapListeners;

    explicit Broadcast(const std::vector<NListener*>& source)
    {
        count = source.size();
        if (count <= kInline)
        {
            listeners = inlineListeners;
        }
        else
        {
            heapListeners.reset(new NListener*[count]);
            listeners = heapListeners.get();
        }
        std::copy(source.begin(), source.end(), listeners);
    }

    void Strike(NListener* listener)
    {
        NListener** first = listeners + next;
        NListener** last = listeners + count;
        NListener** found = std::lower_bound(first, last, listener, LessAddress);
        if (found != last && *found == listener)
            *found = nullptr;
    }
};

NBroadcaster::NBroadcaster(const NBroadcaster& other) : mIsBroadcasting(other.mIsBroadcasting)
{
    for (NListener* listener : std::vector<NListener*>(other.mListeners))
        AddListener(listener);
}

NBroadcaster& NBroadcaster::operator=(const NBroadcaster& other)
{
    if (this != &other)
    {
        mIsBroadcasting = other.mIsBroadcasting;
        for (NListener* listener : std::vector<NListener*>(other.mListeners))
            AddListener(listener);
    }
    return *this;
}

NBroadcaster::~NBroadcaster()
{
    BroadcastMessage(kNMsgBroadcasterDestroyed, this);
    RemoveAllListeners();

    // The destructor may run inside one of this broadcaster's own
    // broadcasts: tell them to stop without touching it again.
    for (Broadcast* broadcast : mBroadcasts)
        broadcast->broadcasterGone = true;
}

void NBroadcaster::AddListener(NListener* listener)
{
    if (listener == nullptr)
        return;
    auto found = std::lower_bound(mListeners.begin(), mListeners.end(), listener, LessAddress);
    if (found == mListeners.end() || *found != listener)
        mListeners.insert(found, listener);
    listener->AddBroadcaster(this);
}

void NBroadcaster::RemoveListener(NListener* listener)
{
    if (listener == nullptr)
        return;
    auto found = std::lower_bound(mListeners.begin(), mListeners.end(), listener, LessAddress);
    if (found != mListeners.end() && *found == listener)
        mListeners.erase(found);
    listener->RemoveBroadcaster(this);
    for (Broadcast* broadcast : mBroadcasts)
        broadcast->Strike(listener);
}

void NBroadcaster::RemoveAllListeners()
{
    while (!mListeners.empty())
        RemoveListener(mListeners.front());
}

void NBroadcaster::BroadcastMessage(NBroadcastMsg message, void* param)
{
    if (!mIsBroadcasting || mListeners.empty())
        return;

    // Listeners are main-thread objects; a broadcast from elsewhere races
    // their registrations.
    assert(IsMainThread() && "broadcast off the main thread");

    Broadcast broadcast(mListeners);
    mBroadcasts.push_back(&broadcast);

    while (broadcast.next < broadcast.count)
    {
        NListener* listener = broadcast.listeners[broadcast.next++];
        if (listener == nullptr || !listener->IsListening())
            continue;
        listener->DoMessage(message, param);
        if (broadcast.broadcasterGone)
            return;
    }

    mBroadcasts.erase(std::remove(mBroadcasts.begin(), mBroadcasts.end(), &broadcast), mBroadcasts.end());
}
