/*
 * Runs HTTP transfers against a server on the loopback interface and checks the pieces, statuses
 * and completions that NURLResponse reports. A transfer is either started with Start, which
 * reports through callbacks on another thread, or run with Fetch, which blocks and gathers the
 * body into an NData. For the first kind, Recorder collects what the callbacks deliver under a
 * mutex and wakes the waiting test thread. Callbacks are set before Start, and a response serves a
 * single transfer, so each case builds a new one.
 */
#include "LoopbackHTTPServer.h"
#include "NNetworkManager.h"
#include "NURLResponse.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// What the callbacks of one transfer saw, for the test thread to await.
struct Recorder
{
    // Guards the fields that the callbacks write from their own thread while the test thread reads
    // them.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int32_t> pieces;
    std::vector<uint8_t> bytes;
    std::vector<NStatus> completions;
    // Stays true as long as no callback ran on the test thread. It is also true when none ran at
    // all, so it says something only after a completion.
    bool offTestThread = true;
    // Taken at construction, so a Recorder has to be built on the test thread.
    std::thread::id testThread = std::this_thread::get_id();

    // The callbacks keep a pointer to this Recorder, so it must not move or go away while they can
    // still run. This replaces the response's data and completion callbacks.
    void Attach(NURLResponse& response)
    {
        response.SetDataCallback(
            [this](int32_t size, const void* data)
            {
                std::lock_guard<std::mutex> guard(lock);
                pieces.push_back(size);
                const uint8_t* p = static_cast<const uint8_t*>(data);
                bytes.insert(bytes.end(), p, p + size);
                offTestThread = offTestThread && std::this_thread::get_id() != testThread;
                changed.notify_all();
            });
        response.SetCompletionCallback(
            [this](NStatus status)
            {
                std::lock_guard<std::mutex> guard(lock);
                completions.push_back(status);
                offTestThread = offTestThread && std::this_thread::get_id() != testThread;
                changed.notify_all();
            });
    }

    // Waits (at most 10 s) for the condition.
    template <typename Predicate> bool Await(Predicate predicate)
    {
        // The predicate is checked under the lock before the first sleep and after each wake, so
        // an event that came earlier is not missed. It must not take the lock itself. The result
        // is false if the time runs out first.
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), predicate);
    }
};

NURLRequest MakeRequest(const std::string& url, int32_t method = kNURLRequestGET)
{
    NURLRequest request(NURL(url.c_str()));
    request.SetMethod(method);
    return request;
}
} // namespace

TEST(NURLResponse, BodyArrivesInPiecesThenOneCompletion)
{
    LoopbackHTTPServer server;
    Recorder recorder;
    NURLResponse response(MakeRequest(server.GetURL("/big")));
    recorder.Attach(response);
    response.Start();
    ASSERT_TRUE(recorder.Await([&] { return !recorder.completions.empty(); }));

    // Nothing arrives after the completion.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::lock_guard<std::mutex> guard(recorder.lock);
    ASSERT_EQ(recorder.completions.size(), 1u);
    EXPECT_EQ(recorder.completions[0], kNoErr);
    EXPECT_TRUE(recorder.offTestThread);
    // More than two pieces shows that the body was handed on as it came, not gathered into one
    // block.
    EXPECT_GT(recorder.pieces.size(), 2u);
    for (int32_t piece : recorder.pieces)
    {
        EXPECT_GT(piece, 0);
        EXPECT_LE(piece, kNURLResponseMaxPiece);
    }
    // The size is checked first, then each byte against its position, so pieces that arrive out of
    // order are noticed as well as missing ones.
    ASSERT_EQ(recorder.bytes.size(), LoopbackHTTPServer::kBigSize);
    for (size_t i = 0; i < recorder.bytes.size(); i++)
        ASSERT_EQ(recorder.bytes[i], LoopbackHTTPServer::GetBigByte(i)) << i;
    EXPECT_EQ(response.GetStatusCode(), 200);
}

TEST(NURLResponse, FetchSendsTheMethodAndAgent)
{
    LoopbackHTTPServer server;
    {
        NURLRequest request = MakeRequest(server.GetURL("/small?q=1"));
        request.SetValue(kNURLRequestUserAgentKey, NString("Tester/1.0 (x)"));
        NURLResponse response(request);
        NData data;
        EXPECT_EQ(response.Fetch(data), kNoErr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.GetBytes()), size_t(data.GetSize())), "ok");
        std::string head = server.GetLastRequest();
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the request begins with the text.
        EXPECT_EQ(head.rfind("GET /small?q=1 HTTP/1.1\r\n", 0), 0u) << head;
        EXPECT_NE(head.find("User-Agent: Tester/1.0 (x)\r\n"), std::string::npos) << head;

        // A response serves one transfer.
        EXPECT_EQ(response.Fetch(data), kNErrParam);
    }
    {
        NURLResponse response(MakeRequest(server.GetURL("/big"), kNURLRequestHEAD));
        NData data;
        EXPECT_EQ(response.Fetch(data), kNoErr);
        // The same path gives a large body to a GET; a HEAD leaves the data empty and still
        // succeeds.
        EXPECT_EQ(data.GetSize(), 0);
        EXPECT_EQ(server.GetLastRequest().rfind("HEAD /big ", 0), 0u);
    }
    {
        NURLResponse response(MakeRequest(server.GetURL("/small"), kNURLRequestPOST));
        NData data;
        EXPECT_EQ(response.Fetch(data), kNoErr);
        std::string head = server.GetLastRequest();
        EXPECT_EQ(head.rfind("POST /small ", 0), 0u) << head;
        // A POST without a body still states its length, as zero, and names no content type.
        EXPECT_NE(head.find("Content-Length: 0"), std::string::npos) << head;
        EXPECT_EQ(head.find("Content-Type"), std::string::npos) << head;
    }
    {
        // Redirects are followed.
        NURLResponse response(MakeRequest(server.GetURL("/redirect")));
        NData data;
        EXPECT_EQ(response.Fetch(data), kNoErr);
        EXPECT_EQ(data.GetSize(), 2);
        // The status is that of the final answer, not of the redirect that led to it.
        EXPECT_EQ(response.GetStatusCode(), 200);
    }
    {
        // Redirects lead only to http or https (from https only to https).
        NURLResponse response(MakeRequest(server.GetURL("/redirect-file")));
        NData data;
        EXPECT_EQ(response.Fetch(data), kNErrPermission);
        EXPECT_EQ(data.GetSize(), 0);
    }
}

TEST(NURLResponse, ConnectionsAreReused)
{
    LoopbackHTTPServer server;
    for (int i = 0; i < 5; i++)
    {
        // Each round uses a new response, so the open connection must be kept outside of it and
        // outlive it. The fetches run one after another, which is why a single connection is
        // enough for five requests.
        NURLResponse response(MakeRequest(server.GetURL("/small")));
        NData data;
        ASSERT_EQ(response.Fetch(data), kNoErr);
    }
    EXPECT_EQ(server.GetRequestCount(), 5);
    EXPECT_EQ(server.GetConnectionCount(), 1);
}

TEST(NURLResponse, ErrorStatusFailsWithoutTheErrorPage)
{
    LoopbackHTTPServer server;
    for (int32_t method : {kNURLRequestGET, kNURLRequestHEAD})
    {
        NURLResponse response(MakeRequest(server.GetURL("/missing"), method));
        NData data;
        // The HTTP status decides the result even though the transfer itself went through. The
        // body of the error answer is dropped, and the code stays readable.
        EXPECT_EQ(response.Fetch(data), kNErrNotFound);
        EXPECT_EQ(data.GetSize(), 0);
        EXPECT_EQ(response.GetStatusCode(), 404);
    }
}

TEST(NURLResponse, FailuresComplete)
{
    // Nothing listens.
    {
        std::string url = "http://127.0.0.1:" + std::to_string(LoopbackHTTPServer::GetClosedPort()) + "/";
        NURLResponse response(MakeRequest(url));
        NData data;
        EXPECT_EQ(response.Fetch(data), kNErrNotFound);
        // A refused connection gives the same error as a 404. The status code tells them apart: 0
        // means that no HTTP answer came.
        EXPECT_EQ(response.GetStatusCode(), 0);
    }

    // No transfer can be made: completes at once, on the calling thread.
    for (const char* url : {"", "ftp://h/x", "no scheme", "file:///etc/passwd"})
    {
        SCOPED_TRACE(url);
        NURLResponse response(MakeRequest(url));
        NData data;
        EXPECT_EQ(response.Fetch(data), kNErrParam);

        NURLResponse started(MakeRequest(url));
        NStatus status = kNoErr;
        // This plain local needs no lock, since the callback has already run when Start returns.
        started.SetCompletionCallback([&](NStatus s) { status = s; });
        started.Start();
        EXPECT_EQ(status, kNErrParam);
    }
}

TEST(NURLResponse, SlowServerTimesOut)
{
    LoopbackHTTPServer server;
    {
        NURLResponse response(MakeRequest(server.GetURL("/slow")));
        response.SetTimeout(0.3);
        NData data;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(response.Fetch(data), kNErrTimeout);
        // The bound lies far above the 0.3 s limit so that a busy machine does not fail the test.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // Bytes received before the timeout stay in the data, so a Fetch that failed can leave
        // part of a body behind. An error status, in contrast, leaves none.
        EXPECT_EQ(data.GetSize(), 10);
    }
    {
        // Nothing received for a while, with no limit on the whole transfer.
        NURLResponse response(MakeRequest(server.GetURL("/slow")));
        response.SetIdleTimeout(0.3);
        NData data;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(response.Fetch(data), kNErrTimeout);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

TEST(NURLResponse, CancelCompletesWithCancelledBeforeReturning)
{
    LoopbackHTTPServer server;
    Recorder recorder;
    NURLResponse response(MakeRequest(server.GetURL("/slow")));
    recorder.Attach(response);
    response.Start();
    // Waits for the first bytes so that the cancel meets a transfer that is really under way.
    ASSERT_TRUE(recorder.Await([&] { return !recorder.bytes.empty(); }));
    // The completion must have been delivered by the time this returns, so the checks below do not
    // wait for it.
    response.Cancel();
    {
        std::lock_guard<std::mutex> guard(recorder.lock);
        ASSERT_EQ(recorder.completions.size(), 1u);
        EXPECT_EQ(recorder.completions[0], kNErrCancelled);
    }

    // A second cancel, and a cancel of a response never started.
    response.Cancel();
    EXPECT_EQ(recorder.completions.size(), 1u);
    NURLResponse unstarted(MakeRequest(server.GetURL("/small")));
    NStatus status = kNoErr;
    unstarted.SetCompletionCallback([&](NStatus s) { status = s; });
    // Cancelling before Start also completes with kNErrCancelled, and does so before Cancel
    // returns.
    unstarted.Cancel();
    EXPECT_EQ(status, kNErrCancelled);
}

TEST(NURLResponse, CancelFromItsOwnCallback)
{
    LoopbackHTTPServer server;
    Recorder recorder;
    NURLResponse response(MakeRequest(server.GetURL("/slow")));
    recorder.Attach(response);
    // Setting a callback replaces the one Attach installed, so it is fetched first and called from
    // the new one.
    NURLResponseDataFunctor record = response.GetDataCallback();
    response.SetDataCallback(
        [&](int32_t size, const void* bytes)
        {
            record(size, bytes);
            // This runs inside a callback, where waiting for that same callback to finish would
            // never end. The Recorder's lock was released when record returned, so a completion
            // can take it.
            response.Cancel();
        });
    response.Start();
    ASSERT_TRUE(recorder.Await([&] { return !recorder.completions.empty(); }));
    EXPECT_EQ(recorder.completions[0], kNErrCancelled);
}

TEST(NURLResponse, FetchInsideACallbackDoesNotWait)
{
    LoopbackHTTPServer server;
    Recorder recorder;
    NURLResponse response(MakeRequest(server.GetURL("/small")));
    NURLResponse inner(MakeRequest(server.GetURL("/small")));
    // Written on the callback's thread and read on the test thread. It starts as kNoErr, so
    // kNErrParam can only come from the inner Fetch.
    std::atomic<NStatus> innerStatus{kNoErr};
    recorder.Attach(response);
    NURLResponseCompletionFunctor record = response.GetCompletionCallback();
    response.SetCompletionCallback(
        [&](NStatus status)
        {
            NData data;
            // Fetch blocks until its transfer is done, which would hold up the thread that
            // delivers callbacks. Here it gives up at once with kNErrParam, and the outer transfer
            // still succeeds.
            innerStatus = inner.Fetch(data);
            // Called last because it wakes the test thread, which then reads innerStatus.
            record(status);
        });
    response.Start();
    ASSERT_TRUE(recorder.Await([&] { return !recorder.completions.empty(); }));
    EXPECT_EQ(recorder.completions[0], kNoErr);
    EXPECT_EQ(innerStatus.load(), kNErrParam);
}

TEST(NURLResponse, DestroyedDuringTransferStopsAndWaits)
{
    LoopbackHTTPServer server;
    Recorder recorder;
    auto response = std::make_unique<NURLResponse>(MakeRequest(server.GetURL("/slow")));
    recorder.Attach(*response);
    response->Start();
    ASSERT_TRUE(recorder.Await([&] { return !recorder.bytes.empty(); }));
    response.reset();

    // No callback runs once the response is gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard<std::mutex> guard(recorder.lock);
    // Unlike Cancel, destroying a running response reports no completion, so an owner that waits
    // for one has to cancel first.
    EXPECT_TRUE(recorder.completions.empty());
}

TEST(NURLResponse, ManyAtOnce)
{
    LoopbackHTTPServer server;
    constexpr int kCount = 20;
    std::vector<std::unique_ptr<NURLResponse>> responses;
    // Created at full size and never grown: a Recorder holds a mutex and cannot be moved, and the
    // callbacks keep its address.
    std::vector<Recorder> recorders(kCount);
    for (int i = 0; i < kCount; i++)
    {
        // Odd indexes fetch the large body and even ones the small, so a mix-up between transfers
        // shows in the sizes: index 3 expects kBigSize, index 4 expects 2.
        responses.push_back(
            std::make_unique<NURLResponse>(MakeRequest(server.GetURL(i % 2 ? "/big" : "/small"))));
        recorders[i].Attach(*responses.back());
        responses.back()->Start();
    }
    for (int i = 0; i < kCount; i++)
    {
        // The order of finishing does not matter. Completions are kept, so waiting for a transfer
        // that is already done returns at once.
        ASSERT_TRUE(recorders[i].Await([&] { return !recorders[i].completions.empty(); }));
        EXPECT_EQ(recorders[i].completions[0], kNoErr);
        EXPECT_EQ(recorders[i].bytes.size(), i % 2 ? LoopbackHTTPServer::kBigSize : 2u);
    }
}

TEST(NNetworkManager, Instance)
{
    NNetworkManager* manager = NNetworkManager::Get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, NNetworkManager::Get());
    EXPECT_FALSE(manager->GetUserAgent().IsEmpty());
    // Depends on the machine; it must answer without failing.
    (void)manager->IsConnected();
}
