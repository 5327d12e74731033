// A thread pool that runs the first queued task (push order) first.
#pragma once

#include "NThreadPool.h"

class NThreadPoolFIFO : public NThreadPool
{
public:
    NThreadPoolFIFO() = default;
    ~NThreadPoolFIFO() override;

protected:
    NThreadTask* GetNextTask(NThreadTaskList& queue, bool changed) override;
};
