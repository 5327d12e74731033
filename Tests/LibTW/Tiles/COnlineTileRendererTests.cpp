/*
 * Drives COnlineTileRenderer against a local HTTP server that plays the tile proxy, and judges it
 * by the tile's attribute bits, its pixels, the number of requests and the log. Plain sources go
 * straight from tile location to a proxy path, while aerial tiles first need a metadata document
 * that supplies address templates, credits and a logo. Proxy address, limits, random source and
 * metadata are static state of the renderer, so the fixture sets and resets them around each test.
 * Replies must be set before the tile that asks for them is rendered.
 */
#include "../../Vela/LoopbackHTTPServer.h"
#include "CMapPack.h"
#include "COnlineTileRenderer.h"
#include "CTile.h"
#include "../Map/MapPackTestSupport.h"
#include "TileRendererTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

using namespace TileRendererTest;

namespace
{
// A failed tile carries all of these bits. A drawn one also has 8, so it is 2048 that tells the
// two apart.
constexpr uint32_t kFailedBits = 2048 | 8 | 2;

// Answers of the tile proxy: a list of replies per path, the last one
// repeated; every request is counted.
class Proxy
{
public:
    // The address is shared by all renderers, so the Proxy built last receives the requests. Tests
    // use this to put a fresh one in front of the fixture's.
    Proxy()
    {
        mServer.SetRoute(
            [this](const std::string& path, LoopbackHTTPServer::Reply& reply)
            {
                std::lock_guard<std::mutex> guard(mLock);
                // The count goes up before the lookup, so requests for paths without a reply are
                // counted too.
                const size_t count = mCounts[path]++;
                auto found = mReplies.find(path);
                if (found == mReplies.end())
                    return false;
                // The index stops at the last reply: with two replies, requests 0, 1 and 2 get
                // replies 0, 1 and 1. A list needs at least one entry, since size() - 1 of an
                // empty one wraps round.
                reply = found->second[std::min(count, found->second.size() - 1)];
                return true;
            });
        COnlineTileRenderer::SetProxyAddress(NString(mServer.GetURL("").c_str()));
    }
    // An empty address brings back the built-in one, not that of a Proxy created earlier.
    ~Proxy() { COnlineTileRenderer::SetProxyAddress(NString()); }

    void Set(const std::string& path, const std::vector<LoopbackHTTPServer::Reply>& replies)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mReplies[path] = replies;
    }
    size_t Count(const std::string& path)
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mCounts[path];
    }
    std::string URL(const std::string& path) const { return mServer.GetURL(path); }

private:
    LoopbackHTTPServer mServer;
    std::mutex mLock;
    std::map<std::string, std::vector<LoopbackHTTPServer::Reply>> mReplies;
    std::map<std::string, size_t> mCounts;
};

// The status keeps its default, which the back-off test expects to begin with "200".
LoopbackHTTPServer::Reply Ok(const std::string& body)
{
    LoopbackHTTPServer::Reply reply;
    reply.body = body;
    return reply;
}

LoopbackHTTPServer::Reply Status(const char* status, const std::string& body = "no")
{
    LoopbackHTTPServer::Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

std::string PatternPNG()
{
    // The pixel's place can be read from its colour: red is x, green is y, blue is fixed at 0x40
    // and alpha is full. A swapped axis or a shifted image therefore shows up at once.
    return MakePNG([](int32_t x, int32_t y) { return (uint32_t(x) << 24) | (uint32_t(y) << 16) | 0x40FF; });
}

// Builds the metadata answer around a status, logo and template. The arguments go in without XML
// escaping, so they must not contain an ampersand or an angle bracket. Attribution, zoom range and
// bounding box are fixed, and the credit checks of the aerial test repeat these values.
std::string Metadata(const std::string& status, const std::string& logo, const std::string& imageURL,
                     const std::vector<std::string>& subdomains)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Response><StatusCode>" + status +
                       "</StatusCode><BrandLogoUri>" + logo +
                       "</BrandLogoUri><ResourceSets><ResourceSet><Resources><ImageryMetadata><ImageUrl>" +
                       imageURL + "</ImageUrl><ImageUrlSubdomains>";
    for (const std::string& subdomain : subdomains)
        text += "<string>" + subdomain + "</string>";
    text +=
        "</ImageUrlSubdomains><ImageryProvider><Attribution>Test Imagery</Attribution><CoverageArea>"
        "<ZoomMin>1</ZoomMin><ZoomMax>17</ZoomMax><BoundingBox><SouthLatitude>-10</SouthLatitude>"
        "<WestLongitude>-20</WestLongitude><NorthLatitude>30</NorthLatitude><EastLongitude>40</EastLongitude>"
        "</BoundingBox></CoverageArea></ImageryProvider></ImageryMetadata></Resources></ResourceSet>"
        "</ResourceSets></Response>";
    return text;
}

class COnlineTileRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Metadata outlives a renderer, so without this reset an aerial test could start with the
        // templates or the failure of an earlier one.
        COnlineTileRenderer::ResetMetadata();
        OnlineDownloadLimits limits;
        // The short idle timeout ends the stalled download quickly, and the long retry delay keeps
        // failed metadata from being requested again during a test that doesn't shorten it.
        limits.idleTimeout = 0.5;
        limits.metadataRetryDelay = 60.0;
        COnlineTileRenderer::SetLimits(limits);
        // A fixed random number makes the choice of template predictable: with three templates it
        // is the second.
        COnlineTileRenderer::SetRandomSource([] { return 1u; });
        const std::string world = "{{85.0, -180.0, 0}, {-85.0, 180.0, 0}}";
        for (const char* category :
             {"OpenStreetMap", "BingAerial", "CloudMade", "OpenCycleMap", "OpenPisteMap"})
        {
            MapPackTest::RegionFields region = MapPackTest::Region(std::string("region.") + category, world);
            // The category decides which source the renderer asks; the rest of the region is the
            // same for all five packs.
            region.layerCategory = category;
            const std::string path =
                MapPackTest::WritePack(mFolder, std::string(category) + ".twmap",
                                       MapPackTest::PackKeys(std::string("map.") + category), {region});
            auto pack = std::make_unique<CMapPack>();
            ASSERT_EQ(pack->Read(NFile(path.c_str())), kNoErr);
            ASSERT_EQ(pack->GetRegions().size(), 1u);
            mPacks[category] = std::move(pack);
        }
    }

    void TearDown() override
    {
        COnlineTileRenderer::SetRandomSource(nullptr);
        COnlineTileRenderer::SetLimits(OnlineDownloadLimits());
        COnlineTileRenderer::ResetMetadata();
    }

    // The region belongs to its pack and lives as long as the fixture. The category must be one
    // that SetUp loaded, as mPacks[] would otherwise add a null pack and dereference it.
    CMapRegion* Region(const char* category) { return mPacks[category]->GetRegions().front(); }

    // Returns the tile after the renderer has finished with it; the caller has to release it.
    CTile* Render(const char* category, const CTileLocation& location, bool background = false)
    {
        CTile* tile = NewTile(location);
        RunRenderer(new COnlineTileRenderer(Region(category), tile, background));
        EXPECT_TRUE(tile->IsComplete());
        return tile;
    }

    TempFolder mFolder;
    std::map<std::string, std::unique_ptr<CMapPack>> mPacks;
    Proxy mProxy;
    MapPackTest::LogLines mLog;
};
} // namespace

TEST(COnlineTileRenderer, Quadkeys)
{
    struct Case
    {
        int32_t x, y, zoom;
        const char* key;
    };
    // Each zoom level gives one digit, x bit plus twice the y bit, from the highest bit down. For
    // (3, 5, 3), x is 011 and y is 101, which gives 2, 1, 3. Zoom 0 has no digits whatever x and y
    // are, and 262143 is 18 one bits, hence 18 ones.
    for (const Case& c :
         {Case{3, 5, 3, "213"}, Case{0, 0, 0, ""}, Case{1, 1, 0, ""}, Case{0, 0, 1, "0"}, Case{1, 0, 1, "1"},
          Case{0, 1, 1, "2"}, Case{1, 1, 1, "3"}, Case{262143, 0, 18, "111111111111111111"}})
        EXPECT_EQ(COnlineTileRenderer::GetQuadkey(c.x, c.y, c.zoom), NString(c.key)) << c.x << "," << c.y;
}

TEST(COnlineTileRenderer, ProxyAddressAndAllowedAddresses)
{
    COnlineTileRenderer::SetProxyAddress(NString());
    const NString standard = COnlineTileRenderer::GetProxyAddress();
    EXPECT_TRUE(standard.StartsWith("https://")) << standard.GetUTF8();
    COnlineTileRenderer::SetProxyAddress("http://127.0.0.1:8123/");
    // The trailing slash is dropped, because the paths appended later begin with one.
    EXPECT_EQ(COnlineTileRenderer::GetProxyAddress(), NString("http://127.0.0.1:8123"));
    struct Case
    {
        const char* url;
        bool allowed;
    };
    // Scheme, host and port must all agree with the proxy address; a difference in just one of
    // them is enough for a refusal, as is a missing scheme.
    for (const Case& c :
         {Case{"http://127.0.0.1:8123/bing/t0/1.jpeg", true}, Case{"https://127.0.0.1:8123/x", false},
          Case{"http://127.0.0.1:8124/x", false}, Case{"http://127.0.0.2:8123/x", false},
          Case{"file:///etc/passwd", false}, Case{"ftp://127.0.0.1:8123/x", false},
          Case{"127.0.0.1:8123/x", false}, Case{"", false}})
        EXPECT_EQ(COnlineTileRenderer::IsProxyURL(c.url, COnlineTileRenderer::GetProxyAddress()), c.allowed)
            << c.url;
    COnlineTileRenderer::SetProxyAddress(NString());
}

TEST_F(COnlineTileRendererTest, TileAddressesOfTheSources)
{
    struct Case
    {
        const char* category;
        const char* path;
    };
    // The paths put zoom first, so location (10, 20, 6) becomes 6/10/20. CloudMade's has no file
    // extension.
    for (const Case& c : {Case{"OpenStreetMap", "/osm/tile/256/6/10/20.png"},
                          Case{"OpenCycleMap", "/ocm/tile/256/6/10/20.png"},
                          Case{"OpenPisteMap", "/opm/tile/256/6/10/20.png"},
                          Case{"CloudMade", "/cloudmade/tile/256/6/10/20"}})
    {
        mProxy.Set(c.path, {Ok(PatternPNG())});
        CTile* tile = Render(c.category, CTileLocation(10, 20, 6));
        EXPECT_EQ(mProxy.Count(c.path), 1u) << c.category;
        const uint32_t bits = uint32_t(tile->GetAttributeWord());
        EXPECT_EQ(bits & (8u | 2u | 2048u | 1u), 8u | 2u) << c.category;
        const CImage image = tile->GetImage();
        ASSERT_TRUE(image.IsValid());
        // OR with 0xFF leaves alpha out of the comparison. Pixel (200, 30) has red 0xC8 and green
        // 0x1E, as PatternPNG defines.
        EXPECT_EQ(PixelAt(image, 200, 30) | 0xFF, 0xC81E40FFu) << c.category;
        tile->Release();
    }
}

TEST_F(COnlineTileRendererTest, FailuresRetriesAndBadAnswers)
{
    const std::string path = "/osm/tile/256/6/10/20.png";
    // The header announces 5000 bytes but at most 300 follow, so the client sees the connection
    // end too early.
    LoopbackHTTPServer::Reply truncated = Ok(PatternPNG().substr(0, 300));
    truncated.announced = 5000;
    // This reply starts like a PNG and then sends nothing more, so only the idle timeout ends it.
    LoopbackHTTPServer::Reply slow = Ok("\x89PNG");
    slow.announced = 5000;
    slow.stall = true;
    LoopbackHTTPServer::Reply redirect = Status("302 Found", "");
    redirect.headers = "Location: /elsewhere.png\r\n";
    mProxy.Set("/elsewhere.png", {Ok(PatternPNG())});
    struct Case
    {
        const char* name;
        std::vector<LoopbackHTTPServer::Reply> replies;
        bool background;
        bool drawn;
        size_t requests;
        const char* logged; // a part of a log line, or null for none
    };
    // The request counts spell out the retry rule: a 5xx status or a truncated body gets one more
    // try, while a 404, a stall or a body that is complete but unusable gets none. A redirect is
    // followed and counts once for the original path.
    const std::vector<Case> cases = {
        {"image", {Ok(PatternPNG())}, false, true, 1, nullptr},
        {"missing", {Status("404 Not Found")}, false, false, 1, "HTTP 404"},
        {"server error twice", {Status("500 Internal Server Error")}, false, false, 2, "HTTP 500"},
        {"server error, then the image",
         {Status("503 Service Unavailable"), Ok(PatternPNG())},
         false,
         true,
         2,
         "HTTP 503"},
        {"truncated", {truncated}, false, false, 2, "failed"},
        {"stalled", {slow}, false, false, 1, "failed"},
        {"redirected", {redirect}, false, true, 1, nullptr},
        {"not an image", {Ok(std::string(100000, 'x'))}, false, false, 1, "is not an image"},
        {"10 MB of garbage", {Ok(std::string(10 * 1024 * 1024, '\x5A'))}, false, false, 1, "body too large"},
        {"missing, background", {Status("404 Not Found")}, true, false, 1, "HTTP 404"},
    };
    for (const Case& c : cases)
    {
        // Without a new Proxy the reply index would continue from the previous case and skip the
        // first replies.
        Proxy proxy; // counts start afresh
        proxy.Set(path, c.replies);
        proxy.Set("/elsewhere.png", {Ok(PatternPNG())});
        mLog.lines.clear();
        CTile* tile = Render("OpenStreetMap", CTileLocation(10, 20, 6), c.background);
        const uint32_t bits = uint32_t(tile->GetAttributeWord());
        if (c.drawn)
        {
            EXPECT_EQ(bits & (2048u | 8u), 8u) << c.name;
            EXPECT_TRUE(tile->GetImage().IsValid()) << c.name;
        }
        else
            EXPECT_EQ(bits & kFailedBits, kFailedBits) << c.name;
        EXPECT_EQ(proxy.Count(path), c.requests) << c.name;
        // A null entry demands an empty log, so a successful download must not log anything, not
        // even after a redirect.
        if (c.logged != nullptr)
            EXPECT_GE(mLog.Count(c.logged), 1u) << c.name;
        else
            EXPECT_EQ(mLog.lines.size(), 0u) << c.name;
        tile->Release();
    }
}

TEST_F(COnlineTileRendererTest, AerialTilesFromTheMetadata)
{
    // Subdomain and culture are filled in when the metadata is read, giving one template for each
    // subdomain. The quadkey stays a placeholder until a tile is drawn, as the check of
    // templates[2] shows.
    mProxy.Set("/bing/xml/Aerial", {Ok(Metadata("200", mProxy.URL("/logo.png"),
                                                mProxy.URL("/bing/a{subdomain}/{quadkey}.jpeg?mkt={culture}"),
                                                {"t0", "t1", "t2"}))});
    mProxy.Set("/logo.png", {Ok(SolidPNG(0x123456FF))});
    mProxy.Set("/bing/at1/213.jpeg", {Ok(PatternPNG())});
    mProxy.Set("/bing/tile/Aerial/256/0/0/0", {Ok(PatternPNG())});

    // Location (3, 5, 3) has the quadkey 213, and the fixed random number picks subdomain t1,
    // hence /bing/at1/213.jpeg.
    CTile* tile = Render("BingAerial", CTileLocation(3, 5, 3));
    EXPECT_EQ(uint32_t(tile->GetAttributeWord()) & (2048u | 8u), 8u);
    EXPECT_EQ(mProxy.Count("/bing/at1/213.jpeg"), 1u);
    tile->Release();
    const std::vector<NString> templates = COnlineTileRenderer::GetImageURLs();
    ASSERT_EQ(templates.size(), 3u);
    EXPECT_EQ(templates[2], NString(mProxy.URL("/bing/at2/{quadkey}.jpeg?mkt=en-US").c_str()));

    // At zoom 0 the quadkey is empty and can't name an image, so the world tile comes from a proxy
    // path of its own.
    CTile* world = Render("BingAerial", CTileLocation(0, 0, 0));
    EXPECT_EQ(uint32_t(world->GetAttributeWord()) & 2048u, 0u);
    EXPECT_EQ(mProxy.Count("/bing/tile/Aerial/256/0/0/0"), 1u);
    world->Release();
    // Two tiles were drawn, but metadata and logo are downloaded once and then shared.
    EXPECT_EQ(mProxy.Count("/bing/xml/Aerial"), 1u);
    EXPECT_EQ(mProxy.Count("/logo.png"), 1u);

    CMapPack* pack = mPacks["BingAerial"].get();
    const std::vector<CMapCredit> credits = pack->GetCredits();
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(credits[0].GetText(), NString("Test Imagery"));
    ASSERT_EQ(credits[0].GetAreas().size(), 1u);
    const CMapCreditArea area = credits[0].GetAreas()[0];
    EXPECT_EQ(area.minZoom, 1);
    EXPECT_EQ(area.maxZoom, 17);
    // The top left corner pairs the north latitude with the west longitude, and the bottom right
    // corner south with east.
    EXPECT_EQ(area.area.GetTopLeft().GetLatitude(), 30.0);
    EXPECT_EQ(area.area.GetTopLeft().GetLongitude(), -20.0);
    EXPECT_EQ(area.area.GetBottomRight().GetLatitude(), -10.0);
    EXPECT_EQ(area.area.GetBottomRight().GetLongitude(), 40.0);
    EXPECT_EQ(pack->GetImage().GetWidth(), 256);
}

TEST_F(COnlineTileRendererTest, MetadataWithoutTemplatesFailsEveryAerialTile)
{
    struct Case
    {
        const char* name;
        std::string metadata;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"no subdomains", Metadata("200", "", mProxy.URL("/bing/a{subdomain}/{quadkey}.jpeg"), {}), nullptr},
        {"templates off the proxy",
         Metadata("200", "file:///etc/passwd", "http://elsewhere.invalid/{subdomain}/{quadkey}", {"t0"}),
         "not on the tile proxy"},
    };
    for (const Case& c : cases)
    {
        COnlineTileRenderer::ResetMetadata();
        Proxy proxy;
        proxy.Set("/bing/xml/Aerial", {Ok(c.metadata)});
        proxy.Set("/bing/tile/Aerial/256/0/0/0", {Ok(PatternPNG())});
        mLog.lines.clear();
        // The world tile needs no template, yet it must fail as well, and its image must not even
        // be requested. The second tile must not trigger another metadata download.
        for (const CTileLocation& location : {CTileLocation(0, 0, 0), CTileLocation(3, 5, 3)})
        {
            CTile* tile = Render("BingAerial", location);
            EXPECT_EQ(uint32_t(tile->GetAttributeWord()) & kFailedBits, kFailedBits) << c.name;
            tile->Release();
        }
        EXPECT_EQ(proxy.Count("/bing/xml/Aerial"), 1u) << c.name;
        EXPECT_EQ(proxy.Count("/bing/tile/Aerial/256/0/0/0"), 0u) << c.name;
        if (c.logged != nullptr)
        {
            EXPECT_EQ(mLog.Count(c.logged), 2u) << c.name; // the logo and the template
        }
    }
}

TEST_F(COnlineTileRendererTest, FailedMetadataIsAskedForAgainAfterABackOff)
{
    struct Case
    {
        const char* name;
        LoopbackHTTPServer::Reply first;
        double retryDelay;
        size_t requests; // of the metadata after two aerial tiles
        bool secondDrawn;
    };
    // In the first case the first tile uses up both 500 replies and the second tile gets the good
    // third one, making 3 requests. With the back-off running, the second tile fails without
    // asking, so it stays at 2. A bad status inside an HTTP 200 answer isn't retried within the
    // download, so each tile makes one request.
    const std::vector<Case> cases = {
        {"server error, retried at once", Status("500 Internal Server Error"), 0.0, 3, true},
        {"server error, back-off running", Status("500 Internal Server Error"), 60.0, 2, false},
        {"status in the answer", Ok(Metadata("401", "", "", {})), 0.0, 2, true},
    };
    for (const Case& c : cases)
    {
        COnlineTileRenderer::ResetMetadata();
        // Starting from the current limits keeps the fixture's short idle timeout and changes the
        // delay alone.
        OnlineDownloadLimits limits = COnlineTileRenderer::GetLimits();
        limits.metadataRetryDelay = c.retryDelay;
        COnlineTileRenderer::SetLimits(limits);
        Proxy proxy;
        const std::string good = Metadata("200", "", proxy.URL("/bing/a{subdomain}/{quadkey}.jpeg"), {"t0"});
        // A server error is retried once inside one download.
        proxy.Set("/bing/xml/Aerial", {c.first, c.first, Ok(good)});
        // Such an answer uses up one reply for the first tile, so the good one has to be second in
        // the list. Replacing the list here has no effect on the counting, as nothing has been
        // requested yet.
        if (c.first.status.rfind("200", 0) == 0)
            proxy.Set("/bing/xml/Aerial", {c.first, Ok(good)});
        proxy.Set("/bing/at0/213.jpeg", {Ok(PatternPNG())});
        CTile* first = Render("BingAerial", CTileLocation(3, 5, 3));
        EXPECT_EQ(uint32_t(first->GetAttributeWord()) & kFailedBits, kFailedBits) << c.name;
        first->Release();
        CTile* second = Render("BingAerial", CTileLocation(3, 5, 3));
        EXPECT_EQ((uint32_t(second->GetAttributeWord()) & 2048u) == 0, c.secondDrawn) << c.name;
        second->Release();
        EXPECT_EQ(proxy.Count("/bing/xml/Aerial"), c.requests) << c.name;
    }
}

TEST_F(COnlineTileRendererTest, OnlineTilesAreNeverStoredOnDisk)
{
    mProxy.Set("/osm/tile/256/1/1/1.png", {Ok(SolidPNG(0x00FF00FF))});
    CTile* tile = Render("OpenStreetMap", CTileLocation(1, 1, 1));
    // Bit 1 is set in addition here; the patterned tiles of the address test come out without it.
    EXPECT_EQ(uint32_t(tile->GetAttributeWord()) & (8u | 1u | 2u),
              8u | 1u | 2u); // a plain colour, still bit 8
    tile->Release();
}
