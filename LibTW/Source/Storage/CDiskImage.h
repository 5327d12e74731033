// Lists and copies out the items of a disk image or archive without
// mounting it, by running the archive extractor (7-Zip's "7z", found on
// PATH) and reading its console output.
//
// Item paths are the extractor's own, components separated by "/". Paths
// that could leave a folder (absolute, with "." or ".." components) are
// refused: an image listing such an item does not attach, and CopyItem never
// extracts one. The extractor runs with an argument vector, its input closed,
// an empty password (a protected image fails instead of asking) and a time
// limit.
#pragma once

#include "CDataLog.h"
#include "NFile.h"
#include "NProgressable.h"
#include "NString.h"

#include <vector>

inline constexpr const char* kDiskImageToolSetting = "DiskImageTool";

class CDiskImage : public NProgressable, public CDataLogger
{
public:
    CDiskImage();
    ~CDiskImage() override;

    // 0 when the extractor lists the file as an image with safe item paths;
    // else kNErrMalformed (logged) and the former image stays attached.
    NStatus Attach(const NString& path);
    bool IsAttached() const;
    void Detach();

    // The items exactly one level below the folder ("" for the children of
    // the top-level entries) whose name contains a match of the pattern, a
    // case-insensitive regular expression (every name when empty), sorted.
    std::vector<NString> GetItems(const NString& folder, const NString& pattern);
    // The items directly inside the folder ("" for the image's top-level
    // entries themselves) whose name contains a match of the pattern, as
    // GetItems matches it, sorted.
    std::vector<NString> FindItems(const NString& folder, const NString& pattern);
    // The size in bytes that the listing gives the item; -1 for a folder,
    // an item not listed, or no image.
    int64_t GetItemSize(const NString& item);

    // Extracts the item into a fresh temporary folder inside the
    // destination, then moves it into the destination under its own name.
    NStatus CopyItem(const NString& item, const NFile& destination);

    // The extractor: the tool path setting, "7z" on PATH by default.
    static NString GetToolPath();
    void SetToolPath(const NString& path);

    static NString GetItemName(const NString& path);
    // True for a relative path of plain components.
    static bool IsSafeItemPath(const NString& path);

    // Runs the extractor with the arguments; its output followed by its
    // error text. The exit code is 0 only for a run that ended within the
    // time limit and succeeded.
    NString RunTool(const std::vector<NString>& arguments, int32_t* exitCode = nullptr,
                    double timeLimit = 60.0);

    // The item paths of a listing, sorted; the totals line is not an item.
    static std::vector<NString> ListItems(const NString& output);
    // The size that the listing gives the item; -1 when it gives none.
    static int64_t ListItemSize(const NString& output, const NString& item);

    // Separator of item paths.
    static constexpr const char* kSeparator = "/";
    // Seconds an extraction may take before it is stopped.
    static constexpr double kExtractTimeLimit = 3600.0;

private:
    bool ListImage(const NString& path, std::vector<NString>& items, NString& output);
    // The listed items exactly at the depth (number of separators) that
    // start with the prefix and whose name matches the pattern.
    std::vector<NString> SelectItems(const NString& prefix, NIndex depth, const NString& pattern);

    NString mToolPath;
    NString mImagePath;
};
