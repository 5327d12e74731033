// Installs map packs from package files: disk images that hold map pack
// bundles ("*.twmap") and the licence text "EULA.html" at their top level.
// For each package the licence is shown (once for byte-identical texts in
// one call) and must be agreed to, the map packs are extracted one by one
// into a staging folder of the installer's own beside the installation
// folder under a progress sheet with a Cancel button, checked, and moved
// into the installation folder (the user's maps folder, the one the Reveal
// command shows); a name that is taken gets " 1", " 2", ... before its
// extension. One message tells the outcome, and the map server rescans so
// the new packs appear at once.
//
// Package contents are outside input: only plain top-level item names are
// extracted, a package whose listing holds paths that leave a folder is
// refused, an extracted pack holding anything but plain files and folders
// (links, devices) is refused, and a package without a licence, or with a
// licence larger than the limit, is refused. Nothing of a refused or
// cancelled package stays installed.
#pragma once

#include "NData.h"
#include "NFile.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class CDiskImage;
class CSheetAssetEULA;
class CSheetProgress;

class CAssetInstaller : public QObject
{
    Q_OBJECT

public:
    // Runs the licence sheet for the extracted licence file; 1 agrees.
    using LicenceRunner = std::function<int(CSheetAssetEULA* sheet, const NFile& licence)>;
    // Sees every progress value (0 to 1 over a package's extraction) with
    // the installer; the sheet is null before it exists.
    using ProgressObserver = std::function<void(CAssetInstaller* installer, float value)>;

    CAssetInstaller();
    ~CAssetInstaller() override;

    // Installs the packages in order; the first failure stops the call (maps
    // installed before it stay installed). Reports the outcome and has the
    // map server rescan when any map was installed.
    void Install(const std::vector<NFile>& files);

    // The outcome of the last call: maps installed and the status (0, or
    // the failure; -2 for a cancel or a declined licence).
    int32_t GetInstalledCount() const { return mCount; }
    NStatus GetStatus() const { return mStatus; }
    // The progress sheet while files are extracted, else null.
    CSheetProgress* GetProgressSheet() const { return mSheet.data(); }

    // The folder maps are installed into: the user's maps folder of the map
    // server, the one the Reveal command shows; empty without a server.
    static NFile GetInstallFolder();

    // The major and minor string-table keys of the message for the outcome;
    // empty keys for none.
    static void GetMessageKeys(int32_t count, NStatus status, const char*& major, const char*& minor);

    // An empty runner restores the sheet run modally over the library window.
    static void SetLicenceRunner(const LicenceRunner& runner);
    static void SetProgressObserver(const ProgressObserver& observer);
    // Seconds before the progress sheet shows (1.9 by default).
    static void SetSheetDelay(double seconds);

    // Bytes the licence text may have.
    static constexpr int64_t kLicenceSizeLimit = 1024 * 1024;

public slots:
    // Stops the installation at the next progress report.
    void CommandCancel();

private:
    NStatus InstallPackage(const NFile& file, const NFile& installFolder);
    NStatus ShowLicence(CDiskImage& image);
    NStatus ExtractMaps(CDiskImage& image, NFile staging);
    NStatus MoveMaps(const NFile& staging, const NFile& installFolder);
    int32_t ReportProgress(float value);
    void Report() const;

    QPointer<CSheetProgress> mSheet;
    bool mCancelled;
    NData mLicence;
    int32_t mCount;
    NStatus mStatus;
};
