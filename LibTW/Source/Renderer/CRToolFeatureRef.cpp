/*
 * Follows one live feature as a listener and forgets its address once a removal or destruction
 * message arrives; a feature already marked deleted gives an empty reference.
 */
#include "CRToolFeatureRef.h"

#include "CFeature.h"

CRToolFeatureRef::CRToolFeatureRef(CFeature* feature) : mFeature(feature)
{
    if (mFeature != nullptr && !mFeature->IsSet(kLibraryObjectDeleted))
        mFeature->AddListener(this);
    else
        mFeature = nullptr;
}

void CRToolFeatureRef::DoMessage(NBroadcastMsg message, void*)
{
    // Only the one feature is listened to.
    if (message == kMsgLibraryObjectRemoved || message == kNMsgBroadcasterDestroyed)
    {
        RemoveAllBroadcasters();
        mFeature = nullptr;
    }
}
