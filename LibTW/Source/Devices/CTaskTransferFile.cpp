/*
 * Moves library items to files or files to features, choosing an encoder by each file's type.
 * DoTransfer walks the files and calls ToDevice or ToHost, which do their encoding or decoding
 * inside a blocking main-thread call. When a document is malformed and yielded nothing, ToHost
 * lets SalvageDocument try shortened copies of it. Features go to the owner through
 * ReceiveFeatures, and those not handed over are deleted here.
 */
#include "CTaskTransferFile.h"

#include "CFeature.h"
#include "CFeatureEncoder.h"
#include "NFileUtilities.h"
#include "NThread.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

CTaskTransferFile::CTaskTransferFile(CDeviceTransfer* owner) : CTaskTransfer(owner) {}

CTaskTransferFile::~CTaskTransferFile() = default;

NStatus CTaskTransferFile::DoTransfer()
{
    NStatus status = kNoErr;
    const std::vector<CLibraryObject*>& items = GetItemsToSend();
    // Any non-zero status ends the loop, a warning of 10 included.
    for (size_t n = 0; n < mFiles.size() && status == kNoErr; n++)
    {
        const NFile& file = mFiles[n];
        std::unique_ptr<CFeatureEncoder> encoder(CFeatureEncoder::CreateEncoder(file.GetUTI()));
        if (encoder == nullptr)
        {
            status = kNErrNotFound;
            break;
        }
        // The encoder reports through the task's own progress function, so the owner can stop it
        // part way.
        encoder->SetProgressFunction(GetProgressFunction());
        // With several files, items pair up by index: for three files and two items, the third
        // file is encoded from an empty list.
        if (GetDirection() == 0)
            status = ToHost(encoder.get(), file);
        else if (mFiles.size() == 1)
            status = ToDevice(encoder.get(), file, items);
        else
            status = ToDevice(encoder.get(), file,
                              n < items.size() ? std::vector<CLibraryObject*>{items[n]}
                                               : std::vector<CLibraryObject*>{});
    }
    return status;
}

NStatus CTaskTransferFile::ToDevice(CFeatureEncoder* encoder, const NFile& file,
                                    const std::vector<CLibraryObject*>& objects)
{
    // Library objects are read on the main thread only (their parts load on
    // demand); the file is written here.
    NData data;
    // Holds if the main-thread call never runs; otherwise the encoder's result replaces it.
    // Capturing locals by reference works because the call is waited for.
    NStatus status = kNErrCancelled;
    if (NThread::InvokeMain([&] { status = encoder->Encode(data, objects); }) != kNoErr)
        status = kNErrCancelled;
    if (status == kNoErr)
    {
        status = NFileUtilities::SetFileData(file, data);
        // The copy is there because file is const and Delete is called on a non-const object.
        if (status != kNoErr && file.Exists())
            NFile(file).Delete();
    }
    CDataLog& log = CDataLog::Get();
    log.LogMessage("CTaskTransferFile::ToDevice(%ld)", status);
    if (log.IsEnabled())
        log.LogFile(file);
    return status;
}

// Cuts the text after a complete element, adds the closing tags that are then missing and decodes
// the result, taking the first attempt that yields features. If none does, features stays empty
// and the caller's failure stands.
void CTaskTransferFile::SalvageDocument(CFeatureEncoder* encoder, const NFile& file,
                                        std::vector<CFeature*>& features)
{
    NData data = NFileUtilities::GetFileData(file);
    if (data.GetSize() == 0)
        return;
    std::string text(reinterpret_cast<const char*>(data.GetBytes()), size_t(data.GetSize()));
    // The document cut after its last complete element, closed again.
    struct Ending
    {
        const char* element;
        const char* closing;
    };
    // Each closing fits the nesting at its element: a track point sits inside trkseg, trk and gpx,
    // while a waypoint sits directly in gpx.
    static const Ending kEndings[] = {{"</trkpt>", "</trkseg></trk></gpx>\n"},
                                      {"</rtept>", "</rte></gpx>\n"},
                                      {"</wpt>", "</gpx>\n"},
                                      {"</rte>", "</gpx>\n"},
                                      {"</trk>", "</gpx>\n"}};
    std::vector<std::pair<size_t, std::string>> candidates;
    for (const Ending& ending : kEndings)
    {
        // The last occurrence keeps the most text. If the final </trkpt> starts at offset 900, the
        // cut is at 908, just past its 8 characters.
        size_t at = text.rfind(ending.element);
        if (at != std::string::npos)
            candidates.emplace_back(at + strlen(ending.element), ending.closing);
    }
    // The latest cut is tried first as it loses least. When the file breaks off after a finished
    // track, </trk> lies beyond the last </trkpt>, so the shorter closing is tried before the
    // track point one.
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [cut, closing] : candidates)
    {
        std::string repaired = text.substr(0, cut) + closing;
        std::vector<CFeature*> found;
        if (encoder->Decode(NData(NIndex(repaired.size()), repaired.data()), found) == kNoErr &&
            !found.empty())
        {
            CDataLog::Get().LogMessage("CTaskTransferFile::ToHost: kept %ld features of a broken document",
                                       int32_t(found.size()));
            features = found;
            return;
        }
        // A failed attempt may still have produced features, which nobody else owns.
        for (CFeature* feature : found)
            delete feature;
    }
}

NStatus CTaskTransferFile::ToHost(CFeatureEncoder* encoder, const NFile& file)
{
    // Features are made on the main thread, where their messages may go.
    std::vector<CFeature*> features;
    NStatus status = kNErrCancelled;
    if (NThread::InvokeMain(
            [&]
            {
                status = encoder->DecodeFile(file, features);
                // An encoder that cannot decode from a file gets the file's bytes instead.
                if (status == kNErrNotSupported)
                    status = encoder->Decode(NFileUtilities::GetFileData(file), features);
                // Salvage runs only when nothing was decoded, so features already read are not
                // replaced. The status stays malformed even if it succeeds.
                if (status == kNErrMalformed && features.empty())
                    SalvageDocument(encoder, file, features);
            }) != kNoErr)
        status = kNErrCancelled;
    CDataLog& log = CDataLog::Get();
    log.LogMessage("CTaskTransferFile::ToHost(%ld)", status);
    if (log.IsEnabled())
        log.LogFile(file);
    // What was read before a decoding error is kept, as a warning; a stop
    // asked for through the progress function keeps nothing.
    if (!features.empty() && (status == kNoErr || status == kNErrMalformed))
    {
        // Empties the list, so the loop below deletes only features that were not handed over.
        ReceiveFeatures(features);
        // Turns -10 into the warning 10 and leaves 0 as it is.
        status = -status;
    }
    for (CFeature* feature : features)
        delete feature;
    return status;
}
