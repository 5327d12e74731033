// Removal of repeated entries (ids or object pointers) from a list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

// With keepOrder the first occurrence of each entry stays in its place;
// without, the entries come back sorted ascending.
template <typename T> void RemoveDuplicateIDs(std::vector<T>& list, bool keepOrder)
{
    if (!keepOrder)
    {
        std::sort(list.begin(), list.end(), std::less<T>());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        return;
    }
    std::vector<T> seen(list);
    std::sort(seen.begin(), seen.end(), std::less<T>());
    std::vector<bool> taken(seen.size(), false);
    std::vector<T> result;
    result.reserve(list.size());
    for (const T& entry : list)
    {
        const size_t slot =
            size_t(std::lower_bound(seen.begin(), seen.end(), entry, std::less<T>()) - seen.begin());
        // Equal entries share the first slot of their run.
        if (!taken[slot])
        {
            taken[slot] = true;
            result.push_back(entry);
        }
    }
    list.swap(result);
}
