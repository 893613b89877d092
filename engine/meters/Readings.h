#pragma once

#include <algorithm>
#include <cmath>

namespace tn
{

/** Loudness and level readings of one signal as the window shows them. -999 means no value yet;
    a range of -1 means not yet measured. */
struct LoudnessReading
{
    bool valid = false;            // the integrated loudness is above -69 LUFS
    float momentary = -999.0f;     // LUFS, 400 ms
    float shortTerm = -999.0f;     // LUFS, 3 s
    float integrated = -999.0f;    // LUFS, gated
    float range = -1.0f;           // LU
    float truePeakDb = -999.0f;    // dBTP, highest since the meter was reset
    float samplePeakDb = -999.0f;  // dBFS, highest since the previous snapshot
    float maxRmsDb = -999.0f;      // dBFS, highest 50 ms RMS since the previous snapshot
};

/** The stereo image of a signal, computed from the mean products of its channels. */
struct StereoReading
{
    bool valid = false;            // enough signal was measured
    float correlation = 0.0f;      // -1..1
    float sideToMidDb = -60.0f;    // side power over mid power, -60..30 dB
    float sideShare = 0.0f;        // side power / (side + mid power), 0..1
    float balance = 0.0f;          // (right RMS - left RMS) / (right RMS + left RMS), -1..1

    /** The balance as the level of the right channel over the left one in dB (about +-66 dB at
        most). */
    float getBalanceDb() const noexcept
    {
        const auto b = std::clamp (balance, -0.999f, 0.999f);
        return 20.0f * std::log10 ((1.0f + b) / (1.0f - b));
    }
};

/** Readings are equal when every field is: a reader that shows them has nothing new to show. */
inline bool operator== (const LoudnessReading& a, const LoudnessReading& b) noexcept
{
    return a.valid == b.valid && a.momentary == b.momentary && a.shortTerm == b.shortTerm && a.integrated == b.integrated
        && a.range == b.range && a.truePeakDb == b.truePeakDb && a.samplePeakDb == b.samplePeakDb && a.maxRmsDb == b.maxRmsDb;
}

inline bool operator== (const StereoReading& a, const StereoReading& b) noexcept
{
    return a.valid == b.valid && a.correlation == b.correlation && a.sideToMidDb == b.sideToMidDb
        && a.sideShare == b.sideShare && a.balance == b.balance;
}

inline bool operator!= (const LoudnessReading& a, const LoudnessReading& b) noexcept { return ! (a == b); }
inline bool operator!= (const StereoReading& a, const StereoReading& b) noexcept     { return ! (a == b); }

} // namespace tn
