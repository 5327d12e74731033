// Member-id list edits shared by the simple query and the container.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

// Removes every occurrence of the ids; true when something went.
inline bool RemoveQueryIds(std::vector<int64_t>& members, const std::vector<int64_t>& ids)
{
    const std::set<int64_t> doomed(ids.begin(), ids.end());
    const size_t before = members.size();
    members.erase(
        std::remove_if(members.begin(), members.end(), [&](int64_t id) { return doomed.count(id) != 0; }),
        members.end());
    return members.size() != before;
}

// Ids become those of the mapped objects' current ids; unmapped ids go, so
// that no id names an unrelated object of another library.
template <class Map> void MapQueryIds(std::vector<int64_t>& members, const Map& objects)
{
    std::vector<int64_t> mapped;
    for (int64_t id : members)
    {
        auto found = objects.find(id);
        if (found != objects.end() && found->second != nullptr)
            mapped.push_back(found->second->GetId());
    }
    members.swap(mapped);
}
