// The twelve parameters as the host sees them, and the processor's reactions to them: band solo
// and focused regions, the listen mode and its gestures, the mono/side exclusion posted to the
// message thread, and the engine flags that follow the parameters.

#include "engine/TonmirraProcessor.h"
#include "support/MessagePump.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using tn::TonmirraProcessor;
using tn::test::setParameter;
using tn::test::setPlainParameter;

/** Runs everything posted to the message thread so far. */
void flushMessages()
{
    // A marker is posted behind whatever is already queued, and the message loop is pumped until
    // the marker runs. The queue runs messages in the order they were posted, so everything posted
    // earlier has run by then. The flag sits in a shared_ptr so the lambda still owns it if the
    // pump gives up and the marker runs later. ASSERT_TRUE fails the test when the marker is never
    // reached.
    auto done = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([done] { done->store (true); });
    ASSERT_TRUE (tn::test::pumpUntil ([done] { return done->load(); }));
}

/** Records what the host hears from the processor: gestures and value changes, by id. */
class HostRecorder : public juce::AudioProcessorListener
{
public:
    // The recorder registers in its constructor and unregisters in its destructor, and it holds
    // the processor by reference. It must therefore be destroyed before the processor. Each test
    // declares it after the processor, so that order holds.
    explicit HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        std::ostringstream text;
        // The value goes through a default-formatted stream, so 1.0f prints as "1" and 0.0f as
        // "0". This matches expected strings such as "set mono=1".
        text << "set " << idOf (index) << "=" << value;
        events.push_back (text.str());
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + idOf (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + idOf (index));
    }

    // Structural changes to the processor are not part of what these tests check, so they are
    // ignored.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // Entries are kept in arrival order as "begin id", "set id=value" or "end id". Tests compare
    // the whole vector, so both the order and the absence of gestures matter.
    std::vector<std::string> events;

private:
    std::string idOf (int index) const
    {
        // The index is looked up in the host's parameter list. A parameter that carries no ID is
        // recorded as "?".
        auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]);
        return parameter != nullptr ? parameter->paramID.toStdString() : "?";
    }

    juce::AudioProcessor& processor;
};

using Events = std::vector<std::string>;

// The mode must match exactly, while each crossover frequency may differ by up to 1e-3 Hz. On
// failure, both triples are printed as {mode, low, high}.
testing::AssertionResult sameBand (const tn::SoloBand& actual, const tn::SoloBand& expected)
{
    // The crossovers' raw values pass through the normalised range, which can cost a last bit.
    const auto near = [] (float a, float b) { return std::abs (a - b) <= 1.0e-3f; };

    if (actual.mode == expected.mode && near (actual.lowHz, expected.lowHz) && near (actual.highHz, expected.highHz))
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "{" << actual.mode << ", " << actual.lowHz << ", " << actual.highHz
                                       << "} instead of {" << expected.mode << ", " << expected.lowHz << ", "
                                       << expected.highHz << "}";
}

//==============================================================================
enum class ParameterKind { choice, onOff, range };

// Holds one hosted parameter as the host should see it. defaultValue is in raw units: a choice
// index, 0 or 1 for a switch, or Hz for a range. start, end and centre are read only for ranges,
// and version is the parameter's version hint.
struct ParameterRow
{
    const char* id;
    const char* name;
    ParameterKind kind;
    std::vector<const char*> choices;
    float start, end, centre;
    float defaultValue;
    int version;
    bool automatable;
    const char* label;
};

// Rows must follow host order, because the test pairs row i with hosted parameter i. Only listen,
// match, bandSolo, mono and side are automatable, and only bandSolo carries version 2. The
// defaults pick "Medium" speed, "1/3 oct" smoothing and "4.5 dB/oct" tilt.
const std::vector<ParameterRow> parameterTable {
    { "listen", "Listen", ParameterKind::choice, { "Mix", "Reference" }, 0, 0, 0, 0, 1, true, "" },
    { "match", "LUFS Match", ParameterKind::onOff, {}, 0, 0, 0, 0, 1, true, "" },
    { "bandSolo", "Band Solo", ParameterKind::choice,
      { "Off", "Low", "Low/Mid", "Mid", "Mid/High", "High", "Low+High", "Off 2" }, 0, 0, 0, 0, 2, true, "" },
    { "speed", "Speed", ParameterKind::choice, { "Fast", "Medium", "Slow", "Long term" }, 0, 0, 0, 1, 1, false, "" },
    { "smoothing", "Smoothing", ParameterKind::choice,
      { "1/12 oct", "1/6 oct", "1/3 oct", "1/2 oct", "1 oct", "2 oct" }, 0, 0, 0, 2, 1, false, "" },
    { "tilt", "Tilt", ParameterKind::choice,
      { "0 dB/oct", "1.5 dB/oct", "3 dB/oct", "4.5 dB/oct", "6 dB/oct" }, 0, 0, 0, 3, 1, false, "" },
    { "relative", "Relative dB", ParameterKind::onOff, {}, 0, 0, 0, 1, 1, false, "" },
    { "hold", "Hold", ParameterKind::onOff, {}, 0, 0, 0, 0, 1, false, "" },
    { "xoverLow", "Low / Mid Crossover", ParameterKind::range, {}, 30, 2000, 250, 150, 1, false, "Hz" },
    { "xoverHigh", "Mid / High Crossover", ParameterKind::range, {}, 500, 16000, 3000, 5000, 1, false, "Hz" },
    { "mono", "Mono", ParameterKind::onOff, {}, 0, 0, 0, 0, 1, true, "" },
    { "side", "Side", ParameterKind::onOff, {}, 0, 0, 0, 0, 1, true, "" },
};

TEST (Parameters, TableOfAllTwelveInHostOrder)
{
    TonmirraProcessor processor;
    const auto& hosted = processor.getParameters();
    // The counts are checked first, so the index loop below never reads past either list.
    ASSERT_EQ (hosted.size(), (int) parameterTable.size());

    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (row.id);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (hosted[(int) i]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->paramID, row.id);
        // A maximum length of 100 is larger than any name here, so no name comes back truncated.
        EXPECT_EQ (parameter->getName (100), row.name);
        EXPECT_EQ (parameter->getVersionHint(), row.version);
        EXPECT_EQ (parameter->isAutomatable(), row.automatable);
        EXPECT_EQ (parameter->getLabel(), row.label);
        // Looking a parameter up by ID in the state tree must return the same object that sits in
        // the host's list.
        EXPECT_EQ (processor.parameters.getParameter (row.id), parameter);

        const auto& range = parameter->getNormalisableRange();
        // getDefaultValue is normalised, so it is converted back to raw units before being
        // compared with the table.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (parameter->getDefaultValue()), row.defaultValue);
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (row.id)->load(), row.defaultValue);

        switch (row.kind)
        {
            case ParameterKind::choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
                ASSERT_NE (choice, nullptr);
                EXPECT_EQ (choice->choices, juce::StringArray (row.choices.data(), (int) row.choices.size()));
                // For a choice parameter, the raw default is the choice index, so it must equal
                // getIndex and name the matching choice text.
                EXPECT_EQ (choice->getIndex(), (int) row.defaultValue);
                EXPECT_EQ (choice->getCurrentValueAsText(), row.choices[(size_t) row.defaultValue]);
                break;
            }
            case ParameterKind::onOff:
            {
                auto* onOff = dynamic_cast<juce::AudioParameterBool*> (parameter);
                ASSERT_NE (onOff, nullptr);
                EXPECT_EQ (onOff->get(), row.defaultValue > 0.5f);
                break;
            }
            case ParameterKind::range:
            {
                auto* number = dynamic_cast<juce::AudioParameterFloat*> (parameter);
                ASSERT_NE (number, nullptr);
                EXPECT_EQ (range.start, row.start);
                EXPECT_EQ (range.end, row.end);
                EXPECT_EQ (range.interval, 0.0f);
                // This is the skew that puts centre at normalised 0.5, from 0.5 = ((centre -
                // start) / (end - start)) ^ skew. For xoverLow: (250 - 30) / 1970 = 0.11168, and
                // log 0.5 / log 0.11168 = -0.6931 / -2.1921 = 0.3162.
                EXPECT_NEAR (range.skew, std::log (0.5) / std::log ((row.centre - row.start) / (row.end - row.start)),
                             1.0e-5);
                // The tolerance is relative, for example 0.025 Hz around the 250 Hz centre.
                EXPECT_NEAR (range.convertFrom0to1 (0.5f), row.centre, row.centre * 1.0e-4f);
                EXPECT_FLOAT_EQ (number->get(), row.defaultValue);
                break;
            }
        }
    }

    auto& low = processor.parameters.getParameter ("xoverLow")->getNormalisableRange();
    auto& high = processor.parameters.getParameter ("xoverHigh")->getNormalisableRange();
    // These fixed values pin the skews independently of the table. For xoverHigh: (3000 - 500) /
    // 15500 = 0.16129, and log 0.5 / log 0.16129 = 0.3799.
    EXPECT_NEAR (low.skew, 0.3162f, 1.0e-4f);
    EXPECT_NEAR (high.skew, 0.3799f, 1.0e-4f);
}

//==============================================================================
TEST (Parameters, BandSoloBitsFollowTheChoice)
{
    TonmirraProcessor processor;
    // This maps the choice index to solo bits. Reading the values, low is 1, mid is 2 and high is
    // 4, and two-band choices combine them: Low/Mid is 3, Mid/High is 6 and Low+High is 5. Both
    // "Off" and "Off 2" give 0.
    const int bits[] = { 0, 1, 3, 2, 6, 4, 5, 0 };

    for (int index = 0; index < 8; ++index)
    {
        setPlainParameter (processor, "bandSolo", (float) index);
        EXPECT_EQ (processor.getBandSoloMode(), bits[index]) << index;
        // Without a focus region, the band edges are the crossover defaults of 150 and 5000 Hz.
        EXPECT_TRUE (sameBand (processor.getSoloBand(), (tn::SoloBand { bits[index], 150.0f, 5000.0f }))) << index;
    }

    // Index 3 is "Mid", which gives bits 2. The edges then follow the new crossovers. The small
    // tolerances absorb the trip through the normalised range.
    setPlainParameter (processor, "bandSolo", 3.0f);
    setPlainParameter (processor, "xoverLow", 400.0f);
    setPlainParameter (processor, "xoverHigh", 9000.0f);
    const auto band = processor.getSoloBand();
    EXPECT_EQ (band.mode, 2);
    EXPECT_NEAR (band.lowHz, 400.0f, 0.01f);
    EXPECT_NEAR (band.highHz, 9000.0f, 0.1f);
}

TEST (Parameters, BandSoloBitsOfRawValuesRoundAndClamp)
{
    struct Case { float raw; int bits; };
    // Raw values round to the nearest index and clamp to 0..7 before mapping. So 2.4 becomes 2 and
    // gives 3, 2.6 becomes 3 and gives 2, 3.5 becomes 4 and gives 6, and 6 gives 5. An input of -3
    // lands on "Off" and 12 lands on "Off 2", both giving 0. NaN and infinity also give 0.
    const Case cases[] = { { 2.4f, 3 }, { 2.6f, 2 }, { 3.5f, 6 }, { -3.0f, 0 }, { 12.0f, 0 }, { 6.0f, 5 },
                           { std::numeric_limits<float>::quiet_NaN(), 0 },
                           { std::numeric_limits<float>::infinity(), 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (tn::bandSoloBitsForValue (c.raw), c.bits) << c.raw;
}

TEST (Parameters, FocusedRegionsGiveTheirSoloBand)
{
    TonmirraProcessor processor;
    // Region 0 yields mode 1 (low) over 60–250 Hz and region 6 yields mode 4 (high) over
    // 6000–12000 Hz. The five regions between yield mode 2 (mid) over successive edges: 60, 250,
    // 500, 2000, 6000 and 12000 Hz.
    const tn::SoloBand expected[] = { { 1, 60, 250 }, { 2, 60, 250 }, { 2, 250, 500 }, { 2, 500, 2000 },
                                      { 2, 2000, 6000 }, { 2, 6000, 12000 }, { 4, 6000, 12000 } };

    for (int region = 0; region < 7; ++region)
    {
        processor.setFocusRegion (region);
        EXPECT_EQ (processor.getFocusRegion(), region);
        EXPECT_TRUE (sameBand (processor.getSoloBand(), expected[region])) << tn::frequencyRegions[(size_t) region].name;
    }

    EXPECT_STREQ (tn::frequencyRegions[0].name, "Sub");
    EXPECT_STREQ (tn::frequencyRegions[3].name, "Mids");
    EXPECT_STREQ (tn::frequencyRegions[6].name, "Air");
    // The free function maps 9 to the last region's band, whereas the processor, below, rejects
    // any region outside 0..6.
    EXPECT_TRUE (sameBand (tn::soloBandForRegion (9), expected[6]));

    for (int outside : { 7, -5, -1, 100 })
    {
        // Region 3 is focused first, so every case starts from a focused state. An out-of-range
        // value then clears the focus to -1, and the solo band falls back to bandSolo at its
        // crossover defaults.
        processor.setFocusRegion (3);
        processor.setFocusRegion (outside);
        EXPECT_EQ (processor.getFocusRegion(), -1) << outside;
        EXPECT_TRUE (sameBand (processor.getSoloBand(), (tn::SoloBand { 0, 150, 5000 }))) << outside;
    }
}

TEST (Parameters, FocusingClearsBandSoloInOneGestureAndChoosingABandClearsTheFocus)
{
    TonmirraProcessor processor;
    setPlainParameter (processor, "bandSolo", 3.0f); // "Mid"

    HostRecorder host (processor);
    // Focusing while "Mid" is soloed resets bandSolo to 0 inside a single begin/set/end gesture.
    processor.setFocusRegion (3);

    EXPECT_EQ (host.events, (Events { "begin bandSolo", "set bandSolo=0", "end bandSolo" }));
    EXPECT_EQ (processor.getFocusRegion(), 3);
    EXPECT_EQ (processor.getBandSoloMode(), 0);
    // The solo band now comes from region 3, "Mids": mode 2 over 500–2000 Hz.
    EXPECT_TRUE (sameBand (processor.getSoloBand(), (tn::SoloBand { 2, 500, 2000 })));

    // Focusing another region with no band soloed sends nothing to the host.
    host.events.clear();
    processor.setFocusRegion (4);
    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (processor.getFocusRegion(), 4);

    // Choosing "High" clears the focus, so the band becomes mode 4 over the crossover defaults.
    setPlainParameter (processor, "bandSolo", 5.0f); // "High"
    EXPECT_EQ (processor.getFocusRegion(), -1);
    EXPECT_TRUE (sameBand (processor.getSoloBand(), (tn::SoloBand { 4, 150, 5000 })));
}

TEST (Parameters, OffAndOff2LeaveTheFocusAlone)
{
    TonmirraProcessor processor;
    processor.setFocusRegion (2);

    // "Off 2" maps to bits 0. Like "Off", it therefore does not clear the focus.
    setPlainParameter (processor, "bandSolo", 7.0f); // "Off 2"
    EXPECT_EQ (processor.getFocusRegion(), 2);

    // "Off 2" solos nothing, so focusing keeps it and sends nothing to the host.
    HostRecorder host (processor);
    processor.setFocusRegion (5);
    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (processor.getFocusRegion(), 5);
    // The raw value remains at index 7. Focusing resets bandSolo only when it solos something.
    EXPECT_EQ (processor.parameters.getRawParameterValue ("bandSolo")->load(), 7.0f);

    setPlainParameter (processor, "bandSolo", 0.0f); // "Off"
    EXPECT_EQ (processor.getFocusRegion(), 5);
}

//==============================================================================
TEST (Parameters, ListenModeSideWins)
{
    struct Case { bool mono, side; int mode; };
    // Listen mode is 0 for stereo, 1 for mono and 2 for side. With both switches on, the result is
    // 2.
    const Case cases[] = { { false, false, 0 }, { true, false, 1 }, { false, true, 2 }, { true, true, 2 } };

    for (const auto& c : cases)
    {
        // A fresh processor is used for each case, and nothing is flushed. The exclusion posted
        // when the second switch turns on has therefore not run yet, so both switches are still on
        // in the last case.
        TonmirraProcessor processor;
        setParameter (processor, "mono", c.mono ? 1.0f : 0.0f);
        setParameter (processor, "side", c.side ? 1.0f : 0.0f);
        EXPECT_EQ (processor.getListenMode(), c.mode) << c.mono << c.side;
    }
}

TEST (Parameters, SetListenModeChangesEachSwitchInItsOwnGesture)
{
    struct Case
    {
        bool mono, side;
        int mode;
        Events events;
        bool monoAfter, sideAfter;
    };

    // A switch already at its target sends nothing, and mono's gesture always comes before side's.
    // The last case asks for mode 5, which turns mono off and leaves side off, the same outcome as
    // mode 0.
    const Case cases[] = {
        { false, false, 0, {}, false, false },
        { false, true, 2, {}, false, true },
        { false, false, 1, { "begin mono", "set mono=1", "end mono" }, true, false },
        { false, false, 2, { "begin side", "set side=1", "end side" }, false, true },
        { true, false, 2, { "begin mono", "set mono=0", "end mono", "begin side", "set side=1", "end side" },
          false, true },
        { false, true, 1, { "begin mono", "set mono=1", "end mono", "begin side", "set side=0", "end side" },
          true, false },
        { true, true, 0, { "begin mono", "set mono=0", "end mono", "begin side", "set side=0", "end side" },
          false, false },
        { true, false, 5, { "begin mono", "set mono=0", "end mono" }, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mono " << c.mono << " side " << c.side << " mode " << c.mode);
        TonmirraProcessor processor;
        setParameter (processor, "mono", c.mono ? 1.0f : 0.0f);
        setParameter (processor, "side", c.side ? 1.0f : 0.0f);

        HostRecorder host (processor);
        processor.setListenMode (c.mode);
        EXPECT_EQ (host.events, c.events);

        // The exclusion posted by switching one on finds nothing left to do.
        flushMessages();
        EXPECT_EQ (host.events, c.events);
        EXPECT_EQ (processor.parameters.getParameter ("mono")->getValue() > 0.5f, c.monoAfter);
        EXPECT_EQ (processor.parameters.getParameter ("side")->getValue() > 0.5f, c.sideAfter);
    }
}

//==============================================================================
TEST (Parameters, SwitchingOneOnTurnsTheOtherOffOnTheMessageThread)
{
    struct Case { const char* first; const char* second; };

    // Both orders are checked: side then mono, and mono then side.
    for (const auto& c : { Case { "side", "mono" }, Case { "mono", "side" } })
    {
        SCOPED_TRACE (c.second);
        TonmirraProcessor processor;
        // The first switch is turned on and the queue flushed, so nothing from that step is still
        // pending when recording starts.
        setParameter (processor, c.first, 1.0f);
        flushMessages();

        HostRecorder host (processor);
        setParameter (processor, c.second, 1.0f);

        // Both are on until the posted completion runs; side wins meanwhile.
        EXPECT_EQ (processor.parameters.getParameter (c.first)->getValue(), 1.0f);
        EXPECT_EQ (processor.getListenMode(), tn::listenSide);

        flushMessages();
        EXPECT_EQ (processor.parameters.getParameter (c.first)->getValue(), 0.0f);
        EXPECT_EQ (processor.parameters.getParameter (c.second)->getValue(), 1.0f);
        EXPECT_EQ (processor.getListenMode(), juce::String (c.second) == "mono" ? tn::listenMono : tn::listenSide);

        // The other is turned off notifying the host, with no gesture around it.
        EXPECT_EQ (host.events, (Events { std::string ("set ") + c.second + "=1", std::string ("set ") + c.first + "=0" }));
    }
}

TEST (Parameters, ExclusionSkippedWhenTheSwitchWasTurnedOffAgain)
{
    TonmirraProcessor processor;
    setParameter (processor, "side", 1.0f);
    flushMessages();

    // Mono goes on and off again before the queue runs. The posted exclusion finds mono off and
    // leaves side on.
    setParameter (processor, "mono", 1.0f);
    setParameter (processor, "mono", 0.0f);
    flushMessages();

    EXPECT_EQ (processor.parameters.getParameter ("side")->getValue(), 1.0f);
    EXPECT_EQ (processor.parameters.getParameter ("mono")->getValue(), 0.0f);
    EXPECT_EQ (processor.getListenMode(), tn::listenSide);
}

TEST (Parameters, ExclusionPostedBeforeDestructionDoesNothing)
{
    // The processor is held in a unique_ptr so it can be destroyed while its posted exclusion is
    // still queued.
    auto processor = std::make_unique<TonmirraProcessor>();
    setParameter (*processor, "side", 1.0f);
    flushMessages();

    // Posts the exclusion, then goes away before the message loop runs it.
    setParameter (*processor, "mono", 1.0f);
    processor.reset();

    flushMessages();
    // The test passes when running the stale message neither crashes nor touches the destroyed
    // processor.
    SUCCEED();
}

//==============================================================================
TEST (Parameters, EngineFlagsFollowTheParameters)
{
    TonmirraProcessor processor;
    // Speed starts at index 1, "Medium", matching the table default.
    EXPECT_EQ (processor.engine.speedIndex.load(), 1);
    EXPECT_FALSE (processor.engine.matchOn.load());
    EXPECT_FALSE (processor.engine.holdOn.load());

    setParameter (processor, "match", 1.0f);
    setParameter (processor, "hold", 1.0f);
    EXPECT_TRUE (processor.engine.matchOn.load());
    EXPECT_TRUE (processor.engine.holdOn.load());

    setParameter (processor, "match", 0.0f);
    setParameter (processor, "hold", 0.0f);
    EXPECT_FALSE (processor.engine.matchOn.load());
    EXPECT_FALSE (processor.engine.holdOn.load());
}

TEST (Parameters, SpeedAutomationBetweenChoicesIsRoundedForTheEngine)
{
    // Normalised automation values; "speed" has four choices, so the raw value is 3 x normalised.
    struct Case { float normalised; int index; };
    // The raw value is 3 × normalised, rounded to the nearest index. For example, 0.45 gives 1.35
    // and rounds to 1, 0.5 gives 1.5 and rounds up to 2, 0.8 gives 2.4 and rounds to 2, and 0.95
    // gives 2.85 and rounds to 3.
    const Case cases[] = { { 0.45f, 1 }, { 0.55f, 2 }, { 0.5f, 2 }, { 0.1f, 0 }, { 0.95f, 3 },
                           { 1.0f, 3 }, { 0.0f, 0 }, { 0.8f, 2 } };

    TonmirraProcessor processor;

    for (const auto& c : cases)
    {
        setParameter (processor, "speed", c.normalised);
        EXPECT_EQ (processor.engine.speedIndex.load(), c.index) << c.normalised;
    }
}

} // namespace
