#include "CTaskTransferFile.h"

#include "CFeature.h"
#include "CFeatureEncoder.h"
#include "NFileUtilities.h"

#include <memory>

CTaskTransferFile::CTaskTransferFile(CDeviceTransfer* owner) : CTaskTransfer(owner) {}

CTaskTransferFile::~CTaskTransferFile() = default;

NStatus CTaskTransferFile::DoTransfer()
{
    NStatus status = kNoErr;
    const std::vector<CLibraryObject*>& items = GetItemsToSend();
    for (size_t n = 0; n < mFiles.size() && status == kNoErr; n++)
    {
        const NFile& file = mFiles[n];
        std::unique_ptr<CFeatureEncoder> encoder(CFeatureEncoder::CreateEncoder(file.GetUTI()));
        if (encoder == nullptr)
        {
            status = kNErrNotFound;
            break;
        }
        encoder->SetProgressFunction(GetProgressFunction());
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
    NData data;
    NStatus status = encoder->Encode(data, objects);
    if (status == kNoErr)
    {
        status = NFileUtilities::SetFileData(file, data);
        if (status != kNoErr && file.Exists())
            NFile(file).Delete();
    }
    CDataLog& log = CDataLog::Get();
    log.LogMessage("CTaskTransferFile::ToDevice(%ld)", status);
    if (log.IsEnabled())
        log.LogFile(file);
    return status;
}

NStatus CTaskTransferFile::ToHost(CFeatureEncoder* encoder, const NFile& file)
{
    std::vector<CFeature*> features;
    NStatus status = encoder->DecodeFile(file, features);
    if (status == kNErrNotSupported)
        status = encoder->Decode(NFileUtilities::GetFileData(file), features);
    CDataLog& log = CDataLog::Get();
    log.LogMessage("CTaskTransferFile::ToHost(%ld)", status);
    if (log.IsEnabled())
        log.LogFile(file);
    // What was read before a decoding error is kept, as a warning; a stop
    // asked for through the progress function keeps nothing.
    if (!features.empty() && (status == kNoErr || status == kNErrMalformed))
    {
        ReceiveFeatures(features);
        status = -status;
    }
    for (CFeature* feature : features)
        delete feature;
    return status;
}
