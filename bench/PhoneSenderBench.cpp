// Cost of the phone stream's sender: a real stream on loopback at a host rate of 44.1 kHz (and,
// for comparison, 48 kHz, where nothing is resampled), fed in real time with 10 ms blocks of a
// stereo tone, sending 48 kHz PCM to 0, 1 or 8 phones that read and discard. Each iteration is
// one second of audio; its time is the CPU the stream's own threads used meanwhile: the
// process's CPU time less that of the feeding thread and of the thread that plays the phones.
// The server thread is in it too, but idles (the row with no phone shows what the two threads
// cost when nothing is sent). phoneResampling times the resampling alone.

#include "phone/PhoneResampler.h"
#include "phone/PhoneStream.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <poll.h>
#include <thread>
#include <vector>

namespace
{

constexpr int blocksPerSecond = 100;
constexpr int maxBlockFrames = 480;
constexpr double bytesPerAudioSecond = 48000.0 * 6.0;

double cpuSeconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

/** Phones on loopback: each asks for the stream, then one thread reads and discards what comes
    on all of them, and keeps its own CPU time. */
class Phones
{
public:
    bool connect (const juce::String& url, int count)
    {
        const auto rest = url.fromFirstOccurrenceOf ("http://", false, false);
        const auto host = rest.upToFirstOccurrenceOf (":", false, false);
        const auto port = rest.fromFirstOccurrenceOf (":", false, false).getIntValue();
        const auto path = "/" + rest.fromFirstOccurrenceOf ("/", false, false) + "stream";
        const auto request = "GET " + path + " HTTP/1.1\r\n\r\n";

        for (int i = 0; i < count; ++i)
        {
            auto socket = std::make_unique<juce::StreamingSocket>();

            if (! socket->connect (host, port, 2000)
                || socket->write (request.toRawUTF8(), (int) request.getNumBytesAsUTF8()) <= 0)
                return false;

            sockets.push_back (std::move (socket));
        }

        reader = std::thread ([this] { readAll(); });
        return true;
    }

    ~Phones()
    {
        stopping = true;

        if (reader.joinable())
            reader.join();
    }

    std::atomic<long long> bytes { 0 };
    std::atomic<double> readerCpu { 0.0 };

private:
    void readAll()
    {
        std::vector<pollfd> fds;

        for (auto& s : sockets)
            fds.push_back ({ s->getRawSocketHandle(), POLLIN, 0 });

        std::vector<char> buffer (1 << 16);

        while (! stopping)
        {
            if (poll (fds.data(), fds.size(), 5) > 0)
            {
                for (size_t i = 0; i < fds.size(); ++i)
                {
                    if ((fds[i].revents & POLLIN) == 0)
                        continue;

                    const auto got = sockets[i]->read (buffer.data(), (int) buffer.size(), false);

                    if (got > 0)
                        bytes += got;
                }
            }

            readerCpu = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        }
    }

    std::vector<std::unique_ptr<juce::StreamingSocket>> sockets;
    std::thread reader;
    std::atomic<bool> stopping { false };
};

/** Feeds one second of a 1 kHz stereo tone in real time, one block every 10 ms. */
void feedOneSecond (tn::PhoneStream& stream, double hostRate, double& phase)
{
    float left[maxBlockFrames], right[maxBlockFrames];
    const auto blockFrames = (int) hostRate / blocksPerSecond;
    auto next = std::chrono::steady_clock::now();

    for (int b = 0; b < blocksPerSecond; ++b)
    {
        for (int i = 0; i < blockFrames; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 1000.0 / hostRate)
        {
            left[i] = 0.5f * (float) std::sin (phase);
            right[i] = 0.25f * (float) std::cos (phase);
        }

        stream.push (left, right, blockFrames);
        next += std::chrono::milliseconds (1000 / blocksPerSecond);
        std::this_thread::sleep_until (next);
    }
}

void phoneSender (benchmark::State& state)
{
    const auto hostRate = (double) state.range (0);
    const auto numPhones = (int) state.range (1);

    tn::PhoneStream stream;
    stream.setSampleRate (hostRate);
    stream.setAddressSource ([] { return juce::String ("127.0.0.1"); });

    if (! stream.start())
    {
        state.SkipWithError (stream.getError().toRawUTF8());
        return;
    }

    Phones phones;

    if (! phones.connect (stream.getURL(), numPhones))
    {
        state.SkipWithError ("a phone could not connect");
        return;
    }

    for (int i = 0; i < 200 && stream.getClientCount() < numPhones; ++i)
        juce::Thread::sleep (5);

    double phase = 0.0;
    feedOneSecond (stream, hostRate, phase);   // settles the resampler and the sockets' buffers

    double audioSeconds = 0.0, received = 0.0;

    for (auto _ : state)
    {
        const auto bytesBefore = phones.bytes.load();
        const auto processBefore = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
        const auto feederBefore = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        const auto readerBefore = phones.readerCpu.load();

        feedOneSecond (stream, hostRate, phase);

        const auto process = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - processBefore;
        const auto feeder = cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - feederBefore;
        const auto reader = phones.readerCpu.load() - readerBefore;

        state.SetIterationTime (juce::jmax (0.0, process - feeder - reader));
        audioSeconds += 1.0;
        received += (double) (phones.bytes.load() - bytesBefore) / bytesPerAudioSecond;
    }

    if (stream.getClientCount() != numPhones)
        state.SkipWithError ("a phone was dropped");

    state.counters["audio_s"] = audioSeconds;
    state.counters["received_s_per_phone"] = numPhones > 0 ? received / numPhones / audioSeconds : 0.0;
}

/** The resampling alone: one second of 44.1 kHz stereo to 48 kHz in the sender's 5 ms cycles,
    by the framework's windowed-sinc interpolators (argument 0) or by the table of their kernel
    that the sender uses for this ratio (argument 1). */
void phoneResampling (benchmark::State& state)
{
    constexpr double hostRate = 44100.0;
    const auto ratio = hostRate / 48000.0;
    const auto tabled = state.range (0) != 0;
    const int cycle = (int) hostRate / 200;

    std::vector<float> left ((size_t) hostRate + 1000), right (left.size());

    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = 0.5f * std::sin (0.1424f * (float) i);
        right[i] = 0.25f * std::cos (0.1424f * (float) i);
    }

    std::vector<float> outL (2048), outR (2048);
    tn::PhoneResampler table;
    table.prepare (ratio);
    table.reserve (4096);
    juce::WindowedSincInterpolator interpolators[2];

    for (auto _ : state)
    {
        size_t start = 0;

        for (int c = 0; c < 200; ++c)
        {
            const auto count = (int) std::floor (((double) cycle - 4.0) / ratio);
            int used = 0;

            if (tabled)
            {
                used = table.process (left.data() + start, right.data() + start, outL.data(), outR.data(), count);
            }
            else
            {
                used = interpolators[0].process (ratio, left.data() + start, outL.data(), count);
                interpolators[1].process (ratio, right.data() + start, outR.data(), count);
            }

            start += (size_t) used;
            benchmark::DoNotOptimize (outL.data());
        }
    }

    state.SetLabel (tabled ? "kernel table" : "framework interpolator");
}

} // namespace

BENCHMARK (phoneResampling)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

BENCHMARK (phoneSender)
    ->ArgNames ({ "rate", "phones" })
    ->Args ({ 44100, 0 })->Args ({ 44100, 1 })->Args ({ 44100, 8 })->Args ({ 48000, 1 })->Args ({ 48000, 8 })
    ->UseManualTime()->Iterations (5)->Unit (benchmark::kMillisecond);
