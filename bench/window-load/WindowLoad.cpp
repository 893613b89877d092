// What the plug-in's window costs a host: loads the built VST3 bundle as a host does, plays the
// benchmarks' real song through it in real time, and reads the CPU time of the host's threads over
// a span of seconds in each state of the window: never opened, open while the song plays, open on
// a stopped transport, hidden (the host's top-level window unmapped, the view left attached, as
// hosts close a plug-in's window they keep) and closed. Run it under an X server with a window
// manager (run-window-load.sh starts Xvfb and openbox).
//
// The plug-in's messages run on the host's GUI thread once its view is attached and on the
// framework's own plug-in message thread before that (and after the last view has gone); this
// host names its GUI thread "host-gui", and the plug-in's message thread, made by it, keeps that
// name. "message thread" is the sum of the two.

#include "../../tests/vst3host/HostState.h"
#include "HostWindow.h"
#include "SongFeed.h"
#include "ThreadCpu.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>
#include <set>
#include <sys/prctl.h>

#include "../../tests/support/HostWindowMapping.h"   // last two: the system's headers define plain names
#include "PaintCounter.h"

namespace tn::windowload
{

namespace
{
    struct Options
    {
        juce::File bundle { TONMIRRA_WINDOW_LOAD_BUNDLE };
        juce::File songs { TONMIRRA_BENCH_SONGS };
        std::vector<juce::Point<int>> sizes;
        std::vector<float> scales;
        bool referenceFile = false;
        int instances = 1;
        double seconds = 10.0, settle = 3.0;
        int rounds = 2;
        juce::StringArray states { "never", "playing", "stopped", "hidden", "closed" };
        bool listThreads = false;
    };

    const char* usage =
        "tonmirra-window-load [--bundle PATH] [--songs DIR] [--size WxH]... [--scale S]... [--reference sidechain|file]\n"
        "                     [--instances N] [--seconds S] [--settle S] [--rounds N]\n"
        "                     [--states never,playing,stopped,hidden,closed] (and shown: hidden, then mapped again)\n"
        "                     [--threads]\n";

    std::optional<Options> parse (const juce::StringArray& args)
    {
        Options o;

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& a = args[i];
            const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };

            if (a == "--bundle")            o.bundle = juce::File (next());
            else if (a == "--songs")        o.songs = juce::File (next());
            else if (a == "--size")
            {
                const auto s = next();
                o.sizes.push_back ({ s.upToFirstOccurrenceOf ("x", false, false).getIntValue(),
                                     s.fromFirstOccurrenceOf ("x", false, false).getIntValue() });
            }
            else if (a == "--scale")        o.scales.push_back (next().getFloatValue());
            else if (a == "--reference")    o.referenceFile = next() == "file";
            else if (a == "--instances")    o.instances = juce::jmax (1, next().getIntValue());
            else if (a == "--seconds")      o.seconds = next().getDoubleValue();
            else if (a == "--settle")       o.settle = next().getDoubleValue();
            else if (a == "--rounds")       o.rounds = juce::jmax (1, next().getIntValue());
            else if (a == "--states")       o.states = juce::StringArray::fromTokens (next(), ",", "");
            else if (a == "--threads")      o.listThreads = true;
            else                            return std::nullopt;
        }

        if (o.sizes.empty())
            o.sizes.push_back ({});   // the window's default size

        if (o.scales.empty())
            o.scales.push_back (1.0f);

        return o;
    }

    void pump (double seconds)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

        for (auto now = juce::Time::getMillisecondCounterHiRes(); now < end; now = juce::Time::getMillisecondCounterHiRes())
            juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) juce::jmin (50.0, end - now));
    }

    juce::AudioBuffer<float> readWav (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

        if (reader == nullptr)
            return {};

        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    }

    /** Restores the instance's own state with its layout at that size (0 x 0: the default) and,
        when given, the reference file. */
    bool restoreState (juce::AudioPluginInstance& instance, juce::Point<int> size, const juce::File& referenceFile)
    {
        juce::MemoryBlock original;
        instance.getStateInformation (original);
        const auto parts = vst3host::readComponentState (original);
        auto xml = vst3host::readPluginXml (original);

        if (! parts.has_value() || xml == nullptr)
            return false;

        if (auto* ui = xml->getChildByName ("UI"); ui != nullptr && size.x > 0)
        {
            ui->setAttribute ("layout", 4);
            ui->setAttribute ("width", size.x);
            ui->setAttribute ("height", size.y);
        }

        // A state names one file, in its first RefFile (a new instance's names none).
        if (referenceFile != juce::File())
        {
            while (auto* child = xml->getChildByName ("RefFile"))
                xml->removeChildElement (child, true);

            xml->createNewChildElement ("RefFile")->setAttribute ("path", referenceFile.getFullPathName());
        }

        vst3host::ComponentState given { {}, parts->wrapperData };
        juce::AudioProcessor::copyXmlToBinary (*xml, given.chunk);
        const auto state = vst3host::withComponentState (original, given);
        instance.setStateInformation (state.getData(), (int) state.getSize());
        return true;
    }

    //==============================================================================
    /** What the threads and the process took over one span. The plug-in's messages move between
        the host's GUI thread and the plug-in's message thread, which the framework ends when a
        view attaches and starts anew when the last one goes: both carry the GUI thread's name.
        Threads of that name started otherwise (those the instances start in prepareToPlay) are
        left out. */
    class Meter
    {
    public:
        explicit Meter (std::set<int> otherThreadsOfThatName) : others (std::move (otherThreadsOfThatName)) {}

        struct Reading
        {
            double gui = 0.0, pluginMessages = 0.0, process = 0.0;
            std::map<int, std::pair<juce::String, double>> threads;
            double messageThread() const { return gui + pluginMessages; }
        };

        Reading measure (double seconds)
        {
            const auto threadsBefore = readThreadTimes();
            const auto processBefore = readProcessTimes();
            const auto start = juce::Time::getMillisecondCounterHiRes();
            pump (seconds);
            const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
            const auto threadsAfter = readThreadTimes();

            Reading r;
            r.process = percentOfCore (readProcessTimes().ticks - processBefore.ticks, elapsed);

            for (const auto& [tid, after] : threadsAfter)
            {
                const auto before = threadsBefore.find (tid);
                const auto share = percentOfCore (after.ticks - (before != threadsBefore.end() ? before->second.ticks : 0), elapsed);
                r.threads[tid] = { after.name, share };

                if (tid == gui)
                    r.gui = share;
                else if (after.name == guiName && others.count (tid) == 0)
                    r.pluginMessages += share;
            }

            return r;
        }

    private:
        const int gui = (int) getpid();
        const juce::String guiName = readThreadTimes()[gui].name;
        std::set<int> others;
    };

    juce::String percent (double value) { return juce::String (value, 1) + " %"; }

    //==============================================================================
    int runOne (const Options& options, juce::VST3PluginFormat& format, const juce::PluginDescription& description,
                juce::Point<int> size, float scale, const juce::AudioBuffer<float>& mix, const juce::AudioBuffer<float>& reference)
    {
        std::cout << "\n== window " << (size.x > 0 ? juce::String (size.x) + " x " + juce::String (size.y) : juce::String ("at its default size"))
                  << ", host scale " << scale << ", reference " << (options.referenceFile ? "loaded from a file" : "on the side-chain")
                  << ", " << options.instances << " instance(s), " << options.seconds << " s per reading" << std::endl;

        std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
        std::vector<juce::AudioPluginInstance*> fed;
        juce::String error;

        for (int i = 0; i < options.instances; ++i)
        {
            auto instance = format.createInstanceFromDescription (description, SongFeed::sampleRate, SongFeed::blockSize, error);

            if (instance == nullptr)
            {
                std::cerr << "cannot create an instance: " << error << std::endl;
                return 1;
            }

            restoreState (*instance, size, options.referenceFile ? options.songs.getChildFile ("reference.wav") : juce::File());
            fed.push_back (instance.get());
            instances.push_back (std::move (instance));
        }

        const auto beforePreparing = readThreadTimes();

        for (auto* instance : fed)
            instance->prepareToPlay (SongFeed::sampleRate, SongFeed::blockSize);

        std::set<int> startedByPreparing;

        for (const auto& [tid, t] : readThreadTimes())
            if (beforePreparing.count (tid) == 0)
                startedByPreparing.insert (tid);

        Meter meter (startedByPreparing);
        SongFeed feed (fed, mix, options.referenceFile ? nullptr : &reference);
        pump (options.settle);

        std::unique_ptr<HostWindow> window;
        std::unique_ptr<PaintCounter> paints;

        std::cout << juce::String ("state").paddedRight (' ', 24) << juce::String ("message thread").paddedLeft (' ', 15)
                  << juce::String ("host GUI").paddedLeft (' ', 11) << juce::String ("plug-in msg").paddedLeft (' ', 13)
                  << juce::String ("process").paddedLeft (' ', 10) << juce::String ("paints/s").paddedLeft (' ', 10) << std::endl;

        for (const auto& state : options.states)
        {
            juce::String label;

            if (state == "never")
            {
                label = "never opened";
            }
            else if (state == "playing" || state == "stopped")
            {
                if (window == nullptr)
                {
                    window = std::make_unique<HostWindow> (fed[0]->createEditorIfNeeded(), scale);
                    pump (1.0);
                    paints = std::make_unique<PaintCounter> ((::Window) (juce::pointer_sized_uint) window->getPeer()->getNativeHandle());
                }

                tn::test::setHostWindowMapped (*window, true);
                feed.setPlaying (state == "playing");
                label = state == "playing" ? "open, playing" : "open, stopped";
                const auto viewSize = window->getViewSize();
                label << " (" << viewSize.x << " x " << viewSize.y << ")";
            }
            else if (state == "hidden" || state == "shown")
            {
                if (window == nullptr)
                    continue;

                feed.setPlaying (true);
                tn::test::setHostWindowMapped (*window, state == "shown");
                label = state == "shown" ? "shown again, playing" : "hidden, playing";
            }
            else if (state == "closed")
            {
                paints.reset();
                window.reset();
                feed.setPlaying (true);
                label = "closed, playing";
            }
            else
            {
                std::cerr << "unknown state " << state << std::endl;
                return 2;
            }

            pump (options.settle);

            for (int round = 0; round < options.rounds; ++round)
            {
                if (paints != nullptr)
                    paints->take();

                const auto r = meter.measure (options.seconds);
                const auto painted = paints != nullptr ? (double) paints->take() / options.seconds : 0.0;

                std::cout << label.paddedRight (' ', 24) << percent (r.messageThread()).paddedLeft (' ', 15)
                          << percent (r.gui).paddedLeft (' ', 11) << percent (r.pluginMessages).paddedLeft (' ', 13)
                          << percent (r.process).paddedLeft (' ', 10) << juce::String (painted, 1).paddedLeft (' ', 10) << std::endl;

                if (options.listThreads)
                    for (const auto& [tid, t] : r.threads)
                        if (t.second >= 0.5)
                            std::cout << "      thread " << tid << " \"" << t.first << "\" " << percent (t.second) << std::endl;
            }
        }

        paints.reset();
        window.reset();
        return 0;
    }
}

int run (const Options& options)
{
    const auto mix = readWav (options.songs.getChildFile ("mix.wav"));
    const auto reference = readWav (options.songs.getChildFile ("reference.wav"));

    if (mix.getNumSamples() == 0 || reference.getNumSamples() == 0)
    {
        std::cerr << "no song in " << options.songs.getFullPathName() << " (bench/songs/prepare-songs.sh makes it)" << std::endl;
        return 1;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    vst3host::markUpdateChecked();
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, options.bundle.getFullPathName());

    if (found.isEmpty())
    {
        std::cerr << "no plug-in in " << options.bundle.getFullPathName() << std::endl;
        return 1;
    }

    for (auto size : options.sizes)
        for (auto scale : options.scales)
            if (const auto result = runOne (options, format, *found[0], size, scale, mix, reference); result != 0)
                return result;

    return 0;
}

} // namespace tn::windowload

int main (int argc, char* argv[])
{
    // Named before the plug-in's module makes its threads: those whose own names are too long for
    // the system keep this one.
    prctl (PR_SET_NAME, "host-gui", 0, 0, 0);

    const auto options = tn::windowload::parse (juce::StringArray (argv + 1, argc - 1));

    if (! options.has_value())
    {
        std::cerr << tn::windowload::usage;
        return 2;
    }

    return tn::windowload::run (*options);
}
