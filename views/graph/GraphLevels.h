#pragma once

#include <optional>

namespace tn
{

/** The tilted curves of one paint: a value per grid point, or null for a curve not present. */
struct TiltedCurves
{
    const float* mix = nullptr;
    const float* reference = nullptr;
    const float* frequencies = nullptr;
    int size = 0;
};

/** The level the level view is relative to: the mean of the reference between 50 Hz and 12 kHz
    (of the mix when there is no reference) in relative mode, the mean of both rounded to 3 dB in
    absolute mode; a known reference glides toward it (15 % or 5 % per call). Without points it
    keeps its value. Returns the target before gliding, or nothing when no point qualified.
    Here and in autoLevelTarget, points at the engine's floor for a band without energy (-300 dB,
    tilted) do not count. */
std::optional<float> updateLevelReference (const TiltedCurves& curves, bool relative, std::optional<float>& levelReference);

/** The level a paint draws around: the level reference, or -40 dB before there is one. */
inline float levelOrigin (const std::optional<float>& levelReference)   { return levelReference.value_or (-40.0f); }

/** Top and bottom of the shown level range in dB. */
struct LevelRange
{
    float top = 0, bottom = 0;
};

/** Where the automatic level range heads: the curves' extent between max(lowHz, 40 Hz) and
    min(highHz, 16 kHz) with 3 dB of room (at least 12 dB tall, 2 dB more at the top); without a
    spread, 36 dB below to 24 dB above the level reference. */
LevelRange autoLevelTarget (const TiltedCurves& curves, float lowHz, float highHz, float origin);

/** The level grid's step for a shown span: 2, 3, 6 or 12 dB. */
float levelGridStep (float span);

/** Calls line (v) for every level grid line v (relative to origin, a multiple of the step) with
    bottom <= v + origin <= top, from the bottom up; nothing when a bound is not finite or the
    range is upside down, and never more than maxLevelLines. Returns the number of lines. */
inline constexpr int maxLevelLines = 256;

template <typename LineFunction>
int forEachLevelLine (float top, float bottom, float origin, LineFunction&& line);

} // namespace tn

#include <cmath>

template <typename LineFunction>
int tn::forEachLevelLine (float top, float bottom, float origin, LineFunction&& line)
{
    if (! (std::isfinite (top) && std::isfinite (bottom) && std::isfinite (origin)) || top < bottom)
        return 0;

    const auto step = levelGridStep (top - bottom);
    const auto first = std::ceil ((bottom - origin) / step);
    int count = 0;

    for (; count < maxLevelLines; ++count)
    {
        const auto v = (first + (float) count) * step;

        if (! (v + origin <= top))
            break;

        line (v);
    }

    return count;
}
