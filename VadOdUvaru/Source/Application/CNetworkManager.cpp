/*
 * Builds the HTTP requests and form bodies for the library's fetches and decides which redirects
 * may be followed. Qt follows none by itself, so a caller tests a finished reply with IsRedirect,
 * resolves the target with GetRedirectURL, asks IsRedirectAllowed with its own count and then
 * starts a new request. The static helpers hold no state; the one shared object is the manager
 * that GetNetworkManager creates on demand.
 */
#include "CNetworkManager.h"

#include "NNetworkManager.h"
#include "NTextUtilities.h"
#include "QtConversions.h"

#include <QCoreApplication>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QRandomGenerator>

#include <array>
#include <cstdint>

namespace
{
void AppendText(NData& body, const NString& text)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    body.AppendBytes(NIndex(size), bytes);
}

bool IsValidFieldName(const NString& name)
{
    // The name is written between quotes in a header line, so a quote would end it early and a
    // line break would begin another header.
    return !name.Contains("\"") && !name.Contains("\r") && !name.Contains("\n");
}
} // namespace

CNetworkManager::CNetworkManager() : QNetworkAccessManager(nullptr)
{
    // This setting is static in Qt and applies to the whole application, not just to this manager.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QNetworkRequest CNetworkManager::CreateRequest(const NString& url, const NString& contentType,
                                               const NData& body)
{
    QNetworkRequest request{QUrl()};
    request.setRawHeader("User-Agent", NNetworkManager::Get()->GetUserAgent().GetUTF8());
    // Set on the request as well, so it stays manual whichever QNetworkAccessManager sends it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!url.IsEmpty())
    {
        request.setUrl(QUrl(ToQString(url)));
    }
    if (!contentType.IsEmpty())
    {
        request.setHeader(QNetworkRequest::ContentTypeHeader, ToQString(contentType));
        request.setHeader(QNetworkRequest::ContentLengthHeader, QByteArray::number(qint64(body.GetSize())));
    }
    return request;
}

NString CNetworkManager::MakeBoundary()
{
    // Four 32-bit words make 16 bytes, which the hex dump turns into 32 digits.
    std::array<uint32_t, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return NTextUtilities::GetHexDump(NIndex(sizeof(words)), words.data(), 0, true);
}

NData CNetworkManager::BuildMultipartBody(const NDictionary& fields, NString& contentType)
{
    return BuildMultipartBody(fields, contentType, &CNetworkManager::MakeBoundary);
}

NData CNetworkManager::BuildMultipartBody(const NDictionary& fields, NString& contentType,
                                          const std::function<NString()>& makeBoundary)
{
    // Emptied first, so that each early return below leaves no content type behind.
    contentType = NString();
    const std::vector<NString> keys = fields.GetKeys(true);
    std::vector<NString> values;
    values.reserve(keys.size());
    for (const NString& key : keys)
    {
        if (!IsValidFieldName(key))
        {
            return NData();
        }
        values.push_back(fields.GetString(key));
    }

    // A boundary that occurs in a value would end its part early.
    NString boundary;
    // Starts as true to force a first draw. An empty boundary counts as a clash too, and after 16
    // clashes in a row the body is given up.
    bool clash = true;
    for (int attempt = 0; clash && attempt < 16; ++attempt)
    {
        boundary = makeBoundary();
        clash = boundary.IsEmpty();
        for (size_t i = 0; !clash && i < values.size(); ++i)
        {
            clash = values[i].Contains(boundary) || keys[i].Contains(boundary);
        }
    }
    if (clash)
    {
        return NData();
    }

    const NString opening = NString("--") + boundary + "\r\n";
    NData body;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        AppendText(body, opening);
        AppendText(body, NString("Content-Disposition: form-data; name=\"") + keys[i] + "\"\r\n");
        AppendText(body, "Content-Transfer-Encoding: binary\r\n");
        AppendText(body, "\r\n");
        AppendText(body, values[i]);
        AppendText(body, "\r\n");
    }
    // The closing delimiter has two more hyphens than an opening one. For one field a=1 and
    // boundary B the body is "--B", the two headers, an empty line, "1" and "--B--", each line
    // ended by CR LF; with no fields it is just the last line.
    AppendText(body, NString("--") + boundary + "--\r\n");
    contentType = NString("multipart/form-data; boundary=") + boundary;
    return body;
}

bool CNetworkManager::IsRedirect(QNetworkReply* reply)
{
    return reply != nullptr && reply->error() == QNetworkReply::NoError &&
           reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
}

NString CNetworkManager::GetRedirectURL(QNetworkReply* reply)
{
    if (reply == nullptr)
    {
        return NString();
    }
    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (!target.isValid())
    {
        return NString();
    }
    // A relative target takes what it lacks from the reply's address: a bare path such as /new
    // keeps the scheme and host.
    const QUrl resolved = reply->url().resolved(target.toUrl());
    return ToNString(resolved.toString(QUrl::FullyEncoded));
}

bool CNetworkManager::IsSecureURL(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool CNetworkManager::IsRedirectAllowed(const QUrl& from, const QUrl& to, int followed)
{
    // The count is of redirects already followed, so 0 to 4 may go on and 5 is refused.
    if (followed >= kNetworkMaxRedirects || !to.isValid() || to.host().isEmpty())
    {
        return false;
    }
    const QString scheme = to.scheme();
    if (scheme == QLatin1String("https"))
    {
        return true;
    }
    // Plain http is accepted only when the chain was not on https, so a fetch cannot lose its
    // encryption on the way.
    return scheme == QLatin1String("http") && from.scheme() != QLatin1String("https");
}

CNetworkManager* GetNetworkManager()
{
    static CNetworkManager* sManager = nullptr;
    if (sManager == nullptr)
    {
        sManager = new CNetworkManager();
        if (QCoreApplication* application = QCoreApplication::instance())
        {
            // The manager goes with the application object, and clearing the pointer lets a later
            // call create a new one.
            QObject::connect(application, &QObject::destroyed,
                             []
                             {
                                 delete sManager;
                                 sManager = nullptr;
                             });
        }
    }
    return sManager;
}
