/*
 * Tests how PhoneStream chooses and announces its network endpoint. They cover which local address
 * it picks, which addresses count as private, which port of its range it listens on, and the URL
 * and token it shows. They also cover which host rates it accepts and that stop returns quickly
 * while connections are stuck. The helpers turn address texts into juce::IPAddress lists and keep
 * ports busy with listening sockets, so the port search can be steered.
 */
#include "phone/PhoneToken.h"
#include "support/PhoneTestClient.h"

#include <gtest/gtest.h>

#include <set>

using namespace tn;
using namespace tn::test;

namespace
{

// Parses the texts in the given order, because the address choice depends on list order.
juce::Array<juce::IPAddress> addresses (std::initializer_list<const char*> texts)
{
    juce::Array<juce::IPAddress> result;

    for (auto* text : texts)
        result.add (juce::IPAddress (text));

    return result;
}

/** Listening sockets that hold ports on the test's loopback address. */
struct PortBlocker
{
    // Opens a listener on every port from first to last inclusive, on the loopback address the
    // stream uses; each listener must succeed or the port test starts from the wrong situation.
    explicit PortBlocker (int first, int last)
    {
        for (int p = first; p <= last; ++p)
        {
            sockets.push_back (std::make_unique<juce::StreamingSocket>());
            EXPECT_TRUE (sockets.back()->createListener (p, loopbackAddressForThisProcess())) << p;
        }
    }

    // Destroys the listener on that port so the stream can take it. Released entries stay in the
    // vector as null, which the check skips.
    void release (int port)
    {
        for (auto& s : sockets)
            if (s != nullptr && s->getPort() == port)
                s.reset();
    }

    std::vector<std::unique_ptr<juce::StreamingSocket>> sockets;
};

} // namespace

// The cases fix the rule. The first 192.168 address wins even when a 10 or 172.16–31 address comes
// before it. Without one, the first private address in list order wins. Loopback, public and
// neighbouring non-private addresses give an empty string.
TEST (PhoneStream, ChoosesTheFirst192AddressElseTheFirstPrivateOne)
{
    const struct { std::initializer_list<const char*> listed; const char* chosen; } cases[] = {
        { { "10.0.0.5", "192.168.0.7" }, "192.168.0.7" },
        { { "172.20.1.1", "10.1.1.1" }, "172.20.1.1" },
        { { "10.1.1.1", "172.20.1.1" }, "10.1.1.1" },
        { { "192.168.1.2", "192.168.0.7" }, "192.168.1.2" },
        { { "127.0.0.1", "8.8.8.8", "172.20.1.1" }, "172.20.1.1" },
        { { "172.32.0.1", "192.169.0.1", "172.15.255.255" }, "" },
        { { "172.16.0.1" }, "172.16.0.1" },
        { { "172.31.255.254" }, "172.31.255.254" },
        { { "127.0.0.1", "8.8.8.8" }, "" },
        { {}, "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (findLocalAddress (addresses (c.listed)), juce::String (c.chosen))
            << addresses (c.listed).size() << " addresses, expected " << c.chosen;
}

TEST (PhoneStream, PrivateAddressRanges)
{
    const struct { const char* address; bool isPrivate; } cases[] = {
        { "10.0.0.0", true }, { "10.255.255.255", true }, { "9.255.255.255", false }, { "11.0.0.0", false },
        { "172.15.0.1", false }, { "172.16.0.0", true }, { "172.31.255.255", true }, { "172.32.0.1", false },
        { "192.168.0.0", true }, { "192.168.255.255", true }, { "192.169.0.1", false }, { "192.167.0.1", false },
        { "127.0.0.1", false }, { "0.0.0.0", false }, { "8.8.8.8", false },
    };

    for (auto& c : cases)
        EXPECT_EQ (isPrivateAddress (juce::IPAddress (c.address)), c.isPrivate) << c.address;
}

TEST (PhoneStream, StartFailsWithoutAPrivateAddress)
{
    PhoneStream stream;
    // The address source is replaced, so the result does not depend on the machine's interfaces.
    // With no private address, start fails and leaves no URL.
    stream.setAddressSource ([] { return findLocalAddress (addresses ({ "127.0.0.1", "8.8.8.8" })); });

    EXPECT_FALSE (stream.start());
    EXPECT_FALSE (stream.isRunning());
    EXPECT_EQ (stream.getError(), "No Wi-Fi or network connection found.");
    EXPECT_EQ (stream.getURL(), "");
}

TEST (PhoneStream, TakesTheFirstFreePortAndNeverOnePastTheRange)
{
    PhoneStream stream;
    // Every port of the range is held, so start has nowhere to listen.
    PortBlocker blocker (PhoneStream::firstPort, PhoneStream::lastPort);

    EXPECT_FALSE (startOnLoopback (stream));
    EXPECT_EQ (stream.getError(), "Couldn't open a network port.");
    EXPECT_EQ (stream.getURL(), "");

    // With 8131 and 8137 free, start must take 8131, the lower of the two.
    blocker.release (8131);
    blocker.release (8137);
    ASSERT_TRUE (stream.start());
    // A successful start clears the error left by the failed one.
    EXPECT_EQ (stream.getError(), "");
    EXPECT_EQ (StreamAddress (stream.getURL()).port, 8131);

    // Listens on the shown address only: the same port on another loopback address (one that no
    // test process uses) stays free.
    juce::StreamingSocket other;
    EXPECT_TRUE (other.createListener (8131, "127.254.0.1"));
}

TEST (PhoneStream, URLHasTheAddressThePortAndAFreshTokenOnEveryStart)
{
    PhoneStream stream;
    ASSERT_TRUE (startOnLoopback (stream));

    const auto url = stream.getURL();
    const StreamAddress parts (url);
    EXPECT_EQ (url, "http://" + loopbackAddressForThisProcess() + ":" + juce::String (parts.port) + "/" + parts.token + "/");
    EXPECT_GE (parts.port, PhoneStream::firstPort);
    EXPECT_LE (parts.port, PhoneStream::lastPort);
    EXPECT_EQ (parts.token.length(), 8);
    EXPECT_TRUE (parts.token.containsOnly (tokenAlphabet)) << parts.token;

    // Starting a stream that is already running keeps its port and token.
    EXPECT_TRUE (stream.start());
    EXPECT_EQ (stream.getURL(), url) << "a second start changes nothing";

    stream.stop();
    EXPECT_FALSE (stream.isRunning());
    EXPECT_EQ (stream.getURL(), "");
    // A second stop on a stopped stream must be harmless.
    stream.stop();

    ASSERT_TRUE (stream.start());
    const StreamAddress again (stream.getURL());
    EXPECT_NE (again.token, parts.token);

    // The old address answers no more.
    RawClient client;
    // The client connects to the new port and asks for the old token's path; the stream must send
    // a 404 and close.
    ASSERT_TRUE (client.connect (again));
    client.send ("GET /" + parts.token.toStdString() + "/ HTTP/1.1\r\n\r\n");
    EXPECT_EQ (client.readUntilClosed(), "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

TEST (PhoneStream, TokensUseEveryLetterOfTheAlphabetAndNoOther)
{
    const juce::String alphabet (tokenAlphabet);
    EXPECT_EQ (alphabet, "abcdefghjkmnpqrstuvwxyz23456789");

    std::set<juce::juce_wchar> seen;
    std::set<juce::String> tokens;

    for (int i = 0; i < 1000; ++i)
    {
        // 1000 tokens of 8 characters each is 8000 draws from 31 letters, so every letter should
        // appear. Among 31^8 ≈ 8.5·10^11 possible tokens, a repeat in 1000 is very unlikely, so
        // all tokens must differ.
        const auto token = drawPhoneToken();
        ASSERT_EQ (token.length(), 8);
        ASSERT_TRUE (token.containsOnly (alphabet)) << token;
        tokens.insert (token);

        for (auto c : token)
            seen.insert (c);
    }

    EXPECT_EQ ((int) seen.size(), 31);
    EXPECT_EQ (tokens.size(), 1000u);
}

TEST (PhoneStream, SampleRatesThatAreNotPositiveAreIgnored)
{
    PhoneStream stream;

    for (auto rate : { 0.0, -1.0, std::nan (""), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::infinity() })
    {
        // Zero, negative, NaN and both infinities leave the rate at its 48000 default, while a
        // valid rate set afterwards is taken.
        stream.setSampleRate (rate);
        EXPECT_EQ (stream.getSampleRate(), 48000.0) << rate;
    }

    stream.setSampleRate (44100.0);
    EXPECT_EQ (stream.getSampleRate(), 44100.0);

    const struct { double rate; bool supported; } cases[] = {
        { 7999.0, false }, { 8000.0, true }, { 44100.0, true }, { 48000.5, true },
        { 192000.0, true }, { 384000.0, true }, { 384001.0, false }, { 1.0e7, false },
    };

    // The supported range is 8000 to 384000 Hz inclusive, and fractional rates within it are
    // allowed.
    for (auto& c : cases)
        EXPECT_EQ (PhoneStream::isSupportedSampleRate (c.rate), c.supported) << c.rate;
}

TEST (PhoneStream, StopReturnsPromptlyWithStalledPhonesAndHalfSentRequests)
{
    PhoneStream stream;
    ASSERT_TRUE (startOnLoopback (stream));
    const StreamAddress address (stream.getURL());

    // A phone that never reads, with more audio than the sockets can hold...
    RawClient stalled;
    ASSERT_TRUE (stalled.openStream (address));
    ASSERT_TRUE (waitFor ([&] { return stream.getClientCount() == 1; }));

    std::vector<float> block (4800, 0.25f);

    // Pushes up to 40 blocks of 4800 frames (0.1 s each at 48 kHz, 4 s in all), and stops early
    // once the stream no longer counts the stalled phone.
    for (int i = 0; i < 40 && stream.getClientCount() == 1; ++i)
    {
        stream.push (block.data(), block.data(), (int) block.size());
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    // ...and a request that stops half way, which the server is waiting on.
    RawClient halfway;
    ASSERT_TRUE (halfway.connect (address));
    // No line end is sent, so the request stays incomplete.
    halfway.send ("GET /" + address.token.toStdString());
    std::this_thread::sleep_for (std::chrono::milliseconds (100));

    const auto before = juce::Time::getMillisecondCounter();
    stream.stop();
    const auto took = juce::Time::getMillisecondCounter() - before;

    // took staying under threadStopTimeoutMs shows that stop did not wait out a thread's timeout.
    EXPECT_LT (took, (juce::uint32) PhoneStream::threadStopTimeoutMs) << "no thread was waited out";
    EXPECT_EQ (stream.getClientCount(), 0);
    // The half-sent request's connection is closed without a single response byte.
    EXPECT_EQ (halfway.readUntilClosed (2000), "") << "closed without an answer";
}
