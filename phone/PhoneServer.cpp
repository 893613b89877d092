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

juce::String PhoneStream::Server::readRequest (juce::StreamingSocket& socket)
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

    // Only printable ASCII and line ends are kept, so no byte a peer sends can reach the text
    // handling as anything but a plain character.
    for (int i = 0; i < numRead; ++i)
        if ((buffer[i] < 0x20 || buffer[i] > 0x7e) && buffer[i] != '\r' && buffer[i] != '\n')
            buffer[i] = '?';

    return juce::String (buffer, (size_t) numRead);
}

juce::String PhoneStream::Server::answerFor (const juce::String& request, const juce::String& token, bool& isStream)
{
    isStream = false;

    const auto requestLine = request.upToFirstOccurrenceOf ("\r\n", false, false);
    juce::StringArray pieces;
    pieces.addTokens (requestLine, " ", "");

    if (pieces.size() < 2 || pieces[0] != "GET")
        return notAllowedAnswer;

    const auto path = pieces[1].upToFirstOccurrenceOf ("?", false, false);
    const auto base = "/" + token;

    if (token.isEmpty())
        return notFoundAnswer;

    if (path == base)
        return "HTTP/1.1 302 Found\r\nLocation: " + base + "/\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

    if (path == base + "/")
    {
        const auto page = getPlayerPage();
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
               "Content-Length: " + juce::String ((juce::int64) page.size()) + "\r\nConnection: close\r\n\r\n"
               + juce::String::fromUTF8 (page.data(), (int) page.size());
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

    if (request.isEmpty())
        return;

    bool isStream = false;
    const auto answer = answerFor (request, owner.token, isStream);

    if (! isStream)
    {
        sendAll (*socket, answer, this);
        return;
    }

    if (owner.clientCount.load() >= maxClients)
    {
        sendAll (*socket, busyAnswer, this);
        return;
    }

    if (sendAll (*socket, answer, this))
        owner.addClient (std::move (socket));
}

} // namespace tn
