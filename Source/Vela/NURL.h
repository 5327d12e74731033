// A URL value: its text, and the scheme, host, port and path taken from it.
#pragma once

#include "NEncodable.h"
#include "NComparable.h"
#include "NString.h"

class NURL : public NComparable<NURL>, public NEncodable
{
public:
    // Archiving: the class registers itself once under its name.
    void EncodeSelf(NEncoder& encoder) const override;
    void DecodeSelf(NEncoder& encoder) override;
    static bool RegisterClass();

    NURL() = default;
    NURL(const NString& text) : mText(text) {}
    NURL(const char* text) : mText(text) {}
    NURL(const NURL&) = default;
    NURL& operator=(const NURL&) = default;
    ~NURL() override = default;

    // The text is not empty.
    bool IsValid() const { return !mText.IsEmpty(); }

    NString GetText() const { return mText; }
    void SetText(const NString& text) { mText = text; }

    // The parts of an absolute URL "scheme://[user[:password]@]host[:port]
    // [/path][?query]"; a text that does not parse as one gives empty parts.
    // The scheme is lower case; an IPv6 host keeps its brackets ("[::1]").
    NString GetScheme() const;
    NString GetHost() const;

    // The explicit port, else by scheme: http 80, https 443, ssh 22, any
    // other -1.
    int32_t GetPort() const;

    // The path with the query ("/a/b?q=1"); "/" when the URL has no path.
    // The fragment is not part of it.
    NString GetPath() const;

    // Compares the texts.
    NComparison Compare(const NURL& other) const override { return mText.Compare(other.mText); }

private:
    NString mText;
};
