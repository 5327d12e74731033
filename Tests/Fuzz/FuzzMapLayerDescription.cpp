// Reads arbitrary region descriptions (property lists, XML or binary) into map
// layers as a region does: group keys merged into each layer description,
// then the layer made, its kind, bounds and credits read. Nothing may crash,
// and no name from the description may reach outside the bundle.
#include "CMapLayer.h"
#include "NArray.h"
#include "NBundle.h"
#include "NDictionary.h"
#include "NPropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NData input(NIndex(size), data);
    NDictionary region = NPropertyList().DecodeDictionary(input);
    static const NBundle bundle(NFile("/nonexistent/Fuzz.twregion"));
    NArray groups = region.GetArray("TWRegionLayers");
    for (NIndex g = 0; g < groups.GetSize() && g < 16; g++)
    {
        NDictionary group = groups.GetDictionary(g);
        NArray files = group.GetArray("TWLayerFiles");
        group.RemoveValue("TWLayerFiles");
        for (NIndex i = 0; i < files.GetSize() && i < 16; i++)
        {
            NDictionary description = files.GetDictionary(i);
            description.SetValues(group);
            std::unique_ptr<CMapLayer> layer =
                CMapLayer::CreateLayer(nullptr, bundle, NString("2.0"), description);
            if (layer == nullptr)
                continue;
            layer->GetKind();
            const CCoordinateRect bounds = layer->GetBounds();
            for (const CMapCredit& credit : layer->GetCredits())
                credit.AppliesTo(bounds, 10);
            if (layer->GetFolder().IsValid() &&
                !layer->GetFolder().GetPath().StartsWith(NString("/nonexistent/Fuzz.twregion/")))
                __builtin_trap();
        }
    }
    return 0;
}
