// The file sheet: the system's open and save dialogs, or an in-window file
// dialog, whose answer goes to a callback as a list of files (empty when
// cancelled). The sheet deletes itself once it has called the callback.
#pragma once

#include "CAbstractSheet.h"
#include "NFile.h"
#include "NString.h"
#include "NUTI.h"

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QMimeData;

using CSheetFileCallback = std::function<void(const std::vector<NFile>& files)>;

// What the system's file dialog is asked for.
struct CSheetFileRequest
{
    enum Kind
    {
        kOpenFile = 0,
        kOpenFiles = 1,
        kSaveFile = 2
    };

    Kind kind = kOpenFile;
    QString title;
    QString startPath;
    QString filter;
    QString selectedFilter;
};

// Runs the system dialog for the request and gives the chosen paths (none
// when cancelled).
using CSheetFileChooser = std::function<QStringList(const CSheetFileRequest& request)>;

class CSheetFile : public QObject, public CAbstractSheet
{
    Q_OBJECT

public:
    explicit CSheetFile(QWidget* parent);
    ~CSheetFile() override;

    // The system's open dialog for one file (single) or several, starting in
    // the last folder, filtered by the types after an all-files entry. The
    // message is carried and not shown.
    void RunOpenPanel(const NString& title, const NString& message, const std::vector<NUTI>& types,
                      const CSheetFileCallback& callback, bool singleFile);

    // The system's save dialog, proposing the name in the last folder; the
    // filter of the last type that the name's type conforms to is selected.
    void RunSavePanel(const NString& title, const NString& message, const std::vector<NUTI>& types,
                      const NString& proposedName, const CSheetFileCallback& callback);

    // A window-modal file dialog over the parent widget; returns at once.
    void RunFileDialog(const NString& windowTitle, const NString& acceptLabel, const QString& nameFilter,
                       const QString& selectedNameFilter, const NFile& start,
                       QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode,
                       const CSheetFileCallback& callback);

    // The in-window dialog while it runs.
    QFileDialog* GetFileDialog() const { return mDialog; }

    // The folder the next dialog starts in: the user's documents folder until
    // a sheet has chosen a file, then the folder of the first file chosen.
    static NFile GetLastFolder();

    // The filters of the dialogs.
    static QString GetOpenFilter(const std::vector<NUTI>& types);
    static QString GetSaveFilter(const std::vector<NUTI>& types, const NString& proposedName,
                                 QString* selectedFilter);

    // Replaces the system dialogs (tests); an empty chooser restores them.
    static void SetFileChooser(const CSheetFileChooser& chooser);

public slots:
    void SelectedNone();
    void SelectedFile(const QString& path);
    void SelectedFiles(const QStringList& paths);

private:
    void RunChooser(const CSheetFileRequest& request);
    void Finish(const QStringList& paths);

    QPointer<QWidget> mParent;
    CSheetFileCallback mCallback;
    QPointer<QFileDialog> mDialog;
    bool mFinished;
};

// The local files of the MIME data's URLs, in order; with existingOnly,
// only those that exist.
std::vector<NFile> GetDroppedFiles(const QMimeData* data, bool existingOnly);
