// The file sheet with its system dialog replaced by a chooser that records
// the request and answers as a user would, and its in-window dialog driven
// directly.
#include "CSheetFile.h"

#include <QProgressBar>

#include "CWindow.h"
#include "QtConversions.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <fstream>

namespace
{
// Runs the file sheet without a system dialog. Answer installs a chooser that logs each request
// and returns fixed paths, MakeFile puts real files into a temporary folder, and RunOpen opens a
// panel and waits until the sheet has deleted itself. The chooser and the last folder are reached
// through static methods of CSheetFile, so both outlive a single sheet. TearDown resets the
// chooser, but nothing resets the folder, so a test that depends on it first sets it or reads it.
class CSheetFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetTestApplication();
        ASSERT_TRUE(mFolder.isValid());
    }

    // The installed chooser captures the fixture, so it has to be dropped before the fixture is
    // destroyed; a sheet opened later would otherwise call into a dead object.
    void TearDown() override { CSheetFile::SetFileChooser(CSheetFileChooser()); }

    // Answers every dialog with the paths, recording each request.
    void Answer(const QStringList& paths)
    {
        // The paths are captured by value because the chooser runs after Answer has returned. A
        // second Answer replaces the first, while the log keeps growing.
        CSheetFile::SetFileChooser(
            [this, paths](const CSheetFileRequest& request)
            {
                mRequests.push_back(request);
                return paths;
            });
    }

    QString MakeFile(const QString& relative)
    {
        const QString path = mFolder.filePath(relative);
        // An ofstream creates no folders, and opening it in a missing one would fail without a
        // sound.
        QDir().mkpath(QFileInfo(path).path());
        // The stream is a temporary, so the file is written and closed when this statement ends.
        std::ofstream(path.toStdString()) << "x";
        return path;
    }

    // Runs an open panel and gives every callback's files, in order.
    std::vector<std::vector<NFile>> RunOpen(QWidget* parent, bool single)
    {
        std::vector<std::vector<NFile>> calls;
        // The guarded pointer turns null when the sheet is destroyed, which is what the wait below
        // looks for.
        QPointer<CSheetFile> sheet = new CSheetFile(parent);
        sheet->RunOpenPanel(
            "Open", "", {NUTI("public.gpx")},
            [&calls](const std::vector<NFile>& files) { calls.push_back(files); }, single);
        // Waiting processes events, so a deferred deletion can take place. The callback holds a
        // reference to the local list, so the sheet should be gone before this returns.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, 1000)) << "the sheet deletes itself";
        return calls;
    }

    QTemporaryDir mFolder;
    // Requests of one test in the order they were made; back() is the latest panel's.
    std::vector<CSheetFileRequest> mRequests;
};
} // namespace

TEST_F(CSheetFileTest, TwoFilesRememberTheFirstFolderAndCancelKeepsIt)
{
    const QString first = MakeFile("one/a.gpx");
    const QString second = MakeFile("two/b.gpx");
    CWindow* window = new CWindow();

    // The files lie in different folders, so the remembered one shows which file decided it: "one"
    // comes from the first, "two" would come from the second.
    Answer({first, second});
    auto calls = RunOpen(window, false);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].size(), 2u);
    EXPECT_EQ(ToQString(calls[0][0].GetPath()), first);
    EXPECT_EQ(ToQString(calls[0][1].GetPath()), second);
    EXPECT_EQ(mRequests.back().kind, CSheetFileRequest::kOpenFiles);
    EXPECT_EQ(ToQString(CSheetFile::GetLastFolder().GetPath()), mFolder.filePath("one"));
    EXPECT_FALSE(window->HasSheet());

    // Cancelling: one call with nothing; the next panel still starts in the
    // first file's folder.
    Answer({});
    calls = RunOpen(window, true);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].empty());
    EXPECT_EQ(mRequests.back().kind, CSheetFileRequest::kOpenFile);
    EXPECT_EQ(ToQString(CSheetFile::GetLastFolder().GetPath()), mFolder.filePath("one"));

    // A list holding one empty string is not an empty list: its size is 1, so the sheet has to
    // look at the path itself to see that nothing was chosen.
    Answer({QString()});
    calls = RunOpen(window, true);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].empty()) << "an empty answer is no file";
    // Shows that the remembered folder really reaches the chooser, and that the cancelled panel
    // before this one did not clear it.
    EXPECT_EQ(mRequests.back().startPath, mFolder.filePath("one"));
    delete window;
}

TEST_F(CSheetFileTest, AnEmptyCallbackFinishesQuietly)
{
    const QString file = MakeFile("quiet/a.gpx");
    Answer({file});
    QPointer<CSheetFile> sheet = new CSheetFile(nullptr);
    // With no callback to call, the sheet must still remember the folder and delete itself.
    sheet->RunOpenPanel("Open", "", {}, CSheetFileCallback(), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, 1000));
    EXPECT_EQ(ToQString(CSheetFile::GetLastFolder().GetPath()), mFolder.filePath("quiet"));
}

TEST_F(CSheetFileTest, Filters)
{
    // The open filter puts the entry for all files first and then the types in the order given.
    EXPECT_EQ(CSheetFile::GetOpenFilter({NUTI("public.gpx"), NUTI("public.kml")}),
              "All Files (*.*);;GPX (*.gpx);;Google KML (*.kml)");
    EXPECT_EQ(CSheetFile::GetOpenFilter({NUTI("public.xml")}), "All Files (*.*)")
        << "a type without an extension adds no entry";

    struct Case
    {
        const char* name;
        const char* selected;
    };
    // KML stands first here, so the result shows that entries follow the list, and a .gpx name has
    // to select the second entry.
    const std::vector<NUTI> types{NUTI("public.kml"), NUTI("public.gpx")};
    for (const Case& c : {Case{"Trip.gpx", "GPX (*.gpx)"}, Case{"Trip.kml", "Google KML (*.kml)"},
                          Case{"Trip.unknownextension", ""}, Case{"Trip", ""}})
    {
        // The starting value shows that the output is written even without a match: "Trip" has no
        // extension and must turn "unset" into an empty string.
        QString selected = "unset";
        EXPECT_EQ(CSheetFile::GetSaveFilter(types, c.name, &selected), "Google KML (*.kml);;GPX (*.gpx)");
        EXPECT_EQ(selected, c.selected) << c.name;
    }
}

TEST_F(CSheetFileTest, SavePanelProposesTheNameInTheLastFolder)
{
    // Neither this file nor its folder is created, so the save path has to be accepted and its
    // folder remembered without either existing.
    const QString chosen = mFolder.filePath("saved/Trip.gpx");
    Answer({chosen});
    std::vector<NFile> got;
    QPointer<CSheetFile> sheet = new CSheetFile(nullptr);
    // Read before the panel runs, because the save replaces it, and its value depends on what ran
    // earlier.
    const QString folder = ToQString(CSheetFile::GetLastFolder().GetPath());
    sheet->RunSavePanel("Save", "", {NUTI("public.gpx")}, "Name.odd",
                        [&got](const std::vector<NFile>& files) { got = files; });
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_EQ(mRequests[0].kind, CSheetFileRequest::kSaveFile);
    EXPECT_EQ(mRequests[0].startPath, folder + "/Name.odd");
    // The extension "odd" belongs to none of the offered types, so no filter is preselected, and
    // the proposed name keeps its ending.
    EXPECT_EQ(mRequests[0].selectedFilter, "");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(ToQString(got[0].GetPath()), chosen);
    EXPECT_EQ(ToQString(CSheetFile::GetLastFolder().GetPath()), mFolder.filePath("saved"));
}

TEST_F(CSheetFileTest, InWindowDialogCallsBackOnceAndDetaches)
{
    const QString file = MakeFile("dialog/a.gpx");
    CWindow* window = new CWindow();
    window->show();

    struct Case
    {
        bool accept;
        size_t files;
    };
    // Both rounds use the same window, so the second also shows that the window takes a new sheet
    // after the first has detached.
    for (const Case& c : {Case{true, 1}, Case{false, 0}})
    {
        int calls = 0;
        std::vector<NFile> got;
        QPointer<CSheetFile> sheet = new CSheetFile(window);
        sheet->RunFileDialog("Pick", "Use", "GPX (*.gpx)", "GPX (*.gpx)", NFile(ToNString(file)),
                             QFileDialog::AcceptOpen, QFileDialog::ExistingFile,
                             [&](const std::vector<NFile>& files)
                             {
                                 ++calls;
                                 got = files;
                             });
        // Guarded separately from the sheet, so the wait below can check that both objects are
        // destroyed.
        QPointer<QFileDialog> dialog = sheet->GetFileDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(window->HasSheet());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        if (c.accept)
        {
            dialog->selectFile(file);
            // QFileDialog declares accept() protected, while it is public in QDialog. The call
            // through the base is virtual and still runs the file dialog's own version.
            static_cast<QDialog*>(dialog.data())->accept();
        }
        else
        {
            dialog->reject();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull() && dialog.isNull(); }, 2000));
        EXPECT_EQ(calls, 1) << "accepting announces the file twice; one callback";
        ASSERT_EQ(got.size(), c.files);
        if (c.files == 1)
        {
            EXPECT_EQ(ToQString(got[0].GetPath()), file);
        }
        EXPECT_FALSE(window->HasSheet());
    }
    delete window;
}

TEST_F(CSheetFileTest, DroppedFiles)
{
    const QString present = MakeFile("drop/here.gpx");
    const QString missing = mFolder.filePath("drop/gone.gpx");
    QMimeData data;
    // One missing local file, one web address and one existing local file, with the missing one
    // first so that order can be checked.
    data.setUrls(
        {QUrl::fromLocalFile(missing), QUrl("https://example.invalid/x.gpx"), QUrl::fromLocalFile(present)});

    // Without the existence check only the web address falls out, as it names no local file: three
    // URLs give two files in their original order.
    auto all = GetDroppedFiles(&data, false);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(ToQString(all[0].GetPath()), missing);
    EXPECT_EQ(ToQString(all[1].GetPath()), present);

    auto existing = GetDroppedFiles(&data, true);
    ASSERT_EQ(existing.size(), 1u);
    EXPECT_EQ(ToQString(existing[0].GetPath()), present);
    EXPECT_TRUE(GetDroppedFiles(nullptr, true).empty());
}
