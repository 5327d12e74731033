/*
 * Takes packages one at a time through attach, licence, extraction to a staging folder and the
 * move into the maps folder, and goes on only while the status is kNoErr. Install resets the
 * count, status and last licence text, and InstallPackage adds to them for each package. While an
 * item is copied, the disk image calls back into ReportProgress, which runs the event loop so that
 * the Cancel button can set mCancelled; the non-zero answer then stops the copy. The licence
 * runner, progress observer and sheet delay are shared by all installers through Seams().
 */
#include "CAssetInstaller.h"

#include "CAppShell.h"
#include "CDiskImage.h"
#include "CMapServer.h"
#include "CSheetAssetEULA.h"
#include "CSheetProgress.h"
#include "CPushButton.h"
#include "CWindow.h"
#include "NBundle.h"
#include "NFileUtilities.h"
#include "QtConversions.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
// The doubled backslash leaves a literal dot in the pattern and the $ ties it to the end, so
// "Alps.twmap" matches and "Alps.twmap.txt" does not.
constexpr const char* kMapPattern = "\\.twmap$";
constexpr const char* kMapExtension = "twmap";
// Anchored at both ends, so a name such as "MyEULA.html" is not taken for the licence.
constexpr const char* kLicencePattern = "^EULA\\.html$";
constexpr const char* kStagingTemplate = "Unpacked Maps XXXXXX";
constexpr const char* kLicenceTemplate = "TW_EULA XXXXXX";
constexpr const char* kLicenceStyleFolder = "html";
constexpr const char* kLicenceStyleName = "tarnwick.css";
constexpr const char* kLicenceStyleResource = "AssetEULA";
constexpr const char* kLicenceStyleType = "css";
constexpr double kDefaultSheetDelay = 1.9;
// Bounds the search for a free name in MoveBeside, which would otherwise go on for as long as
// names are taken.
constexpr long kMaxNameNumber = 9999;

// Process-wide settings behind the static setters. An empty licence function means the real sheet
// is run, and an empty progress function means nobody is told.
struct InstallerSeams
{
    CAssetInstaller::LicenceRunner licence;
    CAssetInstaller::ProgressObserver progress;
    double sheetDelay = kDefaultSheetDelay;
};

InstallerSeams& Seams()
{
    // Built on the first call, so a setter may run before any installer exists. A value set here
    // stays for later installers until it is set again.
    static InstallerSeams seams;
    return seams;
}

NString Text(const char* text) { return NString(text, -1, kNStringEncodingUTF8); }

// A folder made afresh from the template (its X's replaced), never one that
// existed; removed with its contents when it goes.
std::unique_ptr<QTemporaryDir> MakeOwnFolder(const NFile& parent, const char* pattern)
{
    if (!parent.IsDirectory())
        return nullptr;
    // The returned object owns the folder on disk: destroying it deletes the folder, so it has to
    // outlive every use of the path.
    auto folder = std::make_unique<QTemporaryDir>(QDir(ToQString(parent.GetPath())).filePath(pattern));
    if (!folder->isValid())
        return nullptr;
    return folder;
}

// Gives only a path to the folder; ownership stays with the QTemporaryDir.
NFile FolderFile(const QTemporaryDir& folder) { return NFile(ToNString(folder.path())); }

// True when the item is a plain file or a folder holding only plain files
// and folders: no links, devices or pipes anywhere inside.
bool IsPlainTree(const NFile& item)
{
    std::error_code error;
    const std::filesystem::path root(item.GetPath().GetUTF8());
    // symlink_status looks at the link itself, where status would follow it and report the
    // target's type. A link to a plain file would then pass as a plain file.
    const std::filesystem::file_status status = std::filesystem::symlink_status(root, error);
    if (error || std::filesystem::is_regular_file(status))
        return !error;
    if (!std::filesystem::is_directory(status))
        return false;
    // The iterator does not descend into linked folders by default, and the error_code forms
    // report failures without throwing.
    for (std::filesystem::recursive_directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error))
    {
        const std::filesystem::file_status inside = entry->symlink_status(error);
        if (error || !(std::filesystem::is_regular_file(inside) || std::filesystem::is_directory(inside)))
            return false;
    }
    // A failed increment turns the iterator into the end iterator, so the loop also ends on an
    // error; this test keeps a half-read tree from being accepted.
    return !error;
}

// The first free name "<name> <n>.<ext>" in the folder for the file's name.
NStatus MoveBeside(NFile& file, const NFile& folder)
{
    const NString base = file.GetName(kNFileNameNoExtension);
    const NString extension = file.GetExtension();
    NStatus status = kNErrDuplicate;
    for (long n = 1; n <= kMaxNameNumber && status == kNErrDuplicate; n++)
    {
        NString name;
        name.Format("%@ %ld", base, int32_t(n));
        if (!extension.IsEmpty())
            name += NString(".") + extension;
        status = file.Rename(folder.GetChild(name).GetPath(), true, true);
    }
    return status;
}

int RunLicenceSheet(CSheetAssetEULA* sheet, const NFile& licence)
{
    sheet->Show(licence);
    return sheet->exec();
}
} // namespace

CAssetInstaller::CAssetInstaller() : mCancelled(false), mCount(0), mStatus(kNoErr) {}

// The guarded pointer is null once the sheet is gone, and deleting null does nothing.
CAssetInstaller::~CAssetInstaller() { delete mSheet.data(); }

NFile CAssetInstaller::GetInstallFolder()
{
    CMapServer* server = GetMapServer();
    return server != nullptr ? server->GetUserMapsFolder() : NFile();
}

void CAssetInstaller::SetLicenceRunner(const LicenceRunner& runner) { Seams().licence = runner; }

void CAssetInstaller::SetProgressObserver(const ProgressObserver& observer) { Seams().progress = observer; }

void CAssetInstaller::SetSheetDelay(double seconds) { Seams().sheetDelay = seconds; }

void CAssetInstaller::CommandCancel() { mCancelled = true; }

void CAssetInstaller::Install(const std::vector<NFile>& files)
{
    // Forgetting the text makes each call ask for agreement again, even for a licence agreed to in
    // an earlier call.
    mLicence = NData();
    mCount = 0;
    mStatus = kNoErr;
    const NFile installFolder = GetInstallFolder();
    // Set before the loop, so that without a folder no package is attached and the report gives
    // the permission message.
    if (!installFolder.IsDirectory())
        mStatus = kNErrPermission;
    for (const NFile& file : files)
    {
        if (mStatus != kNoErr)
            break;
        mStatus = InstallPackage(file, installFolder);
    }
    Report();
    // Depends on the count and not on the status, since maps from earlier packages stay in place
    // when a later one fails.
    if (mCount > 0)
        GetMapServer()->UpdateMaps();
}

NStatus CAssetInstaller::InstallPackage(const NFile& file, const NFile& installFolder)
{
    CDiskImage image;
    NStatus status = image.Attach(file.GetPath());
    if (status != kNoErr)
        return status;
    // The callback holds this, which is sound because the image is a local that goes before the
    // installer does. It is in place before the licence is copied, when mSheet is still null.
    image.SetProgressFunction([this](NProgressState, float value) { return ReportProgress(value); });

    status = ShowLicence(image);
    if (status == kNoErr)
    {
        // The staging folder is the installer's own, made beside the
        // installation folder (so the move is a rename) and removed with
        // whatever is left in it.
        std::unique_ptr<QTemporaryDir> staging = MakeOwnFolder(installFolder.GetParent(), kStagingTemplate);
        // The later steps dereference staging, and the status set here is what keeps them from
        // running when it is null.
        if (staging == nullptr)
            status = kNErrPermission;
        if (status == kNoErr)
            status = ExtractMaps(image, FolderFile(*staging));
        if (status == kNoErr)
            status = MoveMaps(FolderFile(*staging), installFolder);
    }
    if (image.IsAttached())
        image.Detach();
    return status;
}

NStatus CAssetInstaller::ShowLicence(CDiskImage& image)
{
    // No licence, or one too large to be a licence: not a package.
    const std::vector<NString> items = image.FindItems(NString(), Text(kLicencePattern));
    if (items.empty())
        return kNErrMalformed;
    const NString item = items.front();
    // Checked from the listing, before anything is written to disk. A negative size is refused
    // like one over the limit.
    const int64_t size = image.GetItemSize(item);
    if (size < 0 || size > kLicenceSizeLimit)
        return kNErrMalformed;

    std::unique_ptr<QTemporaryDir> folder =
        MakeOwnFolder(NFileUtilities::GetDirectory(kNLocationTemporary), kLicenceTemplate);
    if (folder == nullptr)
        return kNErrPermission;
    const NFile root = FolderFile(*folder);
    NFile styles = root.GetChild(Text(kLicenceStyleFolder));
    if (styles.CreateDirectory() != kNoErr)
        return kNErrPermission;
    // The style sheet goes to html/tarnwick.css below the licence's folder. When the resource is
    // missing an empty file is written, and the licence is still shown.
    const NFile style = NBundle().FindResource(Text(kLicenceStyleResource), Text(kLicenceStyleType));
    NFileUtilities::SetFileData(styles.GetChild(Text(kLicenceStyleName)),
                                style.IsFile() ? NFileUtilities::GetFileData(style) : NData());

    NStatus status = image.CopyItem(item, root);
    if (status != kNoErr)
        return status;
    const NFile licence = root.GetChild(CDiskImage::GetItemName(item));
    // The extracted file is measured again, because the first check knew only the size in the
    // listing. The link test keeps the read below from following a link to some other file.
    if (!licence.IsFile() || licence.IsLink() || licence.GetSize() > kLicenceSizeLimit)
        return kNErrMalformed;
    const NData text = NFileUtilities::GetFileData(licence);

    // The same text as the last one shown in this call is not shown again.
    if (!mLicence.IsEmpty() && text == mLicence)
        return kNoErr;
    // Stored before the answer is known. A refusal ends the whole Install call, so a later package
    // can match only a text that was agreed to. An empty text never matches and is shown each
    // time.
    mLicence = text;
    auto* sheet = new CSheetAssetEULA(CAppShell::GetLibraryWindow());
    // The sheet runs an event loop, in which it may be destroyed along with its parent window; the
    // guard is then null and the delete is harmless.
    QPointer<CSheetAssetEULA> guard(sheet);
    const int answer = Seams().licence ? Seams().licence(sheet, licence) : RunLicenceSheet(sheet, licence);
    delete guard.data();
    return answer == 1 ? kNoErr : kNErrCancelled;
}

NStatus CAssetInstaller::ExtractMaps(CDiskImage& image, NFile staging)
{
    const std::vector<NString> items = image.FindItems(NString(), Text(kMapPattern));
    const size_t count = items.size();
    if (!staging.IsDirectory())
        return kNErrPermission;

    // Held in a QPointer because events handled during the copy may destroy the sheet, hence the
    // null tests before each later use.
    mSheet = new CSheetProgress(CAppShell::GetLibraryWindow());
    connect(mSheet->GetCancelButton(), &CPushButton::clicked, this, &CAssetInstaller::CommandCancel);
    mSheet->ShowAfterDelay(Seams().sheetDelay);

    NStatus status = kNoErr;
    for (size_t i = 0; i < count && status == kNoErr; i++)
    {
        const NString& item = items[i];
        // Only a plain name: it is the name the pack gets in both folders.
        const NString name = CDiskImage::GetItemName(item);
        if (name != item || !staging.GetSafeChild(name).IsValid())
        {
            status = kNErrMalformed;
            break;
        }
        NString shown = name;
        // For "Alps.twmap", 10 characters less 5 for the extension and 1 for the dot leaves
        // "Alps". Only the shown text is shortened; the file keeps its full name.
        if (shown.EndsWith(Text(kMapExtension), kNStringNoCase))
            shown = shown.GetLeft(shown.GetSize() - NIndex(std::strlen(kMapExtension)) - 1);
        NString message;
        message.Format(CAppShell::GetString("InstallingMap"), shown);
        if (mSheet != nullptr)
            mSheet->SetMessage(message);

        // Gives each item an equal share of the bar: with 4 items, the one at i = 2 starts at 0.5
        // and covers 0.25. A count of 0 never gets here, so there is no division by zero.
        image.SetProgressRange(float(i) / float(count), 1.0f / float(count));
        status = image.CopyItem(item, staging);
        // An item the extractor cannot give out (it refuses a dangerous link,
        // say) is a damaged package; so is one that cannot be put into the
        // staging folder, which is fresh and ours, as it was not a plain file
        // or folder.
        if (status == kNErrNotFound ||
            (status == kNErrPermission && staging.IsDirectory() && staging.IsWritable()))
            status = kNErrMalformed;
        // A cancel that came while the extractor ended still counts.
        if (status == kNoErr && mCancelled)
            status = kNErrCancelled;
        // Checked while the pack is still in staging, so a refused one never reaches the
        // installation folder.
        if (status == kNoErr && !IsPlainTree(staging.GetChild(name)))
            status = kNErrMalformed;
    }
    if (status != kNoErr)
        staging.DeleteContents();

    if (mSheet != nullptr)
        mSheet->Close();
    // Also clears the guarded pointer, so GetProgressSheet gives null again and the next package
    // starts with a new sheet.
    delete mSheet.data();
    return status;
}

NStatus CAssetInstaller::MoveMaps(const NFile& staging, const NFile& installFolder)
{
    // The list is complete before the first move, as moving files changes the folder being listed.
    // Sorting fixes the order, and with it which maps are already in place if a move fails.
    std::vector<NFile> files;
    for (const NFile& file : staging.GetChildren())
        if (file.GetName().Contains(Text(kMapPattern), kNStringPattern | kNStringNoCase))
            files.push_back(file);
    std::sort(files.begin(), files.end(),
              [](const NFile& a, const NFile& b) { return a.GetName() < b.GetName(); });
    NStatus status = kNoErr;
    for (NFile& file : files)
    {
        if (status != kNoErr)
            break;
        status = file.MoveTo(installFolder);
        if (status == kNErrDuplicate)
            status = MoveBeside(file, installFolder);
        // Adds up over all packages of the call, and counts a map only once it is in its final
        // place.
        if (status == kNoErr)
            mCount++;
    }
    return status;
}

int32_t CAssetInstaller::ReportProgress(float value)
{
    // The observer runs first because it may itself call CommandCancel, which the next test then
    // catches.
    if (Seams().progress)
        Seams().progress(this, value);
    if (mCancelled)
        return kNErrCancelled;
    // The extractor tells no amount while it runs: the bar keeps the last
    // known fraction.
    if (mSheet != nullptr && value >= 0.0f)
        mSheet->SetProgress(value);
    // Delivers waiting events, among them a click on Cancel, which is why mCancelled is read again
    // for the return value.
    QCoreApplication::processEvents();
    return mCancelled ? kNErrCancelled : kNoErr;
}

void CAssetInstaller::GetMessageKeys(int32_t count, NStatus status, const char*& major, const char*& minor)
{
    major = nullptr;
    minor = nullptr;
    switch (status)
    {
    case kNoErr:
        // Success with a count of 0 means that no package held a map, or that no files were given;
        // this has its own pair of texts. A count of 1 takes "InstalledMaps1" and 2 takes
        // "InstalledMapsN".
        major = count > 0 ? "InstalledSuccess" : "InstallErrorNoneMajor";
        minor = count > 0 ? (count == 1 ? "InstalledMaps1" : "InstalledMapsN") : "InstallErrorNoneMinor";
        break;
    case kNErrPermission:
        major = "InstallErrorPermissionMajor";
        minor = "InstallErrorPermissionMinor";
        break;
    case kNErrMalformed:
        major = "InstallErrorCorruptMajor";
        minor = "InstallErrorCorruptMinor";
        break;
    case kNErrDiskFull:
        major = "InstallErrorDiskFullMajor";
        minor = "InstallErrorDiskFullMinor";
        break;
    case kNErrBusy:
        major = "InstallErrorBusyMajor";
        minor = "InstallErrorBusyMinor";
        break;
    // Both keys stay null, which makes Report return without a message: the user already knows
    // about the cancel.
    case kNErrCancelled:
        break;
    default:
        major = "InstallErrorUnknownMajor";
        minor = "InstallErrorUnknownMinor";
        break;
    }
}

void CAssetInstaller::Report() const
{
    const char* major = nullptr;
    const char* minor = nullptr;
    GetMessageKeys(mCount, mStatus, major, minor);
    if (major == nullptr)
        return;
    NString detail;
    detail.Format(CAppShell::GetString(minor), mCount);
    CAppShell::ShowMessage(CAppShell::GetString(major), detail);
}
