// 100 listeners x 100,000 messages through NBroadcaster, beside a plain loop
// of virtual calls over the same listeners.
#include "NBroadcaster.h"
#include "NListener.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kListeners = 100;
constexpr int kMessages = 100000;

class CountingListener : public NListener
{
public:
    // Adding the message gives each call a visible effect that depends on its argument.
    void DoMessage(NBroadcastMsg message, void*) override { count += message; }
    uint64_t count = 0;
};

void BM_BroadcastMessage(benchmark::State& state)
{
    // Declared before the broadcaster and so destroyed after it, since the broadcaster is given
    // bare pointers. Holding each listener by unique_ptr keeps its address fixed while the vector
    // grows.
    std::vector<std::unique_ptr<CountingListener>> listeners;
    NBroadcaster broadcaster;
    for (int i = 0; i < kListeners; i++)
    {
        listeners.push_back(std::make_unique<CountingListener>());
        broadcaster.AddListener(listeners.back().get());
    }
    for (auto _ : state)
        for (int i = 0; i < kMessages; i++)
            broadcaster.BroadcastMessage('pvch', nullptr);
    benchmark::DoNotOptimize(listeners[0]->count);
    // An item is one message, not one delivery: 100,000 an iteration, each meant for 100
    // listeners. The loop below counts the same way, so the rates compare directly.
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_BroadcastMessage)->Unit(benchmark::kMillisecond);

void BM_VirtualCallLoop(benchmark::State& state)
{
    std::vector<std::unique_ptr<CountingListener>> owned;
    std::vector<NListener*> listeners;
    for (int i = 0; i < kListeners; i++)
    {
        owned.push_back(std::make_unique<CountingListener>());
        listeners.push_back(owned.back().get());
    }
    for (auto _ : state)
        for (int i = 0; i < kMessages; i++)
            for (NListener* listener : listeners)
            {
                // Hides from the compiler which object the pointer refers to, so it cannot replace
                // the virtual call with a direct or inlined one.
                benchmark::DoNotOptimize(listener);
                listener->DoMessage('pvch', nullptr);
            }
    benchmark::DoNotOptimize(owned[0]->count);
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_VirtualCallLoop)->Unit(benchmark::kMillisecond);
} // namespace
