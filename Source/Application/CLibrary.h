// The application's one library object: the feature library over the user's
// library file in the data folder's "Tarnwick" folder. At start-up it makes
// sure a current library file exists (importing the older property-list
// library, refusing the oldest form, or copying the bundle's template), opens
// it, shows a progress sheet on the library window while the library reports
// long work, and keeps the route server told of every route that enters or
// leaves the library.
#pragma once

#include "CFeatureLibrary.h"
#include "NListener.h"

#include <QPointer>

class CRouteServer;
#include "CSheetProgress.h"

class CLibrary : public CFeatureLibrary, public NListener
{
public:
    // The process's library object, built on first use.
    static CLibrary* Instance();

    CLibrary();
    ~CLibrary() override;

    // PrepareLibraryFile, then opens the current library file; a failure is
    // shown (ShowLibraryError) and returned.
    NStatus OpenAtStartup();
    // The same under the application's name for it.
    NStatus Open() { return OpenAtStartup(); }
    using CFeatureLibrary::Open;

    // Makes sure the current library file exists: it is there (0); the older
    // library is imported into it; the oldest form is refused with its
    // message (-2, nothing more is shown); else the template is copied (-13
    // when the bundle has none).
    NStatus PrepareLibraryFile();

    // Imports the property-list library into a new SQLite library. A failed
    // open or import removes the half-made destination and returns the first
    // failing status, so the older library stays importable.
    NStatus ImportOldLibrary(const NFile& source, const NFile& destination);

    // The failure message of a status: -18 the unsupported format, -2
    // nothing, any other the unknown format with its number.
    static void ShowLibraryError(NStatus status);

    // The library folder (made when missing) and its files.
    static NFile GetLibraryFolder();
    static NFile GetCurrentLibraryFile();
    static NFile GetOlderLibraryFile();
    static NFile GetOldestLibraryFile();
    // The bundle's template library; invalid when the bundle has none.
    static NFile GetTemplateFile();

    // The route server told of routes; the process's by default.
    void SetRouteServer(CRouteServer* server) { mRouteServer = server; }

    // 'lfad'/'loac' add routes to the route server, 'lfrm'/'loda' remove
    // those it listens to.
    void DoMessage(NBroadcastMsg message, void* param) override;

    CSheetProgress* GetProgressSheet() const { return mSheet.data(); }

private:
    int32_t ReportProgress(NProgressState state, float value);
    CRouteServer* GetServer() const;
    void AddRoute(CLibraryObject* object);
    void RemoveRoute(CLibraryObject* object);

    CRouteServer* mRouteServer;
    QPointer<CSheetProgress> mSheet;
};
