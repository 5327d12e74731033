/*
 * Checks how NURL splits a text into scheme, host, port and path, how URLs compare, and which
 * values an NURLRequest starts with and copies. The splitting is driven by a table of texts and
 * expected parts. A text that cannot be split gives empty parts and port -1 instead of an error.
 */
#include "NURL.h"
#include "NURLRequest.h"

#include <gtest/gtest.h>

TEST(NURL, Parts)
{
    struct Case
    {
        const char* text;
        const char* scheme;
        const char* host;
        int32_t port;
        const char* path;
    };
    const Case cases[] = {
        {"http://h/a/b?q=1", "http", "h", 80, "/a/b?q=1"},
        {"https://h:8443/x", "https", "h", 8443, "/x"},
        {"https://h/x", "https", "h", 443, "/x"},
        {"ftp://h/x", "ftp", "h", -1, "/x"},
        {"ssh://h/", "ssh", "h", 22, "/"},
        {"no scheme/x", "", "", -1, ""},
        {"h/x", "", "", -1, ""},
        {"", "", "", -1, ""},
        // User information is not the host.
        {"http://user:pw@host/", "http", "host", 80, "/"},
        {"http://user@host:81/p", "http", "host", 81, "/p"},
        // IPv6 literals keep their brackets.
        {"http://[::1]:8080/tiles/1.png", "http", "[::1]", 8080, "/tiles/1.png"},
        {"http://[2001:db8::2]/", "http", "[2001:db8::2]", 80, "/"},
        // A query or nothing straight after the host.
        {"http://host?x", "http", "host", 80, "/?x"},
        {"http://host", "http", "host", 80, "/"},
        {"http://host:8000", "http", "host", 8000, "/"},
        // The fragment is not sent, so it is not part of the path.
        {"http://h/a#frag", "http", "h", 80, "/a"},
        {"HTTP://h/", "http", "h", 80, "/"},
        {"http://h:notaport/", "", "", -1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        NURL url(c.text);
        EXPECT_STREQ(url.GetScheme().GetUTF8(), c.scheme);
        EXPECT_STREQ(url.GetHost().GetUTF8(), c.host);
        EXPECT_EQ(url.GetPort(), c.port);
        EXPECT_STREQ(url.GetPath().GetUTF8(), c.path);
    }
}

TEST(NURL, ValueAndComparison)
{
    NURL empty;
    EXPECT_FALSE(empty.IsValid());
    NURL a("http://a/"), b("http://b/");
    EXPECT_TRUE(a.IsValid());
    EXPECT_LT(a, b);
    EXPECT_EQ(a, NURL(NString("http://a/")));
    a.SetText("http://b/");
    EXPECT_EQ(a, b);

    NVariant held(b);
    // Must hold before the next line, which dereferences the pointer that GetValue returns.
    ASSERT_TRUE(held.IsType<NURL>());
    EXPECT_EQ(*held.GetValue<NURL>(), b);
}

TEST(NURLRequest, DefaultsAndCopy)
{
    NURLRequest request(NURL("http://h/"));
    EXPECT_TRUE(request.IsValid());
    EXPECT_EQ(request.GetMethod(), kNURLRequestGET);
    // The agent is present without being set by the caller.
    NString agent = request.GetValueString(kNURLRequestUserAgentKey);
    EXPECT_FALSE(agent.IsEmpty());
    // "<exe>/<version> (<system>; <n>x<MHz>Mhz; <MiB>Mb; <arch>)"
    EXPECT_NE(strstr(agent.GetUTF8(), "Mhz; "), nullptr) << agent.GetUTF8();
    EXPECT_NE(strstr(agent.GetUTF8(), "Mb; "), nullptr) << agent.GetUTF8();

    request.SetMethod(kNURLRequestPOST);
    request.SetValue("extra", NString("1"));
    // Made after the changes, so it shows that the method, the URL and added values are all
    // carried over.
    NURLRequest copy(request);
    EXPECT_EQ(copy.GetMethod(), kNURLRequestPOST);
    EXPECT_EQ(copy.GetURL(), request.GetURL());
    EXPECT_EQ(copy.GetValueString("extra"), NString("1"));
    EXPECT_FALSE(NURLRequest().IsValid());
}
