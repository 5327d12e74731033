/*
 * Reads disk images by running an external archive tool and parsing the text it prints. Attach
 * lists the image once to check it and then keeps only its path, so GetItems, FindItems and
 * GetItemSize each run the tool again. VisitListing turns the output into items, and SelectItems
 * filters them by prefix, depth and name pattern. CopyItem extracts into a new folder inside the
 * destination, checks where the result really lies, moves it out and deletes the folder.
 */
#include "CDiskImage.h"

#include "NPreferences.h"
#include "NRegex.h"
#include "NTask.h"
#include "NTextUtilities.h"
#include "NTimeUtilities.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string>

namespace
{
// The group numbers matter to VisitListing: group 2 is the twelve-character size column and group
// 3 the path.
constexpr const char* kItemPattern =
    "\\d\\d\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (.).... (............) ............  (.*)";
constexpr const char* kSeparatorLine = "-------------------";
constexpr const char* kListed = "Listing archive: ";
constexpr const char* kAllDone = "Everything is Ok";
constexpr const char* kDiskFull = "ERROR: There is not enough space on the disk.";
constexpr const char* kTempName = "_tmp_unpack";
constexpr double kStepSeconds = 0.05;
constexpr double kKillWait = 5.0;

// Resolves all symbolic links. A path that cannot be resolved gives an empty string, which fails
// the prefix test in CopyItem when it stands for the extracted item.
std::string RealPath(const NFile& file)
{
    char resolved[PATH_MAX];
    return realpath(file.GetPath().GetUTF8(), resolved) != nullptr ? std::string(resolved) : std::string();
}
} // namespace

CDiskImage::CDiskImage() : mToolPath(GetToolPath()) { SetProgressInterval(0.0); }

CDiskImage::~CDiskImage() = default;

// The extractor named by the "DiskImageTool" setting; without it, the
// archive extractor found on PATH.
NString CDiskImage::GetToolPath()
{
    NPreferences* preferences = NPreferences::Get();
    NString path = preferences->HasValue(kDiskImageToolSetting)
                       ? preferences->GetValueString(kDiskImageToolSetting)
                       : NString();
    return path.IsEmpty() ? NString("7z") : path;
}

void CDiskImage::SetToolPath(const NString& path) { mToolPath = path; }

NString CDiskImage::GetItemName(const NString& path)
{
    NRange found = path.Find(kSeparator, kNStringBackwards);
    if (found.GetLocation() == kNIndexNone || found.GetSize() == 0)
        return path;
    return path.GetString(found.GetLocation() + found.GetSize());
}

// Accepts only relative paths whose components are real names: a component ".." is refused, "..b"
// passes. The test looks at the text alone; links met on disk are handled after extraction in
// CopyItem.
bool CDiskImage::IsSafeItemPath(const NString& path)
{
    // A path ending in the separator has no name to be copied under.
    if (path.IsEmpty() || path.StartsWith(kSeparator) || path.EndsWith(kSeparator) || path.Contains("\\"))
        return false;
    for (const NString& component : path.Split(kSeparator))
        if (component.IsEmpty() || component == "." || component == "..")
            return false;
    return true;
}

NString CDiskImage::RunTool(const std::vector<NString>& arguments, int32_t* exitCode, double timeLimit)
{
    // Stays -1 when the launch fails or the time runs out, so an exit code of 0 also means that
    // the tool ran to its end.
    if (exitCode != nullptr)
        *exitCode = -1;
    NTask task;
    task.SetCommand(mToolPath);
    task.SetArguments(arguments);
    if (task.Launch() != kNoErr)
        return NString();
    task.CloseInput();
    task.Wait(timeLimit);
    bool finished = !task.IsRunning();
    if (!finished)
        task.Terminate();
    // Both streams are joined because callers search the text for error messages wherever the tool
    // printed them. Output of a terminated tool is returned too.
    NString output = task.ReadOutput() + task.ReadError();
    if (exitCode != nullptr && finished)
        *exitCode = task.GetResult();
    return output;
}

namespace
{
// Calls the visitor with the path and the size column of each item line of
// a listing; items lie between the first two separator lines, and the
// totals line below the second looks like an item and is not one.
template <typename Visitor> void VisitListing(const NString& output, Visitor visitor)
{
    NString text = output;
    // The pairs go first; otherwise each "\r\n" would become two line ends.
    text.ReplaceAll("\r\n", "\n");
    text.ReplaceAll("\r", "\n");
    std::shared_ptr<NRegex> regex = NRegex::Get(kItemPattern, 0);
    if (!regex)
        return;
    int separators = 0;
    for (const NString& line : text.Split("\n"))
    {
        if (line.StartsWith(kSeparatorLine))
        {
            separators++;
            continue;
        }
        if (separators != 1)
            continue;
        size_t size = 0;
        // The match offsets count bytes of this UTF-8 text, so the groups are cut from the bytes
        // and not from the string.
        const char* bytes = line.GetUTF8(&size);
        if (!regex->Match(bytes, size, 0, 0) || regex->GetStart(3) == SIZE_MAX)
            continue;
        size_t start = regex->GetStart(3);
        visitor(NString(bytes + start, NIndex(regex->GetEnd(3) - start), kNStringEncodingUTF8),
                std::string(bytes + regex->GetStart(2), regex->GetEnd(2) - regex->GetStart(2)));
    }
}
} // namespace

std::vector<NString> CDiskImage::ListItems(const NString& output)
{
    std::vector<NString> items;
    VisitListing(output, [&](const NString& item, const std::string&) { items.push_back(item); });
    std::sort(items.begin(), items.end());
    return items;
}

// Gives -1 when the item is not listed or its size column is blank or not a plain number. The
// digits must reach the end of the column: nine spaces and "512" give 512. If a path is listed
// twice, the last readable size counts.
int64_t CDiskImage::ListItemSize(const NString& output, const NString& item)
{
    int64_t result = -1;
    VisitListing(output,
                 [&](const NString& listed, const std::string& column)
                 {
                     if (listed != item)
                         return;
                     const size_t first = column.find_first_not_of(' ');
                     if (first == std::string::npos)
                         return;
                     int64_t value = 0;
                     auto [end, error] =
                         std::from_chars(column.data() + first, column.data() + column.size(), value);
                     if (error == std::errc() && end == column.data() + column.size())
                         result = value;
                 });
    return result;
}

// Success needs a zero exit code, the listing heading and no error text. The items and the output
// are filled in on failure as well, and Attach logs the output. The "--" ends the tool's switches,
// so an image path starting with a dash is still taken as a path.
bool CDiskImage::ListImage(const NString& path, std::vector<NString>& items, NString& output)
{
    int32_t exitCode = -1;
    // "-p" gives an empty password, so a protected image fails at once.
    output = RunTool({"l", "-sccUTF-8", "-p", "--", path}, &exitCode);
    items = ListItems(output);
    return exitCode == 0 && output.Contains(kListed) && !output.Contains("ERROR:");
}

NStatus CDiskImage::Attach(const NString& path)
{
    std::vector<NString> items;
    NString output;
    bool listed = ListImage(path, items, output);
    // One refused path rejects the whole image; an image without items passes.
    bool safe = std::all_of(items.begin(), items.end(), IsSafeItemPath);
    if (!listed || !safe)
    {
        CDataLog::Get().LogMessage("CDiskImage::Attach(%@) => [%@]", path, output);
        return kNErrMalformed;
    }
    // Set only on success, so a failed Attach leaves an image attached earlier in place.
    mImagePath = path;
    return kNoErr;
}

bool CDiskImage::IsAttached() const { return !mImagePath.IsEmpty(); }

void CDiskImage::Detach() { mImagePath = NString(); }

std::vector<NString> CDiskImage::GetItems(const NString& folder, const NString& pattern)
{
    NIndex depth = folder.IsEmpty() ? 0 : NIndex(folder.FindAll(kSeparator).size());
    return SelectItems(folder, depth + 1, pattern);
}

std::vector<NString> CDiskImage::FindItems(const NString& folder, const NString& pattern)
{
    if (folder.IsEmpty())
        return SelectItems(folder, 0, pattern);
    // The separator closes the prefix, so a folder whose name merely begins the same does not
    // match. Depth counts separators: a folder with one in its own path holds its direct items at
    // depth 2. An empty folder means the top level, depth 0.
    return SelectItems(folder + kSeparator, NIndex(folder.FindAll(kSeparator).size()) + 1, pattern);
}

int64_t CDiskImage::GetItemSize(const NString& item)
{
    std::vector<NString> items;
    NString output;
    if (!IsAttached() || !ListImage(mImagePath, items, output))
        return -1;
    return ListItemSize(output, item);
}

std::vector<NString> CDiskImage::SelectItems(const NString& prefix, NIndex depth, const NString& pattern)
{
    std::vector<NString> result;
    if (!IsAttached())
        return result;
    std::vector<NString> items;
    NString output;
    if (!ListImage(mImagePath, items, output))
        return result;
    for (const NString& item : items)
    {
        // This listing is newer than the one Attach checked, and the image may have changed since.
        if (!IsSafeItemPath(item))
            continue;
        NIndex itemDepth = NIndex(item.FindAll(kSeparator).size());
        if (itemDepth != depth || !item.StartsWith(prefix))
            continue;
        // The pattern is held against the last component only, ignoring case; an empty pattern
        // takes every item.
        if (!pattern.IsEmpty() && !GetItemName(item).Contains(pattern, kNStringPattern | kNStringNoCase))
            continue;
        result.push_back(item);
    }
    return result;
}

NStatus CDiskImage::CopyItem(const NString& item, const NFile& destination)
{
    // Wildcards would make the extractor take more than the one item.
    if (!IsAttached() || !IsSafeItemPath(item) || item.Contains("*") || item.Contains("?"))
        return kNErrParam;

    // A fresh folder of our own: created exclusively, never one that exists.
    NFile temporary;
    // Tries "_tmp_unpack", then "_tmp_unpack 1" and so on. Only a name already taken leads to the
    // next try; another error ends the search.
    for (int n = 0; n < 10000 && !temporary.IsValid(); n++)
    {
        NFile candidate = destination.GetChild(
            n == 0 ? NString(kTempName) : NString(kTempName) + " " + NString(std::to_string(n).c_str()));
        NStatus made = candidate.CreateDirectory();
        if (made == kNoErr)
            temporary = candidate;
        else if (made != kNErrDuplicate)
            break;
    }
    if (!temporary.IsValid() || !temporary.IsDirectory() || temporary.IsLink())
        return kNErrPermission;

    // The "x" command keeps the item's folders, which is why the result is looked up below under
    // its full item path. "-aoa" overwrites without asking, as nobody could answer a prompt.
    std::vector<NString> arguments = {
        "x", "-p", "-aoa", NString("-o") + temporary.GetPath(), NString("-ir!") + item, "--", mImagePath};
    NTask task;
    task.SetCommand(mToolPath);
    task.SetArguments(arguments);

    BeginProgress(0.0f);
    NStatus result = task.Launch();
    if (result == kNoErr)
    {
        task.CloseInput();
        double deadline = NTimeUtilities::GetUpTime() + kExtractTimeLimit;
        while (task.IsRunning())
        {
            // Waiting in short steps lets a stop from UpdateProgress or the deadline take effect
            // within about 0.05 seconds.
            task.Wait(kStepSeconds);
            // Asked again after the wait, so a tool that ended during this step is judged by its
            // own result and not by the deadline.
            if (!task.IsRunning())
                break;
            result = UpdateProgress(-1.0f);
            if (result == kNoErr && NTimeUtilities::GetUpTime() > deadline)
                result = kNErrTimeout;
            if (result != kNoErr)
            {
                task.Terminate();
                task.Wait(kKillWait);
                break;
            }
        }
    }
    EndProgress(1.0f);

    if (result == kNoErr)
    {
        NString output = task.ReadOutput() + task.ReadError();
        if (task.GetResult() != 0 || !output.Contains(kAllDone))
        {
            // Only the disk-full message has a status of its own; other tool failures become
            // kNErrNotFound, with the details in the log.
            result = output.Contains(kDiskFull) ? kNErrDiskFull : kNErrNotFound;
            CDataLog& log = CDataLog::Get();
            log.LogMessage("CDiskImage::CopyItem: [%ld]", result);
            log.LogMessage("  [%@]", NString::Join(arguments, " ", true));
            log.LogMessage("  [%@]", output);
        }
    }

    if (result == kNoErr)
    {
        NFile extracted = temporary.GetChild(item);
        // The closing slash keeps out neighbours with a longer name: "/d/_tmp_unpack 1/x" does not
        // begin with "/d/_tmp_unpack/". Comparing resolved paths also catches a linked folder on
        // the way to the item, while IsLink catches the item itself being a link.
        std::string inside = RealPath(temporary) + "/";
        std::string resolved = RealPath(extracted);
        if (!extracted.Exists() || extracted.IsLink() || resolved.compare(0, inside.size(), inside) != 0)
            result = kNErrPermission;
        else
            result = extracted.MoveTo(destination);
    }

    // Runs after success and failure alike: a moved item may leave its parent folders behind, and
    // a stopped tool a partial file.
    temporary.DeleteContents();
    temporary.Delete();
    return result;
}
