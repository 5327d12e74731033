/*
 * MakeUnique hands out a free name without recording it, so callers Insert the result before
 * asking again, or they get the same name twice.
 */
#include "CLibraryNameSet.h"

CLibraryNameSet::CLibraryNameSet(const std::vector<NString>& names) : mNames(names.begin(), names.end()) {}

NString CLibraryNameSet::MakeUnique(const NString& wanted)
{
    if (!Contains(wanted))
        return wanted;
    int64_t& next = mNextNumber.try_emplace(wanted, 2).first->second;
    NString candidate;
    for (;; ++next)
    {
        candidate.Format("%@ %ld", wanted, static_cast<long>(next));
        if (!Contains(candidate))
            return candidate;
    }
}
