/*
 * Searches folders for entries with one extension and gives each match once, sorted and with links
 * resolved. FindFiles removes repeated start folders, lets two filters steer the iterator, then
 * removes duplicates before and after resolving links.
 */
#include "CBundleLocator.h"

#include "NFileIterator.h"

#include <algorithm>
#include <set>

void CBundleLocator::RemoveDuplicateFiles(std::vector<NFile>& files, bool keepOrder)
{
    if (keepOrder)
    {
        std::set<NFile> seen;
        std::vector<NFile> kept;
        for (const NFile& file : files)
            if (seen.insert(file).second)
                kept.push_back(file);
        files.swap(kept);
        return;
    }
    // std::unique drops only equal neighbours, so the sort must come first. The other branch keeps
    // each file's first place instead: B, A, B becomes B, A.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
}

// The iterator remembers the folders it entered (by device and inode), so a
// link back to an ancestor does not loop.
std::vector<NFile> CBundleLocator::FindFiles(const std::vector<NFile>& foldersIn, const NString& extension)
{
    std::vector<NFile> folders(foldersIn);
    RemoveDuplicateFiles(folders, false);

    auto getExtension = [](const NFile& entry)
    {
        NFile resolved(entry);
        resolved.ResolveLink();
        return resolved.GetExtension();
    };
    NFileIterator iterator;
    // Extensions are compared after resolving links, so a link counts by its target's extension,
    // not its own name. Matching folders are not entered.
    iterator.SetFolderFilter([&](const NFile& folder, bool*) { return getExtension(folder) != extension; });
    iterator.SetFileFilter([&](const NFile& entry, bool*) { return getExtension(entry) == extension; });

    std::vector<NFile> result;
    for (const NFile& folder : folders)
    {
        std::vector<NFile> found = iterator.GetFiles(folder.GetResolved());
        result.insert(result.end(), found.begin(), found.end());
    }
    RemoveDuplicateFiles(result, false);
    // Two links to one bundle give it once.
    for (NFile& file : result)
        file.ResolveLink();
    RemoveDuplicateFiles(result, false);
    return result;
}
