#include "PhoneResampler.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace tn
{

namespace
{
    /** The dot product of a phase's taps with the taps samples ending at the newest one. Eight
        running sums let the loop run on the vector unit. */
    float convolve (const float* coefficients, const float* samples) noexcept
    {
        float sums[8] {};

        for (int k = 0; k < PhoneResampler::taps; k += 8)
            for (int j = 0; j < 8; ++j)
                sums[j] += coefficients[k + j] * samples[k + j];

        return ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
    }

    static_assert (PhoneResampler::taps % 8 == 0);
}

bool PhoneResampler::prepare (double ratio)
{
    phases = 0;

    for (int candidate = 1; candidate <= maxPhases && phases == 0 && ratio > 0.0; ++candidate)
    {
        const auto scaled = ratio * candidate;

        if (std::abs (scaled - std::round (scaled)) < 1.0e-9 * candidate && std::round (scaled) >= 1.0)
        {
            phases = candidate;
            step = (int) std::round (scaled);
        }
    }

    if (phases == 0)
    {
        phases = step = 1;
        return false;
    }

    // The framework's interpolator is asked for its own kernel: first one output at ratio
    // p / phases, which leaves it at the fractional position p / phases; then, at ratio 1 (the
    // position stays), a unit impulse followed by zeros. Output k + 1 has the impulse k samples
    // behind the newest input, so it is tap k of phase p.
    table.assign ((size_t) phases * taps, 0.0f);
    std::vector<float> impulse (taps + 2, 0.0f), response (taps + 2), unused (1);
    impulse[0] = 1.0f;

    for (int p = 0; p < phases; ++p)
    {
        juce::WindowedSincInterpolator interpolator;
        const float zero = 0.0f;
        interpolator.process ((double) p / phases, &zero, unused.data(), 1);
        interpolator.process (1.0, impulse.data(), response.data(), taps + 1);

        // Stored oldest sample first, so the dot product runs forwards over the line.
        for (int k = 0; k < taps; ++k)
            table[(size_t) (p * taps + taps - 1 - k)] = response[(size_t) k + 1];
    }

    reset();
    return true;
}

void PhoneResampler::reset()
{
    position = phases;

    for (auto& line : lines)
        line.assign ((size_t) taps, 0.0f);
}

void PhoneResampler::reserve (int maxInput)
{
    for (auto& line : lines)
        line.reserve ((size_t) (taps + std::max (0, maxInput)));
}

int PhoneResampler::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count)
{
    // The inputs these outputs take, as the interpolator would push them.
    int used = 0;
    int next = position;

    for (int i = 0; i < count; ++i, next += step)
    {
        used += next / phases;
        next %= phases;
    }

    const float* inputs[2] = { inLeft, inRight };
    float* outputs[2] = { outLeft, outRight };

    for (int ch = 0; ch < 2; ++ch)
    {
        auto& line = lines[ch];
        line.resize ((size_t) taps);
        line.insert (line.end(), inputs[ch], inputs[ch] + used);

        int newest = taps - 1;
        int p = position;

        for (int i = 0; i < count; ++i, p += step)
        {
            newest += p / phases;
            p %= phases;
            outputs[ch][i] = convolve (table.data() + (size_t) p * taps, line.data() + newest - (taps - 1));
        }

        // Keep the last taps samples for the next call.
        line.erase (line.begin(), line.begin() + used);
    }

    position = next;
    return used;
}

} // namespace tn
