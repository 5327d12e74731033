#include "NFileIterator.h"

#include <regex>
#include <sys/stat.h>

// A compiled pattern. Until the string class offers regular-expression
// search, the standard library's ECMAScript engine does the matching.
struct NFileIterator::Pattern
{
    std::regex regex;
    bool valid = false;
};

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

std::shared_ptr<NFileIterator::Pattern> CompilePattern(const NString& text)
{
    auto pattern = std::make_shared<NFileIterator::Pattern>();
    if (text.IsEmpty())
        return pattern;
    try
    {
        pattern->regex = std::regex(text.GetUTF8(), std::regex::ECMAScript | std::regex::icase);
        pattern->valid = true;
    }
    catch (const std::regex_error&)
    {
        // A malformed pattern matches nothing.
    }
    return pattern;
}
} // namespace

NFileIterator::NFileIterator() = default;

NFileIterator::~NFileIterator()
{
    if (mIterating)
        Reset();
}

void NFileIterator::SetNamePattern(const NString& pattern)
{
    mNamePattern = pattern;
    mNameRegex = pattern.IsEmpty() ? nullptr : CompilePattern(pattern);
}

void NFileIterator::SetPathPattern(const NString& pattern)
{
    mPathPattern = pattern;
    mPathRegex = pattern.IsEmpty() ? nullptr : CompilePattern(pattern);
}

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

bool NFileIterator::Matches(const Pattern* pattern, const NString& text) const
{
    return pattern->valid && std::regex_search(text.GetUTF8(), pattern->regex);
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
            bool passed = mNameRegex == nullptr || Matches(mNameRegex.get(), entry.GetName());
            if (passed && mPathRegex != nullptr)
                passed = Matches(mPathRegex.get(), entry.GetPath());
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
