// The library's one Qt network manager, the request builder, multipart form
// bodies and the redirect rules shared by everything that fetches over HTTP.
#pragma once

#include "NData.h"
#include "NDictionary.h"
#include "NString.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

#include <functional>

class QNetworkReply;

// Redirects that one fetch follows at most.
inline constexpr int kNetworkMaxRedirects = 5;

class CNetworkManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    // Uses the system's proxy settings; redirects are never followed by Qt
    // itself, the callers decide with IsRedirect and IsRedirectAllowed.
    CNetworkManager();
    ~CNetworkManager() override = default;

    // A request for the URL (none when empty) with the framework's
    // "User-Agent"; with a content type also the content type and length.
    static QNetworkRequest CreateRequest(const NString& url, const NString& contentType, const NData& body);

    // A "multipart/form-data" body of the fields in sorted key order, every
    // value as UTF-8 text. The boundary is random and never occurs in a
    // value. A field name holding a quote, CR or LF is refused: the body and
    // the content type are then empty.
    static NData BuildMultipartBody(const NDictionary& fields, NString& contentType);

    // The same with the boundaries drawn from the given source.
    static NData BuildMultipartBody(const NDictionary& fields, NString& contentType,
                                    const std::function<NString()>& makeBoundary);

    // The multipart body, under the name the application uses.
    static NData PostMultipart(const NDictionary& fields, NString& contentType)
    {
        return BuildMultipartBody(fields, contentType);
    }

    // 32 hexadecimal digits from the system's secure random source.
    static NString MakeBoundary();

    // The reply has no error and names a redirection target.
    static bool IsRedirect(QNetworkReply* reply);

    // The redirection target resolved against the reply's URL, or empty.
    static NString GetRedirectURL(QNetworkReply* reply);

    // An https URL with a host.
    static bool IsSecureURL(const QUrl& url);

    // A fetch that has followed the given number of redirects may go on to
    // the target: fewer than kNetworkMaxRedirects so far, an http or https
    // target, and never from https down to http.
    static bool IsRedirectAllowed(const QUrl& from, const QUrl& to, int followed);
};

// The shared manager, made on first use (on the GUI thread).
CNetworkManager* GetNetworkManager();
