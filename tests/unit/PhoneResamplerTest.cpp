// The phone sender's table resampler against the framework's windowed-sinc interpolator that it
// stands in for.

#include "phone/PhoneResampler.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

using tn::PhoneResampler;

TEST (PhoneResampler, TakesRatiosWithAtMostMaxPhasesPositions)
{
    PhoneResampler r;

    for (const auto rate : { 44100.0, 88200.0, 96000.0, 192000.0, 32000.0, 22050.0, 11025.0, 8000.0 })
        EXPECT_TRUE (r.prepare (rate / 48000.0)) << rate;

    for (const auto rate : { 48000.5, 44100.3 })
        EXPECT_FALSE (r.prepare (rate / 48000.0)) << rate;
}

TEST (PhoneResampler, ProducesWhatTheInterpolatorProducesFromTheSameInput)
{
    std::mt19937 engine (4);
    std::normal_distribution<float> noise (0.0f, 0.25f);
    std::uniform_int_distribution<int> chunk (1, 900);

    for (const auto rate : { 44100.0, 22050.0, 96000.0, 88200.0 })
    {
        const auto ratio = rate / 48000.0;
        PhoneResampler table;
        ASSERT_TRUE (table.prepare (ratio));
        table.reserve (4096);
        juce::WindowedSincInterpolator left, right;

        // The sender's own loop: pending input, as many outputs as it can feed, the rest waits.
        std::vector<float> inL, inR;
        std::vector<float> tableL, tableR, juceL, juceR;
        double worst = 0.0;
        int outputs = 0;

        for (int round = 0; round < 120; ++round)
        {
            for (int i = chunk (engine); i > 0; --i)
            {
                inL.push_back (noise (engine));
                inR.push_back (0.5f * std::sin (0.01f * (float) (inR.size() + (size_t) round * 1000)));
            }

            const auto count = std::max (0, (int) std::floor (((double) inL.size() - 4.0) / ratio));

            if (count == 0)
                continue;

            tableL.resize ((size_t) count);
            tableR.resize ((size_t) count);
            juceL.resize ((size_t) count);
            juceR.resize ((size_t) count);

            const auto used = table.process (inL.data(), inR.data(), tableL.data(), tableR.data(), count);
            const auto juceUsed = left.process (ratio, inL.data(), juceL.data(), count);
            right.process (ratio, inR.data(), juceR.data(), count);

            // The interpolator counts its position in double precision, which can leave an input
            // for the next call where the exact count takes it now.
            EXPECT_NEAR (used, juceUsed, 1) << rate << " Hz, round " << round;

            for (int i = 0; i < count; ++i)
            {
                worst = std::max (worst, (double) std::abs (tableL[(size_t) i] - juceL[(size_t) i]));
                worst = std::max (worst, (double) std::abs (tableR[(size_t) i] - juceR[(size_t) i]));
            }

            outputs += count;
            inL.erase (inL.begin(), inL.begin() + used);
            inR.erase (inR.begin(), inR.begin() + used);

            if (used != juceUsed)
                break;   // from here on the two would read different inputs
        }

        EXPECT_GT (outputs, 10000) << rate;
        EXPECT_LT (worst, 2.0e-6) << rate << " Hz";
    }
}
