#pragma once

#include "PhoneStream.h"

#include <string>
#include <string_view>

namespace tn
{

/** The phone stream's server thread: answers one HTTP request per connection, serves the player
    page and hands each stream request over to the stream as a new phone. Only paths below the
    stream's token are served. */
class PhoneStream::Server : public juce::Thread
{
public:
    /** The most bytes of a request that are read; the rest is never looked at. */
    static constexpr int maxRequestBytes = 4095;
    /** The time one connection has to deliver its request, from its acceptance. */
    static constexpr int requestTimeoutMs = 2000;

    explicit Server (PhoneStream& owner);
    ~Server() override;

    void run() override;
    void handleConnection (std::unique_ptr<juce::StreamingSocket> socket);

    /** The answer to a request (its first bytes, as they came, up to the blank line), given the
        token. The stream answer is only the header; `isStream` tells the caller to keep the
        connection. */
    static std::string answerFor (std::string_view request, const juce::String& token, bool& isStream);

private:
    std::string readRequest (juce::StreamingSocket& socket);

    PhoneStream& owner;
};

} // namespace tn
