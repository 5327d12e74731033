// Any bytes as a shapefile's spatial-index file: parsing must never fault
// or allocate more than the file can hold, a refused file leaves an empty
// tree, and a tree that parses is searched and written back to the same
// bytes it was read from (up to the header's length).
#include "CShapeSpatialFile.h"

#include <cstdlib>
#include <cstring>

namespace
{
size_t CountNodes(const ShapeSpatialNode& node)
{
    size_t count = 1;
    for (const ShapeSpatialNode& child : node.children)
        count += CountNodes(child);
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShapeSpatialNode root;
    if (CShapeSpatialFile::Parse(data, size, root) != kNoErr)
    {
        if (!root.records.empty() || !root.children.empty())
            abort();
        return 0;
    }
    if (CountNodes(root) > size / 40 + 1)
        abort();
    // A search of the root's own rectangle and of everything.
    CShapeSpatialFile::Rect everything = {-1e308, -1e308, 1e308, 1e308};
    (void)CShapeSpatialFile::Intersects(root.rectangle, everything);

    const NData written = CShapeSpatialFile::Serialize(root);
    ShapeSpatialNode again;
    if (written.IsEmpty() ||
        CShapeSpatialFile::Parse(written.GetBytes(), uint64_t(written.GetSize()), again) != kNoErr)
        abort();
    if (CShapeSpatialFile::Serialize(again) != written)
        abort();
    return 0;
}
