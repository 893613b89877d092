/*
 * Measures a stereo true peak by upsampling each channel with a polyphase windowed-sinc
 * interpolator and keeping the largest absolute value found. The constructor designs the filter
 * once. process runs both channels through processChannel, whose history carries the last taps - 1
 * samples between calls so that consecutive blocks filter as one stream; reset clears that history
 * and the running peak.
 */
#include "TruePeakMeter.h"

#include "MeterInput.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tn
{

TruePeakMeter::TruePeakMeter()
{
    const double pi = 3.14159265358979323846;
    const int length = phases * taps;
    // Phase p takes every phases-th point of the full phases * taps prototype, starting at point
    // p, so together the phases cover the whole prototype once.
    const double centre = (length - 1) * 0.5;

    for (int p = 0; p < phases; ++p)
    {
        double sum = 0.0;
        double h[taps];

        for (int j = 0; j < taps; ++j)
        {
            const int n = p + phases * j;
            const double x = (n - centre) / phases;
            const double sinc = std::abs (x) < 1.0e-9 ? 1.0 : std::sin (pi * x) / (pi * x);
            const double window = 0.5 + 0.5 * std::cos ((n - centre) * pi / (length * 0.5));
            // Each value is rounded to float before it is summed, so the normalisation below
            // divides by the sum of the numbers that are actually stored.
            h[j] = (double) (float) (window * sinc);
            sum += h[j];
        }

        // Dividing by its own sum gives each phase a gain of one at DC: a constant input of 0.5
        // interpolates to 0.5 on every phase.
        for (int j = 0; j < taps; ++j)
            coefficients[p][j] = (float) (h[j] / sum);
    }

    reset();
}

void TruePeakMeter::reset() noexcept
{
    for (auto& channel : history)
        std::fill (std::begin (channel), std::end (channel), 0.0f);

    truePeak = 0.0f;
}

void TruePeakMeter::process (const float* left, const float* right, int n) noexcept
{
    if (n <= 0)
        return;

    const float peak = std::max (processChannel (0, left, n), processChannel (1, right, n));
    // The stored peak only rises until reset, and it is capped at maxMeterLevel.
    truePeak = std::min (std::max (truePeak, peak), maxMeterLevel);
}

float TruePeakMeter::processChannel (int channel, const float* samples, int n) noexcept
{
    // The block is filtered phase by phase over a buffer of the history followed by the new
    // samples, so each phase is a plain FIR loop over consecutive outputs that vectorises well.
    constexpr int past = taps - 1;
    float buffer[past + blockLength];
    float interpolated[blockLength];
    float* h = history[channel];
    float peak = 0.0f;

    for (int start = 0; start < n; start += blockLength)
    {
        const int m = std::min (blockLength, n - start);
        std::copy (h, h + past, buffer);

        for (int i = 0; i < m; ++i)
        {
            const float v = samples != nullptr ? meterSample (samples[start + i]) : 0.0f;
            buffer[past + i] = v;
            peak = std::max (peak, std::abs (v));
        }

        for (int p = 0; p < phases; ++p)
        {
            const float* c = coefficients[p];

            // Output i uses the newest sample buffer[past + i] and the 11 before it.
            for (int i = 0; i < m; ++i)
            {
                const float* newest = buffer + past + i;
                float y = 0.0f;

                for (int t = 0; t < taps; ++t)
                    y += c[t] * newest[-t];

                interpolated[i] = y;
            }

            for (int i = 0; i < m; ++i)
                peak = std::max (peak, std::abs (interpolated[i]));
        }

        // The newest taps - 1 samples become the next block's past: buffer holds past + m entries,
        // and the copy takes the last past of them.
        std::copy (buffer + m, buffer + m + past, h);
    }

    return peak;
}

} // namespace tn
