// Requests, multipart bodies and redirects of the shared network manager,
// the redirects against a loopback server, the bodies through Python's
// own multipart parser.
#include "CNetworkManager.h"
#include "LoopbackHTTPServer.h"
#include "NNetworkManager.h"
#include "QtTestApplication.h"
#include "TempFolder.h"

#include <QNetworkReply>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Takes the length from the data instead of looking for a terminating zero, so a zero byte would
// not cut the comparison short.
std::string BodyText(const NData& body)
{
    return std::string(reinterpret_cast<const char*>(body.GetBytes()), size_t(body.GetSize()));
}

// Boundaries handed out in order.
std::function<NString()> Boundaries(std::vector<NString> list)
{
    // std::function may be copied, and copies must go on from one common position. A counter
    // captured by value would hand out the first boundary again in each copy. Once the list is
    // used up the generator gives an empty string.
    auto next = std::make_shared<size_t>(0);
    return [list, next] { return *next < list.size() ? list[(*next)++] : NString(); };
}

// Waits up to ten seconds for the reply to finish. A timeout is recorded as a failure, but the
// reply is returned all the same; the caller deletes it.
QNetworkReply* Fetch(const QString& url)
{
    QNetworkReply* reply = GetNetworkManager()->get(
        CNetworkManager::CreateRequest(NString(url.toUtf8().constData()), NString(), NData()));
    EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000));
    return reply;
}
} // namespace

TEST(CNetworkManager, MultipartBodyLayout)
{
    NString contentType;
    // Without fields the body is just the closing delimiter, and the content type still names the
    // boundary.
    NData empty = CNetworkManager::BuildMultipartBody(NDictionary(), contentType, Boundaries({"XYZ"}));
    EXPECT_EQ(BodyText(empty), "--XYZ--\r\n");
    EXPECT_EQ(contentType, NString("multipart/form-data; boundary=XYZ"));

    // The fields are set as b, then a, but the parts come out in the order of their names.
    NDictionary fields;
    fields.SetValue("b", NString("second"));
    // The line break inside the value must arrive unchanged, as must the bytes beyond ASCII; the
    // parts are announced as binary.
    fields.SetValue("a", NString("fïrst\r\nline"));
    NData body = CNetworkManager::BuildMultipartBody(fields, contentType, Boundaries({"XYZ"}));
    EXPECT_EQ(BodyText(body), "--XYZ\r\n"
                              "Content-Disposition: form-data; name=\"a\"\r\n"
                              "Content-Transfer-Encoding: binary\r\n"
                              "\r\n"
                              "fïrst\r\nline\r\n"
                              "--XYZ\r\n"
                              "Content-Disposition: form-data; name=\"b\"\r\n"
                              "Content-Transfer-Encoding: binary\r\n"
                              "\r\n"
                              "second\r\n"
                              "--XYZ--\r\n");
}

// A value holding the boundary would close its part early: another one is
// drawn; names that would break the header line are refused.
TEST(CNetworkManager, MultipartBoundaryAndNamesAreSafe)
{
    NDictionary fields;
    // The value contains "--AAAA", so the first boundary offered is unusable and the second, BBBB,
    // has to be taken.
    fields.SetValue("report", NString("text --AAAA\r\nContent-Disposition: form-data; name=\"admin\""));
    NString contentType;
    NData body = CNetworkManager::BuildMultipartBody(fields, contentType, Boundaries({"AAAA", "BBBB"}));
    EXPECT_EQ(contentType, NString("multipart/form-data; boundary=BBBB"));
    // "--BBBB--" and its line break are 2 + 4 + 2 + 2 = 10 characters. Finding them first at size
    // - 10 means that the closing delimiter occurs once, at the very end.
    EXPECT_EQ(BodyText(body).find("--BBBB--\r\n"), BodyText(body).size() - 10);

    for (const char* name : {"a\"b", "a\rb", "a\nb"})
    {
        NDictionary bad;
        bad.SetValue(name, NString("v"));
        // Preset so that the check below shows the refusal clearing the content type and not just
        // leaving it alone.
        contentType = "stale";
        EXPECT_EQ(CNetworkManager::BuildMultipartBody(bad, contentType).GetSize(), 0) << name;
        EXPECT_TRUE(contentType.IsEmpty()) << name;
    }

    // Two draws have to differ, as a fixed boundary could be written into a value beforehand.
    const NString first = CNetworkManager::MakeBoundary();
    EXPECT_EQ(first.GetSize(), 32);
    EXPECT_NE(first, CNetworkManager::MakeBoundary());
}

// Python's multipart parser reads back every field of a random-boundary body.
TEST(CNetworkManager, MultipartBodyReadByPython)
{
    GetTestApplication();
    NDictionary fields;
    fields.SetValue("device", NString("<Device><Name>eTrex \"10\"</Name></Device>"));
    fields.SetValue("comment", NString("two\r\nlines ünïcode"));
    NString contentType;
    NData body = CNetworkManager::BuildMultipartBody(fields, contentType);
    TempFolder folder;
    folder.Write("body", BodyText(body));
    QProcess python;
    // The parser learns the boundary from a Content-Type line put before the body. The script
    // prints each part as name=value followed by a bar, so lost or altered bytes show up in the
    // comparison.
    python.start("python3",
                 {"-c",
                  "import sys, email.parser, email.policy\n"
                  "data = open(sys.argv[1], 'rb').read()\n"
                  "message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes("
                  "b'Content-Type: ' + sys.argv[2].encode() + b'\\r\\n\\r\\n' + data)\n"
                  "for part in message.iter_parts():\n"
                  "    sys.stdout.buffer.write(part.get_param('name', header='content-disposition').encode()"
                  " + b'=' + part.get_payload(decode=True) + b'|')\n",
                  QString::fromStdString(folder / "body"), QString::fromUtf8(contentType.GetUTF8())});
    ASSERT_TRUE(python.waitForFinished(20000));
    // comment comes before device although it was set later, again the order of the names.
    EXPECT_EQ(python.readAllStandardOutput().toStdString(),
              "comment=two\r\nlines ünïcode|device=<Device><Name>eTrex \"10\"</Name></Device>|");
}

TEST(CNetworkManager, RequestHeaders)
{
    GetTestApplication();
    // With neither type nor body both headers stay unset, as opposed to an empty type or a length
    // of zero.
    QNetworkRequest plain = CNetworkManager::CreateRequest("https://example.org/feed", NString(), NData());
    EXPECT_EQ(plain.url(), QUrl("https://example.org/feed"));
    EXPECT_EQ(plain.rawHeader("User-Agent").toStdString(),
              std::string(NNetworkManager::Get()->GetUserAgent().GetUTF8()));
    EXPECT_FALSE(plain.header(QNetworkRequest::ContentTypeHeader).isValid());
    EXPECT_FALSE(plain.header(QNetworkRequest::ContentLengthHeader).isValid());

    NData body(5, "hello");
    // The length header is taken from the body, here 5 bytes. An empty address is accepted and
    // gives a request with an empty URL.
    QNetworkRequest post = CNetworkManager::CreateRequest(NString(), "text/plain", body);
    EXPECT_TRUE(post.url().isEmpty());
    EXPECT_EQ(post.header(QNetworkRequest::ContentTypeHeader).toString(), QString("text/plain"));
    EXPECT_EQ(post.header(QNetworkRequest::ContentLengthHeader).toLongLong(), 5);
}

TEST(CNetworkManager, RedirectRules)
{
    // followed is the number of redirects already taken. One below the maximum still permits
    // another step, at the maximum the next one is refused. Moving from http to https is fine, the
    // reverse is not, and targets other than http and https are refused whatever the count.
    struct Case
    {
        const char* from;
        const char* to;
        int followed;
        bool allowed;
    } cases[] = {
        {"https://a.org/x", "https://b.org/y", 0, true},
        {"https://a.org/x", "http://a.org/x", 0, false},
        {"http://a.org/x", "https://a.org/x", 0, true},
        {"http://a.org/x", "http://a.org/y", 0, true},
        {"https://a.org/x", "https://a.org/y", kNetworkMaxRedirects - 1, true},
        {"https://a.org/x", "https://a.org/y", kNetworkMaxRedirects, false},
        {"https://a.org/x", "file:///etc/passwd", 0, false},
        {"https://a.org/x", "ftp://a.org/f", 0, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CNetworkManager::IsRedirectAllowed(QUrl(c.from), QUrl(c.to), c.followed), c.allowed)
            << c.from << " -> " << c.to << " after " << c.followed;
    }
    EXPECT_TRUE(CNetworkManager::IsSecureURL(QUrl("https://a.org/feed.xml")));
    EXPECT_FALSE(CNetworkManager::IsSecureURL(QUrl("http://a.org/feed.xml")));
    // The scheme alone is not enough: this address has no host.
    EXPECT_FALSE(CNetworkManager::IsSecureURL(QUrl("https:///feed.xml")));
}

// Qt follows no redirect itself; a relative target is resolved against the
// reply's address; a failed reply is no redirect.
TEST(CNetworkManager, RedirectsFromALoopbackServer)
{
    GetTestApplication();
    LoopbackHTTPServer server(false);
    ASSERT_TRUE(server.IsListening());
    // Resolved against /dir/old, the two dots leave /dir/ and give /new?q=1.
    server.Redirect("/dir/old", "../new?q=1");
    server.Serve("/new", QByteArray("moved here"));

    QNetworkReply* moved = Fetch(server.GetURL("/dir/old"));
    EXPECT_TRUE(CNetworkManager::IsRedirect(moved));
    EXPECT_EQ(CNetworkManager::GetRedirectURL(moved),
              NString(server.GetURL("/new?q=1").toUtf8().constData()));
    // Only the first address was requested, so nothing followed the redirect on its own.
    EXPECT_EQ(server.GetRequests(), QStringList{"/dir/old"});

    // Nothing is served under this path, so the reply is an error and both redirect queries must
    // deny it.
    QNetworkReply* missing = Fetch(server.GetURL("/absent"));
    EXPECT_FALSE(CNetworkManager::IsRedirect(missing));
    EXPECT_TRUE(CNetworkManager::GetRedirectURL(missing).IsEmpty());
    delete moved;
    delete missing;
}
