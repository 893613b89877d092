// Loading a reference file: decoding and the full analysis (loudness and range, true peak,
// stereo, spectra, overview) of four minutes of 44.1 kHz stereo programme as WAV, FLAC, MP3 and
// Ogg Vorbis (the last two decoded twice: once to count what decoding gives), each as one call
// of the loader on this thread, timed by the wall clock. Paired with each load,
// the same run times `ffmpeg -af ebur128=peak=true -f null -` on the same file (decoding plus
// loudness, range and true peak only); the time shown is the median of seven loads, "ffmpeg_s"
// the median of ffmpeg's runs, "vsFfmpeg" the median of the pairs' ours / ffmpeg ("timesFaster"
// its inverse; "cpuTimesFaster" the same from the CPU time of the loading thread and of ffmpeg,
// which a busy machine disturbs less), and "peakMiB" the loader's peak
// resident memory above what the process held before ("peakMiB"; the decoded audio alone takes
// 80.7 MiB). Target: the WAV at least three times as fast as ffmpeg's pass; run it pinned,
// e.g. `taskset -c 2 tonmirra_bench --benchmark_filter=referenceLoad`.

#include "engine/reference/ReferenceLoader.h"
#include "tests/support/ReferenceFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sys/resource.h>
#include <string>
#include <vector>

namespace
{
    constexpr double fileRate = 44100.0;
    constexpr double sceneSeconds = 30.0;  // eight scenes: four minutes

    /** The four files, written once per run into a temporary folder that goes with the run. */
    struct BenchFiles
    {
        BenchFiles()
        {
            folder.createDirectory();
            const auto programme = tn::test::makeProgramme (fileRate, sceneSeconds);
            tn::test::writeAudioFile (folder.getChildFile ("programme.wav"), programme, fileRate, 24);
            tn::test::writeAudioFile (folder.getChildFile ("programme.flac"), programme, fileRate, 24);
            tn::test::writeMp3File (folder.getChildFile ("programme.mp3"), programme, fileRate);
            tn::test::writeAudioFile (folder.getChildFile ("programme.ogg"), programme, fileRate);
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

    /** CPU seconds (user and system) of this thread, or of the waited-for children. */
    double cpuSeconds (bool children)
    {
        if (children)
        {
            rusage usage {};
            getrusage (RUSAGE_CHILDREN, &usage);
            return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
                   + 1.0e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        }

        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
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
        ffmpeg.waitForProcessToFinish (10000);
        return ffmpeg.getExitCode() == 0 && output.contains ("Summary:") ? seconds : 0.0;
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n == 0 ? 0.0 : (n % 2 != 0 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
    }

    /** Paired runs on the shared machine: each pair loads the file once and runs ffmpeg once,
        right after each other; the figures are the medians of ours, of ffmpeg's and of the
        pairs' ratios. */
    void referenceLoad (benchmark::State& state, const char* extension)
    {
        constexpr int pairs = 7;
        const auto file = benchFile (extension);
        juce::AudioFormatManager formats;
        tn::registerAudioFormats (formats);

        std::vector<double> ours, ffmpeg, ratios, cpuRatios;
        double peakKb = 0.0;

        for (auto _ : state)
        {
            for (int pair = 0; pair < pairs; ++pair)
            {
                const auto before = statusKb ("VmRSS");
                resetPeakMemory();
                const auto start = std::chrono::steady_clock::now();
                const auto cpuStart = cpuSeconds (false);

                const auto slot = tn::loadReferenceFile (file, formats, nullptr);

                const auto seconds = secondsSince (start);
                const auto cpu = cpuSeconds (false) - cpuStart;
                peakKb = std::max (peakKb, statusKb ("VmHWM") - before);

                if (! slot.analysis.valid)
                {
                    state.SkipWithError (("the file did not load: " + slot.error).toRawUTF8());
                    return;
                }

                benchmark::DoNotOptimize (slot.overview.data());
                const auto childrenBefore = cpuSeconds (true);
                const auto theirs = timeFfmpegEbur128 (file);
                const auto theirCpu = cpuSeconds (true) - childrenBefore;

                if (theirs <= 0.0)
                {
                    state.SkipWithError ("ffmpeg's ebur128 pass failed");
                    return;
                }

                ours.push_back (seconds);
                ffmpeg.push_back (theirs);
                ratios.push_back (seconds / theirs);
                cpuRatios.push_back (theirCpu > 0.0 ? cpu / theirCpu : 0.0);
            }

            state.SetIterationTime (median (ours));
        }

        state.counters["ffmpeg_s"] = median (ffmpeg);
        state.counters["vsFfmpeg"] = median (ratios);
        state.counters["timesFaster"] = 1.0 / median (ratios);
        state.counters["cpuTimesFaster"] = median (cpuRatios) > 0.0 ? 1.0 / median (cpuRatios) : 0.0;
        state.counters["peakMiB"] = peakKb / 1024.0;
    }
}

BENCHMARK_CAPTURE (referenceLoad, wav, "wav")->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (1);
BENCHMARK_CAPTURE (referenceLoad, flac, "flac")->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (1);
BENCHMARK_CAPTURE (referenceLoad, mp3, "mp3")->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (1);
BENCHMARK_CAPTURE (referenceLoad, ogg, "ogg")->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (1);
