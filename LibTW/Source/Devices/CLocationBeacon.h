// The current position of one location source: the latest position report,
// a name and a marker image for the map. Listeners hear 'lbmo' when the
// report, the name or the image changed and 'lbrm' when the beacon goes
// (argument: the beacon). Lives on the main thread.
#pragma once

#include "CImage.h"
#include "LocationFix.h"
#include "NBroadcaster.h"
#include "NCacheKey.h"
#include "NString.h"

inline constexpr NBroadcastMsg kMsgLocationBeaconModified = 'lbmo';
inline constexpr NBroadcastMsg kMsgLocationBeaconRemoved = 'lbrm';

class CLocationBeacon : public NBroadcaster
{
public:
    // No valid position, the default image.
    CLocationBeacon();
    CLocationBeacon(const CLocationBeacon&) = delete;
    CLocationBeacon& operator=(const CLocationBeacon&) = delete;

    // Sends 'lbrm' before anything of the beacon goes.
    ~CLocationBeacon() override;

    // A copy of the current report.
    LocationFix GetLocation() const { return mFix; }
    bool IsValid() const { return (mFix.flags & kLocationFixPosition) != 0; }
    // The time of the last stored report (seconds since 2001), 0 before one.
    double GetFixTime() const { return mFixTime; }

    // Stores the report as given, takes the time, sends 'lbmo'.
    void SetLocation(const LocationFix& fix);
    // The entry point of live reports.
    void UpdateLocation(const LocationFix& fix) { SetLocation(fix); }

    NString GetName() const { return mName; }
    void SetName(const NString& name);

    // "ABeacon.png" of the "GeoServer" resources, read once for the process,
    // unless another image was set.
    CImage GetImage() const { return mImage; }
    void SetImage(const CImage& image);
    // Shares one scene image per beacon and image.
    NCacheKey GetImageCacheKey() const;

    static CImage GetDefaultImage();

private:
    NString mName;
    CImage mImage;
    int32_t mImageSerial = 0;
    LocationFix mFix;
    double mFixTime = 0.0;
};
