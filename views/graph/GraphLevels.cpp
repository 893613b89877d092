/*
 * Derives the level view's reference and automatic range from one paint's tilted mix and reference
 * curves, and picks the level grid step. updateLevelReference keeps its reference in caller-owned
 * state, so calling it on each paint makes it glide toward the current target. autoLevelTarget
 * takes that reference as the origin for its fallback range. Both skip points at the engine's
 * floor.
 */
#include "GraphLevels.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

namespace tn
{

namespace
{
    /** A band with no energy at all (one above what the rate holds) reads the engine's floor of
        -300 dB, give or take the tilt: it has no level to place the view by. */
    bool carriesEnergy (float db)
    {
        // The -200 dB threshold leaves room for the tilt to move a -300 dB floor value up or down.
        return db > -200.0f;
    }
}

std::optional<float> updateLevelReference (const TiltedCurves& c, bool relative, std::optional<float>& levelReference)
{
    double all = 0.0, refSum = 0.0;
    int nAll = 0, nRef = 0;

    for (int i = 0; i < c.size; ++i)
    {
        const auto f = c.frequencies[i];

        // The negated range test also skips NaN frequencies.
        if (! (f >= 50.0f && f <= 12000.0f))
            continue;

        if (c.mix != nullptr && carriesEnergy (c.mix[i]))
        {
            all += c.mix[i];
            ++nAll;
        }

        if (c.reference != nullptr && carriesEnergy (c.reference[i]))
        {
            // Reference points also feed the combined mean, so absolute mode averages both curves.
            all += c.reference[i];
            refSum += c.reference[i];
            ++nAll;
            ++nRef;
        }
    }

    if (nAll < 1)
        return std::nullopt;

    // In absolute mode, a mean of -40.6 gives round(-13.53) * 3 = -42. In relative mode, the mix
    // mean is used only when no reference point qualified.
    const auto target = relative ? (float) (nRef >= 1 ? refSum / nRef : all / nAll)
                                 : std::round ((float) (all / nAll) / 3.0f) * 3.0f;

    // A curve without a number (the engine's floor is -300) must not poison the reference.
    if (! std::isfinite (target))
        return std::nullopt;

    auto level = target;

    // For example, with a reference of -40 and a target of -30, absolute mode moves it to -39.5.
    if (levelReference.has_value())
        level = *levelReference + (target - *levelReference) * (relative ? 0.15f : 0.05f);

    levelReference = level;
    return target;
}

LevelRange autoLevelTarget (const TiltedCurves& c, float lowHz, float highHz, float origin)
{
    const auto from = juce::jmax (lowHz, 40.0f), to = juce::jmin (highHz, 16000.0f);
    auto lowest = std::numeric_limits<float>::max(), highest = std::numeric_limits<float>::lowest();

    const auto take = [&] (float v)
    {
        lowest = juce::jmin (lowest, v);
        highest = juce::jmax (highest, v);
    };

    for (int i = 0; i < c.size; ++i)
    {
        const auto f = c.frequencies[i];

        if (f < from || f > to)
            continue;

        if (c.mix != nullptr && carriesEnergy (c.mix[i]))
            take (c.mix[i]);

        if (c.reference != nullptr && carriesEnergy (c.reference[i]))
            take (c.reference[i]);
    }

    // This needs two distinct levels. With no qualifying point, lowest stays above highest and the
    // fallback applies.
    if (highest > lowest && std::isfinite (highest - lowest))
    {
        const auto mid = (highest + lowest) / 2.0f;
        // For an extent of -50..-20, mid is -35 and half is 18, giving a top of -15 and a bottom
        // of -53.
        const auto half = juce::jmax ((highest - lowest) / 2.0f + 3.0f, 6.0f);
        return { mid + half + 2.0f, mid - half };
    }

    return { origin + 24.0f, origin - 36.0f };
}

// For example, a span of 40 dB gives 6.
float levelGridStep (float span)
{
    if (span <= 15.0f)
        return 2.0f;

    if (span <= 30.0f)
        return 3.0f;

    return span <= 48.0f ? 6.0f : 12.0f;
}

} // namespace tn
