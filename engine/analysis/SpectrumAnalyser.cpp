/*
 * Computes power spectra of two real frames with one complex FFT, each frame Hann-windowed into
 * the real or the imaginary part, and separates them again from each output bin and its mirror;
 * readMonoBlock mixes stereo to mono frames.
 */
#include "SpectrumAnalyser.h"

#include <cmath>
#include <cstdint>

namespace tn
{

SpectrumAnalyser::SpectrumAnalyser()
{
    double windowSum = 0.0;

    for (size_t i = 0; i < (size_t) frameSize; ++i)
    {
        // Periodic Hann window: its sum is exactly frameSize / 2 = 4096, so powerScale is (2 /
        // 4096)^2 * 0.25.
        window[i] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / frameSize));
        windowSum += window[i];
    }

    // (2 / S)^2 for the single-sided amplitude, 0.25 because the separated spectra are doubled.
    powerScale = std::pow (2.0 / windowSum, 2.0) * 0.25;
}

void SpectrumAnalyser::computePowerSpectra (const float* a, const float* b, float* powerA, float* powerB)
{
    for (size_t i = 0; i < (size_t) frameSize; ++i)
        fftInput[i] = { window[i] * a[i], window[i] * b[i] };

    fft.perform (fftInput.get(), fftOutput.get(), false);

    const auto scale = (float) powerScale;

    for (size_t k = 1; k < (size_t) frameSize / 2; ++k)
    {
        const auto z = fftOutput[k];
        const auto mirror = fftOutput[(size_t) frameSize - k];
        // Z[k] + conj(Z[N - k]) is twice the first frame's bin and -i (Z[k] - conj(Z[N - k]))
        // twice the second's.
        const auto reA = z.real() + mirror.real();
        const auto imA = z.imag() - mirror.imag();
        const auto reB = z.imag() + mirror.imag();
        const auto imB = mirror.real() - z.real();
        powerA[k] = scale * (reA * reA + imA * imA);
        powerB[k] = scale * (reB * reB + imB * imB);
    }

    powerA[0] = powerB[0] = 0.0f;
    powerA[frameSize / 2] = powerA[frameSize / 2 - 1];
    powerB[frameSize / 2] = powerB[frameSize / 2 - 1];
}

double readMonoBlock (const MonoSource& source, float* out, int start)
{
    double sumSquares = 0.0;

    for (int k = 0; k < SpectrumAnalyser::frameSize; ++k)
    {
        // 64-bit, so start + k cannot overflow; positions outside 0..length-1 read as silence.
        const auto index = (int64_t) start + k;
        const auto inside = index >= 0 && index < source.length;
        out[k] = inside ? (source.left[index] + source.right[index]) * 0.5f : 0.0f;
        sumSquares += (double) out[k] * out[k];
    }

    return sumSquares * (1.0 / SpectrumAnalyser::frameSize);
}

} // namespace tn
