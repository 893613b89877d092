#include "PhoneServer.h"

#include "PhonePlayerPage.h"
#include "PhoneSocketIO.h"

#include <algorithm>

namespace tn
{

static const char* const notAllowedAnswer
    = "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
static const char* const notFoundAnswer
    = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
static const char* const busyAnswer
    = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
static const char* const streamHeader
    = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nCache-Control: no-store\r\n"
      "X-Audio-Format: pcm; rate=48000; bits=24; channels=2; little-endian\r\nConnection: close\r\n\r\n";

PhoneStream::Server::Server (PhoneStream& o)
    : juce::Thread ("Tonmirra phone server"), owner (o)
{
}

PhoneStream::Server::~Server()
{
    stopThread (threadStopTimeoutMs);
}

/** One connection being served: first its request is read, then its answer written. */
struct PhoneStream::Server::Connection
{
    Connection (std::unique_ptr<juce::StreamingSocket> s, juce::uint32 due)
        : socket (std::move (s)), deadline (due)
    {
        request.reserve (maxRequestBytes);
    }

    std::unique_ptr<juce::StreamingSocket> socket;
    juce::uint32 deadline;
    std::string request;
    /** Empty while the request is being read. */
    std::string answer;
    size_t numSent = 0;
    bool isStream = false;
};

namespace
{
    /** Past its deadline, an answer goes on while the peer takes some of it at least this often. */
    constexpr juce::uint32 lateProgressMs = 100;

    /** Milliseconds until the deadline; 0 once it has passed (the counter may wrap). */
    int msUntil (juce::uint32 deadline, juce::uint32 now)
    {
        return juce::jmax (0, (int) (deadline - now));
    }
}

void PhoneStream::Server::run()
{
    // The only place this thread waits: for the listener and every connection at once, never
    // longer than the nearest deadline or 50 ms, so the exit flag is seen at least that often.
    Connections connections;
    std::vector<SocketWait> waits;

    while (! threadShouldExit())
    {
        auto now = juce::Time::getMillisecondCounter();
        auto timeoutMs = 50;
        waits.clear();
        waits.push_back ({ owner.listener->getRawSocketHandle(), false });

        for (auto& connection : connections)
        {
            waits.push_back ({ connection->socket->getRawSocketHandle(), ! connection->answer.empty() });
            timeoutMs = juce::jmin (timeoutMs, msUntil (connection->deadline, now));
        }

        if (! waitForAny (waits, timeoutMs))
        {
            wait (50);
            continue;
        }

        if (threadShouldExit())
            break;

        now = juce::Time::getMillisecondCounter();

        for (size_t i = 0; i < connections.size(); ++i)
            if (! serve (*connections[i], waits[i + 1].ready, now))
                connections[i].reset();

        connections.erase (std::remove (connections.begin(), connections.end(), nullptr), connections.end());

        if (waits[0].ready)
            acceptConnections (connections, now);
    }
}

void PhoneStream::Server::acceptConnections (Connections& connections, juce::uint32 now)
{
    for (int i = 0; i < maxAcceptsPerRound; ++i)
    {
        std::unique_ptr<juce::StreamingSocket> socket (owner.listener->waitForNextConnection());

        if (socket == nullptr)
        {
            // Ready but nothing to take (out of file handles, say): don't spin on it.
            if (i == 0)
                wait (10);

            return;
        }

        if ((int) connections.size() >= maxPendingConnections)
            connections.erase (connections.begin());

        connections.push_back (std::make_unique<Connection> (std::move (socket), now + (juce::uint32) requestTimeoutMs));
    }
}

bool PhoneStream::Server::serve (Connection& connection, bool ready, juce::uint32 now)
{
    auto late = msUntil (connection.deadline, now) == 0;

    if (connection.answer.empty())
    {
        // One deadline for the whole request: a peer that trickles its bytes is given no more
        // time than one that sends nothing.
        if ((! ready || readRequest (connection)) && ! late)
            return true;

        // Nothing came: closed without an answer.
        if (connection.request.empty())
            return false;

        startAnswer (connection, now);
        ready = true;
        late = false;
    }

    if (ready)
    {
        const auto& answer = connection.answer;
        const auto result = writeSome (*connection.socket, answer.data() + connection.numSent,
                                       (int) (answer.size() - connection.numSent));

        if (result < 0)
            return false;

        connection.numSent += (size_t) result;

        if (connection.numSent == answer.size())
        {
            if (connection.isStream)
                owner.addClient (std::move (connection.socket));

            return false;
        }

        if (result > 0)
        {
            if (late)
                connection.deadline = now + lateProgressMs;

            return true;
        }
    }

    // Past the deadline, a moment without progress ends the answer; progress never does.
    return ! late;
}

bool PhoneStream::Server::readRequest (Connection& connection)
{
    auto& request = connection.request;
    const auto before = request.size();
    request.resize ((size_t) maxRequestBytes);
    const auto got = readSome (*connection.socket, request.data() + before, maxRequestBytes - (int) before);
    request.resize (before + (size_t) juce::jmax (0, got));

    // The blank line may straddle what came before.
    const auto searchFrom = before >= 3 ? before - 3 : 0;

    return got >= 0 && request.size() < (size_t) maxRequestBytes
           && request.find ("\r\n\r\n", searchFrom) == std::string::npos;
}

void PhoneStream::Server::startAnswer (Connection& connection, juce::uint32 now)
{
    connection.answer = answerFor (connection.request, owner.token, connection.isStream);

    if (connection.isStream && owner.clientCount.load() >= maxClients)
    {
        connection.answer = busyAnswer;
        connection.isStream = false;
    }

    connection.deadline = now + (juce::uint32) requestTimeoutMs;
}

std::string PhoneStream::Server::answerFor (std::string_view request, const juce::String& token, bool& isStream)
{
    isStream = false;

    // The request line, split at its spaces with empty pieces kept: the method is what comes
    // before the first space, the target what comes between the first and the second.
    const auto requestLine = request.substr (0, request.find ("\r\n"));
    const auto firstSpace = requestLine.find (' ');

    if (firstSpace == std::string_view::npos || requestLine.substr (0, firstSpace) != "GET")
        return notAllowedAnswer;

    auto target = requestLine.substr (firstSpace + 1);
    target = target.substr (0, target.find (' '));

    // A browser escapes every other byte, so a target holding one is nothing this server serves;
    // no such byte may end the path early or stand in for another.
    const auto isPrintable = [] (char c) { return (unsigned char) c >= 0x20 && (unsigned char) c <= 0x7e; };

    if (token.isEmpty() || ! std::all_of (target.begin(), target.end(), isPrintable))
        return notFoundAnswer;

    const auto path = target.substr (0, target.find ('?'));
    const auto base = "/" + token.toStdString();

    if (path == base)
        return "HTTP/1.1 302 Found\r\nLocation: " + base + "/\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

    if (path == base + "/")
    {
        const auto page = getPlayerPage();
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
               "Content-Length: " + std::to_string (page.size()) + "\r\nConnection: close\r\n\r\n"
               + std::string (page);
    }

    if (path == base + "/stream")
    {
        isStream = true;
        return streamHeader;
    }

    return notFoundAnswer;
}

} // namespace tn
