// Carries library objects between the library and files or the clipboard
// through the exchange-format encoders: import from files, paste from the
// clipboard (files or text), export to one file. A progress sheet with a
// Cancel button shows over the requesting window once a run takes long.
//
// While an encoder runs, each progress report lets the event loop run
// without user input, so the window repaints and the Cancel button (the
// one control that still takes input) works, but no second import starts
// and no window closes under the encoder.
#pragma once

#include "NData.h"
#include "NFile.h"
#include "NTypes.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class CFeatureEncoder;
class CLibraryObject;
#include "CSheetProgress.h"
class QWidget;

// Encoder attribute bit 1: Alt was held at the command (CSV swaps its
// latitude and longitude columns).
inline constexpr uint32_t kLibraryEncoderAlternate = 1;

struct LibraryEncoderRequest
{
    // Bytes to decode when no files are given.
    NData data;
    std::vector<NFile> files;
    // The objects to export, or the objects decoded (the caller owns them).
    std::vector<CLibraryObject*> objects;
    // Handed to every encoder.
    uint32_t attributes = 0;
    // The parent of the progress sheet; none shows no sheet.
    QWidget* window = nullptr;
};

class CLibraryEncoder : public QObject
{
    Q_OBJECT

public:
    explicit CLibraryEncoder(QObject* parent = nullptr);
    ~CLibraryEncoder() override;

    // Prepares a run and creates its sheet (shown after 1.9 s). An import
    // without files takes the clipboard's existing files, else its text as
    // UTF-8 bytes, into the request. -1 while another run is under way.
    NStatus Begin(LibraryEncoderRequest& request, bool importing);

    // Decodes the request's files (a file without an encoder is skipped;
    // file i of n reports within [i/n, (i+1)/n)) or its data, appending to
    // its objects; stops at the first failure; closes the sheet.
    NStatus Import(LibraryEncoderRequest& request);

    // Encodes the request's objects into its first file: -14 without an
    // encoder for its type. The file is replaced only when the export
    // succeeded; a failure other than cancel (-2) beeps. Closes the sheet.
    NStatus Export(LibraryEncoderRequest& request);

    // True when the clipboard holds an existing file of a type with an
    // encoder, or text that a decoder accepts.
    static bool CanPaste();

    // True while some encoder run is between Begin and its end.
    static bool IsRunning();

    CSheetProgress* GetSheet() const { return mSheet.data(); }
    bool IsCancelled() const { return mCancelled; }

    // The system beep by default.
    void SetBeepFunction(const std::function<void()>& beep) { mBeep = beep; }

public slots:
    // Asks the running encoder to stop (it answers -2 at its next report).
    void CommandCancel();

signals:
    // Every progress value shown, in the run's whole range.
    void ProgressChanged(float value);

private:
    // Null when the file's type (or the data) has no encoder; else the
    // encoder with the request's attributes and the progress callback, the
    // sheet's message set.
    CFeatureEncoder* SetUpEncoder(const LibraryEncoderRequest& request, const NFile* file, bool importing);
    int32_t ReportProgress(float value);
    void End();

    QPointer<CSheetProgress> mSheet;
    bool mImporting = false;
    bool mCancelled = false;
    bool mActive = false;
    std::function<void()> mBeep;
};
