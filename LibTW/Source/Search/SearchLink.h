// What a result and its search thread share while the thread runs. Both sides
// change it under its lock: the result clears `result` when it is destroyed
// (and cancels the thread through `thread` while that is set); the thread
// clears `thread` as the last thing its body does.
#pragma once

#include <mutex>

class CSearchResult;
class CThreadSearch;

struct SearchLink
{
    std::mutex lock;
    CSearchResult* result = nullptr;
    CThreadSearch* thread = nullptr;
};
