// An installed map pack: a "twmap" bundle whose description names the pack
// and whose resources hold its regions. Packs carry what the user sees about a
// map (name, copyright, icon, logo, preview, credits) and a flag word that
// decides whether their tiles are drawn.
#pragma once

#include "CCoordinateRect.h"
#include "CImage.h"
#include "CMapCredit.h"
#include "NBroadcaster.h"
#include "NCacheKey.h"
#include "NDictionary.h"
#include "NFile.h"
#include "NString.h"

#include <atomic>
#include <memory>
#include <vector>

class CMapRegion;

// Sent by a pack with itself when its flags, logo or credits change.
inline constexpr NBroadcastMsg kMsgMapPackModified = 'mpmd';

// Pack kinds, from the identifier.
inline constexpr int32_t kMapPackKindUnknown = 0;
inline constexpr int32_t kMapPackKindInternal = 1;
inline constexpr int32_t kMapPackKindRoad = 2;
inline constexpr int32_t kMapPackKindTopo = 3;
inline constexpr int32_t kMapPackKindAerial = 4;
inline constexpr int32_t kMapPackKindElevation = 5;

// Flag bits.
inline constexpr uint32_t kMapPackFlagHidden = 0x800;  // switched off by the user: not drawn
inline constexpr uint32_t kMapPackFlagSample = 0x1000; // a built-in sample pack

class CMapPack : public NBroadcaster
{
public:
    CMapPack();
    CMapPack(const CMapPack&) = delete;
    CMapPack& operator=(const CMapPack&) = delete;
    ~CMapPack() override;

    // Reads the pack bundle: 0; kNErrNotFound (-13) not a folder;
    // kNErrVersionOld (-18) / kNErrVersionUnknown (-19) a format older /
    // newer than "2.0"; kNErrNotSupported (-14) a required key (name, copyright, identifier,
    // info URL) or a region identifier missing; else the first failing
    // region's status. A pack that fails after the folder test is cleared.
    NStatus Read(const NFile& bundle);

    NString GetVersion() const { return mVersion; }
    NString GetName() const { return mName; }
    NString GetCopyright() const { return mCopyright; }
    NString GetIdentifier() const { return mIdentifier; }
    NString GetInfoURL() const { return mInfoURL; }
    int32_t GetKind() const { return mKind; }
    NFile GetFile() const { return mFile; }

    // The flags may be read on any thread; they change on the main thread.
    uint32_t GetFlags() const { return mFlags.load(std::memory_order_acquire); }
    bool HasFlags(uint32_t mask) const { return (GetFlags() & mask) == mask; }
    // flags = (flags | set) & ~clear; always broadcasts 'mpmd'.
    void SetFlags(uint32_t set, uint32_t clear);
    bool IsDrawable() const { return !HasFlags(kMapPackFlagHidden); }

    std::vector<CMapRegion*> GetRegions() const;
    // Deletes the region and takes it out of the list.
    void RemoveRegion(CMapRegion* region);
    // The union of the regions' bounds.
    CCoordinateRect GetBounds() const;

    std::vector<CMapCredit> GetCredits() const { return mCredits; }
    void SetCredits(const std::vector<CMapCredit>& credits);

    // The icon and preview from their resource files, else the default of the
    // pack's kind; kept once found.
    CImage GetIcon();
    CImage GetPreview();
    // The logo, looked for once; it may stay empty.
    CImage GetImage();
    void SetImage(const CImage& image);
    // (pack, first region or the pack, the logo's pixels, -1).
    NCacheKey GetImageCacheKey() const;

    static int32_t KindFromIdentifier(const NString& identifier);
    // The bundle's "Contents/Info.plist", read afresh on every call (the
    // framework's bundles remember a description by path, and a pack may be
    // reinstalled at the path of one removed).
    static NDictionary ReadDescription(const NFile& bundle);
    static CImage GetDefaultIcon(int32_t kind);
    static CImage GetDefaultPreview(int32_t kind);

private:
    void Clear();
    NStatus ReadRegions(const NString& format);
    std::vector<CMapCredit> BuildCredits(const NString& packCredits) const;

    std::atomic<uint32_t> mFlags{0};
    std::vector<std::unique_ptr<CMapRegion>> mRegions;
    NFile mFile;
    NString mVersion;
    NString mName;
    NString mCopyright;
    NString mIdentifier;
    NString mInfoURL;
    int32_t mKind = kMapPackKindUnknown;
    std::vector<CMapCredit> mCredits;
    CImage mIcon;
    CImage mImage;
    CImage mPreview;
    NFile mIconFile;
    NFile mImageFile;
    NFile mPreviewFile;
    bool mImageTried = false;
};
