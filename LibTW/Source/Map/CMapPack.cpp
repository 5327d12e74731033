/*
 * Loads a map pack bundle and answers for it as a whole: its texts, regions, bounds, credits and
 * images. Read checks the format version, takes texts and resource files from Info.plist, then has
 * ReadRegions fill the region list and BuildCredits work from that list, so these steps must keep
 * their order. The pack owns its regions and hands them out as raw pointers. Icon, preview and
 * logo are created on first request; the first two fall back to defaults shared by all packs of a
 * kind. Changing flags, credits or the logo broadcasts kMsgMapPackModified.
 */
#include "CMapPack.h"

#include "CBundleLocator.h"
#include "CMapLayer.h"
#include "CMapRegion.h"
#include "NBundle.h"
#include "NDate.h"
#include "NPropertyList.h"
#include "NSystemUtilities.h"
#include "RendererGeometry.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace
{
const char* const kSupportedFormat = "2.0";
const char* const kResourceFolder = "GeoServer";

// Four images a kind: road (also every kind without its own), topographic,
// aerial and elevation.
int32_t KindSlot(int32_t kind)
{
    switch (kind)
    {
    case kMapPackKindTopo:
        return 1;
    case kMapPackKindAerial:
        return 2;
    case kMapPackKindElevation:
        return 3;
    default:
        return 0;
    }
}

// The four images of a prefix, loaded once and kept until exit.
struct KindImages
{
    explicit KindImages(const char* prefix)
    {
        // The order must match the numbers KindSlot returns: slot 1 with the prefix "MapIcon"
        // loads "MapIconTopo.jpg".
        static const char* const kSuffixes[] = {"Road", "Topo", "Aerial", "Elevation"};
        for (int32_t slot = 0; slot < 4; ++slot)
            images[slot] = CImage(
                GetResourceFile(NString(prefix) + kSuffixes[slot] + ".jpg", NString(), kResourceFolder));
    }
    CImage images[4];
};

// The kept image, else the file's, else the kind's default; the result is
// kept.
CImage KeepImage(CImage& kept, const NFile& file, int32_t kind, CImage (*fallback)(int32_t))
{
    // A file whose image turns out invalid leaves the kept image invalid, so the next test still
    // supplies the default. The fallback is passed as a function so the defaults load only when
    // one is needed.
    if (!kept.IsValid() && file.IsValid())
        kept = CImage(file);
    if (!kept.IsValid())
        kept = fallback(kind);
    return kept;
}

// The real path of a file; empty when it does not resolve.
std::filesystem::path RealPath(const NFile& file)
{
    std::error_code error;
    // The error_code overload reports a missing file through the code instead of throwing;
    // LiesInside takes the empty path as a refusal.
    std::filesystem::path path = std::filesystem::canonical(file.GetPath().GetUTF8(), error);
    return error ? std::filesystem::path() : path;
}

// True when the file's real path lies below the real folder: the bundle
// locator resolves links, so a region bundle may point anywhere.
bool LiesInside(const NFile& file, const std::filesystem::path& folder)
{
    const std::filesystem::path path = RealPath(file);
    if (folder.empty() || path.empty())
        return false;
    // Compares whole path components, not characters: for the folder /a/Res, /a/Res/x passes,
    // while /a/Res2/x differs at its second name. The folder itself fails too, as nothing of the
    // path is left after the match.
    auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end() && pathAt != path.end();
}

int32_t Low(const void* pointer) { return int32_t(uint32_t(reinterpret_cast<uintptr_t>(pointer))); }
int32_t High(const void* pointer)
{
    // Widened to 64 bits before the shift, because shifting a 32-bit pointer value by 32 would be
    // undefined.
    return int32_t(uint32_t(uint64_t(reinterpret_cast<uintptr_t>(pointer)) >> 32));
}
} // namespace

NDictionary CMapPack::ReadDescription(const NFile& bundle)
{
    // A bundle without this file yields an empty dictionary rather than an error, so Read has to
    // judge the missing entries.
    const NFile file = bundle.GetChild("Contents").GetChild("Info.plist");
    return file.IsFile() ? NPropertyList().DecodeFile(file) : NDictionary();
}

CMapPack::CMapPack() = default;

CMapPack::~CMapPack() = default;

void CMapPack::Clear()
{
    mRegions.clear();
    mName = NString();
    mCopyright = NString();
    mIdentifier = NString();
    mInfoURL = NString();
    mCredits.clear();
}

int32_t CMapPack::KindFromIdentifier(const NString& identifier)
{
    // Lower-casing makes the tests ignore case, and the first match wins. The dots on both sides
    // demand a whole name part: "x.Topo.y" is topographic, "x.topology.y" is unknown.
    const NString id = identifier.GetLower();
    if (id.Contains(".road.") || id.Contains("map.world."))
        return kMapPackKindRoad;
    if (id.Contains(".topo."))
        return kMapPackKindTopo;
    if (id.Contains(".aerial."))
        return kMapPackKindAerial;
    if (id.Contains(".elevation."))
        return kMapPackKindElevation;
    if (id.Contains(".internal."))
        return kMapPackKindInternal;
    return kMapPackKindUnknown;
}

NStatus CMapPack::Read(const NFile& bundleFile)
{
    // Clearing first means a failed Read doesn't leave the regions, texts or credits of an earlier
    // one behind.
    Clear();
    if (!bundleFile.IsDirectory())
        return kNErrNotFound;
    const NBundle bundle(bundleFile);
    const NDictionary description = ReadDescription(bundleFile);
    const NString format = description.GetString("TWMapFormat");
    const NComparison order = NSystemUtilities::CompareVersions(format, kSupportedFormat);
    if (order == kNCompareLessThan)
        return kNErrVersionOld;
    if (order == kNCompareGreaterThan)
        return kNErrVersionUnknown;

    // Must be set before ReadRegions, which finds the resources folder through mFile.
    mFile = bundleFile;
    mVersion = description.GetString("TWMapVersion");
    mName = description.GetString("TWMapName");
    mKind = KindFromIdentifier(description.GetString("TWMapIdentifier"));
    mCopyright = description.GetString("TWMapCopyright");
    mIdentifier = description.GetString("TWMapIdentifier");
    // Resource names come from the description: each must name a file inside
    // the bundle's resources, or it reads as missing.
    const NFile resources = bundle.GetResourcesFolder();
    mIconFile = CMapLayer::GetConfinedChild(resources, description.GetString("TWMapIcon"));
    // The names cross over here: the logo entry feeds GetImage, while the "TWMapImage" entry below
    // feeds GetPreview.
    mImageFile = CMapLayer::GetConfinedChild(resources, description.GetString("TWMapLogo"));
    mPreviewFile = CMapLayer::GetConfinedChild(resources, description.GetString("TWMapImage"));
    mInfoURL = description.GetString("TWMapInfoURL");

    // These four texts are required. Version, icon, logo, preview and credits may be absent
    // without failing the pack.
    if (mName.IsEmpty() || mCopyright.IsEmpty() || mIdentifier.IsEmpty() || mInfoURL.IsEmpty())
    {
        Clear();
        return kNErrNotSupported;
    }
    const NStatus status = ReadRegions(format);
    if (status != kNoErr)
    {
        Clear();
        return status;
    }
    // Comes last because the credits draw on the regions, and the fallback also on the identifier
    // and the bounds.
    mCredits = BuildCredits(description.GetString("TWMapCredits"));
    return kNoErr;
}

NStatus CMapPack::ReadRegions(const NString& format)
{
    const NFile resources = NBundle(mFile).GetResourcesFolder();
    // Resolved once for all regions. If it fails the path is empty, and LiesInside then refuses
    // every region.
    const std::filesystem::path realResources = RealPath(resources);
    for (const NFile& file : CBundleLocator().FindFiles({resources}, "twregion"))
    {
        // A region outside the resources is only skipped and logged, whereas one that lies inside
        // but fails to read ends the loop and makes Read reject the whole pack.
        if (!LiesInside(file, realResources))
        {
            LogFormatted("Refused the region '%@' of '%@'", file.GetPath(), mFile.GetPath());
            continue;
        }
        auto region = std::make_unique<CMapRegion>();
        const NStatus status = region->Read(this, file, format);
        if (status != kNoErr)
            return status;
        mRegions.push_back(std::move(region));
    }
    return kNoErr;
}

std::vector<CMapCredit> CMapPack::BuildCredits(const NString& packCredits) const
{
    std::vector<CMapCredit> credits;
    for (const std::unique_ptr<CMapRegion>& region : mRegions)
    {
        const std::vector<CMapCredit> regionCredits = region->GetCredits();
        credits.insert(credits.end(), regionCredits.begin(), regionCredits.end());
    }
    // Credits of the regions take precedence; the pack's own text counts only when no region has
    // any.
    if (!credits.empty())
        return credits;

    NString text = packCredits;
    if (text.IsEmpty())
    {
        const NString id = mIdentifier.GetLower();
        const char* key = "MapCreditTW";
        if (id.Contains("map.topo.osgb"))
            key = "MapCreditOSGB";
        else if (id.Contains("map.topo.usgs"))
            key = "MapCreditUSGS";
        else if (id.Contains("map.road.multinet") || id.Contains("map.world."))
            key = "MapCreditTomTom";
        // Only the built-in text is formatted, with the current year as its argument; a text from
        // the description is used as written.
        text = NStringFormatter::Format(GetMainBundleString(key, NString(), kResourceFolder),
                                        NDate().GetGregorianDate().year);
    }
    CMapCredit credit;
    credit.SetText(text);
    CMapCreditArea area;
    area.minZoom = 0;
    area.maxZoom = kMapCreditMaxZoom;
    // The single credit covers the joint bounds of all regions at every zoom from 0 to
    // kMapCreditMaxZoom.
    area.area = GetBounds();
    credit.SetAreas({area});
    credits.push_back(credit);
    return credits;
}

void CMapPack::SetFlags(uint32_t set, uint32_t clear)
{
    uint32_t flags = mFlags.load(std::memory_order_relaxed);
    // A failed exchange reloads flags, so the new value is recomputed from what another thread
    // stored and no change is lost. Clearing wins over setting: from 4, set 3 with clear 1 gives
    // (4 | 3) & ~1 = 6.
    while (!mFlags.compare_exchange_weak(flags, (flags | set) & ~clear, std::memory_order_acq_rel))
    {
    }
    BroadcastMessage(kMsgMapPackModified, this);
}

std::vector<CMapRegion*> CMapPack::GetRegions() const
{
    // The pointers are borrowed: they end with RemoveRegion, Clear or the pack itself.
    std::vector<CMapRegion*> regions;
    regions.reserve(mRegions.size());
    for (const std::unique_ptr<CMapRegion>& region : mRegions)
        regions.push_back(region.get());
    return regions;
}

void CMapPack::RemoveRegion(CMapRegion* region)
{
    auto found = std::find_if(mRegions.begin(), mRegions.end(),
                              [region](const std::unique_ptr<CMapRegion>& r) { return r.get() == region; });
    // Erasing the entry destroys the region, so the caller's pointer is dead afterwards. A region
    // that isn't in this pack is ignored.
    if (found != mRegions.end())
        mRegions.erase(found);
}

CCoordinateRect CMapPack::GetBounds() const
{
    CCoordinateRect bounds;
    for (const std::unique_ptr<CMapRegion>& region : mRegions)
    {
        const CCoordinateRect regionBounds = region->GetBounds();
        // Empty regions are left out, and the first one with an area replaces the empty start
        // value instead of being joined to it. Without such a region the result stays empty.
        if (!regionBounds.IsEmpty())
            bounds = bounds.IsEmpty() ? regionBounds : bounds.Union(regionBounds);
    }
    return bounds;
}

void CMapPack::SetCredits(const std::vector<CMapCredit>& credits)
{
    mCredits = credits;
    BroadcastMessage(kMsgMapPackModified, this);
}

CImage CMapPack::GetIcon() { return KeepImage(mIcon, mIconFile, mKind, GetDefaultIcon); }

CImage CMapPack::GetPreview() { return KeepImage(mPreview, mPreviewFile, mKind, GetDefaultPreview); }

CImage CMapPack::GetImage()
{
    if (!mImageTried)
    {
        // Set before loading, so an absent or unreadable logo is tried once and not on each call.
        // Unlike icon and preview, the logo has no default, and the result may be invalid.
        mImageTried = true;
        if (mImageFile.IsValid())
            mImage = CImage(mImageFile);
    }
    return mImage;
}

void CMapPack::SetImage(const CImage& image)
{
    mImage = image;
    // Marks the logo as settled, or the next GetImage would replace the given image with the
    // file's.
    mImageTried = true;
    BroadcastMessage(kMsgMapPackModified, this);
}

NCacheKey CMapPack::GetImageCacheKey() const
{
    // The pack stands in as owner when there are no regions, as front() on an empty vector is
    // undefined.
    const void* owner = mRegions.empty() ? static_cast<const void*>(this) : mRegions.front().get();
    const void* pixels = mImage.GetData().GetBytes();
    // The key is built from addresses, not image contents, each split into two 32-bit halves. It
    // reads mImage as it is and doesn't trigger the loading in GetImage.
    return NCacheKey(Low(this), High(this), Low(owner), High(owner), Low(pixels), High(pixels), -1, -1);
}

CImage CMapPack::GetDefaultIcon(int32_t kind)
{
    // Built on the first call, and only once even if several threads arrive together, as the
    // language guarantees for local statics.
    static const KindImages kIcons("MapIcon");
    return kIcons.images[KindSlot(kind)];
}

CImage CMapPack::GetDefaultPreview(int32_t kind)
{
    static const KindImages kPreviews("MapPreview");
    return kPreviews.images[KindSlot(kind)];
}
