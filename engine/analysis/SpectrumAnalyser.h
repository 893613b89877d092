#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <complex>
#include <cstddef>
#include <new>

namespace tn
{

/** Power spectra of two real 8192-sample frames at once: both frames go through one complex FFT
    (the first as the real part, the second as the imaginary part, each Hann-windowed) and are
    separated again by the transform's conjugate symmetry. A full-scale sine centred on a bin
    reads 1.0 in that bin. */
class SpectrumAnalyser
{
public:
    static constexpr int order = 13;
    static constexpr int frameSize = 1 << order;
    static constexpr int numBins = frameSize / 2 + 1;

    SpectrumAnalyser();

    /** a and b hold frameSize samples each; powerA and powerB receive numBins values each (bin 0
        is always 0, the last bin repeats the one below it). */
    void computePowerSpectra (const float* a, const float* b, float* powerA, float* powerB);

private:
    /** Zeroed storage aligned to 32 bytes for the vector units. */
    template <typename T>
    class AlignedArray
    {
    public:
        explicit AlignedArray (size_t size)
            : data (static_cast<T*> (::operator new[] (size * sizeof (T), std::align_val_t { 32 })))
        {
            std::fill (data, data + size, T {});
        }

        ~AlignedArray() { ::operator delete[] (data, std::align_val_t { 32 }); }

        T& operator[] (size_t i) { return data[i]; }
        T* get() { return data; }

    private:
        T* data;
        JUCE_DECLARE_NON_COPYABLE (AlignedArray)
    };

    juce::dsp::FFT fft { order };
    AlignedArray<std::complex<float>> fftInput { frameSize };
    AlignedArray<std::complex<float>> fftOutput { frameSize };
    AlignedArray<float> window { frameSize };
    double powerScale = 0.0;

    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyser)
};

/** A stereo signal of a given length, read as mono frames. */
struct MonoSource
{
    int length = 0;
    const float* left = nullptr;
    const float* right = nullptr;
};

/** Fills out with the frameSize mono samples (left + right) / 2 from start on, zeros past the
    source's end; returns their mean square. */
double readMonoBlock (const MonoSource& source, float* out, int start);

} // namespace tn
