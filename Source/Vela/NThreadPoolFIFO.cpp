/*
 * Picks from the front; the destructor ends the workers while this override still applies.
 */
#include "NThreadPoolFIFO.h"

NThreadPoolFIFO::~NThreadPoolFIFO() { StopPool(); }

NThreadTask* NThreadPoolFIFO::GetNextTask(NThreadTaskList& queue, bool /*changed*/)
{
    NThreadTask* task = queue.front();
    queue.pop_front();
    return task;
}
