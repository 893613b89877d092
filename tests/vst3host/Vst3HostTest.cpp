// Loads the built VST3 bundle through the framework's VST3 hosting, as a host would, and checks
// what the host sees: the description, the parameters, the bus layouts, the program list, audio
// at several rates and block sizes, the state round trips (parameters, and a whole state with
// layout, reference file and link restored into a fresh instance), and that the module unloads
// cleanly.
//
// Usage: tonmirra_vst3host <path of the .vst3 bundle> [--window CYCLES | --display]. With --window
// only the plug-in's window is checked (see WindowCheck.h), with CYCLES open-and-close cycles; with
// --display only the window's fit to its display, on an X server of the host's own with a screen of
// 2560 x 1440. Exits with 0 when every check passes.

#include "Checker.h"
#include "FactoryCheck.h"
#include "HostState.h"
#include "Instances.h"
#include "ProgramListCheck.h"
#include "StallWatch.h"
#include "WindowCheck.h"

#include "support/OwnDisplay.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace tn::vst3host
{

namespace
{
    using Layout = juce::AudioProcessor::BusesLayout;
    using Set = juce::AudioChannelSet;

    // The largest block the instance is prepared for; checkAudio's biggest block is exactly this
    // size.
    constexpr int maxBlock = 4096;

    // One row per parameter in the order the host lists them; checkParameters compares row i with
    // parameter i.
    struct ExpectedParameter
    {
        const char* id;
        const char* name;
        int numSteps;              // 0: continuous
        const char* firstText;     // text at normalised 0
        const char* lastText;      // text at normalised 1
        // Normalised; for a stepped parameter it picks a step, e.g. speed's 1/3 with 4 steps (0,
        // 1/3, 2/3, 1) is the second step.
        float defaultValue;        // normalised
        bool automatable;
        const char* label;
    };

    // The range is skewed so that the centre maps to 0.5; with 30 to 2000 Hz centred on 250 Hz, a
    // default of 150 Hz therefore lands below 0.5.
    float crossoverDefault (float start, float end, float centre, float value)
    {
        juce::NormalisableRange<float> range { start, end };
        range.setSkewForCentre (centre);
        return range.convertTo0to1 (value);
    }

    // Listed in host order, because the checks match parameters by position and not by id.
    const ExpectedParameter expectedParameters[] {
        { "listen", "Listen", 2, "Mix", "Reference", 0.0f, true, "" },
        { "match", "LUFS Match", 2, "Off", "On", 0.0f, true, "" },
        { "bandSolo", "Band Solo", 8, "Off", "Off 2", 0.0f, true, "" },
        { "speed", "Speed", 4, "Fast", "Long term", 1.0f / 3.0f, false, "" },
        { "smoothing", "Smoothing", 6, "1/12 oct", "2 oct", 2.0f / 5.0f, false, "" },
        { "tilt", "Tilt", 5, "0 dB/oct", "6 dB/oct", 3.0f / 4.0f, false, "" },
        { "relative", "Relative dB", 2, "Off", "On", 1.0f, false, "" },
        { "hold", "Hold", 2, "Off", "On", 0.0f, false, "" },
        { "xoverLow", "Low / Mid Crossover", 0, "30.0000000", "2000.0000000",
          crossoverDefault (30.0f, 2000.0f, 250.0f, 150.0f), false, "Hz" },
        { "xoverHigh", "Mid / High Crossover", 0, "500.0000000", "16000.0000000",
          crossoverDefault (500.0f, 16000.0f, 3000.0f, 5000.0f), false, "Hz" },
        { "mono", "Mono", 2, "Off", "On", 0.0f, true, "" },
        { "side", "Side", 2, "Off", "On", 0.0f, true, "" },
    };

    constexpr int numExpectedParameters = (int) std::size (expectedParameters);

    /** The id under which the VST3 module reports a parameter: the text id's hash, kept positive. */
    juce::String vst3IdFor (const char* id)
    {
        // The 32-bit hash is masked to its low 31 bits, so the text is never negative.
        return juce::String ((juce::uint32) juce::String (id).hashCode() & 0x7fffffffu);
    }

    //==============================================================================
    std::unique_ptr<juce::PluginDescription> checkDescription (juce::VST3PluginFormat& format, const juce::File& bundle,
                                                               Checker& checker)
    {
        Checker::section ("description");
        juce::OwnedArray<juce::PluginDescription> found;
        // Adds one description for each plug-in class the bundle reports.
        format.findAllTypesForFile (found, bundle.getFullPathName());

        // Any count but one returns null, which makes run skip every check that needs an instance.
        if (! checker.expect (found.size() == 1, "the bundle describes " + juce::String (found.size()) + " plug-ins, expected 1"))
            return {};

        auto& d = *found[0];
        Checker::note ("name \"" + d.name + "\", maker \"" + d.manufacturerName + "\", version \"" + d.version
                       + "\", category \"" + d.category + "\", " + juce::String (d.numInputChannels) + " in, "
                       + juce::String (d.numOutputChannels) + " out");
        checker.expectEqual (d.name, "Valdoren Audio Tonmirra", "name");
        checker.expectEqual (d.descriptiveName, "Valdoren Audio Tonmirra", "descriptive name");
        checker.expectEqual (d.manufacturerName, "Valdoren Audio", "manufacturer");
        checker.expectEqual (d.version, "1.3.1", "version");
        checker.expectEqual (d.pluginFormatName, "VST3", "format");
        checker.expect (d.category.contains ("Fx|Analyzer"), "category \"" + d.category + "\" contains \"Fx|Analyzer\"");
        checker.expect (! d.isInstrument, "not an instrument");
        checker.expect (d.numOutputChannels == 2, "two output channels by default");
        checker.expect (d.numInputChannels == 4, "four input channels by default (main and side-chain)");
        // A copy is returned because found owns its descriptions and destroys them on return.
        return std::make_unique<juce::PluginDescription> (d);
    }

    //==============================================================================
    juce::String hostedIdOf (juce::AudioProcessorParameter& parameter)
    {
        // Parameters that aren't hosted ones give an empty id, which matches no hashed id.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter);
        return hosted != nullptr ? hosted->getParameterID() : juce::String();
    }

    // Linear search by hashed id; null when no parameter carries it.
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const char* id)
    {
        for (auto* p : instance.getParameters())
            if (hostedIdOf (*p) == vst3IdFor (id))
                return p;

        return nullptr;
    }

    void checkParameters (juce::AudioPluginInstance& instance, Checker& checker)
    {
        Checker::section ("parameters");
        const auto& params = instance.getParameters();
        auto* bypass = instance.getBypassParameter();

        // Twelve expected rows plus bypass make thirteen.
        checker.expect (params.size() == numExpectedParameters + 1,
                        "the host sees " + juce::String (params.size()) + " parameters, expected twelve and bypass");

        // Bounded by jmin so a shorter list is never indexed past its end; the count mismatch has
        // already been reported above.
        for (int i = 0; i < juce::jmin (numExpectedParameters, params.size()); ++i)
        {
            const auto& e = expectedParameters[i];
            auto* p = params[i];
            const auto where = juce::String ("parameter ") + juce::String (i) + " (" + e.id + ") ";
            checker.expectEqual (hostedIdOf (*p), vst3IdFor (e.id), where + "id");
            checker.expectEqual (p->getName (100), e.name, where + "name");
            checker.expectEqual (p->getLabel(), e.label, where + "label");
            checker.expectEqual (p->getText (0.0f, 100), e.firstText, where + "text at 0");
            checker.expectEqual (p->getText (1.0f, 100), e.lastText, where + "text at 1");
            checker.expect (p->isAutomatable() == e.automatable, where + "automatable is " + juce::String ((int) p->isAutomatable()));
            // A tolerance of 1e-5 allows for float rounding in the normalised values.
            checker.expect (std::abs (p->getDefaultValue() - e.defaultValue) < 1.0e-5f,
                            where + "default " + juce::String (p->getDefaultValue(), 6) + ", expected " + juce::String (e.defaultValue, 6));
            checker.expect (std::abs (p->getValue() - e.defaultValue) < 1.0e-5f,
                            where + "value " + juce::String (p->getValue(), 6) + " starts at its default");

            // A row with numSteps 0 marks a continuous parameter, which must not report itself
            // discrete.
            if (e.numSteps == 0)
                checker.expect (! p->isDiscrete(), where + "is continuous");
            else
                checker.expect (p->isDiscrete() && p->getNumSteps() == e.numSteps,
                                where + "has " + juce::String (p->getNumSteps()) + " steps, expected " + juce::String (e.numSteps));
        }

        // expect returns its condition, so the bypass checks run only when a bypass was found.
        if (checker.expect (bypass != nullptr, "the host finds a bypass parameter"))
        {
            checker.expect (params.getLast() == bypass, "bypass is the last parameter");
            checker.expectEqual (bypass->getName (100), "Bypass", "bypass name");
            checker.expect (bypass->getDefaultValue() == 0.0f && bypass->getValue() == 0.0f, "bypass is off by default");
            checker.expect (bypass->getNumSteps() == 2, "bypass is a switch");
        }
    }

    //==============================================================================
    Layout makeLayout (const Set& main, const Set& mainOut, const Set& sideChain)
    {
        // Input bus 0 is the main input and bus 1 the side-chain; the single output bus is the
        // main output.
        Layout layout;
        layout.inputBuses.add (main);
        layout.inputBuses.add (sideChain);
        layout.outputBuses.add (mainOut);
        return layout;
    }

    void checkBusLayouts (juce::AudioPluginInstance& instance, Checker& checker)
    {
        Checker::section ("bus layouts");
        checker.expect (instance.getBusCount (true) == 2 && instance.getBusCount (false) == 1,
                        "two input buses and one output bus");

        // Names are read only when the counts are right, since getBus is indexed without a bounds
        // check here.
        if (instance.getBusCount (true) == 2 && instance.getBusCount (false) == 1)
        {
            checker.expectEqual (instance.getBus (true, 0)->getName(), "Input", "main input bus name");
            checker.expectEqual (instance.getBus (true, 1)->getName(), "Sidechain", "side-chain bus name");
            checker.expectEqual (instance.getBus (false, 0)->getName(), "Output", "output bus name");
        }

        struct Case
        {
            const char* what;
            Layout layout;
            bool supported;
        };

        // Accepted cases keep the main input and output the same width with a mono, stereo or
        // disabled side-chain; a mono in to stereo out case and 5.1 on either bus are refused.
        const Case cases[] {
            { "stereo main, stereo side-chain", makeLayout (Set::stereo(), Set::stereo(), Set::stereo()), true },
            { "stereo main, mono side-chain", makeLayout (Set::stereo(), Set::stereo(), Set::mono()), true },
            { "stereo main, side-chain disabled", makeLayout (Set::stereo(), Set::stereo(), Set::disabled()), true },
            { "mono main, mono side-chain", makeLayout (Set::mono(), Set::mono(), Set::mono()), true },
            { "mono main, stereo side-chain", makeLayout (Set::mono(), Set::mono(), Set::stereo()), true },
            { "mono main, side-chain disabled", makeLayout (Set::mono(), Set::mono(), Set::disabled()), true },
            { "mono in, stereo out", makeLayout (Set::mono(), Set::stereo(), Set::stereo()), false },
            { "stereo main, 5.1 side-chain", makeLayout (Set::stereo(), Set::stereo(), Set::create5point1()), false },
            { "5.1 main", makeLayout (Set::create5point1(), Set::create5point1(), Set::stereo()), false },
        };

        for (const auto& c : cases)
            checker.expect (instance.checkBusesLayoutSupported (c.layout) == c.supported,
                            juce::String (c.what) + (c.supported ? " is accepted" : " is refused"));
    }

    //==============================================================================
    /** Fills the main input with a sine per channel and the side-chain with another one. */
    void fillInput (juce::AudioBuffer<float>& buffer, int mainChannels, int64_t start)
    {
        // Main channels get 440, 880, … Hz and every other channel 97 Hz; stereo with a stereo
        // side-chain gives 440, 880, 97 and 97 Hz. The phase comes from the absolute sample index
        // start + i at a fixed 48000, so consecutive blocks continue one wave whatever the rate.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const auto frequency = ch < mainChannels ? 440.0 * (ch + 1) : 97.0;
            auto* samples = buffer.getWritePointer (ch);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                samples[i] = (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * frequency * (double) (start + i) / 48000.0));
        }
    }

    /** Runs one block; true when the main output is finite and, when asked, equals the input. */
    bool processAndCompare (juce::AudioPluginInstance& instance, int numSamples, int64_t start, bool expectUnchanged,
                            const juce::String& where, Checker& checker)
    {
        const auto mainChannels = instance.getMainBusNumInputChannels();
        // Sized to the larger of the input and output totals, as processBlock works in place on
        // one buffer.
        const auto channels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, numSamples);
        fillInput (buffer, mainChannels, start);
        // An untouched copy to compare the output against.
        juce::AudioBuffer<float> input (buffer);
        juce::MidiBuffer midi;

        instance.processBlock (buffer, midi);

        bool finite = true;
        bool unchanged = true;

        // Only the main output channels are compared; the side-chain channels are ignored.
        for (int ch = 0; ch < instance.getMainBusNumOutputChannels(); ++ch)
            for (int i = 0; i < numSamples; ++i)
            {
                finite = finite && std::isfinite (buffer.getSample (ch, i));
                unchanged = unchanged && buffer.getSample (ch, i) == input.getSample (ch, i);
            }

        // The second expect runs only when the output is finite and a pass-through was asked for,
        // so a block that fails is reported once.
        return checker.expect (finite, where + ": output is finite")
            && (! expectUnchanged || checker.expect (unchanged, where + ": output equals the input"));
    }

    void prepare (juce::AudioPluginInstance& instance, double rate)
    {
        // Released first, so every call re-prepares from scratch at the new rate.
        instance.releaseResources();
        instance.setRateAndBufferSizeDetails (rate, maxBlock);
        instance.prepareToPlay (rate, maxBlock);
    }

    void checkAudio (juce::AudioPluginInstance& instance, Checker& checker)
    {
        Checker::section ("audio");
        // A block of 0 samples and odd sizes such as 1 and 17 are run alongside the usual ones.
        const int blockSizes[] { 0, 1, 17, 512, 4096 };

        struct LayoutCase
        {
            const char* what;
            Layout layout;
        };

        const LayoutCase layouts[] {
            { "stereo, stereo side-chain", makeLayout (Set::stereo(), Set::stereo(), Set::stereo()) },
            { "stereo, mono side-chain", makeLayout (Set::stereo(), Set::stereo(), Set::mono()) },
            { "stereo, no side-chain", makeLayout (Set::stereo(), Set::stereo(), Set::disabled()) },
            { "mono, mono side-chain", makeLayout (Set::mono(), Set::mono(), Set::mono()) },
        };

        for (const auto& l : layouts)
        {
            // Resources are released before the layout changes, and prepare runs again under the
            // new layout.
            instance.releaseResources();

            // A refused layout is reported and its rates are skipped.
            if (! checker.expect (instance.setBusesLayout (l.layout), juce::String ("apply the layout ") + l.what))
                continue;

            for (const auto rate : { 44100.0, 48000.0, 96000.0 })
            {
                prepare (instance, rate);
                int64_t position = 0;

                // position carries on across blocks (0, 1, 18, 35, 547), so the 4096 block starts
                // at 530 and its input continues the earlier wave.
                for (const auto n : blockSizes)
                {
                    // With every parameter at its default, each main output must equal its input
                    // sample for sample.
                    processAndCompare (instance, n, position, true,
                                       juce::String (l.what) + " at " + juce::String (rate) + " Hz, block of " + juce::String (n),
                                       checker);
                    position += n;
                }
            }
        }

        // Leaves the instance on the stereo layout with a stereo side-chain for the checks that
        // follow.
        instance.releaseResources();
        instance.setBusesLayout (makeLayout (Set::stereo(), Set::stereo(), Set::stereo()));
    }

    /** A parameter set through the host reaches the audio: "Side" on a block whose channels are
        equal gives silence once its 20 ms ramp has run. */
    void checkParameterReachesAudio (juce::AudioPluginInstance& instance, Checker& checker)
    {
        Checker::section ("parameter reaches the audio");
        auto* side = findParameter (instance, "side");

        if (! checker.expect (side != nullptr, "find \"side\""))
            return;

        prepare (instance, 48000.0);
        // A normalised 1 on this two-step parameter turns it on.
        side->setValueNotifyingHost (1.0f);

        const auto channels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, 512);
        juce::MidiBuffer midi;

        // Four blocks of 512 at 48 kHz make 2048 samples (about 42.7 ms), well past the 20 ms ramp
        // of 960 samples.
        for (int block = 0; block < 4; ++block)
        {
            // With mainChannels 1, channel 0 gets 440 Hz; copying it over channel 1 makes the two
            // main channels equal.
            fillInput (buffer, 1, block * 512);
            buffer.copyFrom (1, 0, buffer, 0, 0, 512);
            instance.processBlock (buffer, midi);
        }

        // Exact silence is required in the last block, after the ramp.
        checker.expect (buffer.getMagnitude (0, 0, 512) == 0.0f && buffer.getMagnitude (1, 0, 512) == 0.0f,
                        "with \"Side\" on, equal channels give silence");

        side->setValueNotifyingHost (0.0f);

        // While the ramp runs back, the output only has to be finite; four blocks again cover more
        // than 20 ms.
        for (int block = 0; block < 4; ++block)
            processAndCompare (instance, 512, 0, false, "after \"Side\" off", checker);

        // After the ramp, the block must pass unchanged.
        processAndCompare (instance, 512, 0, true, "after \"Side\" off and its ramp", checker);
        instance.releaseResources();
    }

    //==============================================================================
    void checkState (juce::VST3PluginFormat& format, const juce::PluginDescription& description,
                     juce::AudioPluginInstance& instance, Checker& checker)
    {
        Checker::section ("state");

        struct Change
        {
            const char* id;
            float value;
        };

        // Normalised values, e.g. bandSolo's 3/7 on 8 steps (0, 1/7, …, 1) is the fourth step.
        const Change changes[] { { "listen", 1.0f }, { "bandSolo", 3.0f / 7.0f }, { "tilt", 0.0f },
                                 { "relative", 0.0f }, { "xoverLow", 0.25f }, { "speed", 1.0f } };

        // A parameter that isn't found is reported and left out; the rest are still set.
        for (const auto& c : changes)
            if (auto* p = findParameter (instance, c.id); checker.expect (p != nullptr, juce::String ("find ") + c.id))
                p->setValueNotifyingHost (c.value);

        prepare (instance, 48000.0);
        // The changed values run through one block before the state is saved.
        processAndCompare (instance, 512, 0, false, "after the changes", checker);
        instance.releaseResources();

        juce::MemoryBlock state;
        instance.getStateInformation (state);
        checker.expect (state.getSize() > 0, "the state is not empty");

        auto restored = createInstance (format, description, checker);

        if (restored == nullptr)
            return;

        // The fresh instance gets the whole saved state, parameters and all.
        restored->setStateInformation (state.getData(), (int) state.getSize());

        // Missing parameters were already reported when they were set, so they are skipped here.
        for (const auto& c : changes)
            if (auto* p = findParameter (*restored, c.id))
                checker.expect (std::abs (p->getValue() - c.value) < 1.0e-5f,
                                juce::String (c.id) + " restored as " + juce::String (p->getValue(), 6) + ", expected " + juce::String (c.value, 6));

        const auto& before = instance.getParameters();
        const auto& after = restored->getParameters();

        // Compared by position across every parameter, bypass included, so values outside the
        // changed ones must also match.
        if (checker.expect (before.size() == after.size(), "the restored instance has as many parameters"))
            for (int i = 0; i < before.size(); ++i)
                checker.expect (std::abs (before[i]->getValue() - after[i]->getValue()) < 1.0e-5f,
                                "parameter " + juce::String (i) + " is identical after the state round trip");

        // Read back at once, the fresh instance gives the very state it was given.
        juce::MemoryBlock readBack;
        restored->getStateInformation (readBack);
        // MemoryBlock equality compares the size and every byte.
        checker.expect (readBack == state, "the restored state reads back byte for byte (" + juce::String ((int) readBack.getSize())
                                               + " bytes, saved " + juce::String ((int) state.getSize()) + ")");

        // A restored instance runs like any other.
        prepare (*restored, 48000.0);
        processAndCompare (*restored, 512, 0, false, "restored instance", checker);
        restored->releaseResources();
    }

    //==============================================================================
    /** A whole state, with a layout, a reference file with its section and play mode and the link
        settings, restored into a fresh instance reads back identical, whenever the host saves:
        while the file still loads, the moment it is installed and afterwards. */
    void checkWholeState (juce::VST3PluginFormat& format, const juce::PluginDescription& description,
                          juce::AudioPluginInstance& instance, Checker& checker)
    {
        Checker::section ("whole state into a fresh instance");

        // A fixed name in the home directory; the name contains a space.
        const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("reference tone.wav");

        if (! checker.expect (writeReferenceFile (file), "write the reference file " + file.getFullPathName()))
            return;

        juce::MemoryBlock original;
        instance.getStateInformation (original);
        // Splits the host's saved state; it holds no value when the plug-in's chunk can't be
        // found.
        const auto parts = readComponentState (original);

        if (! checker.expect (parts.has_value(), "the host state holds the plug-in's chunk"))
            return;

        auto xml = juce::AudioProcessor::getXmlFromBinary (parts->chunk.getData(), (int) parts->chunk.getSize());

        // Without the expected root tag, the later edits would have nothing to change.
        if (! checker.expect (xml != nullptr && xml->hasTagName ("TonmirraState"), "the plug-in's chunk is its binary XML"))
            return;

        // Listening to the reference, the output follows the side-chain until the restored file is
        // installed; from then on the file replaces it and plays nothing while the transport stands.
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == "listen")
                param->setAttribute ("value", "1.0");

        // Every existing element of these tags is removed, so exactly one of each is added below.
        for (const auto* tag : { "UI", "RefFile", "Link" })
            while (auto* child = xml->getChildByName (tag))
                xml->removeChildElement (child, true);

        auto* ui = xml->createNewChildElement ("UI");

        // All values are written as text, just as they would appear in a saved state.
        for (const auto& [key, value] : { std::pair { "layout", "4" }, { "fmin", "40.0" }, { "zxlo", "62.5" }, { "zybot", "-48.0" },
                                          { "showStereo", "0" }, { "soloBands", "3" }, { "sidebar", "1" }, { "width", "1500" },
                                          { "height", "700" }, { "refStrip", "1" } })
            ui->setAttribute (key, value);

        auto* refFile = xml->createNewChildElement ("RefFile");
        refFile->setAttribute ("path", file.getFullPathName());
        refFile->setAttribute ("start", "0.5");
        refFile->setAttribute ("end", "2.0");
        // These four attributes give the file's section and play mode as the plug-in's saved state
        // carries them.
        refFile->setAttribute ("mode", "1");

        auto* link = xml->createNewChildElement ("Link");
        link->setAttribute ("send", "0");
        link->setAttribute ("sendSlot", "0");
        link->setAttribute ("refSlot", "1");

        // The wrapper's data is kept from the original, so only the plug-in's chunk differs; the
        // chunk is filled next.
        ComponentState given { {}, parts->wrapperData };
        juce::AudioProcessor::copyXmlToBinary (*xml, given.chunk);
        // Rebuilds the host state around the original, replacing only the component's part.
        const auto hostState = withComponentState (original, given);

        auto restored = createInstance (format, description, checker);

        if (restored == nullptr)
            return;

        // From here on, every save must equal hostState.
        restored->setStateInformation (hostState.getData(), (int) hostState.getSize());

        // The module's message thread installs the file in the background. Meanwhile the host runs
        // audio and saves after every block: each save must be the state it was given.
        prepare (*restored, 48000.0);
        const auto channels = juce::jmax (restored->getTotalNumInputChannels(), restored->getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, 512);
        juce::MidiBuffer midi;
        // silentBlocks counts consecutive silent blocks; differentSaves counts saves that differ
        // from hostState.
        int silentBlocks = 0;
        int differentSaves = 0;

        // The loop stops after 20 silent blocks in a row (about 213 ms of audio at 48 kHz) or
        // after 2000 blocks, whichever comes first.
        for (int block = 0; block < 2000 && silentBlocks < 20; ++block)
        {
            // Runs the message loop for up to 5 ms on this thread, so the file install posted to
            // it can advance between blocks.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            fillInput (buffer, restored->getMainBusNumInputChannels(), block * 512);
            restored->processBlock (buffer, midi);

            // Silence means both main outputs stay below 1e-6.
            const auto silent = buffer.getMagnitude (0, 0, 512) < 1.0e-6f && buffer.getMagnitude (1, 0, 512) < 1.0e-6f;
            // Any block with sound resets the count, so the 20 blocks must be consecutive.
            silentBlocks = silent ? silentBlocks + 1 : 0;

            juce::MemoryBlock saved;
            restored->getStateInformation (saved);

            // The post-increment makes only the first differing save get the detailed comparison;
            // later ones are only counted.
            if (saved != hostState && differentSaves++ == 0)
            {
                const auto back = readComponentState (saved);
                // Comparing the chunks as text shows how the save differs; a save that can't be
                // split compares as empty.
                checker.expectEqual (back.has_value() ? chunkText (back->chunk) : juce::String(), chunkText (given.chunk),
                                     "the plug-in's chunk saved after block " + juce::String (block));
            }
        }

        restored->releaseResources();
        // Fewer than 20 silent blocks in a row means the file never replaced the side-chain within
        // the 2000 blocks.
        checker.expect (silentBlocks >= 20, "the restored reference file is installed and replaces the side-chain");
        checker.expect (differentSaves == 0, "every save reads back the state given, byte for byte ("
                                                 + juce::String (differentSaves) + " differed)");
    }
}

//==============================================================================
int run (const juce::File& bundle, int windowCycles, bool displayChecks)
{
    Checker checker;
    // Well inside the tests' timeouts; the longest step (a window painted under the sanitizers on
    // a loaded machine) takes seconds. Its thread is counted among those before loading.
    const StallWatch stallWatch (150.0);
    // Counted after the watch thread has started, so that thread is on both sides of the unload
    // comparison.
    const auto threadsBefore = countThreads();

    {
        // The framework's scope ends before the unload section, and the module is unloaded with
        // it.
        const juce::ScopedJuceInitialiser_GUI framework;

        // The factory is checked only in the full run, not with --window or --display.
        if (windowCycles == 0 && ! displayChecks)
            checkFactory (bundle, checker);

        juce::VST3PluginFormat format;
        markUpdateChecked();

        // A null description skips all three branches and leaves only the unload check.
        if (auto description = checkDescription (format, bundle, checker); description != nullptr && windowCycles > 0)
        {
            checkWindow (format, *description, checker);
            checkWindowCycles (format, *description, windowCycles, checker);
        }
        else if (description != nullptr && displayChecks)
        {
            checkWindowOnTheDisplay (format, *description, checker);
            checkWindowAtHostScales (format, *description, checker);
            checkWindowInAHostThatNeverShrinksIt (format, *description, checker);
        }
        else if (description != nullptr)
        {
            // Order matters: checkAudio leaves the stereo layout, checkParameterReachesAudio turns
            // "Side" back off, and checkWholeState saves a state that still holds checkState's
            // changes.
            if (auto instance = createInstance (format, *description, checker))
            {
                checkParameters (*instance, checker);
                checkBusLayouts (*instance, checker);
                checkProgramLists (*instance, checker);
                checkAudio (*instance, checker);
                checkParameterReachesAudio (*instance, checker);
                checkState (format, *description, *instance, checker);
                checkWholeState (format, *description, *instance, checker);
            }
        }
    }

    // The framework's shutdown closed the module (the host calls ModuleExit and unloads it);
    // nothing that the plug-in started may still run. A thread that was stopped can still be
    // leaving the system for a moment (its last steps run after whoever stopped it saw it end,
    // longer under the sanitizers): it is given a few seconds to go.
    Checker::section ("unload");
    auto threadsAfter = countThreads();

    // Waits up to 100 × 50 ms = 5 s for extra threads to go, stopping as soon as the count is
    // back.
    for (int i = 0; i < 100 && threadsAfter > threadsBefore; ++i, threadsAfter = countThreads())
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

    const auto namesAfter = threadNames();
    Checker::note ("threads before loading " + juce::String (threadsBefore) + ", after unloading " + juce::String (threadsAfter));
    // Fewer threads than before also passes.
    checker.expect (threadsAfter <= threadsBefore,
                    "threads after unloading: " + juce::String (threadsAfter) + " (" + namesAfter + "), before loading: "
                        + juce::String (threadsBefore));

    std::cout << checker.getNumChecks() << " checks, " << checker.getNumFailures() << " failed" << std::endl;
    // 0 only when no check failed; main returns 2 for bad arguments or a missing bundle.
    return checker.getNumFailures() == 0 ? 0 : 1;
}

} // namespace tn::vst3host

int main (int argc, char** argv)
{
    // Cycles are read only with exactly four arguments; "bundle --window 3" gives 3, and a
    // non-number gives 0, which is a usage error.
    const auto windowCycles = argc == 4 && juce::String (argv[2]) == "--window" ? juce::String (argv[3]).getIntValue() : 0;
    const auto displayChecks = argc == 3 && juce::String (argv[2]) == "--display";

    // Accepted forms: the bundle alone, --window with at least one cycle, or --display with
    // exactly three arguments.
    if (argc != 2 && windowCycles < 1 && ! displayChecks)
    {
        std::cerr << "usage: " << argv[0] << " <path of the .vst3 bundle> [--window CYCLES | --display]" << std::endl;
        return 2;
    }

    // A relative bundle path is resolved against the working directory.
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // A VST3 bundle is a directory, so a plain file is refused.
    if (! bundle.isDirectory())
    {
        std::cerr << "no bundle at " << bundle.getFullPathName() << std::endl;
        return 2;
    }

    // The display is started before the framework, or the plug-in's, opens one.
    std::unique_ptr<tn::test::OwnDisplay> ownDisplay;

    if (displayChecks)
    {
        ownDisplay = std::make_unique<tn::test::OwnDisplay> ("2560x1440x24");

        if (! ownDisplay->isRunning())
        {
            std::cerr << "couldn't start an X server of 2560 x 1440 (Xvfb)" << std::endl;
            return 2;
        }
    }

    // ownDisplay stays alive until run returns, so the X server outlasts every window check.
    return tn::vst3host::run (bundle, windowCycles, displayChecks);
}
