/*
 * The constructor binds the listener and, only when that socket and the stop pipe both open,
 * starts serve on its own thread. serve waits on the listener and the pipe's read end together,
 * accepts one client, reads its head and then the body length it declares, stores the parsed
 * request together with a copy of the current reply under the mutex, and then sends that reply and
 * closes the client. The destructor writes one byte into the pipe, which wakes every wait and ends
 * the loop, and then joins. Tests reach the reply and the requests only through the mutex.
 */
#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 (ephemeral port) for tests of code that makes web requests:
// records every request and answers each with the reply set by the test, one connection at a time.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tn::test
{

class LoopbackHttpServer
{
public:
    struct Request
    {
        std::string method, target, body;
        // Kept in arrival order, repeats included, so header returns every value a name was sent
        // with.
        std::vector<std::pair<std::string, std::string>> headers;   // names in lower case

        /** Every value of that header (name in lower case). */
        std::vector<std::string> header (const std::string& name) const
        {
            std::vector<std::string> values;

            for (const auto& [key, value] : headers)
                if (key == name)
                    values.push_back (value);

            return values;
        }
    };

    struct Reply
    {
        int status = 200;
        std::string body;
        bool hold = false;   // read the request, then answer nothing until the server stops
    };

    LoopbackHttpServer()
    {
        listener = openListener (serverPort);

        // isRunning reports whether this thread started, and the destructor writes to the pipe and
        // joins only in that case.
        if (listener >= 0 && pipe (stopPipe) == 0)
            thread = std::thread ([this] { serve(); });
    }

    ~LoopbackHttpServer()
    {
        if (thread.joinable())
        {
            const char stop = 1;
            // Nothing ever reads this byte, so the pipe stays readable and every later wait in
            // serve, readSome or a held reply sees the stop.
            [[maybe_unused]] const auto written = write (stopPipe[1], &stop, 1);
            thread.join();
            close (stopPipe[0]);
            close (stopPipe[1]);
        }

        if (listener >= 0)
            close (listener);
    }

    bool isRunning() const           { return thread.joinable(); }
    std::string address() const      { return "http://127.0.0.1:" + std::to_string (serverPort); }

    void setReply (Reply r)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        reply = std::move (r);
    }

    std::vector<Request> requests() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return received;
    }

    size_t numRequests() const       { return requests().size(); }

    /** A loopback port on which nothing listens (bound once, then closed). */
    static int closedPort()
    {
        int port = 0;
        // The kernel picks a free port at bind time, and closing the socket straight away leaves
        // that port with no listener.
        const auto fd = openListener (port);

        if (fd >= 0)
            close (fd);

        return port;
    }

private:
    static int openListener (int& port)
    {
        const auto fd = socket (AF_INET, SOCK_STREAM, 0);

        if (fd < 0)
            return -1;

        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        // Port 0 asks the kernel for a free ephemeral port; getsockname then reads which one it
        // was, and the caller receives it through port.
        addr.sin_port = 0;
        socklen_t length = sizeof (addr);

        if (bind (fd, (sockaddr*) &addr, sizeof (addr)) != 0 || listen (fd, 8) != 0
             || getsockname (fd, (sockaddr*) &addr, &length) != 0)
        {
            close (fd);
            return -1;
        }

        port = ntohs (addr.sin_port);
        return fd;
    }

    /** Waits until fd is readable; false when the server is asked to stop. */
    bool waitReadable (int fd) const
    {
        pollfd fds[2] { { fd, POLLIN, 0 }, { stopPipe[0], POLLIN, 0 } };

        // A failed poll is retried, and the timeout of -1 waits without end.
        while (poll (fds, 2, -1) < 0) {}

        // Stop wins: when the pipe is readable this returns false, even if fd is readable as well.
        return (fds[1].revents & POLLIN) == 0;
    }

    void serve()
    {
        while (waitReadable (listener))
        {
            const auto client = accept (listener, nullptr, nullptr);

            if (client < 0)
                continue;

            // answer returns false only once a stop was seen; a client that closes early ends just
            // its own connection.
            const auto keepServing = answer (client);
            close (client);

            if (! keepServing)
                return;
        }
    }

    bool answer (int client)
    {
        std::string data;
        size_t headerEnd = std::string::npos;

        // Bytes read after the blank line already belong to the body, which the next loop counts.
        while ((headerEnd = data.find ("\r\n\r\n")) == std::string::npos)
            if (! readSome (client, data))
                return ! stopRequested();

        Request request = parseHead (data.substr (0, headerEnd));
        const auto lengths = request.header ("content-length");
        // Only the first Content-Length counts, and without one there is no body. For example,
        // headerEnd 100 and length 5 need 109 bytes: 100 for the head, 4 for the blank line and 5
        // for the body.
        const auto bodyLength = lengths.empty() ? size_t { 0 } : (size_t) std::stoul (lengths.front());

        while (data.size() < headerEnd + 4 + bodyLength)
            if (! readSome (client, data))
                return ! stopRequested();

        request.body = data.substr (headerEnd + 4, bodyLength);

        Reply r;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            received.push_back (request);
            // The reply is copied while the lock is held, so a setReply during the send leaves
            // this answer as it was.
            r = reply;
        }

        if (r.hold)
        {
            // The client gets no answer and its connection stays open until the destructor's byte
            // arrives; serving then ends.
            waitReadable (stopPipe[0]);
            return false;
        }

        const auto response = "HTTP/1.1 " + std::to_string (r.status) + " Status\r\n"
                               "Content-Type: application/json\r\nContent-Length: "
                               + std::to_string (r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body;

        for (size_t sent = 0; sent < response.size();)
        {
            const auto n = send (client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);

            // A failed or zero send gives up on the rest, and MSG_NOSIGNAL stops a closed peer
            // from raising SIGPIPE.
            if (n <= 0)
                break;

            sent += (size_t) n;
        }

        return true;
    }

    bool readSome (int client, std::string& data) const
    {
        if (! waitReadable (client))
            return false;

        char buffer[4096];
        const auto n = recv (client, buffer, sizeof (buffer), 0);

        if (n <= 0)
            return false;

        data.append (buffer, (size_t) n);
        return true;
    }

    bool stopRequested() const
    {
        pollfd fd { stopPipe[0], POLLIN, 0 };
        return poll (&fd, 1, 0) > 0;
    }

    static Request parseHead (const std::string& head)
    {
        Request request;
        size_t lineStart = 0;
        bool first = true;

        // Using <= lets the last line, which has no CRLF after it, still be read; stepping two
        // past the end stops the loop.
        while (lineStart <= head.size())
        {
            auto lineEnd = head.find ("\r\n", lineStart);

            if (lineEnd == std::string::npos)
                lineEnd = head.size();

            const auto line = head.substr (lineStart, lineEnd - lineStart);

            if (first)
            {
                const auto space1 = line.find (' ');
                // For "GET /a HTTP/1.1" this gives the method "GET" and the target "/a".
                const auto space2 = line.find (' ', space1 + 1);
                request.method = line.substr (0, space1);
                request.target = line.substr (space1 + 1, space2 - space1 - 1);
                first = false;
            }
            else if (const auto colon = line.find (':'); colon != std::string::npos)
            {
                auto name = line.substr (0, colon);
                std::transform (name.begin(), name.end(), name.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
                auto value = line.substr (colon + 1);
                // Only leading spaces are removed, so any trailing ones stay in the value.
                value.erase (0, value.find_first_not_of (' '));
                request.headers.emplace_back (name, value);
            }

            lineStart = lineEnd + 2;
        }

        return request;
    }

    mutable std::mutex mutex;
    Reply reply;
    std::vector<Request> received;
    int serverPort = 0;
    int listener = -1;
    int stopPipe[2] { -1, -1 };
    std::thread thread;
};

} // namespace tn::test
