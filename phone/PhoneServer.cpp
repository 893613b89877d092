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

void PhoneStream::Server::run()
{
    // The listener doesn't block in accept, so the loop looks at its exit flag every 50 ms.
    while (! threadShouldExit())
    {
        const auto ready = owner.listener->waitUntilReady (true, 50);

        if (ready != 1)
        {
            if (ready < 0)
                wait (50);

            continue;
        }

        std::unique_ptr<juce::StreamingSocket> socket (owner.listener->waitForNextConnection());

        if (socket == nullptr)
            continue;

        if (threadShouldExit())
            return;

        handleConnection (std::move (socket));
    }
}

std::string PhoneStream::Server::readRequest (juce::StreamingSocket& socket)
{
    char buffer[maxRequestBytes];
    int numRead = 0;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) requestTimeoutMs;

    // One deadline for the whole request: a phone that trickles its bytes can hold the server
    // no longer than one that sends nothing.
    while (numRead < maxRequestBytes && ! threadShouldExit())
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (now >= deadline)
            break;

        const auto ready = socket.waitUntilReady (true, juce::jmin (50, (int) (deadline - now)));

        if (ready < 0)
            break;

        if (ready == 0)
            continue;

        const auto got = socket.read (buffer + numRead, maxRequestBytes - numRead, false);

        if (got <= 0)
            break;

        numRead += got;

        static constexpr char blankLine[] = "\r\n\r\n";

        if (std::search (buffer, buffer + numRead, blankLine, blankLine + 4) != buffer + numRead)
            break;
    }

    if (threadShouldExit())
        return {};

    return std::string (buffer, (size_t) numRead);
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

void PhoneStream::Server::handleConnection (std::unique_ptr<juce::StreamingSocket> socket)
{
    const auto request = readRequest (*socket);

    if (request.empty())
        return;

    bool isStream = false;
    auto answer = answerFor (request, owner.token, isStream);

    if (isStream && owner.clientCount.load() >= maxClients)
    {
        answer = busyAnswer;
        isStream = false;
    }

    if (sendAll (*socket, answer.data(), (int) answer.size(), this) && isStream)
        owner.addClient (std::move (socket));
}

} // namespace tn
