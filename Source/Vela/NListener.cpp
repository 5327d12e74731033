#include "NListener.h"

NListener::NListener(const NListener& other) : mIsListening(other.mIsListening)
{
    for (NBroadcaster* broadcaster : other.mBroadcasters.GetMembers())
        broadcaster->AddListener(this);
}

NListener& NListener::operator=(const NListener& other)
{
    if (this != &other)
    {
        mIsListening = other.mIsListening;
        for (NBroadcaster* broadcaster : other.mBroadcasters.GetMembers())
            broadcaster->AddListener(this);
    }
    return *this;
}

NListener::~NListener() { RemoveAllBroadcasters(); }

void NListener::RemoveAllBroadcasters()
{
    if (NBroadcaster* single = mBroadcasters.GetSingle())
    {
        single->RemoveListener(this);
    }
    else
    {
        // RemoveListener calls RemoveBroadcaster and sends nothing, so the
        // members taken here stay valid.
        for (NBroadcaster* broadcaster : mBroadcasters.GetMembers())
            broadcaster->RemoveListener(this);
    }
    mBroadcasters.Clear();
}

bool NListener::IsListeningTo(const NBroadcaster* broadcaster) const
{
    if (broadcaster == nullptr)
        return !mBroadcasters.IsEmpty();
    return mBroadcasters.Contains(broadcaster);
}

void NListener::AddBroadcaster(NBroadcaster* broadcaster) { mBroadcasters.Insert(broadcaster); }

void NListener::RemoveBroadcaster(NBroadcaster* broadcaster) { mBroadcasters.Erase(broadcaster); }
