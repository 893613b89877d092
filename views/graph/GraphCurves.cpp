/*
 * Turns the engine's dB curves on a logarithmic frequency grid into what the graph draws. It gives
 * each frequency a tilt in dB per octave about 1 kHz, and smooths a curve with a Hann window whose
 * half-width in grid points comes from the grid's span in octaves. At wide widths it rebuilds the
 * difference from the two smoothed curves. Each frame it glides the shown curves toward their
 * targets by an exponential share. The caller owns the scratch buffers, so repeated smoothing
 * reuses their memory.
 */
#include "GraphCurves.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace tn
{

float tiltDb (float hz, float slopeDbPerOctave)
{
    // Worked example: at 4 kHz with 3 dB/octave, log2(4) = 2 gives +6 dB; at 250 Hz the result is
    // -6 dB; 1 kHz is always 0.
    return slopeDbPerOctave * std::log2 (hz / 1000.0f);
}

int smoothingHalfWidth (int n, float gridOctaves, float octaves)
{
    if (n < 2)
        return 1;

    // Grid points per octave times the window width, halved. Worked example: 241 points over 10
    // octaves with 1-octave smoothing gives 24 x 1 x 0.5 = 12 points each side.
    const auto points = (float) (n - 1) / gridOctaves * octaves * 0.5f;

    // A grid of no width (or no frequencies) is as dense as it gets: the widest window.
    if (! std::isfinite (points))
        return n - 1;

    return juce::jlimit (1, n - 1, juce::roundToInt (points));
}

void smoothCurveOctaves (const std::vector<float>& curve, const std::vector<float>& frequencies, float octaves,
                         std::vector<float>& result, SmoothingScratch& scratch)
{
    const auto n = (int) curve.size();

    // The negated test also sends a NaN width down the unchanged path. The 0.083 and 0.17
    // smoothing steps also come back as the raw curve.
    if (n < 3 || (int) frequencies.size() != n || ! (octaves > 0.18f))
    {
        result.assign (curve.begin(), curve.end());
        return;
    }

    const auto gridOctaves = std::log2 (frequencies[(size_t) n - 1] / frequencies[0]);
    const auto half = smoothingHalfWidth (n, gridOctaves, octaves);

    auto& kernel = scratch.kernel;
    kernel.resize ((size_t) (2 * half + 1));

    for (int j = -half; j <= half; ++j)
        kernel[(size_t) (j + half)] = 0.5f + 0.5f * std::cos ((float) j * 3.1415927f / (float) (half + 1));

    auto& powers = scratch.powers;
    powers.resize ((size_t) n);

    // The curve is averaged as power rather than dB, so one loud point outweighs several quiet
    // ones of the same weight.
    for (int i = 0; i < n; ++i)
        powers[(size_t) i] = std::pow (10.0f, curve[(size_t) i] / 10.0f);

    result.resize ((size_t) n);

    for (int i = 0; i < n; ++i)
    {
        // Near the ends the window is cut to the array. Dividing by the weights actually summed
        // renormalises the shorter window.
        const auto first = juce::jmax (-half, -i);
        const auto last = juce::jmin (half, n - 1 - i);
        double total = 0.0, weights = 0.0;

        for (int j = first; j <= last; ++j)
        {
            const auto k = (double) kernel[(size_t) (j + half)];
            total += k * (double) powers[(size_t) (i + j)];
            weights += k;
        }

        // The total is zero when every power in the window is zero. -300 then stands in for the
        // logarithm of zero.
        result[(size_t) i] = total > 0.0 ? (float) (10.0 * std::log10 (total / weights)) : -300.0f;
    }
}

void buildShownDifference (const std::vector<float>& engineDifference, const std::vector<float>& smoothedMix,
                           const std::vector<float>& smoothedReference, float octaves, std::vector<float>& result)
{
    const auto n = engineDifference.size();

    // Widths up to 0.34 octave cover the 0.083, 0.17 and 0.33 steps, which all show the engine's
    // difference as it is.
    if (octaves <= 0.34f || smoothedMix.size() != n || smoothedReference.size() != n)
    {
        result.assign (engineDifference.begin(), engineDifference.end());
        return;
    }

    result.resize (n);

    for (size_t i = 0; i < n; ++i)
        result[i] = engineDifference[i] < -900.0f ? -999.0f
                                                  : juce::jlimit (-24.0f, 24.0f, smoothedReference[i] - smoothedMix[i]);
}

float glideFactor (double dt)
{
    // Because the factor depends on dt, the glide speed does not depend on the frame rate. Worked
    // example: dt = 1/60 s gives 1 - exp(-0.185), about 0.17 of the remaining gap.
    return 1.0f - std::exp (-(float) dt / 0.09f);
}

bool approachCurve (std::vector<float>& shown, const std::vector<float>& target, float a)
{
    if (shown.size() != target.size())
    {
        shown.assign (target.begin(), target.end());
        return true;
    }

    bool changed = false;

    for (size_t i = 0; i < shown.size(); ++i)
    {
        const auto s = shown[i], t = target[i];

        // A point never glides to or from the -999 "no value" mark; it jumps, so no line is drawn
        // between real levels and the mark.
        if (t < -900.0f || s < -900.0f)
        {
            if (s != t)
            {
                shown[i] = t;
                changed = true;
            }

            continue;
        }

        const auto d = t - s;

        // The last 0.01 dB is snapped. This ends the glide exactly, so the function can return
        // false once the curve has settled and tick can skip the repaint.
        if (std::abs (d) > 0.01f)
        {
            shown[i] = s + d * a;
            changed = true;
        }
        else if (d != 0.0f)
        {
            shown[i] = t;
            changed = true;
        }
    }

    return changed;
}

} // namespace tn
