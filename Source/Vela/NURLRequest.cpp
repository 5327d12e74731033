/*
 * Sets the agent property during construction; a later SetURL leaves it unchanged.
 */
#include "NURLRequest.h"

#include "NNetworkManager.h"

NURLRequest::NURLRequest(const NURL& url) : mURL(url)
{
    SetValue(kNURLRequestUserAgentKey, NNetworkManager::Get()->GetUserAgent());
}
