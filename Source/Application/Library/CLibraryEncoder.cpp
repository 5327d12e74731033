/*
 * Runs one import, paste or export at a time, on the thread that calls it. Begin claims the run,
 * fills an empty import request from the clipboard and creates the sheet; Import or Export then
 * sets up the format encoders and finishes through End. The encoders call back into
 * ReportProgress, which updates the sheet, serves the event loop and returns the cancel state, so
 * the flag set by CommandCancel reaches the encoder as its callback's result. The counter gRunning
 * is shared by all instances.
 */
#include "CLibraryEncoder.h"

#include "CAppShell.h"
#include "CFeature.h"
#include "CFeatureEncoder.h"
#include "CPushButton.h"
#include "CSheetProgress.h"
#include "NFileUtilities.h"
#include "QtConversions.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QMimeData>
#include <QUrl>
#include <memory>

namespace
{
constexpr double kSheetDelay = 1.9;

int32_t gRunning = 0;

// While an encoder runs: user input reaches only the progress sheet, and no
// window is closed from outside.
class InputGuard : public QObject
{
public:
    // Installed on the application object, so it sees events before their targets do. The object's
    // scope limits the blocking to one processEvents call in ReportProgress.
    explicit InputGuard(QWidget* sheet) : mSheet(sheet) { qApp->installEventFilter(this); }
    ~InputGuard() override { qApp->removeEventFilter(this); }
    InputGuard(const InputGuard&) = delete;
    InputGuard& operator=(const InputGuard&) = delete;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        switch (event->type())
        {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Drop:
        {
            auto* widget = qobject_cast<QWidget*>(target);
            return !(mSheet != nullptr && widget != nullptr && mSheet->isAncestorOf(widget));
        }
        case QEvent::Close:
            // A spontaneous close comes from the window system and is swallowed; a close made by
            // the program itself still passes.
            return event->spontaneous() && target != mSheet;
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> mSheet;
};

// The clipboard's URLs that name existing files.
std::vector<NFile> GetClipboardFiles()
{
    std::vector<NFile> files;
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (mime == nullptr || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
        {
            NFile file(ToNString(url.toLocalFile()));
            if (file.IsFile())
                files.push_back(file);
        }
    return files;
}

NData GetClipboardText()
{
    const QByteArray text = QApplication::clipboard()->text().toUtf8();
    return NData(NIndex(text.size()), text.constData());
}
} // namespace

CLibraryEncoder::CLibraryEncoder(QObject* parent) : QObject(parent), mBeep([] { QApplication::beep(); }) {}

CLibraryEncoder::~CLibraryEncoder() { End(); }

NStatus CLibraryEncoder::Begin(LibraryEncoderRequest& request, bool importing)
{
    // mActive refuses a second Begin on this object, gRunning one on any other. After a successful
    // Begin only End frees the slot, so Import, Export or the destructor must follow, or every
    // later Begin answers busy.
    if (mActive || gRunning > 0)
        return kNErrBusy;
    mActive = true;
    gRunning++;
    mImporting = importing;
    mCancelled = false;

    if (importing && request.files.empty() && request.data.IsEmpty())
    {
        request.files = GetClipboardFiles();
        if (request.files.empty())
            request.data = GetClipboardText();
    }

    if (request.window != nullptr)
    {
        mSheet = new CSheetProgress(request.window);
        mSheet->ShowAfterDelay(kSheetDelay);
        mSheet->SetProgress(-1.0f);
        connect(mSheet->GetCancelButton(), &CPushButton::clicked, this, &CLibraryEncoder::CommandCancel);
    }
    return kNoErr;
}

void CLibraryEncoder::CommandCancel() { mCancelled = true; }

bool CLibraryEncoder::IsRunning() { return gRunning > 0; }

int32_t CLibraryEncoder::ReportProgress(float value)
{
    // Once cancelled, a further report neither moves the sheet nor serves events again.
    if (mCancelled)
        return kNErrCancelled;
    if (mSheet != nullptr)
        mSheet->SetProgress(value);
    emit ProgressChanged(value);
    {
        InputGuard guard(mSheet.data());
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Read again because processEvents may have run CommandCancel since the test at the top.
    return mCancelled ? kNErrCancelled : kNoErr;
}

CFeatureEncoder* CLibraryEncoder::SetUpEncoder(const LibraryEncoderRequest& request, const NFile* file,
                                               bool importing)
{
    // A file selects its encoder by type, clipboard bytes by their content. The caller owns the
    // result.
    CFeatureEncoder* encoder = file != nullptr ? CFeatureEncoder::CreateEncoder(file->GetUTI())
                                               : CFeatureEncoder::CreateDecoder(request.data);
    if (encoder == nullptr)
        return nullptr;
    if (mSheet != nullptr)
    {
        NString message;
        if (file == nullptr)
            message = CAppShell::GetString("LibraryEncoderPastebord");
        else
            message.Format(
                CAppShell::GetString(importing ? "LibraryEncoderImporting" : "LibraryEncoderExporting"),
                file->GetName(kNFileNameDisplay));
        mSheet->SetMessage(message);
    }
    encoder->SetAttributes(request.attributes, ~request.attributes);
    // The callback captures this object, so the encoder must not outlive it; Import and Export
    // hold it in a local unique_ptr.
    encoder->SetProgressFunction([this](NProgressState, float value) { return ReportProgress(value); });
    return encoder;
}

NStatus CLibraryEncoder::Import(LibraryEncoderRequest& request)
{
    NStatus status = kNoErr;
    if (request.files.empty())
    {
        std::unique_ptr<CFeatureEncoder> decoder(SetUpEncoder(request, nullptr, true));
        if (decoder != nullptr)
        {
            std::vector<CFeature*> features;
            status = decoder->Decode(request.data, features);
            request.objects.insert(request.objects.end(), features.begin(), features.end());
        }
    }
    else
    {
        const size_t count = request.files.size();
        for (size_t i = 0; i < count && status == kNoErr; i++)
        {
            const NFile& file = request.files[i];
            std::unique_ptr<CFeatureEncoder> encoder(SetUpEncoder(request, &file, true));
            if (encoder == nullptr)
                continue;
            // The second argument is a length, not an end: with four files, the second (i = 1)
            // gets start 0.25 and length 0.25.
            encoder->SetProgressRange(float(double(i) / double(count)), float(1.0 / double(count)));
            std::vector<CFeature*> features;
            status = encoder->DecodeFile(file, features);
            // An encoder that does not support decoding from a file gets the file's bytes instead.
            // Empty data becomes kNErrNotFound without a call to Decode.
            if (status == kNErrNotSupported)
            {
                const NData data = NFileUtilities::GetFileData(file);
                status = data.IsEmpty() ? kNErrNotFound : encoder->Decode(data, features);
            }
            // Appended whatever the status, so features left by a failed or cancelled decode still
            // reach the caller, who owns them.
            request.objects.insert(request.objects.end(), features.begin(), features.end());
        }
    }
    End();
    return status;
}

NStatus CLibraryEncoder::Export(LibraryEncoderRequest& request)
{
    // Stays the answer when the request has no file or no encoder fits, and then beeps like other
    // failures.
    NStatus status = kNErrNotSupported;
    if (!request.files.empty())
    {
        std::unique_ptr<CFeatureEncoder> encoder(SetUpEncoder(request, &request.files.front(), false));
        if (encoder != nullptr)
        {
            NData output;
            status = encoder->Encode(output, request.objects);
            // The bytes go to a new file beside the target, renamed over it
            // once whole: a failure leaves the old file as it was.
            if (status == kNoErr)
                status = NFileUtilities::SetFileData(request.files.front(), output);
        }
    }
    // The test of mBeep matters because calling an empty std::function throws.
    if (status != kNoErr && status != kNErrCancelled && mBeep)
        mBeep();
    End();
    return status;
}

bool CLibraryEncoder::CanPaste()
{
    // The encoder is made only to learn whether one exists; the temporary unique_ptr deletes it at
    // once.
    for (const NFile& file : GetClipboardFiles())
        if (std::unique_ptr<CFeatureEncoder>(CFeatureEncoder::CreateEncoder(file.GetUTI())) != nullptr)
            return true;
    const NData text = GetClipboardText();
    return !text.IsEmpty() &&
           std::unique_ptr<CFeatureEncoder>(CFeatureEncoder::CreateDecoder(text)) != nullptr;
}

// May run more than once, since the destructor calls it after Import or Export already has. The
// tests of mSheet and mActive make the repeat do nothing, so gRunning drops once for each
// successful Begin.
void CLibraryEncoder::End()
{
    if (mSheet != nullptr)
    {
        CSheetProgress* sheet = mSheet.data();
        // Cleared before Close, so code reached from there finds no sheet. deleteLater keeps the
        // object alive until the event loop deletes it.
        mSheet = nullptr;
        sheet->Close();
        sheet->deleteLater();
    }
    if (mActive)
    {
        mActive = false;
        gRunning--;
    }
}
