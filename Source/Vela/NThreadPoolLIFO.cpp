/*
 * Picks from the back, where the base QueueTask appends, without using the heap.
 */
#include "NThreadPoolLIFO.h"

NThreadPoolLIFO::~NThreadPoolLIFO() { StopPool(); }

NThreadTask* NThreadPoolLIFO::GetNextTask(NThreadTaskList& queue, bool /*changed*/)
{
    NThreadTask* task = queue.back();
    queue.pop_back();
    return task;
}
