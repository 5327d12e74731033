// Reads a geometry file made of the input: its header, bounds, a search and
// every record's kind and geometry. The input is the file's content, written
// through the block file writer when the first byte ends in bits 001 (the
// writer is slow to start), else as it is
// (a plain file reads as the block file's raw content).
#include "CBlockFile.h"
#include "CGeometryFile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// A folder in memory where there is one, removed at exit.
struct Folder
{
    Folder()
    {
        char memory[] = "/dev/shm/fuzz-geometry-XXXXXX";
        char disk[] = "/tmp/fuzz-geometry-XXXXXX";
        const char* made = mkdtemp(memory);
        if (made == nullptr)
            made = mkdtemp(disk);
        path = made != nullptr ? made : "";
    }
    ~Folder()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return;
    if (size > 0)
        fwrite(data, 1, size, f);
    fclose(f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Folder made;
    const std::string& folder = made.path;
    if (folder.empty() || size < 2)
        return 0;
    std::string raw = folder + "/content";
    std::string file = folder + "/f.geom";
    // The magic is required: the input starts after it.
    std::string content = "geom" + std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    WriteFile(raw, reinterpret_cast<const uint8_t*>(content.data()), content.size());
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
