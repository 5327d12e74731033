/*
 * Runs HTTP and HTTPS transfers on one background thread that owns a libcurl multi handle. A
 * transfer is configured on the caller's thread, marked Running and queued; the network thread
 * then adds it to the multi handle, passes body bytes to the data callback and ends it in Finish,
 * which calls the completion and marks it Done. Cancelling sets a flag that the callbacks test,
 * queues a command and, off the network thread, blocks until Done. The shared transfer object
 * carries the state under a lock, with atomics for the flags and the status code.
 */
#include "NWinNetwork.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// One transfer: the easy handle and what the network thread needs while it
// runs. Shared between the response and the network thread, so neither can
// free it while the other still uses it.
class NWinNetworkTransfer
{
public:
    NWinNetworkTransfer() = default;
    NWinNetworkTransfer(const NWinNetworkTransfer&) = delete;
    NWinNetworkTransfer& operator=(const NWinNetworkTransfer&) = delete;
    // The easy handle goes first, because it still refers to the header list, which libcurl does
    // not copy. The list is null except for a POST.
    ~NWinNetworkTransfer()
    {
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        if (headers != nullptr)
            curl_slist_free_all(headers);
    }

    // Moves one way, Idle to Running to Done, so a transfer runs at most once. StartTransfer makes
    // the first step and Finish the second.
    enum class State
    {
        Idle,
        Running,
        Done
    };

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    std::string agent;
    // libcurl may write here for as long as the easy handle exists, so the buffer lives in the
    // same object.
    char errorText[CURL_ERROR_SIZE] = {};

    // Set before the transfer is queued, then called and finally cleared on the network thread.
    NURLResponseDataFunctor onData;
    NURLResponseCompletionFunctor onCompletion;

    // The state, under the lock; changes are signalled.
    std::mutex lock;
    std::condition_variable changed;
    State state = State::Idle;

    // Set by any thread: stop the transfer, and call no callback any more.
    std::atomic<bool> cancelled{false};
    std::atomic<bool> silent{false};

    std::atomic<int32_t> statusCode{0};

    // Network thread only.
    double idleLimit = 0.0;
    // In GetSeconds time; 0.0 means that CheckProgress has not run yet.
    double lastActivity = 0.0;
    curl_off_t lastReceived = 0;
    curl_off_t lastSent = 0;
    // Lets GetStatus report an abort by CheckProgress as a timeout.
    bool idleExpired = false;
    // True while one of this transfer's callbacks is on the stack; CancelTransfer uses it to see
    // whether it was called from inside.
    bool inCallback = false;
    bool checkedStatus = false;
    // Set when WriteBody refused an error page; GetStatus then judges by the HTTP status and not
    // by the write error that the refusal causes.
    bool failedStatus = false;
};

namespace
{
// Reached from any thread that creates a transfer and from the network thread's constructor, so
// the global setup is guarded to run once.
void InitializeCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Steady time, so that a change of the system clock cannot trigger or delay the idle limit. Only
// differences between two values mean anything.
double GetSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The status for a server status of 400 or more.
NStatus GetHTTPStatus(long code)
{
    switch (code)
    {
    case 404:
    case 410:
        return kNErrNotFound;
    case 401:
    case 403:
    case 407:
        return kNErrPermission;
    case 408:
    case 504:
        return kNErrTimeout;
    case 429:
    case 503:
        return kNErrBusy;
    // Other codes share one status: 400 and 500 both give kNErrParam.
    default:
        return kNErrParam;
    }
}

// The status for a failed transfer.
NStatus GetCurlStatus(CURLcode result)
{
    switch (result)
    {
    case CURLE_OK:
        return kNoErr;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return kNErrNotFound;
    case CURLE_OPERATION_TIMEDOUT:
        return kNErrTimeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_UNSUPPORTED_PROTOCOL: // a redirect from https to http
        return kNErrPermission;
    case CURLE_OUT_OF_MEMORY:
        return kNErrMemory;
    default:
        return kNErrParam;
    }
}

// The thread that drives every transfer through one multi handle.
class NetworkThread
{
public:
    // Built on first use and never destroyed, so transfers may still end
    // while the process exits.
    static NetworkThread& Get()
    {
        static NetworkThread* sThread = new NetworkThread;
        return *sThread;
    }

    // Decides whether a caller may block: the network thread must not wait for a transfer that
    // only it can finish.
    bool IsCurrent() const { return std::this_thread::get_id() == mThreadID; }

    void Add(const std::shared_ptr<NWinNetworkTransfer>& transfer) { Post(Command::Add, transfer); }
    void Cancel(const std::shared_ptr<NWinNetworkTransfer>& transfer) { Post(Command::Cancel, transfer); }

private:
    enum class Command
    {
        Add,
        Cancel
    };

    // The multi handle has to exist before the thread starts, as Run uses it at once. The thread
    // is detached because its loop never ends and nobody joins it.
    NetworkThread()
    {
        InitializeCurl();
        mMulti = curl_multi_init();
        std::thread thread([this] { Run(); });
        mThreadID = thread.get_id();
        thread.detach();
    }

    void Post(Command command, const std::shared_ptr<NWinNetworkTransfer>& transfer)
    {
        {
            std::lock_guard<std::mutex> guard(mQueueLock);
            mQueue.emplace_back(command, transfer);
        }
        // Interrupts the poll in Run. A wakeup sent while the loop is not polling is kept for the
        // next poll, so a command posted just after the queue was emptied does not wait out the
        // full second.
        curl_multi_wakeup(mMulti);
    }

    // Each round takes the queued commands, lets libcurl work, finishes the transfers that ended
    // and then sleeps until there is something to do.
    void Run()
    {
        std::vector<std::pair<Command, std::shared_ptr<NWinNetworkTransfer>>> commands;
        for (;;)
        {
            {
                // The queue is swapped out so that the commands run without the lock. Finish calls
                // completions, and these may start or cancel transfers, which takes the same lock
                // in Post.
                std::lock_guard<std::mutex> guard(mQueueLock);
                commands.swap(mQueue);
            }
            for (auto& [command, transfer] : commands)
            {
                // Commands keep their order, so a Cancel comes after the Add of its transfer. A
                // Cancel for a transfer no longer in the map came too late and is dropped, which
                // prevents a second completion.
                if (command == Command::Add)
                    AddTransfer(transfer);
                else if (mActive.count(transfer->easy) != 0)
                    Finish(transfer, kNErrCancelled);
            }
            // Drops the references now; otherwise finished transfers would stay alive through the
            // poll.
            commands.clear();

            int running = 0;
            curl_multi_perform(mMulti, &running);

            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(mMulti, &left))
            {
                if (message->msg != CURLMSG_DONE)
                    continue;
                // Handle and result are copied out first, since the message is no longer valid
                // once Finish removes the handle from the multi handle.
                CURL* easy = message->easy_handle;
                CURLcode result = message->data.result;
                auto found = mActive.find(easy);
                if (found == mActive.end())
                    continue;
                std::shared_ptr<NWinNetworkTransfer> transfer = found->second;
                Finish(transfer, GetStatus(*transfer, result));
            }

            // Returns early on socket activity or a wakeup. The limit of 1000 ms keeps the loop
            // turning, so progress checks also go on for a stalled transfer.
            curl_multi_poll(mMulti, nullptr, 0, 1000, nullptr);
        }
    }

    void AddTransfer(const std::shared_ptr<NWinNetworkTransfer>& transfer)
    {
        // On failure the handle never entered the map, so Finish skips the removal but still
        // delivers the completion and releases waiters.
        if (curl_multi_add_handle(mMulti, transfer->easy) != CURLM_OK)
        {
            Finish(transfer, kNErrInternal);
            return;
        }
        mActive[transfer->easy] = transfer;
    }

    // Turns the libcurl result and the HTTP code into one status. A HEAD request answered with 404
    // ends as CURLE_OK without any body, so the code is read here again and gives kNErrNotFound.
    NStatus GetStatus(NWinNetworkTransfer& transfer, CURLcode result)
    {
        long code = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &code);
        transfer.statusCode = int32_t(code);
        if (result == CURLE_ABORTED_BY_CALLBACK && transfer.idleExpired)
            return kNErrTimeout;
        if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && transfer.failedStatus))
            return code >= 400 ? GetHTTPStatus(code) : kNoErr;
        return GetCurlStatus(result);
    }

    // Takes the transfer out of the multi handle, delivers the completion
    // and wakes those waiting for it.
    void Finish(std::shared_ptr<NWinNetworkTransfer> transfer, NStatus status)
    {
        // The map entry may hold the last other reference; the by-value parameter keeps the
        // transfer alive to the end. The handle leaves the multi handle before the completion
        // runs, so it is detached by the time the destructor can clean it up.
        if (mActive.erase(transfer->easy) != 0)
            curl_multi_remove_handle(mMulti, transfer->easy);

        // A cancel wins even over a transfer that succeeded in the meantime.
        if (transfer->cancelled)
            status = kNErrCancelled;

        if (!transfer->silent && transfer->onCompletion)
        {
            transfer->inCallback = true;
            transfer->onCompletion(status);
            transfer->inCallback = false;
        }
        // Cleared before Done is signalled, so a thread returning from CancelTransfer finds the
        // callbacks finished and their captured objects released.
        transfer->onData = nullptr;
        transfer->onCompletion = nullptr;

        std::lock_guard<std::mutex> guard(transfer->lock);
        transfer->state = NWinNetworkTransfer::State::Done;
        transfer->changed.notify_all();
    }

    CURLM* mMulti = nullptr;
    std::thread::id mThreadID;

    std::mutex mQueueLock;
    std::vector<std::pair<Command, std::shared_ptr<NWinNetworkTransfer>>> mQueue;

    // The transfers in the multi handle; network thread only.
    std::unordered_map<CURL*, std::shared_ptr<NWinNetworkTransfer>> mActive;
};

// Body bytes from libcurl, at most CURLOPT_BUFFERSIZE at a time.
size_t WriteBody(char* bytes, size_t size, size_t count, void* context)
{
    NWinNetworkTransfer* transfer = static_cast<NWinNetworkTransfer*>(context);
    // Returning anything but this total makes libcurl end the transfer with CURLE_WRITE_ERROR; the
    // returns of 0 below rely on that.
    size_t total = size * count;
    if (transfer->cancelled)
        return 0;

    // An error page is not the body that was asked for: stop, and let the
    // completion report the status.
    if (!transfer->checkedStatus)
    {
        transfer->checkedStatus = true;
        long code = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &code);
        transfer->statusCode = int32_t(code);
        if (code >= 400)
        {
            transfer->failedStatus = true;
            return 0;
        }
    }

    if (!transfer->silent && transfer->onData)
    {
        transfer->inCallback = true;
        // Splits the block so that no piece exceeds the limit: with a limit of 16, 40 bytes would
        // go out as 16, 16 and 8. The flag is tested before each piece, so a cancel from inside
        // the callback suppresses the rest.
        for (size_t done = 0; done < total && !transfer->cancelled;)
        {
            size_t piece = std::min(total - done, size_t(kNURLResponseMaxPiece));
            transfer->onData(int32_t(piece), bytes + done);
            done += piece;
        }
        transfer->inCallback = false;
    }

    return transfer->cancelled ? 0 : total;
}

// Progress of a transfer, called at least once a second: stops a transfer
// that has moved no byte for longer than its idle limit.
int CheckProgress(void* context, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent)
{
    NWinNetworkTransfer* transfer = static_cast<NWinNetworkTransfer*>(context);
    double now = GetSeconds();
    // The first call only starts the clock. Comparing for inequality also counts a counter that
    // restarts at a lower value as activity.
    if (transfer->lastActivity == 0.0 || received != transfer->lastReceived || sent != transfer->lastSent)
    {
        transfer->lastActivity = now;
        transfer->lastReceived = received;
        transfer->lastSent = sent;
        return 0;
    }
    // With a limit of 60 and the last byte at 100.0, a call at 160.5 sees 60.5 seconds and aborts;
    // a limit of 0 turns the check off. The nonzero return becomes CURLE_ABORTED_BY_CALLBACK.
    if (transfer->idleLimit > 0.0 && now - transfer->lastActivity > transfer->idleLimit)
    {
        transfer->idleExpired = true;
        return 1;
    }
    return 0;
}

// Rounds up, because libcurl takes 0 as "use the default": 0.0004 seconds becomes 1 ms and not 0.
// Zero and negative values give 0 on purpose of that meaning.
long ToMilliseconds(double seconds) { return seconds > 0.0 ? long(std::ceil(seconds * 1000.0)) : 0L; }

// Returns at once unless the transfer is Running. Called on the network thread for a running
// transfer it would never return, as Finish could not run.
void WaitUntilDone(NWinNetworkTransfer& transfer)
{
    std::unique_lock<std::mutex> guard(transfer.lock);
    transfer.changed.wait(guard, [&] { return transfer.state != NWinNetworkTransfer::State::Running; });
}
} // namespace

std::shared_ptr<NWinNetworkTransfer> NWinNetwork::CreateTransfer(const NURLRequest& request)
{
    NURL url = request.GetURL();
    NString scheme = url.GetScheme();
    bool isSecure = scheme == "https";
    if ((!isSecure && scheme != "http") || url.GetHost().IsEmpty())
        return nullptr;

    InitializeCurl();
    auto transfer = std::make_shared<NWinNetworkTransfer>();
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr)
        return nullptr;

    transfer->url = url.GetText().GetUTF8();
    transfer->agent = request.GetValueString(kNURLRequestUserAgentKey).GetUTF8();

    CURL* easy = transfer->easy;
    // Only the URL and the two protocol limits decide whether creation succeeds; a libcurl that
    // refused a limit would otherwise run with its wider defaults.
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str()) == CURLE_OK;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    // Keeps libcurl from using signals for timeouts, which does not work in a process with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (!transfer->agent.empty())
        curl_easy_setopt(easy, CURLOPT_USERAGENT, transfer->agent.c_str());

    // Pieces of the body are never larger than this.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, long(kNURLResponseMaxPiece));
    // libcurl gets a raw pointer, which stays valid because the transfer cannot be copied and owns
    // the easy handle.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());

    // Only HTTP; redirects are followed, but never from https to http.
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok &&
         curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, isSecure ? "https" : "http,https") == CURLE_OK;
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);

    // The peer's certificate and name are always checked, against the
    // system's certificate store. The proxy comes from the environment.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);

    switch (request.GetMethod())
    {
    case kNURLRequestHEAD:
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        break;
    case kNURLRequestPOST:
        // An empty body and no content type.
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
        // A header name with nothing after the colon makes libcurl leave out the Content-Type it
        // would add to a POST.
        transfer->headers = curl_slist_append(nullptr, "Content-Type:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
        break;
    default:
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        break;
    }

    if (!ok)
        return nullptr;
    return transfer;
}

// Options are set here, before queuing, since the easy handle belongs to the network thread from
// Add until the transfer is Done.
void NWinNetwork::StartTransfer(const std::shared_ptr<NWinNetworkTransfer>& transfer,
                                const NURLResponseDataFunctor& onData,
                                const NURLResponseCompletionFunctor& onCompletion,
                                const NWinNetworkTimeouts& timeouts)
{
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ToMilliseconds(timeouts.connect));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ToMilliseconds(timeouts.total));
    // libcurl's own low-speed limit averages over several seconds, so a
    // stalled transfer is caught by the progress callback instead.
    transfer->idleLimit = timeouts.idle;
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, CheckProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    transfer->onData = onData;
    transfer->onCompletion = onCompletion;
    {
        // Running must be set before Add. The network thread could otherwise reach Done first, and
        // the late Running would leave a canceller waiting forever.
        std::lock_guard<std::mutex> guard(transfer->lock);
        if (transfer->state != NWinNetworkTransfer::State::Idle)
            return;
        transfer->state = NWinNetworkTransfer::State::Running;
    }
    NetworkThread::Get().Add(transfer);
}

void NWinNetwork::CancelTransfer(const std::shared_ptr<NWinNetworkTransfer>& transfer)
{
    {
        std::lock_guard<std::mutex> guard(transfer->lock);
        if (transfer->state != NWinNetworkTransfer::State::Running)
            return;
    }
    // Set before the command is posted, so a body callback already under way stops at its next
    // piece and Finish reports kNErrCancelled.
    transfer->cancelled = true;

    NetworkThread& thread = NetworkThread::Get();
    if (thread.IsCurrent())
    {
        // Inside its own callback the transfer stops when the callback
        // returns; otherwise the loop takes it out before its next step.
        if (!transfer->inCallback)
            thread.Cancel(transfer);
        return;
    }

    // If the transfer finishes before the command is read, the command is ignored and the wait
    // ends at once.
    thread.Cancel(transfer);
    WaitUntilDone(*transfer);
}

void NWinNetwork::StopTransfer(const std::shared_ptr<NWinNetworkTransfer>& transfer)
{
    // Has to precede the cancel, whose Finish would otherwise still call the completion.
    transfer->silent = true;
    CancelTransfer(transfer);
}

int32_t NWinNetwork::GetStatusCode(const std::shared_ptr<NWinNetworkTransfer>& transfer)
{
    // Stored when the first body bytes arrive or the transfer ends, and atomic so that any thread
    // may ask meanwhile.
    return transfer->statusCode;
}

bool NWinNetwork::IsNetworkThread() { return NetworkThread::Get().IsCurrent(); }

// Looks only at local interfaces and contacts no server, so true does not mean that a host can be
// reached.
bool NWinNetwork::IsConnected()
{
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;

    bool connected = false;
    for (struct ifaddrs* entry = list; entry != nullptr && !connected; entry = entry->ifa_next)
    {
        // An interface may be listed without an address, and once for each address it has. A
        // link-layer entry alone does not count; an IPv4 or IPv6 one is needed.
        if (entry->ifa_addr == nullptr)
            continue;
        int family = entry->ifa_addr->sa_family;
        unsigned int flags = entry->ifa_flags;
        connected = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) != 0 &&
                    (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
    }
    freeifaddrs(list);
    return connected;
}
