/*
 * Asks the user for files and hands the answer to a callback. RunOpenPanel and RunSavePanel fill a
 * request and wait in RunChooser for a blocking dialog, so the callback has run before they
 * return; RunFileDialog opens an in-window dialog, returns at once and is answered by signals.
 * Both routes end in Finish, which acts once, detaches from the window, calls the callback and
 * schedules the sheet's deletion, so a sheet must be created with new and serves one dialog. The
 * last folder and the replaceable chooser are shared by all sheets.
 */
#include "CSheetFile.h"

#include "CCommandCentre.h"
#include "NFileUtilities.h"
#include "QtBundle.h"
#include "QtConversions.h"

#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QUrl>

namespace
{
// The static sits inside the function, so it is built on the first call and does not depend on the
// order in which other static objects start.
NFile& LastFolder()
{
    static NFile folder;
    return folder;
}

CSheetFileChooser& Chooser()
{
    static CSheetFileChooser chooser;
    return chooser;
}

// Blocks until the user answers. A cancelled single-file dialog gives a list with one empty
// string, a cancelled multi-file dialog an empty list; Finish turns both into no files.
QStringList RunSystemDialog(const CSheetFileRequest& request)
{
    // A copy, because Qt writes the filter the user ends on through the pointer and the request is
    // const.
    QString selected = request.selectedFilter;
    switch (request.kind)
    {
    case CSheetFileRequest::kOpenFile:
        return QStringList{QFileDialog::getOpenFileName(nullptr, request.title, request.startPath,
                                                        request.filter, &selected)};
    case CSheetFileRequest::kOpenFiles:
        return QFileDialog::getOpenFileNames(nullptr, request.title, request.startPath, request.filter,
                                             &selected);
    case CSheetFileRequest::kSaveFile:
        return QStringList{QFileDialog::getSaveFileName(nullptr, request.title, request.startPath,
                                                        request.filter, &selected)};
    }
    return QStringList();
}

// "Description (*.ext)", or nothing for a type without an extension.
QString GetTypeFilter(const NUTI& type)
{
    const NString extension = type.GetFileExtension();
    if (extension.IsEmpty())
        return QString();
    NString entry;
    entry.Format("%@ (*.%@)", type.GetDescription(), extension);
    return ToQString(entry);
}

QString JoinFilters(const QStringList& entries)
{
    // Qt splits filters at two semicolons, so the empty strings from GetTypeFilter are left out:
    // "A (*.a)", "", "B (*.b)" becomes "A (*.a);;B (*.b)".
    QStringList kept;
    for (const QString& entry : entries)
        if (!entry.isEmpty())
            kept.append(entry);
    return kept.join(QStringLiteral(";;"));
}
} // namespace

CSheetFile::CSheetFile(QWidget* parent)
    : QObject(parent), CAbstractSheet(parent), mParent(parent), mFinished(false)
{
}

CSheetFile::~CSheetFile()
{
    // The pointer reads null once the closed dialog has deleted itself. One that still exists is
    // deleted later, not now, since it may be in the middle of emitting a signal.
    if (mDialog != nullptr)
        mDialog->deleteLater();
}

NFile CSheetFile::GetLastFolder()
{
    // Filled on demand: until a folder has been stored the NFile is not valid, and the documents
    // folder is then kept, not just returned.
    if (!LastFolder().IsValid())
        LastFolder() = NFileUtilities::GetDirectory(kNLocationDocuments);
    return LastFolder();
}

void CSheetFile::SetFileChooser(const CSheetFileChooser& chooser) { Chooser() = chooser; }

QString CSheetFile::GetOpenFilter(const std::vector<NUTI>& types)
{
    NString all;
    all.Format(ToNString(GetBundleQString("FilesAll", "All Files (%@)", "VadOdUvaru")), "*.*");
    QStringList entries{ToQString(all)};
    for (const NUTI& type : types)
        entries.append(GetTypeFilter(type));
    return JoinFilters(entries);
}

QString CSheetFile::GetSaveFilter(const std::vector<NUTI>& types, const NString& proposedName,
                                  QString* selectedFilter)
{
    const NUTI proposedType = NFile(proposedName).GetUTI();
    QStringList entries;
    QString selected;
    for (const NUTI& type : types)
    {
        const QString entry = GetTypeFilter(type);
        entries.append(entry);
        // There is no break, so a later match replaces an earlier one: with the types JPEG and
        // then image, a name that conforms to both selects the image entry. The whole entry text
        // is kept because Qt picks a filter by its text.
        if (!entry.isEmpty() && proposedType.IsValid() && proposedType.ConformsTo(type))
            selected = entry;
    }
    // Written even when nothing matched, so an old value in the caller's string does not survive.
    if (selectedFilter != nullptr)
        *selectedFilter = selected;
    return JoinFilters(entries);
}

void CSheetFile::RunOpenPanel(const NString& title, const NString&, const std::vector<NUTI>& types,
                              const CSheetFileCallback& callback, bool singleFile)
{
    // Must be stored before RunChooser, which reaches Finish, and with it the callback, before it
    // returns.
    mCallback = callback;
    CSheetFileRequest request;
    request.kind = singleFile ? CSheetFileRequest::kOpenFile : CSheetFileRequest::kOpenFiles;
    request.title = ToQString(title);
    request.startPath = ToQString(GetLastFolder().GetPath());
    request.filter = GetOpenFilter(types);
    RunChooser(request);
}

void CSheetFile::RunSavePanel(const NString& title, const NString&, const std::vector<NUTI>& types,
                              const NString& proposedName, const CSheetFileCallback& callback)
{
    mCallback = callback;
    CSheetFileRequest request;
    request.kind = CSheetFileRequest::kSaveFile;
    request.title = ToQString(title);
    request.startPath = ToQString(GetLastFolder().GetChild(proposedName).GetPath());
    request.filter = GetSaveFilter(types, proposedName, &request.selectedFilter);
    RunChooser(request);
}

void CSheetFile::RunChooser(const CSheetFileRequest& request)
{
    AttachToWindow();
    // Remembered before the dialog takes the focus. The pointer is weak because the callback runs
    // before it is used again and may destroy that window.
    QPointer<QWidget> active = QApplication::activeWindow();
    const QStringList answer = Chooser() ? Chooser()(request) : RunSystemDialog(request);
    if (request.kind == CSheetFileRequest::kOpenFiles)
        SelectedFiles(answer);
    else
        SelectedFile(answer.isEmpty() ? QString() : answer.front());
    if (active != nullptr)
        active->activateWindow();
}

void CSheetFile::RunFileDialog(const NString& windowTitle, const NString& acceptLabel,
                               const QString& nameFilter, const QString& selectedNameFilter,
                               const NFile& start, QFileDialog::AcceptMode acceptMode,
                               QFileDialog::FileMode fileMode, const CSheetFileCallback& callback)
{
    mCallback = callback;
    QFileDialog* dialog = new QFileDialog(mParent);
    mDialog = dialog;
    dialog->setFileMode(fileMode);
    dialog->setAcceptMode(acceptMode);
    dialog->setNameFilter(nameFilter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog, so that it lies inside the window as a sheet.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (!windowTitle.IsEmpty())
        dialog->setWindowTitle(ToQString(windowTitle));
    if (!acceptLabel.IsEmpty())
        dialog->setLabelText(QFileDialog::Accept, ToQString(acceptLabel));
    if (acceptMode == QFileDialog::AcceptSave)
        dialog->setLabelText(QFileDialog::FileType, GetBundleQString("FileFormat", "Format:", "VadOdUvaru"));
    // A folder is opened as it is, and the selected filter is then not applied. Otherwise the
    // parent is opened and the file preselected: /a/b.txt opens /a with b.txt chosen.
    if (start.IsDirectory())
        dialog->setDirectory(ToQString(start.GetPath()));
    else
    {
        dialog->setDirectory(ToQString(start.GetParent().GetPath()));
        dialog->selectFile(ToQString(start.GetPath()));
        dialog->selectNameFilter(selectedNameFilter);
    }
    // Each of these signals ends the sheet. Without the rejected one, a cancelled dialog would
    // leave the sheet attached and its callback uncalled.
    connect(dialog, &QDialog::rejected, this, &CSheetFile::SelectedNone);
    connect(dialog, &QFileDialog::fileSelected, this, &CSheetFile::SelectedFile);
    connect(dialog, &QFileDialog::filesSelected, this, &CSheetFile::SelectedFiles);
    AttachToWindow();
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

void CSheetFile::SelectedNone() { Finish(QStringList()); }

void CSheetFile::SelectedFile(const QString& path) { Finish(QStringList{path}); }

void CSheetFile::SelectedFiles(const QStringList& paths) { Finish(paths); }

void CSheetFile::Finish(const QStringList& paths)
{
    // The dialog announces one choice through several signals: the first
    // finishes the sheet.
    if (mFinished)
        return;
    // Set before the dialog is hidden and the callback runs, so a signal they raise cannot enter a
    // second time.
    mFinished = true;

    std::vector<NFile> files;
    for (const QString& path : paths)
        if (!path.isEmpty())
            files.emplace_back(ToNString(QDir::toNativeSeparators(path)));

    // The sender is the dialog only when one of its signals led here; a direct call from
    // RunChooser has nothing to hide.
    if (auto* dialog = qobject_cast<QFileDialog*>(sender()))
        dialog->hide();

    CCommandCentre* centre = CCommandCentre::Get();
    if (centre != nullptr)
        centre->UpdateActions(true);
    DetachFromWindow();
    // A sheet run without a callback finishes quietly.
    if (mCallback)
        mCallback(files);
    if (centre != nullptr)
        centre->UpdateActions(false);

    if (!files.empty())
        LastFolder() = files.front().GetParent();
    // Deferred, because RunChooser or a signal of the dialog is still running on this object.
    deleteLater();
}

std::vector<NFile> GetDroppedFiles(const QMimeData* data, bool existingOnly)
{
    std::vector<NFile> files;
    if (data == nullptr)
        return files;
    for (const QUrl& url : data->urls())
    {
        // A dragged web address is skipped here; only file URLs have a local path.
        if (!url.isLocalFile())
            continue;
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        if (path.isEmpty())
            continue;
        NFile file(ToNString(path));
        if (!existingOnly || file.Exists())
            files.push_back(file);
    }
    return files;
}
