/*
 * Prepares the user's library file, opens it and then links the open library to the progress sheet
 * and the route server. OpenAtStartup runs the preparation first and opens the file only if that
 * succeeded; either failure ends in ShowLibraryError. The object listens to its own broadcasts,
 * and DoMessage turns those about features and objects into calls on the route server. Progress
 * reports arrive separately through the function set in the constructor.
 */
#include "CLibrary.h"

#include "CAppShell.h"
#include "CFeatureRoute.h"
#include "CLibraryDatabase.h"
#include "CQuery.h"
#include "CRouteServer.h"
#include "CSheetProgress.h"
#include "CPushButton.h"
#include "CWindow.h"
#include "NBundle.h"
#include "NFileUtilities.h"
#include "QtConversions.h"

#include <QDir>
#include <QStandardPaths>

namespace
{
const NString kLibraryStem("Tarnwick Library.");
const NString kCurrentExtension("db3");
const NString kOlderExtension("plist");
const NString kOldestName("My World.twb");
const NString kTemplateName("Template Library");

// How long the library must be busy before its progress sheet shows.
constexpr double kProgressSheetDelay = 1.9;

// Removes a library file and the journals SQLite may have left beside it.
void DeleteLibraryFile(const NFile& file)
{
    // The empty suffix is the library itself. The journals must go with it, since SQLite could
    // apply a leftover one to a new library of the same name.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    {
        NFile part(file.GetPath() + suffix);
        if (part.Exists())
            part.Delete();
    }
}
} // namespace

CLibrary* CLibrary::Instance()
{
    static CLibrary sLibrary;
    return &sLibrary;
}

CLibrary::CLibrary() : mRouteServer(nullptr)
{
    AddListener(this);
    SetProgressFunction([this](NProgressState state, float value) { return ReportProgress(state, value); });
}

CLibrary::~CLibrary()
{
    // The sheet belongs to the window and may already be gone; the guarded pointer is then null
    // and the delete does nothing.
    delete mSheet.data();
    Close();
}

NStatus CLibrary::OpenAtStartup()
{
    NStatus status = PrepareLibraryFile();
    if (status == kNoErr)
        status = CFeatureLibrary::Open(GetCurrentLibraryFile());
    if (status != kNoErr)
        ShowLibraryError(status);
    return status;
}

NStatus CLibrary::PrepareLibraryFile()
{
    // The sources are tried from newest to oldest, each only when those before it are missing. An
    // existing current file is accepted without a look inside; a damaged one shows up when it is
    // opened.
    const NFile current = GetCurrentLibraryFile();
    if (current.Exists())
        return kNoErr;
    const NFile older = GetOlderLibraryFile();
    if (older.Exists())
        return ImportOldLibrary(older, current);
    if (GetOldestLibraryFile().Exists())
    {
        CAppShell::ShowMessage(CAppShell::GetString("LibraryLoadFailed"),
                               CAppShell::GetString("LibraryUnsupportedFormat1"));
        // The message has just been shown, and ShowLibraryError stays silent for this status, so
        // the user sees it only once.
        return kNErrCancelled;
    }
    // A missing or empty template is an error, never an empty library file.
    const NFile source = GetTemplateFile();
    const NData data = source.IsValid() ? NFileUtilities::GetFileData(source) : NData();
    if (data.IsEmpty())
        return kNErrNotFound;
    return NFileUtilities::SetFileData(current, data);
}

// The destination is deleted on any failure, so it must not be a library worth keeping.
// PrepareLibraryFile calls this only when no current file exists.
NStatus CLibrary::ImportOldLibrary(const NFile& source, const NFile& destination)
{
    CAppShell::SetSplashText(CAppShell::GetString("SplashImportingLibrary"));
    // The import works on two temporary libraries, and this object stays unopened; OpenAtStartup
    // opens the finished file afterwards.
    CFeatureLibrary older;
    CFeatureLibrary newer;
    // The first failing open is reported; the destination does not stay.
    NStatus status = older.Open(source);
    if (status == kNoErr)
        status = newer.Open(destination);
    if (status != kNoErr)
    {
        // Both are closed before the file is deleted, so that no open database holds it.
        newer.Close();
        older.Close();
        DeleteLibraryFile(destination);
        return status;
    }

    CAppShell::SetSplashText(CAppShell::GetString("SplashUpdatingLibrary"));
    newer.ImportFrom(older);
    // Every feature must have arrived and the destination must have been
    // written whole; else it is removed and the import can run again.
    const size_t wanted = older.GetQueryObjectIds(nullptr).size();
    // Counted while both libraries are open, since the queries need them; the comparison waits
    // until Close has reported its status.
    const size_t copied = newer.GetQueryObjectIds(nullptr).size();
    status = newer.Close();
    older.Close();
    // With 120 objects wanted, 119 copied is a failure, while 121 passes. A failed Close keeps its
    // own status.
    if (status == kNoErr && copied < wanted)
        status = kNErrInternal;
    if (status != kNoErr)
        DeleteLibraryFile(destination);
    return status;
}

void CLibrary::ShowLibraryError(NStatus status)
{
    if (status == kNErrCancelled)
        return;
    NString detail;
    if (status == kNErrVersionOld)
        detail = CAppShell::GetString("LibraryUnsupportedFormat1");
    else
        detail.Format(CAppShell::GetString("LibraryUnknownFormat"), status);
    CAppShell::ShowMessage(CAppShell::GetString("LibraryLoadFailed"), detail);
}

NFile CLibrary::GetLibraryFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tarnwick";
    // Runs on each call, so asking for any of the library's files also creates the folder.
    QDir().mkpath(path);
    return NFile(ToNString(path));
}

NFile CLibrary::GetCurrentLibraryFile()
{
    return GetLibraryFolder().GetChild(kLibraryStem + kCurrentExtension);
}

NFile CLibrary::GetOlderLibraryFile() { return GetLibraryFolder().GetChild(kLibraryStem + kOlderExtension); }

NFile CLibrary::GetOldestLibraryFile() { return GetLibraryFolder().GetChild(kOldestName); }

NFile CLibrary::GetTemplateFile() { return NBundle().FindResource(kTemplateName, kCurrentExtension); }

int32_t CLibrary::ReportProgress(NProgressState state, float value)
{
    // A sheet is made only at the beginning of work, and only if the window has no other progress
    // sheet, so two never cover it at once. With no window the work runs without one.
    if (state == kNProgressBegin && mSheet == nullptr)
    {
        CWindow* window = CAppShell::GetLibraryWindow();
        if (window != nullptr && window->findChild<CSheetProgress*>() == nullptr)
        {
            mSheet = new CSheetProgress(window);
            mSheet->SetMessage(CAppShell::GetString("LibraryUpdating"));
            mSheet->GetCancelButton()->hide();
            mSheet->ShowAfterDelay(kProgressSheetDelay);
        }
    }
    // Tested again because there may be no sheet at all, or the window may have been destroyed
    // with it during the work.
    if (mSheet != nullptr)
        mSheet->SetProgress(value);
    if (state == kNProgressEnd && mSheet != nullptr)
    {
        CSheetProgress* sheet = mSheet.data();
        // Cleared before closing, so the next beginning can make a new sheet while this one still
        // waits for its deferred deletion.
        mSheet = nullptr;
        sheet->Close();
        sheet->deleteLater();
    }
    return 0;
}

CRouteServer* CLibrary::GetServer() const
{
    // Looked up at each use, so a server set later gets the messages that follow, but not the
    // routes already announced.
    return mRouteServer != nullptr ? mRouteServer : GetRouteServer();
}

void CLibrary::AddRoute(CLibraryObject* object)
{
    // The class check is what makes the downcast valid; features of other classes are skipped.
    if (object != nullptr && object->GetClass() == kLibraryClassRoute)
        GetServer()->AddRoute(static_cast<CFeatureRoute*>(object));
}

void CLibrary::RemoveRoute(CLibraryObject* object)
{
    if (object == nullptr || object->GetClass() != kLibraryClassRoute)
        return;
    auto* route = static_cast<CFeatureRoute*>(object);
    CRouteServer* server = GetServer();
    // The server may not know this route, for example when an earlier message has already removed
    // it, so it is asked first.
    if (server->IsListeningTo(route))
        server->RemoveRoute(route);
}

void CLibrary::DoMessage(NBroadcastMsg message, void* param)
{
    // The message decides what param points to: a vector of features for the added and removed
    // messages, a single object for the activated and releasing ones. A new case must cast to the
    // type its sender passes.
    switch (message)
    {
    case kMsgLibraryFeaturesAdded:
        for (CFeature* feature : *static_cast<const std::vector<CFeature*>*>(param))
            AddRoute(feature);
        break;
    case kMsgLibraryObjectActivated:
        AddRoute(static_cast<CLibraryObject*>(param));
        break;
    case kMsgLibraryFeaturesRemoved:
        for (CFeature* feature : *static_cast<const std::vector<CFeature*>*>(param))
            RemoveRoute(feature);
        break;
    case kMsgLibraryObjectReleasing:
        RemoveRoute(static_cast<CLibraryObject*>(param));
        break;
    default:
        break;
    }
}
