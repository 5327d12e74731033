// The description of one HTTP request: the URL, the method and properties
// such as the agent text.
#pragma once

#include "NPropertyStore.h"
#include "NURL.h"

// Request methods; any other value is sent as GET.
inline constexpr int32_t kNURLRequestGET = 0;
inline constexpr int32_t kNURLRequestHEAD = 1;
inline constexpr int32_t kNURLRequestPOST = 2;

// The agent text sent with the request (NString).
inline constexpr const char* kNURLRequestUserAgentKey = "User-Agent";

// A request body (NData). Requests are sent without a body: a POST sends
// an empty one.
inline constexpr const char* kNURLRequestBodyKey = "http*body";

class NURLRequest : public NPropertyStore
{
public:
    // A GET request carrying the network manager's agent text.
    NURLRequest(const NURL& url = NURL());
    NURLRequest(const NURLRequest&) = default;
    NURLRequest& operator=(const NURLRequest&) = default;
    ~NURLRequest() override = default;

    bool IsValid() const { return mURL.IsValid(); }

    NURL GetURL() const { return mURL; }
    void SetURL(const NURL& url) { mURL = url; }

    int32_t GetMethod() const { return mMethod; }
    void SetMethod(int32_t method) { mMethod = method; }

private:
    NURL mURL;
    int32_t mMethod = kNURLRequestGET;
};
