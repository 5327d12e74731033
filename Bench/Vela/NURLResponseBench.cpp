// 100 small GETs on loopback through NURLResponse, one after another and all
// at once, beside the same GETs through one reused libcurl easy handle.
#include "../../Tests/Vela/LoopbackHTTPServer.h"
#include "NThread.h"
#include "NURLResponse.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <vector>

namespace
{
constexpr int kRequests = 100;

LoopbackHTTPServer& GetServer()
{
    // Created on first use, shared by the three benchmarks and not deleted, so its destructor does
    // not run during program exit.
    static LoopbackHTTPServer* sServer = new LoopbackHTTPServer;
    return *sServer;
}

void BM_URLResponseFetch100(benchmark::State& state)
{
    NURLRequest request(NURL(GetServer().GetURL("/small").c_str()));
    for (auto _ : state)
    {
        for (int i = 0; i < kRequests; i++)
        {
            // A new response object is made for each request, so its setup and teardown are timed
            // along with the transfer.
            NURLResponse response(request);
            NData data;
            // "/small" is expected to return a body of 2 bytes, and another size counts as a
            // failure just like an error status.
            if (response.Fetch(data) != kNoErr || data.GetSize() != 2)
                state.SkipWithError("fetch failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}

void BM_URLResponseParallel100(benchmark::State& state)
{
    NURLRequest request(NURL(GetServer().GetURL("/small").c_str()));
    for (auto _ : state)
    {
        // The callbacks hold a reference to this counter, so it must outlive them. Being declared
        // before the responses, it is also destroyed after them.
        std::atomic<int> left{kRequests};
        std::vector<std::unique_ptr<NURLResponse>> responses;
        for (int i = 0; i < kRequests; i++)
        {
            responses.push_back(std::make_unique<NURLResponse>(request));
            responses.back()->SetCompletionCallback(
                [&left](NStatus)
                {
                    // The count drops before the notification, so a woken waiter sees the new
                    // value. In the other order the last wake-up could find left still at 1.
                    left--;
                    NThread::NotifyWaiters();
                });
            responses.back()->Start();
        }
        NThread::WaitFor([&] { return left.load() == 0; }, -1.0);
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}

// libcurl treats a smaller return value as a write error and aborts. Returning the full size
// accepts the body and throws it away.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_CurlEasy100(benchmark::State& state)
{
    std::string url = GetServer().GetURL("/small");
    // One handle serves all requests, which lets libcurl keep its connection open from one to the
    // next if the server allows it.
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    for (auto _ : state)
    {
        for (int i = 0; i < kRequests; i++)
            if (curl_easy_perform(easy) != CURLE_OK)
                state.SkipWithError("perform failed");
    }
    curl_easy_cleanup(easy);
    state.SetItemsProcessed(state.iterations() * kRequests);
}
} // namespace

BENCHMARK(BM_URLResponseFetch100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_URLResponseParallel100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlEasy100)->Unit(benchmark::kMillisecond);
