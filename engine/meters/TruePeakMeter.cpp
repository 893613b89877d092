#include "TruePeakMeter.h"

#include "MeterInput.h"
#include "VectorClones.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tn
{

namespace
{
    /** The largest of peak, the magnitudes of m new samples and of their four interpolated
        values. fresh points at the first new sample; the taps - 1 samples before it are the
        history. Each phase is a plain FIR loop over consecutive outputs, and the magnitudes are
        folded element by element, so every loop runs on the vector unit while each output keeps
        the order of its sum. */
    TN_VECTOR_CLONES
    float blockPeak (const float* coefficients, const float* fresh, int m, float peak) noexcept
    {
        constexpr int phases = TruePeakMeter::phases, taps = TruePeakMeter::taps;
        float largest[TruePeakMeter::blockLength];

        for (int i = 0; i < m; ++i)
            largest[i] = std::abs (fresh[i]);

        for (int p = 0; p < phases; ++p)
        {
            const float* c = coefficients + p * taps;

            // Output i uses the newest sample fresh[i] and the 11 before it.
            for (int i = 0; i < m; ++i)
            {
                float y = 0.0f;

                for (int t = 0; t < taps; ++t)
                    y += c[t] * fresh[i - t];

                largest[i] = std::max (largest[i], std::abs (y));
            }
        }

        // Halving folds keep the lanes independent; the maximum does not depend on the order.
        for (int count = m; count > 1;)
        {
            const int half = count / 2;

            for (int i = 0; i < half; ++i)
                largest[i] = std::max (largest[i], largest[i + half]);

            if (count % 2 != 0)
                largest[0] = std::max (largest[0], largest[count - 1]);

            count = half;
        }

        return m > 0 ? std::max (peak, largest[0]) : peak;
    }
}

TruePeakMeter::TruePeakMeter()
{
    const double pi = 3.14159265358979323846;
    const int length = phases * taps;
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
            h[j] = (double) (float) (window * sinc);
            sum += h[j];
        }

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
    truePeak = std::min (std::max (truePeak, peak), maxMeterLevel);
}

float TruePeakMeter::processChannel (int channel, const float* samples, int n) noexcept
{
    // The block is filtered over a buffer of the history followed by the new samples.
    constexpr int past = taps - 1;
    float buffer[past + blockLength];
    float* h = history[channel];
    float peak = 0.0f;

    for (int start = 0; start < n; start += blockLength)
    {
        const int m = std::min (blockLength, n - start);
        std::copy (h, h + past, buffer);

        if (samples != nullptr)
            for (int i = 0; i < m; ++i)
                buffer[past + i] = meterSample (samples[start + i]);
        else
            std::fill (buffer + past, buffer + past + m, 0.0f);

        peak = blockPeak (&coefficients[0][0], buffer + past, m, peak);
        std::copy (buffer + m, buffer + m + past, h);
    }

    return peak;
}

} // namespace tn
