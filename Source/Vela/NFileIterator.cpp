#include "NFileIterator.h"

#include <sys/stat.h>

namespace
{
bool GetIdentity(const NFile& folder, std::pair<uint64_t, uint64_t>& identity)
{
    struct stat info;
    if (stat(folder.GetPath().GetUTF8(), &info) != 0)
        return false;
    identity = {uint64_t(info.st_dev), uint64_t(info.st_ino)};
    return true;
}
} // namespace

NFileIterator::NFileIterator() = default;

NFileIterator::~NFileIterator()
{
    if (mIterating)
        Reset();
}

void NFileIterator::SetNamePattern(const NString& pattern) { mNamePattern = pattern; }

void NFileIterator::SetPathPattern(const NString& pattern) { mPathPattern = pattern; }

NStatus NFileIterator::Start(const NFile& folder)
{
    if (!folder.IsDirectory())
        return kNErrParam;
    mPending.emplace_back(NFile(folder.GetPath()), 0);
    mIterating = true;
    return kNoErr;
}

bool NFileIterator::GetNextFile(NFile& file)
{
    file.Clear();
    if (mBatch.empty() && !mStop)
        ScanNextFolder();
    if (mBatch.empty())
        return false;
    file = mBatch.front();
    mBatch.pop_front();
    return true;
}

void NFileIterator::Reset()
{
    mIterating = false;
    mStop = false;
    mBatch.clear();
    mPending.clear();
    mEntered.clear();
}

std::vector<NFile> NFileIterator::GetFiles(const NFile& folder)
{
    std::vector<NFile> files;
    if (Start(folder) != kNoErr)
        return files;
    NFile file;
    while (GetNextFile(file))
        files.push_back(file);
    Reset();
    return files;
}

bool NFileIterator::Matches(const NString& pattern, const NString& text)
{
    // Sought anywhere in the text, ignoring case; the compiled pattern is
    // cached by the string operations, and a malformed one matches nothing.
    return pattern.IsEmpty() || text.Contains(pattern, kNStringPattern | kNStringNoCase);
}

void NFileIterator::ScanNextFolder()
{
    while (mBatch.empty() && !mPending.empty() && !mStop)
    {
        auto [folder, depth] = std::move(mPending.front());
        mPending.pop_front();

        std::pair<uint64_t, uint64_t> identity;
        if (!GetIdentity(folder, identity) || !mEntered.insert(identity).second)
            continue;

        for (const NFile& entry : folder.GetChildren())
        {
            bool passed = Matches(mNamePattern, entry.GetName()) && Matches(mPathPattern, entry.GetPath());
            if (passed && mFileFilter)
                passed = mFileFilter(entry, &mStop);
            if (passed)
                mBatch.push_back(entry);

            if (entry.IsDirectory())
            {
                int32_t childDepth = depth + 1;
                bool enter = mMaxDepth == -1 || childDepth < mMaxDepth;
                if (enter && mFolderFilter)
                    enter = mFolderFilter(entry, &mStop);
                if (enter)
                    mPending.emplace_back(entry, childDepth);
            }
        }
    }
}
