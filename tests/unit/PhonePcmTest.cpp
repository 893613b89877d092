/*
 * Drives the phone sender's PCM path from end to end on loopback. The host side pushes float
 * blocks into a PhoneStream. A RawClient connected as a phone reads the raw bytes, and
 * decodeFrames turns each 6 bytes into a left/right pair of 24-bit integers. The tests check the
 * float-to-24-bit packing, exact delivery at 48 kHz, mono and non-finite input, and what reaches
 * phones before and after they connect. They also check that other host rates are resampled to 48
 * kHz through an anti-alias filter, judged by a least-squares sine fit because resampling changes
 * every sample value.
 */
#include "phone/PhoneSender.h"
#include "support/PhoneTestClient.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tn;
using namespace tn::test;

namespace
{

/** A stream on loopback at a host rate with one phone connected. */
struct PcmFixture
{
    // The host rate is set before starting. running keeps the result of startOnLoopback so that
    // connect can fail at once, and address is parsed from the URL the started stream reports,
    // token included.
    explicit PcmFixture (double hostRate)
    {
        stream.setSampleRate (hostRate);
        running = startOnLoopback (stream);
        address = std::make_unique<StreamAddress> (stream.getURL());
    }

    // True only when the stream started, the phone's request went through and the stream counts
    // expectedClients phones. Waiting for that count matters because audio pushed while no phone
    // is counted is discarded. Pass 2 when a second phone joins.
    bool connect (RawClient& phone, int expectedClients = 1)
    {
        return running && phone.openStream (*address)
               && waitFor ([&] { return stream.getClientCount() == expectedClients; });
    }

    PhoneStream stream;
    bool running = false;
    std::unique_ptr<StreamAddress> address;
};

void pushPattern (PhoneStream& stream, int first, int count, bool mono = false)
{
    std::vector<float> left ((size_t) count), right ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        left[(size_t) i] = (float) patternLeft (first + i) / 8388608.0f;
        right[(size_t) i] = (float) patternRight (first + i) / 8388608.0f;
    }

    stream.push (left.data(), mono ? nullptr : right.data(), count);
}

/** Pushes a tone in blocks, as a host would, and returns the phone's 48 kHz samples (left). */
std::vector<double> toneThroughStream (double hostRate, double frequency, double seconds, float amplitude = 0.5f)
{
    PcmFixture fixture (hostRate);
    RawClient phone;
    EXPECT_TRUE (fixture.connect (phone));

    // total is the number of host samples in the duration, e.g. 44100 for 1 s at 44.1 kHz. The
    // loop pushes whole 512-sample blocks, which is 87 blocks or 44544 samples, a little more than
    // total; output beyond what is read below is simply left unread.
    const auto total = (int) (hostRate * seconds);
    const int blockSize = 512;
    std::vector<float> block (blockSize);

    for (int start = 0; start < total; start += blockSize)
    {
        // The phase comes from the absolute sample index start + i, so the sine runs on without a
        // jump across block edges.
        for (int i = 0; i < blockSize; ++i)
            block[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency
                                                              * (start + i) / hostRate);

        fixture.stream.push (block.data(), block.data(), blockSize);
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    // The phone is expected to get 8 frames fewer than an exact rate conversion would give: 1 s at
    // 44100 Hz gives 48000 − 8 = 47992 frames, and 0.5 s at 96 kHz gives 24000 − 8 = 23992.
    // readBytes asks for exactly that many 6-byte frames, with 10000 as its wait limit.
    const auto expectedFrames = (size_t) std::floor (total * 48000.0 / hostRate) - 8;
    const auto frames = decodeFrames (phone.readBytes (expectedFrames * 6, 10000));
    EXPECT_EQ (frames.size(), expectedFrames);

    std::vector<double> samples;

    // Only the left channel is kept, scaled from 24-bit integers back to the range ±1.
    for (auto& f : frames)
        samples.push_back (f.first / 8388608.0);

    return samples;
}

/** Level in dB of the part of the samples that a sine of this frequency (any phase) explains,
    and of what is left over. */
std::pair<double, double> sineFit (const std::vector<double>& x, size_t from, double frequency)
{
    // Least-squares fit of a·sin(w) + b·cos(w) over the samples from index from onward. The five
    // sums are the entries of the 2×2 normal equations, which are solved by Cramer's rule with
    // det. Any phase of the tone is a mix of sin and cos, so the fit catches the tone whatever
    // delay the resampler adds.
    double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;

    for (size_t n = from; n < x.size(); ++n)
    {
        // The phase uses the absolute index n at 48 kHz, so skipping the first from samples does
        // not shift the fitted sine.
        const auto w = 2.0 * juce::MathConstants<double>::pi * frequency * (double) n / 48000.0;
        const auto s = std::sin (w), c = std::cos (w);
        ss += s * s; cc += c * c; sc += s * c; xs += x[n] * s; xc += x[n] * c;
    }

    const auto det = ss * cc - sc * sc;
    const auto a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
    double fitted = 0, residual = 0;

    for (size_t n = from; n < x.size(); ++n)
    {
        const auto w = 2.0 * juce::MathConstants<double>::pi * frequency * (double) n / 48000.0;
        const auto y = a * std::sin (w) + b * std::cos (w);
        fitted += y * y;
        residual += (x[n] - y) * (x[n] - y);
    }

    // Both results are mean powers in dB, and 1e-30 keeps log10 away from zero. A sine of
    // amplitude 0.5 has a mean power of 0.125, which is about −9.03 dB.
    const auto count = (double) (x.size() - from);
    return { 10.0 * std::log10 (fitted / count + 1e-30), 10.0 * std::log10 (residual / count + 1e-30) };
}

// Mean power in dB of the samples from index from onward, used where no tone should remain at all.
double rmsDb (const std::vector<double>& x, size_t from)
{
    double sum = 0;

    for (size_t n = from; n < x.size(); ++n)
        sum += x[n] * x[n];

    return 10.0 * std::log10 (sum / (double) (x.size() - from) + 1e-30);
}

} // namespace

// The table fixes the packing rules. Samples are little-endian 24-bit two's complement:
// 0x123456·lsb gives 56 34 12. Values clamp to 0x7fffff from 1 − lsb upward and to 0x800000 from
// −1 downward, and NaN packs to zero. Rounding goes to the nearest step with halves to even, so
// 0.5 lsb becomes 0, 1.5 lsb becomes 2 and 2.5 lsb also becomes 2.
TEST (PhonePcm, PackingTable)
{
    const auto lsb = 1.0f / 8388608.0f;
    const auto inf = std::numeric_limits<float>::infinity();

    const struct { float value; uint8_t bytes[3]; } cases[] = {
        { 0.0f, { 0x00, 0x00, 0x00 } },         { -0.0f, { 0x00, 0x00, 0x00 } },
        { 0.5f, { 0x00, 0x00, 0x40 } },         { -0.5f, { 0x00, 0x00, 0xc0 } },
        { 1.0f, { 0xff, 0xff, 0x7f } },         { 2.0f, { 0xff, 0xff, 0x7f } },     { inf, { 0xff, 0xff, 0x7f } },
        { -1.0f, { 0x00, 0x00, 0x80 } },        { -3.0f, { 0x00, 0x00, 0x80 } },    { -inf, { 0x00, 0x00, 0x80 } },
        { std::nanf (""), { 0x00, 0x00, 0x00 } },
        { lsb, { 0x01, 0x00, 0x00 } },          { -lsb, { 0xff, 0xff, 0xff } },
        { 0.5f * lsb, { 0x00, 0x00, 0x00 } },   { 1.5f * lsb, { 0x02, 0x00, 0x00 } },
        { 2.5f * lsb, { 0x02, 0x00, 0x00 } },   { -1.5f * lsb, { 0xfe, 0xff, 0xff } },
        { -2.5f * lsb, { 0xfe, 0xff, 0xff } },  { 0.6f * lsb, { 0x01, 0x00, 0x00 } },
        { 1.0f - lsb, { 0xff, 0xff, 0x7f } },   { 0x123456 * lsb, { 0x56, 0x34, 0x12 } },
        { -0x123456 * lsb, { 0xaa, 0xcb, 0xed } },
    };

    for (auto& c : cases)
    {
        // The bytes start as 0x55, so a byte the packer leaves unwritten cannot pass a 0x00
        // expectation.
        uint8_t bytes[3] = { 0x55, 0x55, 0x55 };
        packPhoneSample (c.value, bytes);
        EXPECT_EQ (bytes[0], c.bytes[0]) << c.value;
        EXPECT_EQ (bytes[1], c.bytes[1]) << c.value;
        EXPECT_EQ (bytes[2], c.bytes[2]) << c.value;
    }
}

// 48000 frames go in as 108 blocks of 441 and a last block of 372. At the stream's own rate
// nothing is resampled, so every frame must come back bit-exact and in order.
TEST (PhonePcm, At48kHzThePushedFramesArriveExactly)
{
    PcmFixture fixture (48000.0);
    RawClient phone;
    ASSERT_TRUE (fixture.connect (phone));

    const int count = 48000;

    for (int first = 0; first < count; first += 441)
        pushPattern (fixture.stream, first, juce::jmin (441, count - first));

    const auto frames = decodeFrames (phone.readBytes ((size_t) count * 6));
    ASSERT_EQ (frames.size(), (size_t) count);

    for (int i = 0; i < count; ++i)
    {
        ASSERT_EQ (frames[(size_t) i].first, patternLeft (i)) << i;
        ASSERT_EQ (frames[(size_t) i].second, patternRight (i)) << i;
    }

    // A further read gets nothing, so the stream adds no padding or extra frames.
    EXPECT_EQ (phone.readBytes (1, 100), "") << "nothing more than was pushed";
}

TEST (PhonePcm, MonoBlocksFillBothChannelsAndBadSamplesAreSilence)
{
    PcmFixture fixture (48000.0);
    RawClient phone;
    ASSERT_TRUE (fixture.connect (phone));

    // In mono the right channel equals the left, which the loop below checks by comparing second
    // against patternLeft.
    pushPattern (fixture.stream, 0, 1000, true);

    const float bad[] = { std::nanf (""), std::numeric_limits<float>::infinity(), -std::nanf (""), 0.25f };
    fixture.stream.push (bad, nullptr, 4);

    const auto frames = decodeFrames (phone.readBytes (1004 * 6));
    ASSERT_EQ (frames.size(), 1004u);

    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ (frames[(size_t) i].first, patternLeft (i)) << i;
        ASSERT_EQ (frames[(size_t) i].second, patternLeft (i)) << i;
    }

    // NaN of either sign becomes silence, +infinity becomes full scale 8388607 on both channels,
    // and 0.25 becomes 0.25 · 2^23 = 2097152.
    const std::pair<int, int> expected[] = { { 0, 0 }, { 8388607, 8388607 }, { 0, 0 }, { 2097152, 2097152 } };

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (frames[(size_t) (1000 + i)], expected[i]) << i;
}

TEST (PhonePcm, WhatIsPushedWhileNobodyListensIsDiscarded)
{
    PcmFixture fixture (48000.0);
    // No phone is connected yet, so none of these 10000 frames may wait for a phone that joins
    // later; the first frame received is pattern 777.
    pushPattern (fixture.stream, 0, 10000);

    RawClient phone;
    ASSERT_TRUE (fixture.connect (phone));
    pushPattern (fixture.stream, 777, 100);

    const auto frames = decodeFrames (phone.readBytes (100 * 6));
    ASSERT_EQ (frames.size(), 100u);
    EXPECT_EQ (frames[0].first, patternLeft (777));
    EXPECT_EQ (phone.readBytes (1, 100), "");
}

TEST (PhonePcm, ASecondPhoneJoinsOnAFrameBoundary)
{
    PcmFixture fixture (48000.0);
    RawClient first, second;
    ASSERT_TRUE (fixture.connect (first));

    pushPattern (fixture.stream, 0, 2401);
    const auto before = decodeFrames (first.readBytes (2401 * 6));
    ASSERT_EQ (before.size(), 2401u);

    // The second phone is counted only after the first has read all 2401 frames. From then on both
    // get the same 3000 frames, and b matching a exactly shows that the newcomer's bytes begin at
    // a whole frame rather than part-way through one.
    ASSERT_TRUE (fixture.connect (second, 2));
    pushPattern (fixture.stream, 2401, 3000);

    const auto a = decodeFrames (first.readBytes (3000 * 6));
    const auto b = decodeFrames (second.readBytes (3000 * 6));
    ASSERT_EQ (a.size(), 3000u);
    ASSERT_EQ (b.size(), 3000u);

    for (int i = 0; i < 3000; ++i)
    {
        ASSERT_EQ (a[(size_t) i].first, patternLeft (2401 + i)) << i;
        ASSERT_EQ (b[(size_t) i], a[(size_t) i]) << i;
    }
}

TEST (PhonePcm, At44100HzATonePassesResampled)
{
    const auto samples = toneThroughStream (44100.0, 1000.0, 1.0);
    ASSERT_GT (samples.size(), 40000u);

    // Skip the interpolator's start-up; the rest is the same tone at 48 kHz. The framework's
    // windowed-sinc kernel has a flat gain of about -0.09 dB.
    const auto [tone, rest] = sineFit (samples, 1000, 1000.0);
    // The expected level is −9.03 dB less the kernel's 0.09 dB, about −9.12 dB, within 0.03 dB.
    // Everything the 1 kHz sine does not explain must lie more than 70 dB below it.
    EXPECT_NEAR (tone, 20.0 * std::log10 (0.5 / std::sqrt (2.0)) - 0.09, 0.03);
    EXPECT_LT (rest - tone, -70.0);
}

TEST (PhonePcm, At96kHzTonesBelow20kHzPassAndAboveAreRemoved)
{
    // An 18 kHz tone at 0.9 should pass at 20·log10(0.9/√2) ≈ −3.92 dB, less 0.09 dB. The fit
    // skips the first 2400 output samples, which is 50 ms at 48 kHz.
    const auto passed = toneThroughStream (96000.0, 18000.0, 0.5, 0.9f);
    const auto [tone, rest] = sineFit (passed, 2400, 18000.0);
    EXPECT_NEAR (tone, 20.0 * std::log10 (0.9 / std::sqrt (2.0)) - 0.09, 0.06);
    EXPECT_LT (rest - tone, -60.0);

    // 30 kHz would fold down to 18 kHz; after the filter has settled nothing of it is left.
    const auto removed = toneThroughStream (96000.0, 30000.0, 0.5, 0.9f);
    // From output sample 4800 (100 ms) onward, the 30 kHz input must be more than 100 dB below the
    // level a 0.9 sine would have.
    EXPECT_LT (rmsDb (removed, 4800) - 20.0 * std::log10 (0.9 / std::sqrt (2.0)), -100.0);
}

TEST (PhonePcm, AntiAliasFilterResponse)
{
    // At 48000 Hz, and up to 48001 Hz, no filter sections are designed. The loop's 48000.5 falls
    // on that side too and takes the empty branch.
    EXPECT_EQ (designPhoneAntiAliasFilter (48000.0).size(), 0);
    EXPECT_EQ (designPhoneAntiAliasFilter (48001.0).size(), 0);

    for (auto rate : { 48000.5, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 })
    {
        const auto sections = designPhoneAntiAliasFilter (rate);

        if (rate <= 48001.0)
        {
            EXPECT_EQ (sections.size(), 0);
            continue;
        }

        ASSERT_GT (sections.size(), 0) << rate;

        // Multiplies the magnitudes of all sections, evaluated at the host rate, to get the
        // cascade's gain; 1e-300 keeps log10 away from zero.
        auto gainDb = [&] (double frequency)
        {
            double magnitude = 1.0;

            for (auto* s : sections)
                magnitude *= s->getMagnitudeForFrequency (frequency, rate);

            return 20.0 * std::log10 (magnitude + 1e-300);
        };

        // The framework's elliptic design ripples within 0.05 dB up to 20 kHz and holds the
        // stopband from 24 kHz at about 107 dB below the passband's peak.
        for (auto f = 20.0; f <= 20000.0; f *= 1.02)
        {
            // The passband sweep goes in 2 % steps from 20 Hz to 20 kHz and must stay within ±0.06
            // dB.
            EXPECT_LT (gainDb (f), 0.06) << rate << " Hz rate, " << f << " Hz";
            EXPECT_GT (gainDb (f), -0.06) << rate << " Hz rate, " << f << " Hz";
        }

        // The stopband sweep goes in 1 % steps from 24 kHz up to half the host rate, e.g. up to 48
        // kHz at 96 kHz. Every point must be below −106.5 dB.
        for (auto f = 24000.0; f < rate / 2; f *= 1.01)
            EXPECT_LT (gainDb (f), -106.5) << rate << " Hz rate, " << f << " Hz";
    }
}

TEST (PhonePcm, UnsupportedHostRatesCarryNoAudio)
{
    // 1 MHz is above the highest supported rate of 384 kHz, so the connected phone gets no bytes
    // at all for what is pushed.
    PcmFixture fixture (1.0e6);
    RawClient phone;
    ASSERT_TRUE (fixture.connect (phone));

    pushPattern (fixture.stream, 0, 20000);
    EXPECT_EQ (phone.readBytes (1, 200), "");

    // Setting a supported rate makes the stream carry audio again, and the pause comes before the
    // next push.
    fixture.stream.setSampleRate (48000.0);
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    pushPattern (fixture.stream, 5, 100);
    const auto frames = decodeFrames (phone.readBytes (600));
    ASSERT_EQ (frames.size(), 100u);
    // The first frame is pattern 5, so nothing of the 20000 frames pushed at the unsupported rate
    // was held back and sent later.
    EXPECT_EQ (frames[0].first, patternLeft (5));
}
