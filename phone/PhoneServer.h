#pragma once

#include "PhoneStream.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tn
{

/** The phone stream's server thread: answers one HTTP request per connection, serves the player
    page and hands each stream request over to the stream as a new phone. Only paths below the
    stream's token are served. Connections are served side by side, each against its own
    deadline, so one that is slow or silent holds up no other. */
class PhoneStream::Server : public juce::Thread
{
public:
    /** The most bytes of a request that are read; the rest is never looked at. */
    static constexpr int maxRequestBytes = 4095;
    /** The time a connection has to deliver its request, from its acceptance; and again to take
        its answer, which it may take for longer as long as it keeps taking bytes. */
    static constexpr int requestTimeoutMs = 2000;
    /** Connections served at once; each one more closes the oldest without an answer. */
    static constexpr int maxPendingConnections = 64;
    /** New connections taken per round, after the requests that arrived have been read: a burst
        of connections cannot push out one accepted just before it, whose request is on its way. */
    static constexpr int maxAcceptsPerRound = 16;

    explicit Server (PhoneStream& owner);
    ~Server() override;

    void run() override;

    /** The answer to a request (its first bytes, as they came, up to the blank line), given the
        token. The stream answer is only the header; `isStream` tells the caller to keep the
        connection. */
    static std::string answerFor (std::string_view request, const juce::String& token, bool& isStream);

private:
    struct Connection;
    using Connections = std::vector<std::unique_ptr<Connection>>;

    void acceptConnections (Connections& connections, juce::uint32 now);
    bool serve (Connection& connection, bool ready, juce::uint32 now);
    bool readRequest (Connection& connection);
    void startAnswer (Connection& connection, juce::uint32 now);

    PhoneStream& owner;
};

} // namespace tn
