#pragma once

#include <array>
#include <vector>

namespace tn
{

/** Smoothing widths of the spectrum graph in octaves, by the "smoothing" step (1/12 .. 2). */
inline constexpr std::array<float, 6> smoothingOctaves { 0.083f, 0.17f, 0.33f, 0.5f, 1.0f, 2.0f };

/** Tilt slopes of the spectrum graph in dB per octave, by the "tilt" step. */
inline constexpr std::array<float, 5> tiltSlopes { 0.0f, 1.5f, 3.0f, 4.5f, 6.0f };

/** The tilt of a frequency in dB: the slope times its octaves above 1 kHz. */
float tiltDb (float hz, float slopeDbPerOctave);

/** Working memory of the smoothing, kept by its owner so that smoothing allocates nothing once
    the vectors have grown to the grid's size. */
struct SmoothingScratch
{
    std::vector<float> powers;
    std::vector<float> kernel;
};

/** The half-width in grid points of a smoothing window `octaves` wide on a grid of n points
    spanning gridOctaves; at least 1 and at most n - 1. */
int smoothingHalfWidth (int n, float gridOctaves, float octaves);

/** Hann-window average of a dB curve on the logarithmic frequency axis, in the power domain.
    Each point averages the points within the half-width, every one counted with its weight
    (silent ones too); near the ends the window is cut short. A window of no power gives -300.
    Curves of fewer than 3 points, curves whose size differs from the grid and widths of 0.18
    octave or less come back unchanged. */
void smoothCurveOctaves (const std::vector<float>& curve, const std::vector<float>& frequencies, float octaves,
                         std::vector<float>& result, SmoothingScratch& scratch);

/** The difference to show at a smoothing width: the engine's own up to 0.34 octave; wider, the
    smoothed reference minus the smoothed mix (within +-24 dB), with no value (-999) wherever the
    engine has none. When the smoothed curves do not match the engine's in size, the engine's. */
void buildShownDifference (const std::vector<float>& engineDifference, const std::vector<float>& smoothedMix,
                           const std::vector<float>& smoothedReference, float octaves, std::vector<float>& result);

/** The share of the remaining distance a curve glides in dt seconds (time constant 90 ms). */
float glideFactor (double dt);

/** Moves the shown curve toward its target by the share a: a point with no value on either side
    jumps, a point within 0.01 dB snaps, a curve of another size is replaced. Returns whether
    anything changed. */
bool approachCurve (std::vector<float>& shown, const std::vector<float>& target, float a);

} // namespace tn
