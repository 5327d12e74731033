// One region of a map pack: a "twregion" bundle whose description names the
// region, the regions it replaces or is replaced by, and its map layers.
#pragma once

#include "CCoordinateRect.h"
#include "CMapCredit.h"
#include "NFile.h"
#include "NString.h"

#include <memory>
#include <vector>

class CMapLayer;
class CMapPack;

class CMapRegion
{
public:
    CMapRegion();
    CMapRegion(const CMapRegion&) = delete;
    CMapRegion& operator=(const CMapRegion&) = delete;
    virtual ~CMapRegion();

    // Reads the region bundle with the pack's map format text: 0, or -14 when
    // the description has no identifier. Layers that cannot be made are
    // skipped; layer files named outside the bundle are refused (logged) and
    // read as missing.
    NStatus Read(CMapPack* pack, const NFile& bundle, const NString& format);

    CMapPack* GetPack() const { return mPack; }
    NString GetIdentifier() const { return mIdentifier; }
    std::vector<NString> GetReplaces() const { return mReplaces; }
    std::vector<NString> GetReplacedBy() const { return mReplacedBy; }
    std::vector<CMapLayer*> GetLayers() const;

    // The union of the layers' bounds, computed when the region is read, so
    // that workers only read it.
    CCoordinateRect GetBounds() const { return mBounds; }

    // Every layer's credits, in layer order.
    std::vector<CMapCredit> GetCredits() const;

private:
    void Clear();

    CMapPack* mPack = nullptr;
    NString mIdentifier;
    std::vector<NString> mReplaces;
    std::vector<NString> mReplacedBy;
    CCoordinateRect mBounds;
    std::vector<std::unique_ptr<CMapLayer>> mLayers;
};
