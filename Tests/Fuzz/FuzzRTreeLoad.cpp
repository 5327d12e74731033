// Feeds arbitrary bytes to the R-tree loader; an accepted tree is searched and
// saved again.
#include "CRTree.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRTree tree;
    if (tree.Load(NIndex(size), data) == kNoErr)
    {
        tree.Search({{INT64_MIN, INT64_MIN}, {INT64_MAX, INT64_MAX}});
        tree.Save();
    }
    return 0;
}
