// Walks a folder tree breadth first and hands out its entries one at a time,
// filtered by a name pattern, a path pattern and two caller functions. Folders
// are listed lazily, only once the entries found so far are handed out.
#pragma once

#include "NFile.h"
#include "NUncopyable.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <utility>
#include <vector>

// Decides on an entry; may set *stop to end the walk.
using NFileFilter = std::function<bool(const NFile& file, bool* stop)>;

class NFileIterator : public NUncopyable
{
public:
    NFileIterator();
    ~NFileIterator() override;

    // -1: no limit; otherwise folders are entered while their depth is below
    // it (0 and 1 list only the start folder).
    int32_t GetMaxDepth() const { return mMaxDepth; }
    void SetMaxDepth(int32_t depth) { mMaxDepth = depth; }

    NFileFilter GetFolderFilter() const { return mFolderFilter; }
    void SetFolderFilter(const NFileFilter& filter) { mFolderFilter = filter; }
    NFileFilter GetFileFilter() const { return mFileFilter; }
    void SetFileFilter(const NFileFilter& filter) { mFileFilter = filter; }

    // Regular expressions sought anywhere in an entry's name / full path,
    // ignoring case; empty passes everything.
    NString GetNamePattern() const { return mNamePattern; }
    void SetNamePattern(const NString& pattern);
    NString GetPathPattern() const { return mPathPattern; }
    void SetPathPattern(const NString& pattern);

    bool IsIterating() const { return mIterating; }

    // kNErrParam when the folder is not an existing folder.
    NStatus Start(const NFile& folder);
    bool GetNextFile(NFile& file);
    void Reset();

    // Start, every entry, Reset.
    std::vector<NFile> GetFiles(const NFile& folder);

private:
    void ScanNextFolder();
    static bool Matches(const NString& pattern, const NString& text);

    int32_t mMaxDepth = -1;
    NFileFilter mFolderFilter;
    NFileFilter mFileFilter;
    NString mNamePattern;
    NString mPathPattern;
    bool mIterating = false;
    bool mStop = false;
    std::deque<NFile> mBatch;
    std::deque<std::pair<NFile, int32_t>> mPending;
    // Folders already entered (device, inode), so links cannot loop the walk.
    std::set<std::pair<uint64_t, uint64_t>> mEntered;
};
