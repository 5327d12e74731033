// A transfer through files: for each file in turn the encoder of its type
// writes the items to it (to the device) or reads it into received features
// (to the host). Encoding and decoding run on the main thread (library
// objects and features are main-thread objects); the files are read and
// written by the task. A document that a device cut short keeps the
// features of its complete elements.
#pragma once

#include "CTaskTransfer.h"
#include "NFile.h"

#include <vector>

class CFeatureEncoder;

class CTaskTransferFile : public CTaskTransfer
{
public:
    explicit CTaskTransferFile(CDeviceTransfer* owner);
    ~CTaskTransferFile() override;

    std::vector<NFile> GetFiles() const { return mFiles; }
    void SetFiles(const std::vector<NFile>& files) { mFiles = files; }

    // Each file while the status is 0: no encoder for its type gives -13; to
    // the host ToHost, else ToDevice with every item (one file) or the item
    // at the file's index (several files).
    NStatus DoTransfer() override;

    // Encodes the objects and writes the file; a file left half-written is
    // deleted.
    NStatus ToDevice(CFeatureEncoder* encoder, const NFile& file,
                     const std::vector<CLibraryObject*>& objects);

    // Reads the file; what it held goes to the owner even when decoding
    // failed part way (-10), and the failure then becomes a warning (10). A
    // failure with nothing read stays a failure; a stop asked for through the
    // progress function keeps nothing.
    NStatus ToHost(CFeatureEncoder* encoder, const NFile& file);

private:
    // A document that breaks off: the features of its complete elements.
    static void SalvageDocument(CFeatureEncoder* encoder, const NFile& file,
                                std::vector<CFeature*>& features);

    std::vector<NFile> mFiles;
};
