#include "NListener.h"

#include <algorithm>
#include <functional>

namespace
{
bool LessAddress(const NBroadcaster* a, const NBroadcaster* b)
{
    return std::less<const NBroadcaster*>()(a, b);
}
} // namespace

NListener::NListener(const NListener& other) : mIsListening(other.mIsListening)
{
    for (NBroadcaster* broadcaster : std::vector<NBroadcaster*>(other.mBroadcasters))
        broadcaster->AddListener(this);
}

NListener& NListener::operator=(const NListener& other)
{
    if (this != &other)
    {
        mIsListening = other.mIsListening;
        for (NBroadcaster* broadcaster : std::vector<NBroadcaster*>(other.mBroadcasters))
            broadcaster->AddListener(this);
    }
    return *this;
}

NListener::~NListener() { RemoveAllBroadcasters(); }

void NListener::RemoveAllBroadcasters()
{
    while (!mBroadcasters.empty())
    {
        NBroadcaster* broadcaster = mBroadcasters.front();
        broadcaster->RemoveListener(this);
        // RemoveListener calls RemoveBroadcaster; make sure of progress.
        RemoveBroadcaster(broadcaster);
    }
}

bool NListener::IsListeningTo(const NBroadcaster* broadcaster) const
{
    if (broadcaster == nullptr)
        return !mBroadcasters.empty();
    return std::binary_search(mBroadcasters.begin(), mBroadcasters.end(), broadcaster, LessAddress);
}

void NListener::AddBroadcaster(NBroadcaster* broadcaster)
{
    auto found = std::lower_bound(mBroadcasters.begin(), mBroadcasters.end(), broadcaster, LessAddress);
    if (found == mBroadcasters.end() || *found != broadcaster)
        mBroadcasters.insert(found, broadcaster);
}

void NListener::RemoveBroadcaster(NBroadcaster* broadcaster)
{
    auto found = std::lower_bound(mBroadcasters.begin(), mBroadcasters.end(), broadcaster, LessAddress);
    if (found != mBroadcasters.end() && *found == broadcaster)
        mBroadcasters.erase(found);
}
