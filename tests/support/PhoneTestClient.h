#pragma once

// Helpers for the phone stream's tests: a stream on a loopback address of this test process, and
// a raw HTTP client that talks to it byte for byte.

#include "phone/PhoneSocketIO.h"
#include "phone/PhoneStream.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tn::test
{

/** A counting pattern on the 24-bit grid, so its samples must arrive unchanged: frame i's left
    sample tells its index (modulo 2^22) and the right one is tied to it. */
inline int patternLeft (int i) { return (i % 4194304) - 2097152; }
inline int patternRight (int i) { return -patternLeft (i) - 1; }

/** A loopback address of its own for every test process (127.x.y.z), so tests that run at the
    same time never share the stream's ports. */
inline juce::String loopbackAddressForThisProcess()
{
    const auto pid = (unsigned) getpid();
    return "127." + juce::String (1 + (pid / 64000) % 250) + "." + juce::String ((pid / 250) % 256) + "."
           + juce::String (1 + pid % 250);
}

/** Starts the stream on this process's loopback address; true when it runs. */
inline bool startOnLoopback (PhoneStream& stream)
{
    const auto address = loopbackAddressForThisProcess();
    stream.setAddressSource ([address] { return address; });
    return stream.start();
}

/** The port and the token of a running stream's address. */
struct StreamAddress
{
    juce::String host;
    int port = 0;
    juce::String token;

    explicit StreamAddress (const juce::String& url)
    {
        const auto rest = url.fromFirstOccurrenceOf ("http://", false, false);
        host = rest.upToFirstOccurrenceOf (":", false, false);
        port = rest.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf ("/", false, false).getIntValue();
        token = rest.fromFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("/", false, false);
    }
};

/** One TCP connection to the stream, on the raw socket. */
class RawClient
{
public:
    bool connect (const StreamAddress& address) { return socket.connect (address.host, address.port, 2000); }

    bool send (const std::string& bytes)
    {
        return sendAll (socket, bytes.data(), (int) bytes.size());
    }

    /** Reads until the peer closes or the time is up. */
    std::string readUntilClosed (int timeoutMs = 5000)
    {
        return readBytes (std::string::npos, timeoutMs);
    }

    /** Reads exactly numBytes, or fewer when the peer closes or the time is up. */
    std::string readBytes (size_t numBytes, int timeoutMs = 5000)
    {
        std::string result;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (result.size() < numBytes && juce::Time::getMillisecondCounter() < end)
        {
            if (socket.waitUntilReady (true, 50) != 1)
                continue;

            char buffer[65536];
            const auto got = socket.read (buffer, (int) std::min (sizeof (buffer), numBytes - result.size()), false);

            if (got <= 0)
                break;

            result.append (buffer, (size_t) got);
        }

        return result;
    }

    /** Sends a stream request and reads its header; true when the header came whole. */
    bool openStream (const StreamAddress& address)
    {
        if (! connect (address) || ! send ("GET /" + address.token.toStdString() + "/stream HTTP/1.1\r\n\r\n"))
            return false;

        const auto expected = streamHeader();
        return readBytes (expected.size()) == expected;
    }

    static std::string streamHeader()
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nCache-Control: no-store\r\n"
               "X-Audio-Format: pcm; rate=48000; bits=24; channels=2; little-endian\r\nConnection: close\r\n\r\n";
    }

    juce::StreamingSocket socket;
};

/** The 24-bit frames of a stream body as integer sample pairs. */
inline std::vector<std::pair<int, int>> decodeFrames (const std::string& bytes)
{
    auto sample = [&] (size_t p)
    {
        const auto v = (int) ((unsigned char) bytes[p] | ((unsigned char) bytes[p + 1] << 8)
                              | ((unsigned char) bytes[p + 2] << 16));
        return (v ^ 0x800000) - 0x800000;
    };

    std::vector<std::pair<int, int>> frames;

    for (size_t p = 0; p + 6 <= bytes.size(); p += 6)
        frames.emplace_back (sample (p), sample (p + 3));

    return frames;
}

/** Waits until the condition holds or the time is up; returns the condition. */
template <typename Condition>
bool waitFor (Condition condition, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition() && juce::Time::getMillisecondCounter() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));

    return condition();
}

} // namespace tn::test
