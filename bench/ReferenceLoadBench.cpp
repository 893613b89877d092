// Loading a reference file: decoding and the full analysis (loudness and range, true peak,
// stereo, spectra, overview) of four minutes of 44.1 kHz stereo programme as WAV, FLAC and MP3,
// each as one call of the loader on this thread, timed by the wall clock. Beside each, the same
// run times `ffmpeg -af ebur128=peak=true -f null -` on the same file (decoding plus loudness,
// range and true peak only) and reports ours / ffmpeg as "vsFfmpeg", and the loader's peak
// resident memory above what the process held before ("peakMiB"; the decoded audio alone takes
// 80.7 MiB). Target: the WAV under 1 s on one core and faster than ffmpeg's pass; run it pinned,
// e.g. `taskset -c 2 tonmirra_bench --benchmark_filter=referenceLoad`.

#include "engine/ReferenceLoader.h"
#include "tests/support/ReferenceFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

namespace
{
    constexpr double fileRate = 44100.0;
    constexpr double sceneSeconds = 30.0;  // eight scenes: four minutes

    /** The three files, written once per run into a temporary folder that goes with the run. */
    struct BenchFiles
    {
        BenchFiles()
        {
            folder.createDirectory();
            const auto programme = tn::test::makeProgramme (fileRate, sceneSeconds);
            tn::test::writeAudioFile (folder.getChildFile ("programme.wav"), programme, fileRate, 24);
            tn::test::writeAudioFile (folder.getChildFile ("programme.flac"), programme, fileRate, 24);
            tn::test::writeMp3File (folder.getChildFile ("programme.mp3"), programme, fileRate);
        }

        ~BenchFiles() { folder.deleteRecursively(); }

        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getNonexistentChildFile ("tonmirra-reference-bench", "");
    };

    juce::File benchFile (const char* extension)
    {
        static const BenchFiles files;
        return files.folder.getChildFile ("programme." + juce::String (extension));
    }

    /** A value in kB from /proc/self/status ("VmHWM" peak, "VmRSS" current). */
    double statusKb (const std::string& key)
    {
        std::ifstream status ("/proc/self/status");

        for (std::string line; std::getline (status, line);)
            if (line.rfind (key + ":", 0) == 0)
                return std::stod (line.substr (key.size() + 1));

        return 0.0;
    }

    /** Lets the peak resident size start again from the current one. */
    void resetPeakMemory()
    {
        std::ofstream ("/proc/self/clear_refs") << "5";
    }

    double secondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    /** Wall time of ffmpeg's loudness pass over the file; 0 when ffmpeg failed. */
    double timeFfmpegEbur128 (const juce::File& file)
    {
        juce::ChildProcess ffmpeg;
        const auto start = std::chrono::steady_clock::now();

        if (! ffmpeg.start (juce::StringArray { "ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-i", file.getFullPathName(),
                                                "-af", "ebur128=peak=true", "-f", "null", "-" }))
            return 0.0;

        const auto output = ffmpeg.readAllProcessOutput();
        const auto seconds = secondsSince (start);
        return ffmpeg.getExitCode() == 0 && output.contains ("Summary:") ? seconds : 0.0;
    }

    void referenceLoad (benchmark::State& state, const char* extension)
    {
        const auto file = benchFile (extension);
        juce::AudioFormatManager formats;
        tn::registerAudioFormats (formats);

        double ours = 0.0, peakKb = 0.0;

        for (auto _ : state)
        {
            const auto before = statusKb ("VmRSS");
            resetPeakMemory();
            const auto start = std::chrono::steady_clock::now();

            const auto slot = tn::loadReferenceFile (file, formats, nullptr);

            ours += secondsSince (start);
            peakKb = std::max (peakKb, statusKb ("VmHWM") - before);

            if (! slot.analysis.valid)
            {
                state.SkipWithError (("the file did not load: " + slot.error).toRawUTF8());
                return;
            }

            benchmark::DoNotOptimize (slot.overview.data());
        }

        ours /= (double) state.iterations();

        // ffmpeg as many times as ours ran, in the same run.
        double ffmpeg = 0.0;

        for (int i = 0; i < (int) state.iterations(); ++i)
        {
            const auto seconds = timeFfmpegEbur128 (file);

            if (seconds <= 0.0)
            {
                state.SkipWithError ("ffmpeg's ebur128 pass failed");
                return;
            }

            ffmpeg += seconds;
        }

        ffmpeg /= (double) state.iterations();
        state.counters["ffmpeg_s"] = ffmpeg;
        state.counters["vsFfmpeg"] = ours / ffmpeg;
        state.counters["peakMiB"] = peakKb / 1024.0;
    }
}

BENCHMARK_CAPTURE (referenceLoad, wav, "wav")->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK_CAPTURE (referenceLoad, flac, "flac")->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK_CAPTURE (referenceLoad, mp3, "mp3")->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
