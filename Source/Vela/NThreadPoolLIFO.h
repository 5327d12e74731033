// A thread pool that runs the newest queued task first.
#pragma once

#include "NThreadPool.h"

class NThreadPoolLIFO : public NThreadPool
{
public:
    NThreadPoolLIFO() = default;
    ~NThreadPoolLIFO() override;

protected:
    NThreadTask* GetNextTask(NThreadTaskList& queue, bool changed) override;
};
