/*
 * Loads one region from its bundle and hands out what was read. Read takes the identifier and
 * replacement lists, builds the layers from the grouped layer descriptions, then joins their
 * bounds into one rectangle. The region owns its layers, so the plain pointers from GetLayers last
 * until the region is read again or deleted. The pack pointer is set last, so GetPack returns null
 * while a region is being read or after it failed.
 */
#include "CMapRegion.h"

#include "CMapLayer.h"
#include "CMapPack.h"
#include "NBundle.h"

CMapRegion::CMapRegion() = default;

CMapRegion::~CMapRegion() = default;

void CMapRegion::Clear()
{
    mLayers.clear();
    mPack = nullptr;
    mIdentifier = NString();
    mReplaces.clear();
    mReplacedBy.clear();
    mBounds = CCoordinateRect();
}

NStatus CMapRegion::Read(CMapPack* pack, const NFile& bundleFile, const NString& format)
{
    // Starts from an empty region, so a second Read does not add to the layers and bounds of the
    // first.
    Clear();
    const NBundle bundle(bundleFile);
    const NDictionary description = CMapPack::ReadDescription(bundleFile);
    mIdentifier = description.GetString("TWRegionIdentifier");
    mReplaces = description.GetArray("TWRegionReplaces").GetStringList();
    mReplacedBy = description.GetArray("TWRegionReplacedBy").GetStringList();
    if (mIdentifier.IsEmpty())
    {
        Clear();
        return kNErrNotSupported;
    }

    // Each layer description takes its group's values, the group's winning.
    const NArray groups = description.GetArray("TWRegionLayers");
    for (NIndex g = 0; g < groups.GetSize(); ++g)
    {
        const NDictionary group = groups.GetDictionary(g);
        const NArray files = group.GetArray("TWLayerFiles");
        for (NIndex l = 0; l < files.GetSize(); ++l)
        {
            NDictionary description = files.GetDictionary(l);
            description.SetValues(group);
            std::unique_ptr<CMapLayer> layer = CMapLayer::CreateLayer(this, bundle, format, description);
            if (layer == nullptr)
                continue;
            // The finder walks mLayers when it is called, not when it is set, so once the loops
            // are done a layer also finds siblings added after it.
            layer->SetSiblingFinder(
                [this](const NString& identifier) -> CMapLayer*
                {
                    for (const std::unique_ptr<CMapLayer>& sibling : mLayers)
                        if (sibling->GetIdentifier() == identifier)
                            return sibling.get();
                    return nullptr;
                });
            mLayers.push_back(std::move(layer));
        }
    }

    // Bounds are settled here, before any worker asks for them.
    for (const std::unique_ptr<CMapLayer>& layer : mLayers)
    {
        const CCoordinateRect bounds = layer->GetBounds();
        if (bounds.IsEmpty())
            continue;
        // The first bounds that are not empty are taken as they stand, so the initial empty
        // rectangle never enters a union.
        mBounds = mBounds.IsEmpty() ? bounds : mBounds.Union(bounds);
    }
    mPack = pack;
    return kNoErr;
}

std::vector<CMapLayer*> CMapRegion::GetLayers() const
{
    std::vector<CMapLayer*> layers;
    layers.reserve(mLayers.size());
    for (const std::unique_ptr<CMapLayer>& layer : mLayers)
        layers.push_back(layer.get());
    return layers;
}

std::vector<CMapCredit> CMapRegion::GetCredits() const
{
    std::vector<CMapCredit> credits;
    for (const std::unique_ptr<CMapLayer>& layer : mLayers)
    {
        const std::vector<CMapCredit> layerCredits = layer->GetCredits();
        credits.insert(credits.end(), layerCredits.begin(), layerCredits.end());
    }
    return credits;
}
