// Removes the repeated entries of a list of ids or object pointers.
#pragma once

#include <algorithm>
#include <unordered_set>
#include <vector>

// With keepOrder the first occurrence of every entry stays, in order;
// without it the list ends sorted.
template <typename T> void RemoveDuplicateIDs(std::vector<T>& list, bool keepOrder)
{
    if (!keepOrder)
    {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        return;
    }
    std::unordered_set<T> seen;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&seen](const T& entry) { return !seen.insert(entry).second; }),
               list.end());
}
