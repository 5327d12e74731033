/*
 * Draws map tiles from online sources by fetching an image per layer through the tile proxy and
 * painting it over the tile. Query picks the layers, DrawContent walks them, and each goes through
 * GetTileURL and DownloadImage, which block the calling thread while a transfer runs. Aerial
 * addresses need LoadMetadata first; it fills one process-wide record of URL templates under a
 * lock and hands logo and credits to the main thread. Proxy override, limits and random source sit
 * in a second locked record. Where both locks are held, the metadata lock is taken first; keep
 * that order.
 */
#include "COnlineTileRenderer.h"

#include "CImageEncoder.h"
#include "CMapLayer.h"
#include "CMapPack.h"
#include "CMapRegion.h"
#include "NPreferences.h"
#include "NStringFormatter.h"
#include "NThread.h"
#include "NTimeUtilities.h"
#include "NURLResponse.h"
#include "NXMLEncoder.h"
#include "NXMLNode.h"

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <random>

namespace
{
constexpr const char* kMetadataPath = "/bing/xml/Aerial";
constexpr const char* kAerialZoomZeroPath = "/bing/tile/Aerial/256/0/0/0";
constexpr const char* kImageryPath = "Response/ResourceSets/ResourceSet/Resources/ImageryMetadata";

struct Settings
{
    // Guards the members below. It is held just long enough to copy or assign them, so no download
    // runs under it.
    std::mutex lock;
    NString proxyOverride;
    OnlineDownloadLimits limits;
    std::function<uint32_t()> random;
};

Settings& GetSettings()
{
    static Settings settings;
    return settings;
}

// The aerial metadata, shared by every online renderer.
struct Metadata
{
    // Held by LoadMetadata through its whole download, so a caller of GetImageURLs or
    // ResetMetadata can wait as long as that takes.
    std::mutex lock;
    bool loaded = false;
    std::vector<NString> imageURLs;
    // Earliest time of the next request; 0 lets the first one go out at once.
    NTime nextAttempt = 0.0;
    // Seconds of the last back-off; 0 means that no request has failed yet.
    double retryDelay = 0.0;
};

Metadata& GetMetadata()
{
    static Metadata metadata;
    return metadata;
}

// The source is copied under the lock and called after it is released, so a source that itself
// changes a setting does not deadlock.
uint32_t NextRandom()
{
    std::function<uint32_t()> source;
    {
        Settings& settings = GetSettings();
        std::lock_guard<std::mutex> guard(settings.lock);
        source = settings.random;
    }
    if (source)
        return source();
    // One generator per thread, each seeded on its own, so drawing a number needs no lock.
    thread_local std::minstd_rand generator(std::random_device{}());
    return uint32_t(generator());
}

// A null node and a path without a match both give the empty string, so callers can chain lookups
// without checking each step.
NString ChildText(const NXMLNode* node, const char* path)
{
    const NXMLNode* child = node != nullptr ? node->GetChildAtPath(path) : nullptr;
    return child != nullptr ? child->GetContents() : NString();
}

// Text that does not start with a number reads as 0, so an absent coordinate becomes 0 and is not
// reported.
double ChildNumber(const NXMLNode* node, const char* path) { return atof(ChildText(node, path).GetUTF8()); }

// Turns one provider element into a credit with its coverage areas. The provider must not be null;
// children other than CoverageArea are passed over.
CMapCredit ParseProvider(const NXMLNode* provider)
{
    CMapCredit credit;
    credit.SetText(ChildText(provider, "Attribution"));
    std::vector<CMapCreditArea> areas;
    for (const NXMLNode* child : provider->GetChildren())
    {
        if (!child->IsElement("CoverageArea"))
            continue;
        CMapCreditArea area;
        // The corners go in as north-west, then south-east.
        area.area = CCoordinateRect(CCoordinate(ChildNumber(child, "BoundingBox/NorthLatitude"),
                                                ChildNumber(child, "BoundingBox/WestLongitude")),
                                    CCoordinate(ChildNumber(child, "BoundingBox/SouthLatitude"),
                                                ChildNumber(child, "BoundingBox/EastLongitude")));
        area.minZoom = int32_t(atol(ChildText(child, "ZoomMin").GetUTF8()));
        area.maxZoom = int32_t(atol(ChildText(child, "ZoomMax").GetUTF8()));
        areas.push_back(area);
    }
    credit.SetAreas(areas);
    return credit;
}

// Runs one transfer and waits for its end. On any failure the body comes back empty, so a caller
// never sees part of an answer; httpStatus stays 0 when no answer arrived.
NStatus DownloadOnce(const NString& url, const OnlineDownloadLimits& limits, NData& body, int32_t& httpStatus)
{
    body.Clear();
    httpStatus = 0;
    NURLResponse response{NURLRequest(NURL(url))};
    response.SetConnectTimeout(limits.connectTimeout);
    response.SetIdleTimeout(limits.idleTimeout);
    response.SetTimeout(limits.totalTimeout);
    // The completion callback shares ownership of the promise, so the promise lives as long as the
    // callback does.
    auto done = std::make_shared<std::promise<NStatus>>();
    std::future<NStatus> finished = done->get_future();
    bool tooLarge = false;
    NURLResponse* transfer = &response;
    response.SetDataCallback(
        [&body, &tooLarge, &limits, transfer](int32_t size, const void* bytes)
        {
            if (tooLarge)
                return;
            // Checked before appending, so the body never grows past the limit; a body of exactly
            // maxBodySize bytes is accepted.
            if (body.GetSize() + size > limits.maxBodySize)
            {
                tooLarge = true;
                transfer->Cancel();
                return;
            }
            body.AppendBytes(size, bytes);
        });
    response.SetCompletionCallback([done](NStatus status) { done->set_value(status); });
    response.Start();
    // The transfer's own time-outs end it; the wait here only guards them.
    const double guard = limits.totalTimeout > 0.0 ? limits.totalTimeout + 5.0 : 600.0;
    // Stays the result when the wait runs out before the transfer completes.
    NStatus status = kNErrTimeout;
    if (finished.wait_for(std::chrono::duration<double>(guard)) == std::future_status::ready)
        status = finished.get();
    else
        response.Cancel();
    httpStatus = response.GetStatusCode();
    // Replaces whatever status the cancelled transfer reported, so that Download can tell an
    // oversized body from other failures and does not repeat it.
    if (tooLarge)
        status = kNErrMemory;
    if (status != kNoErr)
        body.Clear();
    return status;
}
} // namespace

COnlineTileRenderer::COnlineTileRenderer(CMapRegion* region, CTile* tile, bool background)
    : CTileRenderer(region, tile, background, 0.0f), mProxy(GetProxyAddress())
{
    mAttributes |= kTileNeverStore;
}

// Example: x = 3 (011), y = 5 (101) at zoom 3 gives "213". Zoom 0 gives an empty key, which is why
// PickImageUrl handles that level apart.
NString COnlineTileRenderer::GetQuadkey(int32_t x, int32_t y, int32_t zoom)
{
    std::string key;
    for (int32_t i = zoom - 1; i >= 0; i--)
        key += char('0' + ((x >> i) & 1) + 2 * ((y >> i) & 1));
    return NString(key.c_str());
}

NString COnlineTileRenderer::GetProxyAddress()
{
    NString address;
    {
        Settings& settings = GetSettings();
        std::lock_guard<std::mutex> guard(settings.lock);
        address = settings.proxyOverride;
    }
    if (address.IsEmpty())
        address = NPreferences::Get()->GetValueString(kOnlineTileProxyAddressKey);
    if (address.IsEmpty())
        address = kOnlineTileProxyDefaultAddress;
    // The paths appended to the address start with "/", so every trailing slash has to go, not
    // just one.
    while (address.EndsWith("/"))
        address = address.GetLeft(address.GetSize() - 1);
    return address;
}

// Renderers already made keep their address, and templates already loaded stay as they are until
// ResetMetadata.
void COnlineTileRenderer::SetProxyAddress(const NString& address)
{
    Settings& settings = GetSettings();
    std::lock_guard<std::mutex> guard(settings.lock);
    settings.proxyOverride = address;
}

OnlineDownloadLimits COnlineTileRenderer::GetLimits()
{
    Settings& settings = GetSettings();
    std::lock_guard<std::mutex> guard(settings.lock);
    return settings.limits;
}

// A download already running keeps the limits it copied at its start.
void COnlineTileRenderer::SetLimits(const OnlineDownloadLimits& limits)
{
    Settings& settings = GetSettings();
    std::lock_guard<std::mutex> guard(settings.lock);
    settings.limits = limits;
}

void COnlineTileRenderer::SetRandomSource(const std::function<uint32_t()>& source)
{
    Settings& settings = GetSettings();
    std::lock_guard<std::mutex> guard(settings.lock);
    settings.random = source;
}

// Waits for a load in progress and then discards its result. The back-off is cleared too, so the
// next aerial tile asks at once.
void COnlineTileRenderer::ResetMetadata()
{
    Metadata& metadata = GetMetadata();
    std::lock_guard<std::mutex> guard(metadata.lock);
    metadata.loaded = false;
    metadata.imageURLs.clear();
    metadata.nextAttempt = 0.0;
    metadata.retryDelay = 0.0;
}

std::vector<NString> COnlineTileRenderer::GetImageURLs()
{
    Metadata& metadata = GetMetadata();
    std::lock_guard<std::mutex> guard(metadata.lock);
    return metadata.imageURLs;
}

// The host is compared without regard to case. The scheme must be equal as well, so an http
// address does not pass for an https proxy.
bool COnlineTileRenderer::IsProxyURL(const NString& url, const NString& proxyAddress)
{
    const NURL address(url);
    const NURL proxy(proxyAddress);
    const NString scheme = address.GetScheme();
    if (scheme != NString("http") && scheme != NString("https"))
        return false;
    if (address.GetHost().IsEmpty())
        return false;
    return address.GetHost().IsEqual(proxy.GetHost(), kNStringNoCase) &&
           address.GetPort() == proxy.GetPort() && scheme == proxy.GetScheme();
}

NStatus COnlineTileRenderer::Download(const NString& url, NData& body)
{
    // Copied once, so all attempts of this call run under the same limits.
    const OnlineDownloadLimits limits = GetLimits();
    NStatus status = kNErrParam;
    int32_t httpStatus = 0;
    // The count is of repeats, not attempts: retries = 1 allows two transfers.
    for (int32_t attempt = 0; attempt <= limits.retries; attempt++)
    {
        status = DownloadOnce(url, limits, body, httpStatus);
        if (status == kNoErr)
            return status;
        // Server errors and broken transfers are tried again; refusals,
        // time-outs and oversized bodies are not.
        // (A parameter error before any answer is an address that cannot be
        // fetched at all.)
        const bool refused = status == kNErrTimeout || status == kNErrMemory || status == kNErrCancelled ||
                             status == kNErrPermission || (httpStatus == 0 && status == kNErrParam);
        // A 503 is repeated whatever the transfer status was, a 404 is not. Below 400, including 0
        // for no answer, the transfer status decides.
        const bool transient = httpStatus >= 500 || (httpStatus < 400 && !refused);
        LogFormatted("Online download of '%@' failed: status %ld, HTTP %ld%@", url, status, httpStatus,
                     status == kNErrMemory ? NString(", body too large") : NString());
        if (!transient)
            break;
    }
    return status;
}

CImage COnlineTileRenderer::DownloadImage(const NString& url)
{
    // GetTileURL answers the empty string when it has no address, so this case ends quietly,
    // without a request or a log line.
    if (url.IsEmpty())
        return CImage();
    NData body;
    if (Download(url, body) != kNoErr)
        return CImage();
    CImage image = CImageEncoder().Decode(body);
    if (!image.IsValid())
        LogFormatted("Online download of '%@' is not an image (%ld bytes)", url, int64_t(body.GetSize()));
    return image;
}

// The order in the path is zoom, column, row: zoom 3, x = 3, y = 5 on OpenStreetMap ends in
// "/3/3/5.png". Aerial tiles may block here on the metadata request.
NString COnlineTileRenderer::GetTileURL(LayerKind kind)
{
    const char* path = nullptr;
    switch (kind)
    {
    case kLayerKindBingAerial:
        return PickImageUrl();
    case kLayerKindCloudMade:
        path = "/cloudmade/tile/256/%ld/%ld/%ld";
        break;
    case kLayerKindOpenCycleMap:
        path = "/ocm/tile/256/%ld/%ld/%ld.png";
        break;
    case kLayerKindOpenPisteMap:
        path = "/opm/tile/256/%ld/%ld/%ld.png";
        break;
    case kLayerKindOpenStreetMap:
        path = "/osm/tile/256/%ld/%ld/%ld.png";
        break;
    default:
        return NString();
    }
    return mProxy + NStringFormatter::Format(path, mZoom, mLocation.x, mLocation.y);
}

NString COnlineTileRenderer::PickImageUrl()
{
    LoadMetadata();
    // GetImageURLs takes the metadata lock again, and the mutex is not recursive, so it may be
    // called only after LoadMetadata has returned. Working on a copy also keeps a reset on another
    // thread from emptying the list in between.
    const std::vector<NString> templates = GetImageURLs();
    // Covers a failed load and also keeps the modulo below from dividing by zero.
    if (templates.empty())
        return NString();
    if (mZoom == 0)
        return mProxy + kAerialZoomZeroPath;
    NString url = templates[NextRandom() % templates.size()];
    url.Replace("{quadkey}", GetQuadkey(mLocation.x, mLocation.y, mZoom));
    return url;
}

// Loads the shared metadata at most once while it succeeds. Renderers that arrive during the load
// wait on the lock and then find it loaded, or find the back-off running, so they do not send the
// same request again.
void COnlineTileRenderer::LoadMetadata()
{
    Metadata& metadata = GetMetadata();
    CImage logo;
    std::vector<CMapCredit> credits;
    {
        std::lock_guard<std::mutex> guard(metadata.lock);
        if (metadata.loaded || NTimeUtilities::GetTime() < metadata.nextAttempt)
            return;
        const OnlineDownloadLimits limits = GetLimits();
        NData data;
        std::unique_ptr<NXMLNode> tree;
        if (Download(mProxy + kMetadataPath, data) == kNoErr)
            tree.reset(NXMLEncoder().Decode(data));
        // A transfer that worked but holds no XML, or whose own status element is not 200, counts
        // as a failure like a broken download.
        if (tree == nullptr || ChildText(tree.get(), "Response/StatusCode") != NString("200"))
        {
            // Asked for again after a back-off, so that one failure does not
            // end aerial imagery until the next start.
            metadata.retryDelay = metadata.retryDelay <= 0.0
                                      ? limits.metadataRetryDelay
                                      : std::min(metadata.retryDelay * 2.0, limits.metadataRetryMaxDelay);
            // Counted from the end of the failed request, so the time spent in time-outs does not
            // use up the wait.
            metadata.nextAttempt = NTimeUtilities::GetTime() + metadata.retryDelay;
            LogFormatted("Online imagery metadata unavailable; next try in %g s", metadata.retryDelay);
            return;
        }
        const NString logoURL = ChildText(tree.get(), "Response/BrandLogoUri");
        if (!logoURL.IsEmpty())
        {
            if (IsProxyURL(logoURL, mProxy))
                logo = DownloadImage(logoURL);
            else
                LogFormatted("Online imagery logo '%@' is not on the tile proxy; ignored", logoURL);
        }
        // Points into the tree, which is freed at the end of this block; credits and templates are
        // built as values that outlive it.
        const NXMLNode* imagery = tree->GetChildAtPath(kImageryPath);
        if (imagery != nullptr)
            for (const NXMLNode* child : imagery->GetChildren())
                if (child->IsElement("ImageryProvider"))
                    credits.push_back(ParseProvider(child));
        std::vector<NString> templates;
        NString imageURL =
            ChildText(tree.get(), "Response/ResourceSets/ResourceSet/Resources/ImageryMetadata/ImageUrl");
        // Filled in once for all templates. "{quadkey}" is left in place, since PickImageUrl fills
        // it in for each tile.
        imageURL.Replace("{culture}", "en-US");
        const NXMLNode* subdomains =
            imagery != nullptr ? imagery->GetChildAtPath("ImageUrlSubdomains") : nullptr;
        if (subdomains != nullptr)
            for (const NXMLNode* child : subdomains->GetChildren())
            {
                if (!child->IsType(kNXMLNodeElement))
                    continue;
                NString url = imageURL;
                url.Replace("{subdomain}", child->GetContents());
                // Tested after the subdomain is filled in, because that text can change the host.
                if (IsProxyURL(url, mProxy))
                    templates.push_back(url);
                else
                    LogFormatted("Online imagery address '%@' is not on the tile proxy; ignored", url);
            }
        metadata.imageURLs = templates;
        // Set even when no template was accepted; aerial addresses are then empty until
        // ResetMetadata.
        metadata.loaded = true;
    }
    // Handed over after the lock is given up: the main thread may be waiting
    // for it.
    CMapPack* pack = mRegion != nullptr ? mRegion->GetPack() : nullptr;
    // Just the renderer that did the load gets this far, so logo and credits go to the pack of its
    // region. Without a pack the templates still serve.
    if (pack != nullptr)
        NThread::InvokeMain(
            [pack, logo, credits]
            {
                // A missing or undecodable logo leaves the pack's image alone, whereas the credits
                // are set even when the list is empty.
                if (logo.IsValid())
                    pack->SetImage(logo);
                pack->SetCredits(credits);
            });
}

void COnlineTileRenderer::Query() { mLayers = FindLayers(kLayerKindBingAerial, kLayerKindOpenStreetMap); }

void COnlineTileRenderer::Clear() { mLayers.clear(); }

void COnlineTileRenderer::DrawBackground() { FillBackground(); }

// A layer that fails does not stop the ones after it; the tile is invalidated when none of them
// drew, which includes an empty layer list.
void COnlineTileRenderer::DrawContent()
{
    for (CMapLayer* layer : mLayers)
        DrawLayer(layer);
    if (mNothingDrawn)
        Invalidate();
}

void COnlineTileRenderer::DrawLayer(CMapLayer* layer)
{
    const CImage image = DownloadImage(GetTileURL(layer->GetKind()));
    if (!image.IsValid())
        return;
    // Nothing here sets the flag back to true, so it describes all drawing done by this renderer
    // object.
    mNothingDrawn = false;
    mCanvas->DrawImage(image, mPixelRect);
}
