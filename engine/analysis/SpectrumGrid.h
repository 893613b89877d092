#pragma once

#include <array>

namespace tn
{

/** The 320-point logarithmic frequency grid (20 Hz to 20 kHz) and the three maps that turn a
    4097-point power spectrum into band powers of half-width 1/12, 1/6 and 1/24 octave. */
class SpectrumGrid
{
public:
    static constexpr int numPoints = 320;
    static constexpr int fftHalfSize = 4096;

    /** The rate whose FFT bin width band powers are referred to. */
    static constexpr double referenceRate = 48000.0;

    /** One grid point's band: the mean of FFT bins first..last, or, when the band holds no whole
        bin, a linear interpolation between interpolationBin and the bin above it; nothing (0) for
        a point above the highest bin the rate has (interpolationBin -1 and no bins). */
    struct Bin
    {
        int first = 0;
        int last = 0;
        int interpolationBin = 0;
        float fraction = 0.0f;

        float evaluate (const float* power) const;
    };

    using Map = std::array<Bin, numPoints>;

    /** Fills the frequencies and the three maps for a sample rate (a rate that is not positive
        and finite is taken as 48000 Hz). Points above FFT bin fftHalfSize - 2 hold nothing: a
        signal at that rate has no content there. */
    void prepare (double sampleRate);

    /** Maps a 4097-point power spectrum onto the grid, each band multiplied by a power gain and
        by referenceRate / the rate: an FFT bin's power grows with its width (the rate / 8192),
        so band powers are referred to the bin width at 48 kHz and a sound reads the same at
        every rate. out24 may be null. */
    void mapSpectrum (const float* power, float* out12, float* out6, float* out24, float gain) const;

    /** referenceRate / the rate of the last prepare. */
    float getBinWidthGain() const { return binWidthGain; }

    const std::array<float, numPoints>& getFrequencies() const { return frequencies; }
    const Map& getMap12() const { return map12; }
    const Map& getMap6() const { return map6; }
    const Map& getMap24() const { return map24; }

private:
    std::array<float, numPoints> frequencies {};
    Map map12 {}, map6 {}, map24 {};
    float binWidthGain = 1.0f;
};

/** Moves a running average of grid band powers toward a new frame: count 1 or less copies the
    frame; a negative coefficient gives the cumulative mean of count frames; otherwise an
    exponential step of the coefficient. */
void averageCurve (float* average, const float* instant, int count, float coefficient);

/** Sums of mapped curves (1/12, 1/6, 1/24 octave) over many frames, for the mean spectrum of a
    whole file. */
struct SpectrumAccumulator
{
    std::array<double, SpectrumGrid::numPoints> sum12 {}, sum6 {}, sum24 {};
    int frames = 0;

    void add (const float* c12, const float* c6, const float* c24);
};

} // namespace tn
