// The send link between instances in one process, with processors made under the AAX wrapper as
// the AAX module makes them: slot claims, the receiver's latency, its delayed signal and the
// reference it reads, and that stale ring cells never pass for current audio.

#include "engine/TonmirraProcessor.h"
#include "shared/Settings.h"
#include "support/HostTransport.h"
#include "support/MessagePump.h"
#include "support/SnapshotChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{

using tn::SendSlotRegistry;
using tn::TonmirraProcessor;
using Wrapper = juce::AudioProcessor::WrapperType;

constexpr int blockSize = 512;
constexpr int linkDelay = 2048;

std::unique_ptr<TonmirraProcessor> makeProcessor (Wrapper wrapper = juce::AudioProcessor::wrapperType_AAX)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<TonmirraProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

/** A deterministic, non-repeating signal: its value tells which position it belongs to. */
float signalAt (int seed, int channel, int64_t position)
{
    auto h = (uint32_t) ((uint64_t) position * 2654435761u + (uint32_t) seed * 40503u + (uint32_t) channel * 977u);
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return (float) (h & 0xffff) / 65536.0f - 0.5f;
}

/** The host's transport, shared by all instances: playing from sample 0. */
tn::test::HostTransport startedTransport()
{
    tn::test::HostTransport transport;
    transport.samples = 0;
    return transport;
}

/** Instances on one host transport; each block is main-bus audio of a seeded signal at the
    block's position plus a silent side-chain. */
class LinkRig
{
public:
    TonmirraProcessor& add (bool listen = false, Wrapper wrapper = juce::AudioProcessor::wrapperType_AAX)
    {
        auto processor = makeProcessor (wrapper);

        if (listen)
            processor->parameters.getParameter ("listen")->setValueNotifyingHost (1.0f);

        processor->setPlayHead (&head);
        processor->prepareToPlay (48000.0, blockSize);
        processors.push_back (std::move (processor));
        return *processors.back();
    }

    /** One block of processor p at the head's position; returns its main output. */
    juce::AudioBuffer<float> process (TonmirraProcessor& p, int seed)
    {
        juce::AudioBuffer<float> buffer (4, blockSize);
        buffer.clear();

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, signalAt (seed, ch, (*head.samples) + i));

        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        return buffer;
    }

    void remove (TonmirraProcessor& p)
    {
        for (auto it = processors.begin(); it != processors.end(); ++it)
            if (it->get() == &p)
            {
                processors.erase (it);
                return;
            }
    }

    tn::test::HostTransport head = startedTransport();
    std::vector<std::unique_ptr<TonmirraProcessor>> processors;
};

bool latencyBecomes (TonmirraProcessor& p, int samples)
{
    return tn::test::pumpUntil ([&] { return p.getLatencySamples() == samples; });
}

/** What a receiver that listens to the reference must play at position p: the sender's signal
    of the given seed D samples earlier, where that position lies at or after runStart (the start
    of the sender's current run), else silence. */
float expectedReference (int seed, int channel, int64_t p, int64_t runStart)
{
    const auto wanted = p - linkDelay;
    return wanted >= runStart ? signalAt (seed, channel, wanted) : 0.0f;
}

//==============================================================================
class SendLink : public ::testing::Test
{
protected:
    void SetUp() override { TonmirraProcessor::setMultiRefs (false); }

    LinkRig rig;
};

/** A Send instance and two receivers on one transport: the receivers report the link delay after
    a timer tick, one plays its own signal delayed by exactly that, the other (listening) plays
    the sender's signal from that far back; switching Send off returns the latency to 0. */
TEST_F (SendLink, ReceiverIsDelayedAndReadsTheSenderInStep)
{
    auto& sender = rig.add();
    auto& receiver = rig.add();
    auto& listener = rig.add (true);

    sender.setSend (true, true);
    ASSERT_TRUE (sender.isSending());
    ASSERT_TRUE (latencyBecomes (receiver, linkDelay));
    ASSERT_TRUE (latencyBecomes (listener, linkDelay));
    EXPECT_EQ (sender.getLatencySamples(), 0);

    for (int block = 0; block < 40; ++block)
    {
        rig.head.samples = (int64_t) block * blockSize;

        // The host may run the tracks in any order: alternate it.
        juce::AudioBuffer<float> own, heard, sent;

        if (block % 2 == 0)
            sent = rig.process (sender, 1);

        own = rig.process (receiver, 2);
        heard = rig.process (listener, 3);

        if (block % 2 != 0)
            sent = rig.process (sender, 1);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto p = (*rig.head.samples) + i;
                ASSERT_EQ (sent.getSample (ch, i), signalAt (1, ch, p)) << "the sender's audio passes unchanged";
                ASSERT_EQ (own.getSample (ch, i), p >= linkDelay ? signalAt (2, ch, p - linkDelay) : 0.0f) << "position " << p;
                ASSERT_EQ (heard.getSample (ch, i), expectedReference (1, ch, p, 0)) << "position " << p;
            }
    }

    EXPECT_TRUE (receiver.isReferenceAvailable());
    EXPECT_FALSE (sender.isReferenceAvailable());

    sender.setSend (false, true);
    EXPECT_FALSE (sender.isSending());
    ASSERT_TRUE (latencyBecomes (receiver, 0));
    EXPECT_EQ (receiver.getLinkLatency(), 0);

    (*rig.head.samples) += blockSize;
    const auto own = rig.process (receiver, 2);

    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (own.getSample (0, i), signalAt (2, 0, (*rig.head.samples) + i)) << "undelayed again";
}

TEST_F (SendLink, DestroyedSenderReleasesItsSlot)
{
    auto& sender = rig.add();
    auto& receiver = rig.add();
    sender.setSend (true, true);
    ASSERT_TRUE (latencyBecomes (receiver, linkDelay));

    rig.remove (sender);
    EXPECT_EQ (SendSlotRegistry::get().getOwner (0), nullptr);
    EXPECT_TRUE (latencyBecomes (receiver, 0));
}

/** A larger maximum block gives a longer link delay. */
TEST_F (SendLink, LinkDelayFollowsTheMaximumBlockSize)
{
    const std::pair<int, int> cases[] { { 512, 2048 }, { 2048, 2048 }, { 3000, 4096 }, { 4096, 4096 } };
    auto& sender = rig.add();
    auto& receiver = rig.add();
    sender.setSend (true, true);

    for (const auto& [maxBlock, delay] : cases)
    {
        receiver.prepareToPlay (48000.0, maxBlock);
        EXPECT_EQ (receiver.getLatencySamples(), delay) << maxBlock;
    }
}

/** An installed reference file is the reference: no link latency while it is there. */
TEST_F (SendLink, ReferenceFileSuppressesTheLinkLatency)
{
    auto& sender = rig.add();
    auto& receiver = rig.add();
    sender.setSend (true, true);
    ASSERT_TRUE (latencyBecomes (receiver, linkDelay));

    tn::ReferenceSlot file;
    file.path = "/tmp/reference.wav";
    file.audio = std::make_shared<juce::AudioBuffer<float>> (2, 48000);
    file.audio->clear();
    file.sampleRate = 48000.0;
    receiver.applyLoadedReference (file);
    ASSERT_TRUE (receiver.hasReference());
    EXPECT_EQ (receiver.getLatencySamples(), 0);

    tn::test::pumpMessages (250);
    EXPECT_EQ (receiver.getLatencySamples(), 0) << "the timer keeps it at 0";

    receiver.clearReference();
    EXPECT_TRUE (latencyBecomes (receiver, linkDelay));
}

/** When the sender goes away the receiver's link ends, and with it the reference: its readings
    and curves do not stay on screen as if the sender's last moments were still the reference. */
TEST_F (SendLink, NothingOfTheSenderStaysWhenTheLinkGoesAway)
{
    auto& sender = rig.add();
    auto& receiver = rig.add();
    receiver.runAnalysisOnCaller();
    sender.setSend (true, true);
    ASSERT_TRUE (latencyBecomes (receiver, linkDelay));

    auto run = [&] (int blocks, bool withSender)
    {
        for (int block = 0; block < blocks; ++block)
        {
            if (withSender)
                rig.process (sender, 1);

            rig.process (receiver, 2);
            (*rig.head.samples) += blockSize;

            if (block % 4 == 3)
                receiver.engine.processPending();
        }
    };

    run (300, true);   // 3.2 s
    receiver.engine.processPending();
    tn::AnalysisSnapshot linked;
    receiver.engine.getSnapshot (linked);
    ASSERT_TRUE (linked.hasReference);
    ASSERT_GT (linked.referenceReading.integrated, -20.0f);

    run (40, true);    // still waiting in the receiver's ring when the sender goes
    rig.remove (sender);
    ASSERT_TRUE (latencyBecomes (receiver, 0));

    run (100, false);  // about a second
    receiver.engine.processPending();
    tn::AnalysisSnapshot after;
    receiver.engine.getSnapshot (after);
    tn::test::expectNoReference (after);
}

//==============================================================================
/** Stale cells: a stopped transport, an earlier pass over the same positions and an earlier
    owner of the slot all read as silence, never as old audio. */
class StaleCells : public SendLink
{
protected:
    void SetUp() override
    {
        SendLink::SetUp();
        sender = &rig.add();
        listener = &rig.add (true);
        sender->setSend (true, true);
        ASSERT_TRUE (latencyBecomes (*listener, linkDelay));
    }

    /** Plays blocks from start; the senders in `writers` process first on even blocks and last
        on odd ones; checks the listener against expectation (position) -> value. */
    void play (int64_t start, int blocks, std::vector<std::pair<TonmirraProcessor*, int>> writers,
               const std::function<float (int, int64_t)>& expected, const char* what, bool playing = true)
    {
        rig.head.playing = playing;

        for (int block = 0; block < blocks; ++block)
        {
            rig.head.samples = playing ? start + (int64_t) block * blockSize : start;

            if (block % 2 == 0)
                for (auto& [w, seed] : writers)
                    rig.process (*w, seed);

            const auto heard = rig.process (*listener, 9);

            if (block % 2 != 0)
                for (auto& [w, seed] : writers)
                    rig.process (*w, seed);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (heard.getSample (ch, i), expected (ch, (*rig.head.samples) + i))
                        << what << ", block " << block << ", position " << (*rig.head.samples) + i;
        }
    }

    static std::function<float (int, int64_t)> from (int seed, int64_t runStart)
    {
        return [=] (int ch, int64_t p) { return expectedReference (seed, ch, p, runStart); };
    }

    static float silence (int, int64_t) { return 0.0f; }

    TonmirraProcessor* sender = nullptr;
    TonmirraProcessor* listener = nullptr;
};

/** While the host stands still at one position the listener hears silence, not the same old
    block again and again; playing on from there, the cells of the first pass stay unused. */
TEST_F (StaleCells, StoppedTransportReadsSilence)
{
    // Whether or not the host goes on calling the sender while it stands still.
    for (const bool senderCalledWhileStopped : { true, false })
    {
        SCOPED_TRACE (senderCalledWhileStopped ? "sender called while stopped" : "sender not called while stopped");
        const int64_t start = senderCalledWhileStopped ? 0 : 100 * blockSize;
        play (start, 20, { { sender, 1 } }, from (1, start), "first pass");

        const int64_t stop = start + 20 * blockSize;
        std::vector<std::pair<TonmirraProcessor*, int>> stoppedWriters;

        if (senderCalledWhileStopped)
            stoppedWriters.push_back ({ sender, 1 });

        play (stop, 12, stoppedWriters, silence, "stopped", false);
        play (stop, 20, { { sender, 4 } }, from (4, stop), "playing on from the stop");
    }
}

struct ReplayCase
{
    const char* name;
    bool stopBetween;
    bool senderProcessesAgain;
    int64_t replayStart;
};

/** A second pass over positions of the first: only the second pass's audio counts, and a sender
    that no longer processes (bypassed, inactive track) gives silence, not its first pass. */
TEST_F (StaleCells, EarlierPassIsNeverTakenForCurrent)
{
    const ReplayCase cases[] {
        { "loop back, sender running", false, true, 0 },
        { "stop and play again from the start, sender running", true, true, 0 },
        { "jump back into the first pass, sender running", false, true, 6 * blockSize },
        { "loop back, sender not processing", false, false, 0 },
        { "stop and play again from the start, sender not processing", true, false, 0 },
        { "jump back into the first pass, sender not processing", false, false, 6 * blockSize },
    };

    int seed = 10;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        play (0, 24, { { sender, seed } }, from (seed, 0), "first pass");

        if (c.stopBetween)
            play (24 * blockSize, 4, { { sender, seed } }, silence, "stopped", false);

        if (c.senderProcessesAgain)
            play (c.replayStart, 24, { { sender, seed + 1 } }, from (seed + 1, c.replayStart), "second pass");
        else
            play (c.replayStart, 24, {}, silence, "second pass");

        // Settle: a fresh stop and start, sender running, before the next case.
        play (100 * blockSize, 2, { { sender, 0 } }, silence, "stopped", false);
        seed += 2;
    }
}

/** Another instance takes the slot: what the first owner wrote is never read as the new owner's
    audio, whether the new one processes or not, and whether the switch happens while stopped or
    while playing. */
TEST_F (StaleCells, EarlierOwnerIsNeverTakenForCurrent)
{
    auto& newOwner = rig.add();

    play (0, 24, { { sender, 1 } }, from (1, 0), "first owner");
    play (24 * blockSize, 2, { { sender, 1 } }, silence, "stopped", false);

    newOwner.setSend (true, true);
    ASSERT_TRUE (newOwner.isSending());
    ASSERT_FALSE (sender->isSending());
    EXPECT_EQ (listener->getLatencySamples(), linkDelay);

    play (0, 24, { { sender, 1 } }, silence, "old owner still processing, new owner not");
    play (24 * blockSize, 2, {}, silence, "stopped", false);
    play (0, 24, { { sender, 1 }, { &newOwner, 5 } }, from (5, 0), "both processing");

    // Taken over while playing: from the switch on, only the new owner's cells.
    const int64_t switchAt = 24 * blockSize;
    sender->setSend (true, true);
    ASSERT_TRUE (sender->isSending());
    play (switchAt, 24, { { sender, 7 }, { &newOwner, 5 } }, from (7, switchAt), "taken back while playing");
}

//==============================================================================
enum class Act
{
    sendPickFree,
    sendRestore,
    sendOff,
    claimSlot
};

struct LinkStep
{
    int processor;
    Act act;
    int slot = 0;
};

struct ClaimCase
{
    const char* name;
    bool multiRefs;
    std::vector<LinkStep> steps;
    std::array<int, 3> owners;     // processor index per slot, -1 = free
    std::array<bool, 4> sending;   // the Send switch
    std::array<bool, 4> isSending; // Send on with a slot in use
};

TEST_F (SendLink, SlotClaimsAndStealing)
{
    using A = Act;
    const ClaimCase cases[] {
        { "one slot: first sender takes slot 0", false, { { 0, A::sendPickFree } }, { 0, -1, -1 }, { 1, 0, 0, 0 }, { 1, 0, 0, 0 } },
        { "one slot: a second sender takes slot 0 by force", false, { { 0, A::sendPickFree }, { 2, A::sendPickFree } },
          { 2, -1, -1 }, { 1, 0, 1, 0 }, { 0, 0, 1, 0 } },
        { "three slots in order", true, { { 0, A::sendPickFree }, { 1, A::sendPickFree }, { 2, A::sendPickFree } },
          { 0, 1, 2 }, { 1, 1, 1, 0 }, { 1, 1, 1, 0 } },
        { "a fourth sender takes slot 0 by force", true,
          { { 0, A::sendPickFree }, { 1, A::sendPickFree }, { 2, A::sendPickFree }, { 3, A::sendPickFree } },
          { 3, 1, 2 }, { 1, 1, 1, 1 }, { 0, 1, 1, 1 } },
        { "pressing Send again keeps the slot", true, { { 0, A::sendPickFree }, { 1, A::sendPickFree }, { 1, A::sendPickFree } },
          { 0, 1, -1 }, { 1, 1, 0, 0 }, { 1, 1, 0, 0 } },
        { "a restore does not steal", false, { { 0, A::sendPickFree }, { 1, A::sendRestore } },
          { 0, -1, -1 }, { 1, 1, 0, 0 }, { 1, 0, 0, 0 } },
        { "a restore takes a free slot", false, { { 1, A::sendRestore } }, { 1, -1, -1 }, { 0, 1, 0, 0 }, { 0, 1, 0, 0 } },
        { "a slot button takes the slot by force", true, { { 0, A::sendPickFree }, { 1, A::claimSlot, 0 } },
          { 1, -1, -1 }, { 1, 1, 0, 0 }, { 0, 1, 0, 0 } },
        { "slot 2 does not count with one slot", false, { { 0, A::claimSlot, 2 } }, { -1, -1, 0 }, { 1, 0, 0, 0 }, { 0, 0, 0, 0 } },
        { "Send moves to slot 0 with one slot", false, { { 0, A::claimSlot, 2 }, { 0, A::sendPickFree } },
          { 0, -1, -1 }, { 1, 0, 0, 0 }, { 1, 0, 0, 0 } },
        { "Send off releases", true, { { 0, A::sendPickFree }, { 1, A::sendPickFree }, { 0, A::sendOff } },
          { -1, 1, -1 }, { 0, 1, 0, 0 }, { 0, 1, 0, 0 } },
        { "a processor holds one slot", true, { { 0, A::claimSlot, 1 }, { 0, A::claimSlot, 2 } },
          { -1, -1, 0 }, { 1, 0, 0, 0 }, { 1, 0, 0, 0 } },
        { "slots outside 0..2 are refused", true, { { 0, A::claimSlot, 3 }, { 1, A::claimSlot, -1 } },
          { -1, -1, -1 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        TonmirraProcessor::setMultiRefs (c.multiRefs);
        LinkRig local;
        std::vector<TonmirraProcessor*> p;

        for (int i = 0; i < 4; ++i)
            p.push_back (&local.add());

        for (const auto& step : c.steps)
        {
            auto& target = *p[(size_t) step.processor];

            switch (step.act)
            {
                case Act::sendPickFree: target.setSend (true, true); break;
                case Act::sendRestore:  target.setSend (true, false); break;
                case Act::sendOff:      target.setSend (false, true); break;
                case Act::claimSlot:    target.claimSendSlot (step.slot); break;
            }
        }

        for (int slot = 0; slot < 3; ++slot)
        {
            const auto want = c.owners[(size_t) slot];
            EXPECT_EQ (SendSlotRegistry::get().getOwner (slot), want < 0 ? nullptr : p[(size_t) want])
                << c.name << ", slot " << slot;
        }

        // The Send switch shows in the latency: a processor with Send on reports none even when
        // the slot it would listen to is taken; the others report the link delay.
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (p[i]->isSending(), c.isSending[i]) << c.name << ", processor " << i;
            p[i]->updateLinkLatency();
            const bool listensToTakenSlot = SendSlotRegistry::get().getOwner (c.multiRefs ? p[i]->getRefSlot() : 0) != nullptr;
            EXPECT_EQ (p[i]->getLatencySamples(), ! c.sending[i] && listensToTakenSlot ? linkDelay : 0)
                << c.name << ", processor " << i;
        }
    }
}

struct RefSlotCase
{
    const char* name;
    bool multiRefs;
    int senderSlot;
    int refSlot;
    int latency;
};

/** Which slot a receiver listens to: slot 0 with one slot, its own choice with three. */
TEST_F (SendLink, MultipleReferencesOption)
{
    const RefSlotCase cases[] {
        { "one slot: ref slot 2 listens to slot 0", false, 0, 2, linkDelay },
        { "one slot: a sender in slot 2 is not heard", false, 2, 2, 0 },
        { "three slots: ref slot 2 ignores slot 0", true, 0, 2, 0 },
        { "three slots: ref slot 2 hears slot 2", true, 2, 2, linkDelay },
        { "three slots: ref slot 1 hears slot 1", true, 1, 1, linkDelay },
        { "ref slot below 0 is slot 0", true, 0, -5, linkDelay },
        { "ref slot above 2 is slot 2", true, 2, 9, linkDelay },
    };

    for (const auto& c : cases)
    {
        TonmirraProcessor::setMultiRefs (c.multiRefs);
        LinkRig local;
        auto& sender = local.add();
        auto& receiver = local.add();
        sender.claimSendSlot (c.senderSlot);
        receiver.setRefSlot (c.refSlot);
        EXPECT_EQ (receiver.getRefSlot(), juce::jlimit (0, 2, c.refSlot)) << c.name;
        EXPECT_EQ (receiver.getLatencySamples(), c.latency) << c.name;
    }
}

/** The option lives in the maker-wide settings file and in one cache per process. */
TEST_F (SendLink, MultipleReferencesSetting)
{
    const auto readFile = [] { return vl::openMakerSettings()->getBoolValue ("tonmirraMultiRefs", false); };

    TonmirraProcessor::setMultiRefs (true);
    EXPECT_TRUE (TonmirraProcessor::getMultiRefs());
    EXPECT_TRUE (TonmirraProcessor::readMultiRefsSetting());
    EXPECT_TRUE (readFile());

    auto first = makeProcessor();
    auto second = makeProcessor();
    first->setMultiRefs (false);
    EXPECT_FALSE (second->getMultiRefs()) << "every instance sees the change at once";
    EXPECT_FALSE (TonmirraProcessor::readMultiRefsSetting());
    EXPECT_FALSE (readFile());
}

/** Each test runs in a fresh process (see TestMain): the first use reads the file once. */
TEST (SendLinkSetting, FirstUseReadsTheFileOnce)
{
    EXPECT_FALSE (TonmirraProcessor::readMultiRefsSetting()) << "no file: off";

    {
        auto file = vl::openMakerSettings();
        ASSERT_TRUE (vl::writeSetting (*file, "tonmirraMultiRefs", true));
    }

    EXPECT_TRUE (TonmirraProcessor::getMultiRefs());

    {
        auto file = vl::openMakerSettings();
        ASSERT_TRUE (vl::writeSetting (*file, "tonmirraMultiRefs", false));
    }

    EXPECT_TRUE (TonmirraProcessor::getMultiRefs()) << "later changes by another process are not seen";
    EXPECT_FALSE (TonmirraProcessor::readMultiRefsSetting());
}

//==============================================================================
/** Under the VST3 wrapper the link does not exist: no Send, no slot, no latency, no delay. */
TEST_F (SendLink, NothingOfTheLinkUnderVst3)
{
    auto& aaxSender = rig.add();
    auto& vst3 = rig.add (false, juce::AudioProcessor::wrapperType_VST3);
    auto& vst3Listener = rig.add (true, juce::AudioProcessor::wrapperType_VST3);
    EXPECT_FALSE (vst3.isLinkAvailable());
    EXPECT_TRUE (aaxSender.isLinkAvailable());

    vst3.setSend (true, true);
    vst3.setSend (true, false);
    vst3.claimSendSlot (1);
    EXPECT_FALSE (vst3.isSending());
    EXPECT_EQ (SendSlotRegistry::get().findSlotOwnedBy (&vst3), -1);

    aaxSender.setSend (true, true);
    tn::test::pumpMessages (250);
    EXPECT_EQ (vst3.getLatencySamples(), 0);
    EXPECT_EQ (vst3Listener.getLatencySamples(), 0);

    for (int block = 0; block < 8; ++block)
    {
        rig.head.samples = (int64_t) block * blockSize;
        rig.process (aaxSender, 1);
        const auto own = rig.process (vst3, 2);
        const auto heard = rig.process (vst3Listener, 3);

        for (int i = 0; i < blockSize; ++i)
        {
            ASSERT_EQ (own.getSample (0, i), signalAt (2, 0, (*rig.head.samples) + i)) << "not delayed";
            ASSERT_EQ (heard.getSample (0, i), 0.0f) << "the side-chain (silent) is the reference";
        }
    }
}

/** A VST3 instance never writes into a slot, even if it were told it sends. */
TEST (SendLinkDefaultWrapper, DefaultWrapperHasNoLink)
{
    TonmirraProcessor processor;
    EXPECT_FALSE (processor.isLinkAvailable());
    processor.setSend (true, true);
    EXPECT_FALSE (processor.isSending());
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

//==============================================================================
/** The registry's own rules: rings allocated once and kept, cells of a slot claimed a second time
    kept but not readable as the new owner's audio. */
TEST (SendSlotRegistry, ReclaimedSlotKeepsItsCellsButNotTheirRange)
{
    auto first = makeProcessor();
    auto second = makeProcessor();
    auto& registry = SendSlotRegistry::get();

    ASSERT_TRUE (registry.claim (1, first.get(), false));
    auto* slot = registry.getSlot (1);
    auto* cells = slot->cells.load();
    ASSERT_NE (cells, nullptr);

    tn::SendSlotWriter writer;
    std::vector<float> left (256, 0.25f), right (256, -0.25f);
    writer.write (slot, left.data(), right.data(), 256, 1000, true);
    EXPECT_EQ (SendSlotRegistry::Window::endOf (slot->window.load()), 1256);
    EXPECT_EQ (SendSlotRegistry::Window::lengthOf (slot->window.load()), 256);

    EXPECT_FALSE (registry.claim (1, second.get(), false)) << "taken";
    ASSERT_TRUE (registry.claim (1, second.get(), true));
    EXPECT_EQ (slot->cells.load(), cells) << "the rings stay";
    EXPECT_EQ (cells->stamp[1000].load(), 1000) << "and so do their cells";
    EXPECT_EQ (cells->left[1000].load(), 0.25f);
    EXPECT_EQ (SendSlotRegistry::Window::lengthOf (slot->window.load()), 0) << "but none counts as current";

    // The first owner's writer, still mid-run, cannot re-open the range.
    writer.write (slot, left.data(), right.data(), 256, 1256, true);
    EXPECT_EQ (SendSlotRegistry::Window::lengthOf (slot->window.load()), 0);

    registry.release (second.get());
    EXPECT_EQ (registry.getOwner (1), nullptr);
    EXPECT_EQ (registry.getOwner (7), nullptr);
    EXPECT_EQ (registry.getSlot (-1), nullptr);
    EXPECT_FALSE (registry.claim (0, nullptr, true));
}

} // namespace
