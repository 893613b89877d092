// libFuzzer entry: feeds bytes as plug-in states and preset files through restore, save, restore
// into a new instance and save again (FuzzStateInput.h); two saves that differ, or a first save
// that would not load, end the run as a crash does, with both saves printed.
//
// With TONMIRRA_FUZZ_WRITE_SEEDS set to a folder, it writes its seed corpus there instead (the
// states and presets the tests restore, StateSamples.h) and exits.

#include "FuzzStateInput.h"

#include "tests/support/StateSamples.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
    juce::File& workFolder()
    {
        static juce::File folder;
        return folder;
    }

    void writeSeeds (const juce::File& folder)
    {
        folder.createDirectory();
        int index = 0;

        for (const auto& sample : tn::test::stateSamples (300))
        {
            const auto road = (char) (sample.kind == tn::test::StateSample::stateText ? 0
                                      : sample.kind == tn::test::StateSample::chunk ? 1 : 2);
            juce::MemoryOutputStream out;
            out.writeByte (road);
            out.write (sample.bytes.data(), sample.bytes.size());
            folder.getChildFile ("seed-" + juce::String (index++).paddedLeft ('0', 4)).replaceWithData (out.getData(), out.getDataSize());
        }

        std::printf ("%d seeds written to %s\n", index, folder.getFullPathName().toRawUTF8());
    }

    /** The framework and the instance every input goes to first. Made when the first input
        arrives, so it ends before the framework's own statics that it brings about (exit ends
        them in the reverse order of their making). */
    struct Session
    {
        Session()    { juce::initialiseJuce_GUI(); instance = std::make_unique<tn::TonmirraProcessor>(); }
        ~Session()   { instance.reset(); juce::shutdownJuce_GUI(); }

        std::unique_ptr<tn::TonmirraProcessor> instance;
    };

    void report (const tn::fuzz::RoundTrip& r)
    {
        // A chunk's text follows its eight header bytes; a preset file is text throughout.
        const auto text = [] (const juce::MemoryBlock& b)
        {
            const auto skip = b.getSize() >= 9 && std::memcmp (b.getData(), "VC2!", 4) == 0 ? 8 : 0;
            return juce::String::fromUTF8 ((const char*) b.getData() + skip, (int) b.getSize() - skip);
        };
        std::fprintf (stderr, "round trip broken: the first save %s\n--- first (%d bytes)\n%s\n--- second (%d bytes)\n%s\n",
                      r.firstLoads ? "loads" : "does NOT load", (int) r.first.getSize(), text (r.first).toRawUTF8(),
                      (int) r.second.getSize(), text (r.second).toRawUTF8());
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The processor reads and writes the user's settings and "My Default": a home of its own.
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("tonmirra-fuzz-state-" + juce::String (juce::Time::getCurrentTime().toMilliseconds())
                                   + "-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    workFolder() = home.getChildFile ("work");
    workFolder().createDirectory();

    if (const auto* seeds = std::getenv ("TONMIRRA_FUZZ_WRITE_SEEDS"))
    {
        writeSeeds (juce::File (juce::String (seeds)));
        home.deleteRecursively();
        std::exit (0);
    }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The instance that takes every input first lives as long as the run: what one input leaves
    // in it (a layout, a reference file) is part of what the next one saves. The second restore
    // always goes to a new instance.
    static Session session;

    for (const auto& r : tn::fuzz::runStateInput (data, size, *session.instance, workFolder()))
    {
        if (! r.holds())
        {
            report (r);
            std::abort();
        }
    }

    // Completions and timers the restores posted.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return 0;
}
