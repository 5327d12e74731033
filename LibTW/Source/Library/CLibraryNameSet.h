// The names in use while new library objects are named. It remembers, per
// wanted name, the last number it found taken, so that naming many objects
// alike does not try 2, 3, 4, ... again for each one. Names are only ever
// added, so the first free number of a name can only grow.
#pragma once

#include "NString.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CLibraryNameSet
{
public:
    CLibraryNameSet() = default;
    explicit CLibraryNameSet(const std::vector<NString>& names);

    bool Contains(const NString& name) const { return mNames.count(name) != 0; }
    void Insert(const NString& name) { mNames.insert(name); }
    size_t GetSize() const { return mNames.size(); }

    // The wanted name when free, else the first "wanted n" (n from 2) free.
    NString MakeUnique(const NString& wanted);

private:
    std::unordered_set<NString, NStringHash> mNames;
    std::unordered_map<NString, int64_t, NStringHash> mNextNumber;
};
