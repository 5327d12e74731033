// The process of one GPSBabel run: an NTask whose launch, reads and writes
// also go to the data log when it is enabled.
#pragma once

#include "CDataLog.h"
#include "NTask.h"

class CGPSBabelTask : public NTask, public CDataLogger
{
public:
    CGPSBabelTask();
    ~CGPSBabelTask() override;

    // "CGPSBabel::Launch: %@ %@" (the command, the arguments joined by " ").
    NStatus Launch() override;
    // "CGPSBabel::ReadOutput: [%@]".
    NString ReadOutput() override;
    // "CGPSBabel::ReadError: [%@]" when the text is not empty.
    NString ReadError() override;
    // "CGPSBabel::WriteInput: [%@]".
    void Write(const NString& text) override;
};
