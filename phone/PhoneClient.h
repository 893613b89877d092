#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace tn
{

/** One phone that receives the stream: its socket and the bytes it has not taken yet. Writes
    never wait, so a phone that reads slowly or not at all holds up no other phone; one that has
    taken nothing for `stallLimitMs`, or falls `backlogLimit` bytes behind, is given up. */
class PhoneClient
{
public:
    static constexpr int stallLimitMs = 2000;
    /** 2.5 s of 48 kHz frames of 6 bytes. */
    static constexpr size_t backlogLimit = 48000 * 6 * 5 / 2;

    explicit PhoneClient (std::unique_ptr<juce::StreamingSocket> socket);

    /** Queues whole frames and writes what the socket takes now; false when the phone has to
        be given up (connection failed, stalled, or too far behind). */
    bool send (const uint8_t* data, size_t numBytes, juce::uint32 nowMs);

    size_t getBacklog() const { return pending.size() - sent; }
    juce::StreamingSocket& getSocket() { return *socket; }

private:
    bool flush (juce::uint32 nowMs);

    std::unique_ptr<juce::StreamingSocket> socket;
    std::vector<uint8_t> pending;
    size_t sent = 0;
    juce::uint32 lastProgressMs;

    JUCE_DECLARE_NON_COPYABLE (PhoneClient)
};

} // namespace tn
