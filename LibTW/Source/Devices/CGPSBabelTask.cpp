/*
 * Each override passes its call on to NTask and logs the text involved. The reads log what NTask
 * returned, while Launch and Write log before forwarding, so their entry is there even when the
 * forwarded call fails.
 */
#include "CGPSBabelTask.h"

CGPSBabelTask::CGPSBabelTask() = default;

CGPSBabelTask::~CGPSBabelTask() = default;

NStatus CGPSBabelTask::Launch()
{
    CDataLog& log = CDataLog::Get();
    // The arguments are joined for the log message alone, so the work is skipped when the log is
    // off.
    if (log.IsEnabled())
    {
        std::string joined;
        for (const NString& argument : GetArguments())
        {
            if (!joined.empty())
                joined += " ";
            joined += argument.GetUTF8();
        }
        log.LogMessage("CGPSBabel::Launch: %@ %@", GetCommand(),
                       NString(joined.data(), NIndex(joined.size()), kNStringEncodingUTF8));
    }
    return NTask::Launch();
}

NString CGPSBabelTask::ReadOutput()
{
    NString text = NTask::ReadOutput();
    CDataLog::Get().LogMessage("CGPSBabel::ReadOutput: [%@]", text);
    return text;
}

NString CGPSBabelTask::ReadError()
{
    NString text = NTask::ReadError();
    if (!text.IsEmpty())
        CDataLog::Get().LogMessage("CGPSBabel::ReadError: [%@]", text);
    return text;
}

void CGPSBabelTask::Write(const NString& text)
{
    CDataLog::Get().LogMessage("CGPSBabel::WriteInput: [%@]", text);
    NTask::Write(text);
}
