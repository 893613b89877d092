// The audio callback neither allocates nor takes a lock in steady state, in every mode of the
// audio path. The only exceptions: a block larger than the prepared size grows the scratch
// buffer once, and switching "mono" or "side" on posts the other's switching-off to the
// message thread from the block where the parameter changes.
//
// New audio-path features add their rows to steadyModes().

#include "engine/TonmirraProcessor.h"
#include "support/HostTransport.h"
#include "support/AudioThreadWatch.h"
#include "support/EditorHarness.h"
#include "support/MessagePump.h"
#include "support/PhoneTestClient.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <thread>

namespace
{

using tn::test::AudioThreadCounts;
using tn::test::setPlainParameter;
using tn::test::watchAudioThread;

/** Channels of the main bus (in and out) and of the side-chain (0: disabled). Plain numbers, so
    that the table of modes holds no framework objects beyond the end of main. */
struct Buses
{
    int main = 2;
    int sideChain = 2;
};

juce::AudioProcessor::BusesLayout makeLayout (Buses buses)
{
    const auto channelSet = [] (int channels)
    {
        return channels == 0 ? juce::AudioChannelSet::disabled() : juce::AudioChannelSet::canonicalChannelSet (channels);
    };

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet (buses.main));
    layout.inputBuses.add (channelSet (buses.sideChain));
    layout.outputBuses.add (channelSet (buses.main));
    return layout;
}

/** A processor driven like a host drives it: blocks of a sine on the main bus and another on
    the side-chain, each block's processBlock watched as the audio thread. */
class AudioThreadHost
{
public:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

    explicit AudioThreadHost (Buses buses = {})
    {
        EXPECT_TRUE (processor.setBusesLayout (makeLayout (buses)));
        processor.prepareToPlay (rate, blockSize);
        buffer.setSize (channelCount(), 8 * blockSize);
    }

    ~AudioThreadHost() { processor.releaseResources(); }

    /** Runs blocks, calling perBlock on the audio thread before each; returns the sum of what
        the audio thread did in them. */
    AudioThreadCounts run (int numBlocks, int numSamples = blockSize,
                           const std::function<void (tn::TonmirraProcessor&)>& perBlock = {})
    {
        AudioThreadCounts total;

        for (int b = 0; b < numBlocks; ++b)
        {
            fill (numSamples);
            const auto counts = watchAudioThread ([&]
            {
                if (perBlock)
                    perBlock (processor);

                processor.processBlock (buffer, midi);
            });

            total.allocations += counts.allocations;
            total.deallocations += counts.deallocations;
            total.locks += counts.locks;
        }

        return total;
    }

    tn::TonmirraProcessor processor;

private:
    int channelCount() const
    {
        return juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    }

    void fill (int numSamples)
    {
        buffer.setSize (channelCount(), numSamples, false, false, true);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (0.01 * (ch + 1) * (double) (position + i)));

        position += numSamples;
    }

    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int64_t position = 0;
};

//==============================================================================
struct SteadyMode
{
    std::string name;
    Buses buses;
    std::function<void (tn::TonmirraProcessor&)> setUp;     // message thread, before the first block
    std::function<void (tn::TonmirraProcessor&)> perBlock;  // audio thread, before every block
};

void PrintTo (const SteadyMode& mode, std::ostream* out) { *out << mode.name; }

std::function<void (tn::TonmirraProcessor&)> setting (std::vector<std::pair<const char*, float>> values)
{
    return [values] (tn::TonmirraProcessor& p)
    {
        for (const auto& [id, value] : values)
            setPlainParameter (p, id, value);
    };
}

std::function<void (tn::TonmirraProcessor&)> matchGainOf (float decibels)
{
    // The analysis engine publishes this gain; the audio thread only reads it. Storing it before
    // every block keeps it fixed whatever the analysis thread measures meanwhile.
    return [decibels] (tn::TonmirraProcessor& p) { p.engine.matchGainDb = decibels; };
}

/** A host transport for the audio thread: time runs on with the blocks, jumps 0.3 s ahead every
    eighth block and back to the start once past 1.9 s (so that following the timeline
    resynchronises both ways), and stops for every sixteenth block. */
struct RunningPlayHead : tn::test::HostTransport
{
    RunningPlayHead()   { restart(); }

    void advance()
    {
        ++block;
        auto t = *seconds + AudioThreadHost::blockSize / AudioThreadHost::rate + (block % 8 == 0 ? 0.3 : 0.0);
        seconds = t > 1.9 ? 0.1 : t;
        playing = block % 16 != 15;
    }

    void restart()
    {
        seconds = 0.5;
        playing = true;
        block = 0;
    }

    int block = 0;
};

std::vector<SteadyMode> steadyModes()
{
    const Buses stereo { 2, 2 };
    const Buses stereoNoSideChain { 2, 0 };
    const Buses stereoMonoSideChain { 2, 1 };
    const Buses monoMain { 1, 1 };

    std::vector<SteadyMode> modes {
        { "Plain", stereo, {}, {} },
        { "PlainWithoutSideChain", stereoNoSideChain, {}, {} },
        { "MatchGainDown", stereo, setting ({ { "match", 1.0f } }), matchGainOf (-6.0f) },
        { "MatchGainUpClipping", stereo, setting ({ { "match", 1.0f } }), matchGainOf (9.0f) },
        { "MatchSilenced", stereo, setting ({ { "match", 1.0f } }), matchGainOf (-120.0f) },
        { "ListenSideChainReference", stereo, setting ({ { "listen", 1.0f } }), {} },
        { "ListenMonoSideChainReference", stereoMonoSideChain, setting ({ { "listen", 1.0f } }), {} },
        { "ListenWithoutReference", stereoNoSideChain, setting ({ { "listen", 1.0f } }), {} },
        { "Mono", stereo, setting ({ { "mono", 1.0f } }), {} },
        { "Side", stereo, setting ({ { "side", 1.0f } }), {} },
        { "MonoMainBus", monoMain, {}, {} },
        { "MonoMainBusMatchListenSide", monoMain,
          setting ({ { "match", 1.0f }, { "listen", 1.0f }, { "side", 1.0f }, { "bandSolo", 3.0f } }), matchGainOf (-3.0f) },
        { "Everything", stereo,
          setting ({ { "match", 1.0f }, { "listen", 1.0f }, { "mono", 1.0f }, { "bandSolo", 4.0f } }), matchGainOf (4.0f) },
    };

    // A reference file at another rate than the host's, looped or following the timeline.
    const auto referenceFile = [] (int playMode)
    {
        return [playMode] (tn::TonmirraProcessor& p)
        {
            tn::ReferenceSlot slot;
            slot.path = "/reference.wav";
            slot.sampleRate = 44100.0;
            slot.audio = std::make_shared<juce::AudioBuffer<float>> (2, 44100 * 2);

            for (int i = 0; i < slot.audio->getNumSamples(); ++i)
                for (int ch = 0; ch < 2; ++ch)
                    slot.audio->setSample (ch, i, 0.25f * (float) std::sin (0.03 * i));

            p.applyLoadedReference (slot);
            p.setSection (0.5, 1.5);
            p.setPlayMode (playMode);
            setPlainParameter (p, "listen", 1.0f);
        };
    };

    modes.push_back ({ "ReferenceFileLoop", stereo, referenceFile (0), {} });
    modes.push_back ({ "ReferenceFileFollow", stereo, referenceFile (1), {} });

    static RunningPlayHead playHead;
    const auto following = referenceFile (1);
    modes.push_back ({ "ReferenceFileFollowRunningHost", stereo,
                       [following] (tn::TonmirraProcessor& p)
                       {
                           playHead.restart();
                           p.setPlayHead (&playHead);
                           following (p);
                       },
                       [] (tn::TonmirraProcessor&) { playHead.advance(); } });

    // Streaming to a phone that is listening: the block goes into the sender's queue.
    static tn::test::RawClient phone;
    modes.push_back ({ "StreamingToAPhone", stereo,
                       [] (tn::TonmirraProcessor& p)
                       {
                           auto& stream = p.phoneStream;
                           ASSERT_TRUE (tn::test::startOnLoopback (stream)) << stream.getError();
                           ASSERT_TRUE (phone.openStream (tn::test::StreamAddress (stream.getURL())));
                           ASSERT_TRUE (tn::test::pumpUntil ([&] { return stream.getClientCount() == 1; }, 5000));
                       },
                       {} });

    const char* soloNames[] { "", "Low", "LowMid", "Mid", "MidHigh", "High", "LowHigh", "Off2" };

    for (int choice = 1; choice < 8; ++choice)
        modes.push_back ({ std::string ("BandSolo") + soloNames[choice], stereo, setting ({ { "bandSolo", (float) choice } }), {} });

    for (const int region : { 0, 3, 6 })
        modes.push_back ({ "FocusRegion" + std::to_string (region), stereo,
                           [region] (tn::TonmirraProcessor& p) { p.setFocusRegion (region); }, {} });

    return modes;
}

class SteadyState : public ::testing::TestWithParam<SteadyMode> {};

TEST_P (SteadyState, AudioThreadNeitherAllocatesNorLocks)
{
    const auto& mode = GetParam();
    AudioThreadHost host (mode.buses);

    if (mode.setUp)
        mode.setUp (host.processor);

    tn::test::pumpMessages (20);

    // From the first block on, ramps included, and long past every ramp (50 ms at most).
    const auto counts = host.run (40, AudioThreadHost::blockSize, mode.perBlock);
    EXPECT_TRUE (counts.isClean()) << counts;
}

INSTANTIATE_TEST_SUITE_P (RealtimeSafety, SteadyState, ::testing::ValuesIn (steadyModes()),
                          [] (const auto& row) { return row.param.name; });

//==============================================================================
TEST (RealtimeSafety, WatchCountsWhatTheAudioThreadDoes)
{
    static void* volatile sink = nullptr;
    std::mutex mutex;

    const auto counts = watchAudioThread ([&]
    {
        sink = new float[16];
        delete[] static_cast<float*> (sink);

        if (tn::test::countsCAllocations())
        {
            sink = std::malloc (32);
            std::free (sink);
        }

        const std::lock_guard<std::mutex> lock (mutex);
    });

    const auto expectedHeapCalls = tn::test::countsCAllocations() ? 2 : 1;
    EXPECT_EQ (counts.allocations, expectedHeapCalls);
    EXPECT_EQ (counts.deallocations, expectedHeapCalls);
    EXPECT_EQ (counts.locks, 1);

    // Outside a watch nothing is counted, and a new watch starts from zero.
    sink = new float[16];
    delete[] static_cast<float*> (sink);
    EXPECT_TRUE (watchAudioThread ([] {}).isClean());
}

TEST (RealtimeSafety, WatchIgnoresOtherThreads)
{
    static void* volatile sink = nullptr;
    std::atomic<bool> stop { false };
    std::thread busy ([&stop]
    {
        while (! stop)
        {
            sink = new int (1);
            delete static_cast<int*> (sink);
        }
    });

    const auto counts = watchAudioThread ([] { juce::Thread::sleep (20); });
    stop = true;
    busy.join();
    EXPECT_TRUE (counts.isClean()) << counts;
}

TEST (RealtimeSafety, OversizedBlockGrowsScratchOnlyOnce)
{
    AudioThreadHost host;
    EXPECT_TRUE (host.run (4).isClean());

    const auto growth = host.run (1, 3 * AudioThreadHost::blockSize);
    EXPECT_LE (growth.allocations, 1) << growth;
    EXPECT_EQ (growth.locks, 0) << growth;

    const auto afterGrowth = host.run (8, 3 * AudioThreadHost::blockSize);
    EXPECT_TRUE (afterGrowth.isClean()) << afterGrowth;

    const auto backToPrepared = host.run (8);
    EXPECT_TRUE (backToPrepared.isClean()) << backToPrepared;
}

/** Automation on the audio thread: a parameter change and the block after it. The framework's
    parameter listener lists take their own lock when they notify; what is asserted here is that
    nothing allocates. */
TEST (RealtimeSafety, AutomationAllocatesNothingExceptSwitchingMonoOrSideOn)
{
    struct Change
    {
        const char* id;
        float from;
        float to;
    };

    const Change changes[] {
        { "match", 0.0f, 1.0f }, { "match", 1.0f, 0.0f }, { "listen", 0.0f, 1.0f }, { "listen", 1.0f, 0.0f },
        { "bandSolo", 0.0f, 2.0f }, { "bandSolo", 2.0f, 7.0f }, { "speed", 1.0f, 3.0f }, { "hold", 0.0f, 1.0f },
        { "xoverLow", 150.0f, 400.0f }, { "xoverHigh", 5000.0f, 8000.0f }, { "mono", 1.0f, 0.0f }, { "side", 1.0f, 0.0f },
    };

    for (const auto& c : changes)
    {
        AudioThreadHost host;
        setPlainParameter (host.processor, c.id, c.from);
        tn::test::pumpMessages (20);
        host.run (20);

        auto* parameter = host.processor.parameters.getParameter (c.id);
        const auto target = parameter->convertTo0to1 (c.to);
        const auto counts = host.run (1, AudioThreadHost::blockSize,
                                      [parameter, target] (tn::TonmirraProcessor&) { parameter->setValueNotifyingHost (target); });

        EXPECT_EQ (counts.allocations, 0) << c.id << " " << c.from << " -> " << c.to << ": " << counts;
        EXPECT_EQ (counts.deallocations, 0) << c.id << " " << c.from << " -> " << c.to << ": " << counts;

        const auto after = host.run (20);
        EXPECT_TRUE (after.isClean()) << c.id << " " << c.from << " -> " << c.to << ", afterwards: " << after;
    }
}

/** Switching "mono" or "side" on posts the other's switching-off to the message thread, from
    the block in which the parameter changes; once it has run, the audio thread is clean again. */
TEST (RealtimeSafety, MonoOrSideSwitchOnPostsOnlyInItsBlock)
{
    struct Switch
    {
        const char* name;
        const char* before;  // switched on beforehand, or null
        const char* id;
        int expectedMode;
    };

    const Switch switches[] {
        { "mono from stereo", nullptr, "mono", tn::listenMono },
        { "side from stereo", nullptr, "side", tn::listenSide },
        { "side while mono", "mono", "side", tn::listenSide },
        { "mono while side", "side", "mono", tn::listenMono },
    };

    for (const auto& s : switches)
    {
        AudioThreadHost host;

        if (s.before != nullptr)
            setPlainParameter (host.processor, s.before, 1.0f);

        tn::test::pumpMessages (20);
        const auto before = host.run (20);
        EXPECT_TRUE (before.isClean()) << s.name << ", before: " << before;

        auto* parameter = host.processor.parameters.getParameter (s.id);
        host.run (1, AudioThreadHost::blockSize, [parameter] (tn::TonmirraProcessor&) { parameter->setValueNotifyingHost (1.0f); });

        // The posted completion runs on the message thread and switches the other one off.
        auto* other = s.before != nullptr ? host.processor.parameters.getRawParameterValue (s.before) : nullptr;
        EXPECT_TRUE (tn::test::pumpUntil ([other] { return other == nullptr || other->load() == 0.0f; })) << s.name;
        EXPECT_EQ (host.processor.getListenMode(), s.expectedMode) << s.name;

        const auto after = host.run (20);
        EXPECT_TRUE (after.isClean()) << s.name << ", afterwards: " << after;
    }
}


/** The send link (AAX wrapper): a Send instance writing into its slot and a receiving instance
    delaying its signal and reading the slot, block after block, including the blocks in which
    the receiver first sees the sender. The slot registry's mutex is never taken here. */
TEST (RealtimeSafety, SendLinkSendingAndReceiving)
{
    tn::TonmirraProcessor::setMultiRefs (false);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    AudioThreadHost sender, receiver;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    sender.processor.setSend (true, true);
    ASSERT_TRUE (tn::test::pumpUntil ([&] { return receiver.processor.getLatencySamples() > 0; }));

    AudioThreadCounts sending, receiving;

    for (int block = 0; block < 40; ++block)
    {
        for (auto [host, total] : { std::pair { &sender, &sending }, std::pair { &receiver, &receiving } })
        {
            const auto counts = host->run (1);
            total->allocations += counts.allocations;
            total->deallocations += counts.deallocations;
            total->locks += counts.locks;
        }
    }

    EXPECT_TRUE (sending.isClean()) << "sending: " << sending;
    EXPECT_TRUE (receiving.isClean()) << "receiving: " << receiving;
    EXPECT_TRUE (receiver.processor.isReferenceAvailable());
}

} // namespace

// The window open, its frames running and the user clicking its controls (Mono, Side, the match
// switch, Mix/Ref, bands in the band strip, Hold) while an audio thread of its own runs the audio
// callback, watched: the window's work never makes the audio thread lock or allocate.
TEST (RealtimeSafety, WindowOpenUserClicking)
{
    tn::test::EditorHarness h;
    auto& editor = *h.editor;
    h.processor->prepareToPlay (48000.0, 512);   // the analysis thread runs, as in a host
    h.play (1.0, 0.25f, 0.2f, 1000.0f, false);
    tn::test::DesktopPointer pointer (editor);

    std::atomic<bool> stop { false };
    AudioThreadCounts counts;
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (4, 512);
        juce::MidiBuffer midi;

        for (int64_t position = 0; ! stop; position += 512)
        {
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.3f * (float) std::sin (0.01 * (ch + 1) * (double) (position + i)));

            // The first blocks pass every ramp the set-up started; from then on the watch counts.
            const auto watched = blocks >= 20;
            const auto c = watched ? watchAudioThread ([&] { h.processor->processBlock (buffer, midi); })
                                   : (h.processor->processBlock (buffer, midi), AudioThreadCounts {});
            counts.allocations += c.allocations;
            counts.deallocations += c.deallocations;
            counts.locks += c.locks;
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    using A = tn::EditorTestAccess;
    auto& strip = A::bandStrip (editor);
    const auto centreOf = [&] (juce::Component& c) { return pointer.of (c, c.getLocalBounds().getCentre().toFloat()); };
    const auto listen = A::listenSegments (editor).getChildren();
    std::vector<juce::Point<float>> clicks {
        centreOf (A::button (editor, "Mono")), centreOf (A::button (editor, "Side")), centreOf (A::button (editor, "Side")),
        centreOf (A::matchStatus (editor)), centreOf (*listen.getLast()), centreOf (*listen.getFirst()),
        pointer.of (strip, strip.getBandBounds (1).getCentre()), pointer.of (strip, strip.getBandBounds (4).getCentre()),
        centreOf (A::button (editor, "Hold")), centreOf (A::button (editor, "Hold")), centreOf (A::matchStatus (editor)),
    };

    // Clicks between frames, as a user makes them while the window runs at 60 Hz.
    for (int round = 0; round < 2; ++round)
        for (const auto at : clicks)
        {
            tn::test::DesktopPointer::pause (500);   // never a double click
            pointer.click (at);

            for (int f = 0; f < 4; ++f)
            {
                h.frame();
                tn::test::pumpMessages (4);
            }
        }

    while (blocks < 60)
        tn::test::pumpMessages (5);

    stop = true;
    audio.join();

    EXPECT_GE (blocks.load(), 60);
    EXPECT_GE (h.host.count (tn::test::HostObserver::Event::begin), 12) << "the clicks reached the parameters";
    EXPECT_TRUE (counts.isClean()) << counts;
}
