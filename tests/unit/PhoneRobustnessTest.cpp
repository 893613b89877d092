#include "support/PhoneTestClient.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/socket.h>

using namespace tn;
using namespace tn::test;

namespace
{

/** Pushes 48 kHz frames of a counting pattern in blocks of 480, about as fast as a host would. */
class Pusher
{
public:
    explicit Pusher (PhoneStream& s) : stream (s), thread ([this] { run(); }) {}

    ~Pusher()
    {
        stopping = true;
        thread.join();
    }

    int getPushed() const { return pushed.load(); }

private:
    void run()
    {
        std::vector<float> left (480), right (480);

        while (! stopping)
        {
            const auto first = pushed.load();

            for (int i = 0; i < 480; ++i)
            {
                left[(size_t) i] = (float) patternLeft (first + i) / 8388608.0f;
                right[(size_t) i] = -left[(size_t) i];
            }

            stream.push (left.data(), right.data(), 480);
            pushed += 480;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }

    PhoneStream& stream;
    std::atomic<bool> stopping { false };
    std::atomic<int> pushed { 0 };
    std::thread thread;
};

/** Checks that frames count up without a gap or a misplaced byte. */
void expectContiguous (const std::vector<std::pair<int, int>>& frames)
{
    ASSERT_FALSE (frames.empty());

    for (size_t i = 1; i < frames.size(); ++i)
    {
        ASSERT_EQ (frames[i].first, frames[i - 1].first + 1) << "frame " << i;
        ASSERT_EQ (frames[i].second, -frames[i].first) << "frame " << i;
    }
}

} // namespace

TEST (PhoneRobustness, BadPhonesDoNotHurtTheGoodOneOrTheServer)
{
    PhoneStream stream;
    ASSERT_TRUE (startOnLoopback (stream));
    const StreamAddress address (stream.getURL());
    const auto token = address.token.toStdString();

    RawClient good, resetting, neverReads, slowReader;

    for (auto* phone : { &good, &resetting, &neverReads, &slowReader })
        ASSERT_TRUE (phone->openStream (address));

    ASSERT_TRUE (waitFor ([&] { return stream.getClientCount() == 4; }));

    Pusher pusher (stream);
    std::string received;

    auto readGood = [&] (int forMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) forMs;

        while (juce::Time::getMillisecondCounter() < end)
        {
            received += good.readBytes (48000 * 6, 20);

            char buffer[600];

            if (slowReader.socket.waitUntilReady (true, 0) == 1)
                slowReader.socket.read (buffer, (int) sizeof (buffer), false);
        }
    };

    readGood (300);

    // One phone resets its connection (no orderly close).
    const linger abort { 1, 0 };
    setsockopt (resetting.socket.getRawSocketHandle(), SOL_SOCKET, SO_LINGER, &abort, sizeof (abort));
    resetting.socket.close();

    // One trickles a request byte by byte; the server gives it its time and then goes on.
    RawClient trickler;
    ASSERT_TRUE (trickler.connect (address));
    std::thread trickle ([&]
    {
        const std::string request = "GET /" + token + "/ HTTP/1.1\r\nHost: phone\r\nX-Padding: " + std::string (200, 'a');

        for (auto c : request)
        {
            if (! trickler.send (std::string (1, c)))
                break;

            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    });

    readGood (300);

    // Meanwhile a fresh request is answered.
    RawClient fresh;
    ASSERT_TRUE (fresh.connect (address));
    fresh.send ("GET /" + token + " HTTP/1.1\r\n\r\n");
    EXPECT_EQ (fresh.readUntilClosed (5000),
               "HTTP/1.1 302 Found\r\nLocation: /" + token + "/\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");

    // The phones that don't keep up are given up; the good one stays.
    readGood (100);
    EXPECT_TRUE (waitFor ([&] { readGood (50); return stream.getClientCount() == 1; }, 8000));

    readGood (300);
    trickle.join();

    const auto frames = decodeFrames (received);
    EXPECT_EQ (received.size() % 6, 0u);
    expectContiguous (frames);
    EXPECT_EQ (frames.front().first, patternLeft (0));
    EXPECT_GT (frames.size(), 48000u * 2) << "the good phone kept playing";

    const auto before = juce::Time::getMillisecondCounter();
    stream.stop();
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, (juce::uint32) PhoneStream::threadStopTimeoutMs)
        << "no thread was waited out";
}

TEST (PhoneRobustness, AStalledPhoneNeverBlocksTheAudioThreadOrTheOtherPhones)
{
    PhoneStream stream;
    ASSERT_TRUE (startOnLoopback (stream));
    const StreamAddress address (stream.getURL());

    RawClient stalled, good;
    ASSERT_TRUE (stalled.openStream (address));
    ASSERT_TRUE (good.openStream (address));
    ASSERT_TRUE (waitFor ([&] { return stream.getClientCount() == 2; }));

    // Far more than the stalled phone's sockets hold, pushed in one go: every frame reaches the
    // good phone while the stalled one holds nothing up.
    std::vector<float> left (96000), right (96000);

    for (int i = 0; i < 96000; ++i)
    {
        left[(size_t) i] = (float) patternLeft (i) / 8388608.0f;
        right[(size_t) i] = -left[(size_t) i];
    }

    stream.push (left.data(), right.data(), 96000);

    const auto frames = decodeFrames (good.readBytes (96000 * 6, 5000));
    ASSERT_EQ (frames.size(), 96000u);
    expectContiguous (frames);
}

TEST (PhoneRobustness, WritingToAPhoneThatLeftRaisesNoSignal)
{
    // SIGPIPE's default action ends the process: this test dies if a write raises it.
    const auto previous = std::signal (SIGPIPE, SIG_DFL);

    juce::StreamingSocket listener, phone;
    ASSERT_TRUE (listener.createListener (0, loopbackAddressForThisProcess()));
    ASSERT_TRUE (phone.connect (loopbackAddressForThisProcess(), listener.getBoundPort(), 2000));
    const std::unique_ptr<juce::StreamingSocket> toPhone (listener.waitForNextConnection());
    ASSERT_NE (toPhone, nullptr);
    phone.close();

    // The first writes may still be taken; the phone's reset makes the next one fail.
    const char bytes[6000] {};
    int result = 0;

    for (int i = 0; i < 200 && result >= 0; ++i)
    {
        result = writeSome (*toPhone, bytes, (int) sizeof (bytes));
        juce::Thread::sleep (5);
    }

    EXPECT_EQ (result, -1);
    EXPECT_FALSE (sendAll (*toPhone, bytes, (int) sizeof (bytes)));
    std::signal (SIGPIPE, previous);
}
