// A small HTTP/1.1 server on 127.0.0.1 for the network tests and benchmarks.
// Each connection has a thread of its own and is kept alive between
// requests. Paths:
//   /big       200, a body of 40,000 bytes (byte i is i % 251), written in
//              pieces
//   /small     200, "ok"
//   /missing   404, "missing page"
//   /slow      200, announces 1,000 bytes, sends 10, then stalls until the
//              client goes away or the server stops
//   /redirect  302 to /small
//   /redirect-file  302 to a file: URL
//   other      404
// A route set by the test answers first (see SetRoute).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHTTPServer
{
public:
    LoopbackHTTPServer()
    {
        mListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        setsockopt(mListener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(mListener, 64);
        socklen_t length = sizeof(address);
        getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        mAcceptThread = std::thread([this] { Accept(); });
    }

    ~LoopbackHTTPServer()
    {
        mStop = true;
        mAcceptThread.join();
        close(mListener);
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> guard(mLock);
            for (int fd : mConnections)
                shutdown(fd, SHUT_RDWR);
            threads.swap(mThreads);
        }
        for (std::thread& thread : threads)
            thread.join();
    }

    LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
    LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

    // An answer of a test's route: the status text, the body and extra head
    // lines ("Name: value\r\n"). An announced size above the body's makes a
    // truncated answer: the connection closes after the body.
    struct Reply
    {
        std::string status = "200 OK";
        std::string body;
        std::string headers;
        size_t announced = 0;
        // After the body the answer stalls until the client goes away.
        bool stall = false;
    };
    // Called with each request's path (without the query) on the connection's
    // thread; true when it filled the reply, false to fall back to the paths
    // above.
    using Route = std::function<bool(const std::string& path, Reply& reply)>;
    void SetRoute(const Route& route)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mRoute = route;
    }

    uint16_t GetPort() const { return mPort; }
    std::string GetURL(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }

    // The head (request line and headers) of the last request received.
    std::string GetLastRequest() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mLastRequest;
    }
    int GetRequestCount() const { return mRequestCount; }
    int GetConnectionCount() const { return mConnectionCount; }

    // A port on which nothing listens.
    static uint16_t GetClosedPort()
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        return ntohs(address.sin_port);
    }

    static uint8_t GetBigByte(size_t index) { return uint8_t(index % 251); }
    static constexpr size_t kBigSize = 40000;

private:
    void Accept()
    {
        while (!mStop)
        {
            pollfd entry{mListener, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0)
                continue;
            int fd = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            // Head and body go out in separate writes: without this, each
            // small response waits for the peer's delayed acknowledgement.
            int yes = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
            mConnectionCount++;
            std::lock_guard<std::mutex> guard(mLock);
            mConnections.push_back(fd);
            mThreads.emplace_back([this, fd] { Serve(fd); });
        }
    }

    // Waits for input; false when the server stops or the peer is gone.
    bool WaitReadable(int fd)
    {
        while (!mStop)
        {
            pollfd entry{fd, POLLIN, 0};
            int ready = poll(&entry, 1, 20);
            if (ready > 0)
                return true;
            if (ready < 0)
                return false;
        }
        return false;
    }

    bool Send(int fd, const void* bytes, size_t size)
    {
        const char* p = static_cast<const char*>(bytes);
        while (size > 0)
        {
            ssize_t sent = send(fd, p, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            p += sent;
            size -= size_t(sent);
        }
        return true;
    }

    bool SendHead(int fd, const char* status, size_t length, const std::string& extra = std::string())
    {
        std::string head = std::string("HTTP/1.1 ") + status +
                           "\r\nContent-Length: " + std::to_string(length) +
                           "\r\nContent-Type: application/octet-stream\r\n" + extra + "\r\n";
        return Send(fd, head.data(), head.size());
    }

    void Serve(int fd)
    {
        std::string buffer;
        for (;;)
        {
            size_t end;
            while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
            {
                char chunk[4096];
                if (!WaitReadable(fd))
                    return Close(fd);
                ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
                if (got <= 0)
                    return Close(fd);
                buffer.append(chunk, size_t(got));
            }
            std::string head = buffer.substr(0, end);
            buffer.erase(0, end + 4);

            // A request body is read and dropped.
            size_t bodySize = 0;
            std::string lower = head;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](char c) { return char(tolower(c)); });
            size_t found = lower.find("content-length:");
            if (found != std::string::npos)
                bodySize = size_t(atol(lower.c_str() + found + 15));
            while (buffer.size() < bodySize)
            {
                char chunk[4096];
                if (!WaitReadable(fd))
                    return Close(fd);
                ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
                if (got <= 0)
                    return Close(fd);
                buffer.append(chunk, size_t(got));
            }
            buffer.erase(0, bodySize);

            {
                std::lock_guard<std::mutex> guard(mLock);
                mLastRequest = head;
            }
            mRequestCount++;

            std::string method = head.substr(0, head.find(' '));
            size_t pathStart = head.find(' ') + 1;
            std::string path = head.substr(pathStart, head.find(" ", pathStart) - pathStart);
            path = path.substr(0, path.find("?"));
            if (!Respond(fd, method == "HEAD", path))
                return Close(fd);
        }
    }

    bool Respond(int fd, bool headOnly, const std::string& path)
    {
        Route route;
        {
            std::lock_guard<std::mutex> guard(mLock);
            route = mRoute;
        }
        Reply reply;
        if (route && route(path, reply))
        {
            const size_t announced = std::max(reply.announced, reply.body.size());
            if (!SendHead(fd, reply.status.c_str(), announced, reply.headers))
                return false;
            if (headOnly)
                return true;
            for (size_t done = 0; done < reply.body.size(); done += 65536)
                if (!Send(fd, reply.body.data() + done, std::min<size_t>(65536, reply.body.size() - done)))
                    return false;
            if (reply.stall)
            {
                while (WaitReadable(fd))
                {
                    char chunk[256];
                    if (recv(fd, chunk, sizeof(chunk), 0) <= 0)
                        break;
                }
                return false;
            }
            return announced == reply.body.size();
        }
        if (path == "/big")
        {
            std::string body(kBigSize, 0);
            for (size_t i = 0; i < kBigSize; i++)
                body[i] = char(GetBigByte(i));
            if (!SendHead(fd, "200 OK", body.size()))
                return false;
            if (headOnly)
                return true;
            for (size_t done = 0; done < body.size(); done += 7000)
                if (!Send(fd, body.data() + done, std::min<size_t>(7000, body.size() - done)))
                    return false;
            return true;
        }
        if (path == "/small")
            return SendHead(fd, "200 OK", 2) && (headOnly || Send(fd, "ok", 2));
        if (path == "/redirect")
            return SendHead(fd, "302 Found", 0, "Location: /small\r\n");
        if (path == "/redirect-file")
            return SendHead(fd, "302 Found", 0, "Location: file:///etc/passwd\r\n");
        if (path == "/slow")
        {
            if (!SendHead(fd, "200 OK", 1000) || headOnly || !Send(fd, "0123456789", 10))
                return false;
            // Stalls until the peer goes away or the server stops.
            while (WaitReadable(fd))
            {
                char chunk[256];
                if (recv(fd, chunk, sizeof(chunk), 0) <= 0)
                    break;
            }
            return false;
        }
        static const char kMissing[] = "missing page";
        return SendHead(fd, "404 Not Found", sizeof(kMissing) - 1) &&
               (headOnly || Send(fd, kMissing, sizeof(kMissing) - 1));
    }

    void Close(int fd)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mConnections.erase(std::remove(mConnections.begin(), mConnections.end(), fd), mConnections.end());
        close(fd);
    }

    int mListener = -1;
    uint16_t mPort = 0;
    std::atomic<bool> mStop{false};
    std::thread mAcceptThread;
    mutable std::mutex mLock;
    std::vector<int> mConnections;
    std::vector<std::thread> mThreads;
    std::string mLastRequest;
    Route mRoute;
    std::atomic<int> mRequestCount{0};
    std::atomic<int> mConnectionCount{0};
};
