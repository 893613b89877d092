/*
 * Queues bytes for one phone and writes them without blocking. send compacts the queue, refuses
 * chunks past the backlog, then flushes. flush tracks lastProgressMs to detect a stall.
 */
#include "PhoneClient.h"

#include "PhoneSocketIO.h"

#include <cstring>

namespace tn
{

PhoneClient::PhoneClient (std::unique_ptr<juce::StreamingSocket> s)
    : socket (std::move (s)), lastProgressMs (juce::Time::getMillisecondCounter())
{
    pending.reserve (backlogLimit);
}

bool PhoneClient::send (const uint8_t* data, size_t numBytes, juce::uint32 nowMs)
{
    if (sent > 0)
    {
        // Keep what is left at the front, so the buffer never grows past its reserve.
        const auto left = pending.size() - sent;
        std::memmove (pending.data(), pending.data() + sent, left);
        pending.resize (left);
        sent = 0;
    }

    // The whole chunk is refused, never cut. With the 720000-byte limit, a chunk that would take
    // the backlog past it fails.
    if (pending.size() + numBytes > backlogLimit)
        return false;

    // Time spent idle with nothing queued does not count toward a stall.
    if (pending.empty())
        lastProgressMs = nowMs;

    pending.insert (pending.end(), data, data + numBytes);
    return flush (nowMs);
}

bool PhoneClient::flush (juce::uint32 nowMs)
{
    while (sent < pending.size())
    {
        const auto result = writeSome (*socket, pending.data() + sent, (int) (pending.size() - sent));

        if (result < 0)
            return false;

        if (result == 0)
            return nowMs - lastProgressMs <= (juce::uint32) stallLimitMs;

        sent += (size_t) result;
        lastProgressMs = nowMs;
    }

    return true;
}

} // namespace tn
