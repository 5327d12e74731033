// Finds bundles: the files and folders with a given extension anywhere below
// a set of folders, without looking inside the ones it returns.
#pragma once

#include "NFile.h"
#include "NString.h"

#include <vector>

class CBundleLocator
{
public:
    virtual ~CBundleLocator() = default;

    // Every entry below the folders whose extension equals the text (letter
    // case counts), sorted, each once, with links resolved.
    std::vector<NFile> FindFiles(const std::vector<NFile>& folders, const NString& extension);

    static void RemoveDuplicateFiles(std::vector<NFile>& files, bool keepOrder);
};
