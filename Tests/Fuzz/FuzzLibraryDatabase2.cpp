// Any bytes as an older property-list library file: opening must never
// fault, a refused file leaves nothing loaded, and everything an accepted
// file holds can be asked for.
#include "CFeatureLibrary.h"
#include "CLibraryDatabase2.h"
#include "FuzzFolder.h"
#include "FuzzLibraryWalk.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder folder("library2");
    if (folder.path.empty())
        return 0;
    const std::string path = folder.path + "/Library.plist";
    if (!FuzzFolder::WriteFile(path, data, size))
        return 0;

    CFeatureLibrary library;
    CLibraryDatabase2 store(&library);
    if (store.Open(NFile(path.c_str())) != kNoErr)
    {
        if (!store.GetLoadedFeatures().empty() || !store.GetLoadedQueries().empty())
            abort();
        return 0;
    }
    WalkLibraryStore(store);
    store.Close();
    return 0;
}
