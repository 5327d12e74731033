// The online tile renderer (kind 3): downloads the tile from an online tile
// source through the tile proxy and draws it into the tile. Every request goes
// to the proxy, whose base address (scheme and host) is the preference
// "OnlineTileProxyAddress" (default below); no service key is built in, the
// proxy holds them. Aerial tiles above zoom 0 use URL templates from the
// imagery metadata, which also gives the source's logo and credits for its map
// pack. Addresses taken from a metadata answer are used only when they are
// http or https on the proxy's own host and port.
//
// Downloads are bounded: connect and transfer time-outs, a largest body, one
// retry after a server error (5xx) or a broken connection. A failed metadata
// request is tried again after a back-off that doubles up to ten minutes.
// Online tiles never go to the disk cache; a tile of which no layer could be
// drawn is a failed tile. Failures are logged.
#pragma once

#include "CImage.h"
#include "CMapCredit.h"
#include "CMapLayer.h"
#include "CTileRenderer.h"
#include "NData.h"
#include "NString.h"

#include <functional>

inline constexpr const char* kOnlineTileProxyAddressKey = "OnlineTileProxyAddress";
inline constexpr const char* kOnlineTileProxyDefaultAddress = "https://tiles.tarnwick.invalid";
inline constexpr int64_t kOnlineTileMaxBodySize = 4 * 1024 * 1024;

struct OnlineDownloadLimits
{
    double connectTimeout = 10.0;
    double idleTimeout = 15.0;
    double totalTimeout = 30.0;
    int64_t maxBodySize = kOnlineTileMaxBodySize;
    int32_t retries = 1;
    // First wait before the metadata is asked for again after a failure.
    double metadataRetryDelay = 30.0;
    double metadataRetryMaxDelay = 600.0;
};

class COnlineTileRenderer : public CTileRenderer
{
public:
    COnlineTileRenderer(CMapRegion* region, CTile* tile, bool background);

    // The quadkey of the tile: one digit per zoom level, '0' plus 1 for the
    // column bit and 2 for the row bit, from the highest bit down.
    static NString GetQuadkey(int32_t x, int32_t y, int32_t zoom);

    // The proxy's base address: the override when set, else the preference,
    // else the default; without a trailing "/". Read on the main thread (a
    // renderer keeps the address it was made with).
    static NString GetProxyAddress();
    // An in-process override of the preference (empty: none).
    static void SetProxyAddress(const NString& address);

    // The tile address for a layer kind (empty for other kinds); aerial tiles
    // load the metadata first.
    NString GetTileURL(LayerKind kind);

    // The body of a GET; kNoErr or the failure (status 400 and above, time-out,
    // a body above the largest size, a transfer error), with retries.
    static NStatus Download(const NString& url, NData& body);
    // The downloaded picture; the empty image on any failure (logged).
    static CImage DownloadImage(const NString& url);

    // Settings of every download and of the metadata back-off.
    static OnlineDownloadLimits GetLimits();
    static void SetLimits(const OnlineDownloadLimits& limits);

    // The source of the random template choice (tests make it fixed); null
    // restores the default generator.
    static void SetRandomSource(const std::function<uint32_t()>& source);

    // Forgets the metadata so that it is asked for again (tests).
    static void ResetMetadata();
    // The aerial templates known now.
    static std::vector<NString> GetImageURLs();

    // True when the URL is http or https with the scheme, host and port of
    // the proxy address.
    static bool IsProxyURL(const NString& url, const NString& proxy);

protected:
    void Query() override;
    void Clear() override;
    void DrawBackground() override;
    void DrawContent() override;

private:
    void DrawLayer(CMapLayer* layer);
    NString PickImageUrl();
    void LoadMetadata();

    bool mNothingDrawn = true;
    // The proxy address, read on the main thread when the renderer is made.
    NString mProxy;
};
