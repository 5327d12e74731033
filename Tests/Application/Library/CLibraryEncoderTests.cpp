/*
 * Drives CLibraryEncoder through its two steps, Begin and then Import or Export, with files, the
 * clipboard or bytes in memory as the source. One request carries both input and result: Import
 * leaves the decoded objects in it, Export takes them from it. A run that has begun blocks Begin
 * on other encoders too, so a test that uses two encoders in turn has to finish the first run
 * before it begins the second.
 */
#include "AppTestSupport.h"
#include "CFeature.h"
#include "CFeatureWaypoint.h"
#include "CLibraryEncoder.h"
#include "CPushButton.h"
#include "CSheetProgress.h"
#include "CWindow.h"

#include <QClipboard>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// Both waypoints carry the placeholder, so an object's name tells which source it came from:
// GPX("A") gives "A 1" and "A 2".
const char* kGPX = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="51.5" lon="-1.0"><name>%NAME% 1</name></wpt>
<wpt lat="51.6" lon="-1.1"><name>%NAME% 2</name></wpt>
</gpx>
)";

std::string GPX(const std::string& name)
{
    std::string text = kGPX;
    // The search starts again from the beginning after each replacement, so the name must not
    // itself contain the placeholder or the loop would not end.
    for (size_t at; (at = text.find("%NAME%")) != std::string::npos;)
        text.replace(at, 6, name);
    return text;
}

std::vector<std::string> Names(const std::vector<CLibraryObject*>& objects)
{
    std::vector<std::string> names;
    for (CLibraryObject* object : objects)
        names.push_back(Text(object->GetName()));
    return names;
}

// Deletes the objects of a request when the test ends, also when an ASSERT returns early. It
// refers to the request's own vector and so sees objects added later. Declare it after the
// request, so that it is destroyed while the vector still exists.
struct OwnedObjects
{
    std::vector<CLibraryObject*>& list;
    ~OwnedObjects()
    {
        for (CLibraryObject* object : list)
            delete object;
    }
};
} // namespace

TEST(CLibraryEncoder, FileWithoutEncoderIsSkippedAndEachFileHasItsShare)
{
    AppTestFolder test;
    test.Folder().Write("a.gpx", GPX("A"));
    test.Folder().Write("b.txt", GPX("B"));
    test.Folder().Write("c.gpx", GPX("C"));
    LibraryEncoderRequest request;
    request.files = {test.Folder().File("a.gpx"), test.Folder().File("b.txt"), test.Folder().File("c.gpx")};
    OwnedObjects owned{request.objects};
    CLibraryEncoder encoder;
    std::vector<float> progress;
    QObject::connect(&encoder, &CLibraryEncoder::ProgressChanged,
                     [&](float value) { progress.push_back(value); });
    ASSERT_EQ(encoder.Begin(request, true), kNoErr);
    ASSERT_EQ(encoder.Import(request), kNoErr);
    EXPECT_EQ(Names(request.objects), (std::vector<std::string>{"A 1", "A 2", "C 1", "C 2"}));
    ASSERT_FALSE(progress.empty());
    bool first = false, third = false;
    for (float value : progress)
    {
        // Each of the three files owns a third of the range: a.gpx 0 to 0.333, b.txt 0.333 to
        // 0.667, c.gpx 0.667 to 1. The skipped b.txt reports nothing, so a value such as 0.5
        // fails. The 1e-4 allows for float rounding at the borders.
        EXPECT_FALSE(value > 1.0f / 3.0f + 1e-4f && value < 2.0f / 3.0f - 1e-4f) << value;
        first = first || (value >= 0.0f && value <= 1.0f / 3.0f + 1e-4f);
        third = third || (value >= 2.0f / 3.0f - 1e-4f && value <= 1.0f);
    }
    EXPECT_TRUE(first && third);
    // Import has ended the run although the encoder itself still exists.
    EXPECT_FALSE(CLibraryEncoder::IsRunning());
}

TEST(CLibraryEncoder, PasteOfGPXTextDecodesItOnce)
{
    AppTestFolder test;
    QApplication::clipboard()->setText(QString::fromStdString(GPX("Pasted")));
    EXPECT_TRUE(CLibraryEncoder::CanPaste());
    LibraryEncoderRequest request;
    OwnedObjects owned{request.objects};
    CLibraryEncoder encoder;
    ASSERT_EQ(encoder.Begin(request, true), kNoErr);
    // Begin was given an empty request and took the clipboard's text as content, not as a file.
    EXPECT_TRUE(request.files.empty());
    ASSERT_EQ(encoder.Import(request), kNoErr);
    // A second decoding of the same text would list both names twice.
    EXPECT_EQ(Names(request.objects), (std::vector<std::string>{"Pasted 1", "Pasted 2"}));

    QApplication::clipboard()->setText("no features here");
    EXPECT_FALSE(CLibraryEncoder::CanPaste());
    // A file on the clipboard is taken as a file to import.
    test.Folder().Write("copied.gpx", GPX("Copied"));
    auto* mime = new QMimeData();
    // The clipboard takes ownership of the mime data in setMimeData, so the test does not delete
    // it.
    mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(test.Folder() / "copied.gpx"))});
    QApplication::clipboard()->setMimeData(mime);
    EXPECT_TRUE(CLibraryEncoder::CanPaste());
    LibraryEncoderRequest files;
    OwnedObjects ownedFiles{files.objects};
    CLibraryEncoder other;
    ASSERT_EQ(other.Begin(files, true), kNoErr);
    ASSERT_EQ(files.files.size(), 1u);
    ASSERT_EQ(other.Import(files), kNoErr);
    EXPECT_EQ(Names(files.objects), (std::vector<std::string>{"Copied 1", "Copied 2"}));
    // The clipboard belongs to the application and outlives this test, so it is emptied for the
    // tests that follow.
    QApplication::clipboard()->clear();
}

TEST(CLibraryEncoder, CancelledExportLeavesTheOldFile)
{
    AppTestFolder test;
    test.Folder().Write("out.gpx", "old contents");
    CWindow window;
    LibraryEncoderRequest request;
    OwnedObjects owned{request.objects};
    for (int i = 0; i < 50; i++)
    {
        auto* waypoint = new CFeatureWaypoint();
        waypoint->SetName(NString("Point"));
        request.objects.push_back(waypoint);
    }
    request.files = {test.Folder().File("out.gpx")};
    request.window = &window;
    CLibraryEncoder encoder;
    int beeps = 0;
    // The count stays at 0 for the cancelled run below and reaches 1 with the unsupported type, so
    // cancelling is shown to be silent.
    encoder.SetBeepFunction([&] { beeps++; });
    // The Cancel button of the sheet stops the run at its next report.
    QObject::connect(&encoder, &CLibraryEncoder::ProgressChanged,
                     [&](float) { encoder.GetSheet()->GetCancelButton()->click(); });
    ASSERT_EQ(encoder.Begin(request, false), kNoErr);
    ASSERT_NE(encoder.GetSheet(), nullptr);
    EXPECT_EQ(encoder.Export(request), kNErrCancelled);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(test.Folder().Read("out.gpx"), "old contents");
    // Only out.gpx may be in the folder. A partly written file left beside it would make the count
    // 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(test.Folder().Path()), {}), 1);
    EXPECT_EQ(encoder.GetSheet(), nullptr);

    // A type without an encoder: -14 with a beep, nothing written.
    request.files = {test.Folder().File("out.xyz")};
    CLibraryEncoder other;
    other.SetBeepFunction([&] { beeps++; });
    // Begin accepts the unknown file type; the error comes from Export.
    ASSERT_EQ(other.Begin(request, false), kNoErr);
    EXPECT_EQ(other.Export(request), kNErrNotSupported);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(std::filesystem::exists(test.Folder() / "out.xyz"));
}

TEST(CLibraryEncoder, SecondRunIsRefusedWhileOneIsUnderWay)
{
    AppTestFolder test;
    LibraryEncoderRequest request;
    // Three bytes that are no GPX document. The import still succeeds, with no objects, and that
    // is enough to end the run and let the second encoder begin.
    request.data = NData(3, "abc");
    CLibraryEncoder running;
    ASSERT_EQ(running.Begin(request, true), kNoErr);
    CLibraryEncoder second;
    EXPECT_EQ(second.Begin(request, true), kNErrBusy);
    EXPECT_EQ(running.Import(request), kNoErr);
    EXPECT_TRUE(request.objects.empty());
    EXPECT_EQ(second.Begin(request, true), kNoErr);
}
