// Reads a geometry file made of the input: its header, bounds, a search and
// every record's kind and geometry. The input is the file's content, written
// through the block file writer when the first byte ends in bits 001 (the
// writer is slow to start), else as it is
// (a plain file reads as the block file's raw content).
#include "CBlockFile.h"
#include "CGeometryFile.h"
#include "FuzzFolder.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder made("geometry");
    const std::string& folder = made.path;
    if (folder.empty() || size < 2)
        return 0;
    std::string raw = folder + "/content";
    std::string file = folder + "/f.geom";
    // The magic is required: the input starts after it.
    std::string content = "geom" + std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    FuzzFolder::WriteFile(raw, reinterpret_cast<const uint8_t*>(content.data()), content.size());
    if ((data[0] & 7) == 1)
    {
        CBlockFile writer;
        if (writer.Write(NFile(raw.c_str()), NFile(file.c_str())) != kNoErr)
            return 0;
    }
    else
        std::filesystem::rename(raw, file);

    CGeometryFile geometry;
    geometry.SetFile(NFile(file.c_str()));
    uint32_t count = geometry.GetCount();
    NRectangle64 bounds = geometry.GetBounds();
    std::vector<uint32_t> found = geometry.Search(bounds);
    for (uint32_t record : found)
        (void)record;
    for (uint32_t i = 0; i < count && i < 256; i++)
    {
        switch (geometry.GetKind(i))
        {
        case kCGeometryKindPoint:
            geometry.GetPoint(i);
            break;
        case kCGeometryKindLine:
            geometry.GetLine(i);
            break;
        default:
            geometry.GetPolygon(i);
            break;
        }
    }
    geometry.GetLine(count);
    return 0;
}
