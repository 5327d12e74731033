#include "NURL.h"

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>

namespace
{
// The URL parsed by libcurl, which follows RFC 3986 (user information,
// IPv6 literals, a query straight after the host).
class StURLParts
{
public:
    explicit StURLParts(const NString& text) : mHandle(curl_url())
    {
        if (mHandle == nullptr || text.IsEmpty())
            return;
        // Any scheme is accepted, not only those libcurl can fetch; a text
        // without a scheme is not guessed at.
        mIsValid =
            curl_url_set(mHandle, CURLUPART_URL, text.GetUTF8(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
        // libcurl also takes "file:" and a relative path ("file:a//b"), which
        // is no absolute URL.
        if (mIsValid && !Get(CURLUPART_PATH).StartsWith("/"))
            mIsValid = false;
    }
    ~StURLParts()
    {
        if (mHandle != nullptr)
            curl_url_cleanup(mHandle);
    }
    StURLParts(const StURLParts&) = delete;
    StURLParts& operator=(const StURLParts&) = delete;

    // The part as text; empty when the URL does not parse or lacks the part.
    NString Get(CURLUPart part) const
    {
        if (!mIsValid)
            return NString();
        char* value = nullptr;
        if (curl_url_get(mHandle, part, &value, 0) != CURLUE_OK || value == nullptr)
            return NString();
        NString result(value);
        curl_free(value);
        return result;
    }

private:
    CURLU* mHandle = nullptr;
    bool mIsValid = false;
};
} // namespace

NString NURL::GetScheme() const { return StURLParts(mText).Get(CURLUPART_SCHEME); }

NString NURL::GetHost() const { return StURLParts(mText).Get(CURLUPART_HOST); }

int32_t NURL::GetPort() const
{
    StURLParts parts(mText);
    NString port = parts.Get(CURLUPART_PORT);
    if (!port.IsEmpty())
    {
        // libcurl accepts only decimal ports of 0 to 65535.
        char* end = nullptr;
        long value = strtol(port.GetUTF8(), &end, 10);
        if (end != nullptr && *end == 0 && value >= 0)
            return int32_t(value);
    }

    NString scheme = parts.Get(CURLUPART_SCHEME);
    if (scheme == "http")
        return 80;
    if (scheme == "https")
        return 443;
    if (scheme == "ssh")
        return 22;
    return -1;
}

NString NURL::GetPath() const
{
    StURLParts parts(mText);
    NString path = parts.Get(CURLUPART_PATH);
    if (path.IsEmpty())
        return path;
    NString query = parts.Get(CURLUPART_QUERY);
    if (query.IsEmpty())
        return path;

    std::string text(path.GetUTF8());
    text += '?';
    text += query.GetUTF8();
    return NString(text.c_str(), NIndex(text.size()), kNStringEncodingUTF8);
}

// Archiving ------------------------------------------------------------------

#include "NConstants.h"
#include "NEncoder.h"

void NURL::EncodeSelf(NEncoder& encoder) const { encoder.EncodeString(kNEncoderValueKey, mText); }

void NURL::DecodeSelf(NEncoder& encoder) { mText = encoder.DecodeString(kNEncoderValueKey); }

bool NURL::RegisterClass()
{
    static const bool registered = (NEncoder::RegisterClass("NURL", NEncoder::MakeClassInfo<NURL>()), true);
    return registered;
}
