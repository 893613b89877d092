// Test programmes for the meters: stereo tone sequences and seeded noise with level steps,
// generated in chunks so long programmes at high rates need no large buffers.

#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tn::test
{

/** One stretch of a programme: a level in dBFS (the peak of a sine, the RMS of noise) for a
    duration. A level of silenceDb or below is silence. */
struct Segment
{
    double levelDb;
    double seconds;
};

constexpr double silenceDb = -1000.0;

inline double dbToGain (double db) { return db <= silenceDb ? 0.0 : std::pow (10.0, db / 20.0); }

/** Calls consume (const float* left, const float* right, int n) with a stereo programme in chunks
    of at most chunkFrames. sample (channel, index, gain) makes each sample; segment boundaries fall
    on round(cumulative seconds x rate). */
template <typename SampleFn, typename Consumer>
void playProgramme (double rate, const std::vector<Segment>& segments, int chunkFrames,
                    SampleFn&& sample, Consumer&& consume)
{
    std::vector<float> left ((size_t) chunkFrames), right ((size_t) chunkFrames);
    double elapsed = 0.0;
    int64_t index = 0;

    for (const auto& segment : segments)
    {
        elapsed += segment.seconds;
        const auto end = (int64_t) std::llround (elapsed * rate);
        const double gain = dbToGain (segment.levelDb);

        while (index < end)
        {
            const int n = (int) std::min<int64_t> (chunkFrames, end - index);

            for (int i = 0; i < n; ++i)
            {
                left[(size_t) i] = sample (0, index + i, gain);
                right[(size_t) i] = sample (1, index + i, gain);
            }

            consume (left.data(), right.data(), n);
            index += n;
        }
    }
}

/** The same sine of the given frequency in both channels, continuous in phase across segments. */
template <typename Consumer>
void playTone (double rate, double frequency, const std::vector<Segment>& segments, int chunkFrames,
               Consumer&& consume)
{
    const double step = 2.0 * 3.14159265358979323846 * frequency / rate;
    playProgramme (rate, segments, chunkFrames,
                   [step] (int, int64_t i, double gain) { return (float) (gain * std::sin (step * (double) i)); },
                   consume);
}

/** Independent noise in each channel with an RMS of 1, from a fixed seed: white, or low-passed
    at cutoffHz by a 101-tap Blackman-windowed sinc filter when cutoffHz is above 0. */
class Noise
{
public:
    Noise (double rate, double cutoffHz, uint32_t seed)
        : engine (seed), uniform (-std::sqrt (3.0), std::sqrt (3.0))
    {
        if (cutoffHz <= 0.0)
            return;

        const double pi = 3.14159265358979323846;
        const int length = 101;
        const double fc = cutoffHz / rate;
        double power = 0.0;

        for (int n = 0; n < length; ++n)
        {
            const double x = n - (length - 1) * 0.5;
            const double sinc = x == 0.0 ? 2.0 * fc : std::sin (2.0 * pi * fc * x) / (pi * x);
            const double t = 2.0 * pi * n / (length - 1);
            taps.push_back (sinc * (0.42 - 0.5 * std::cos (t) + 0.08 * std::cos (2.0 * t)));
            power += taps.back() * taps.back();
        }

        for (auto& h : taps)
            h /= std::sqrt (power);

        for (auto& h : history)
            h.assign (taps.size(), 0.0);
    }

    float next (int channel)
    {
        const double white = uniform (engine);

        if (taps.empty())
            return (float) white;

        auto& h = history[(size_t) channel];
        auto& w = writePosition[(size_t) channel];
        h[w] = white;
        double sum = 0.0;

        for (size_t t = 0; t < taps.size(); ++t)
            sum += taps[t] * h[(w + h.size() - t) % h.size()];

        w = (w + 1) % h.size();
        return (float) sum;
    }

private:
    std::mt19937 engine;
    std::uniform_real_distribution<double> uniform;
    std::vector<double> taps;
    std::vector<double> history[2];
    size_t writePosition[2] {};
};

/** Noise (see Noise) at the segments' RMS levels. */
template <typename Consumer>
void playNoise (double rate, const std::vector<Segment>& segments, int chunkFrames, uint32_t seed,
                Consumer&& consume, double cutoffHz = 0.0)
{
    Noise noise (rate, cutoffHz, seed);
    playProgramme (rate, segments, chunkFrames,
                   [&] (int channel, int64_t, double gain) { return (float) (gain * noise.next (channel)); },
                   consume);
}

/** A parameterised test's name for its sample rate: "44100Hz". */
inline std::string rateName (const ::testing::TestParamInfo<double>& info)
{
    return std::to_string ((int) info.param) + "Hz";
}

} // namespace tn::test
