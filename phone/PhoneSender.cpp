/*
 * Runs the phone stream's sender thread, one cycle every 5 ms. Each cycle notices a new host rate
 * through the owner's generation counter and drains the ring, through the anti-alias filters, into
 * per-channel input vectors. It then converts them to 48 kHz and packs them into 6-byte frames
 * sent to every client. Resampling swaps the vectors at ratio 1, uses the table resampler when the
 * ratio is a small fraction, and uses the two framework interpolators otherwise.
 */
#include "PhoneSender.h"

#include "PhoneClient.h"

#include <cmath>

namespace
{
// Far beyond full scale yet finite, so the filters stay usable; packing later clips it to full
// scale.
constexpr float sampleBound = 16.0f;
}

namespace tn
{

PhoneStream::Sender::Sender (PhoneStream& o)
    : juce::Thread ("Tonmirra phone sender"), owner (o)
{
    for (auto* v : { &inL, &inR, &outL, &outR })
        v->reserve (bufferSamples);

    bytes.reserve (bufferSamples * frameBytes);
}

PhoneStream::Sender::~Sender()
{
    stopThread (threadStopTimeoutMs);
}

void PhoneStream::Sender::run()
{
    while (! threadShouldExit())
    {
        wait (cycleMs);
        process();
    }
}

void PhoneStream::Sender::process()
{
    // A changed generation means a new configuration, which resets filters, interpolators and
    // pending input before this cycle's drain.
    const auto generation = owner.generation.load();

    if (generation != lastGeneration)
    {
        lastGeneration = generation;
        reconfigure (owner.hostSampleRate.load());
    }

    drainRing();
    sendToClients();
}

void PhoneStream::Sender::drainRing()
{
    int start1, size1, start2, size2;
    // Everything ready is read in up to two spans, the second one present when the ready region
    // wraps past the ring's end.
    owner.fifo.prepareToRead (owner.fifo.getNumReady(), start1, size1, start2, size2);

    for (const auto& [start, size] : { std::pair { start1, size1 }, std::pair { start2, size2 } })
    {
        if (size <= 0)
            continue;

        for (int ch = 0; ch < 2; ++ch)
        {
            auto& in = ch == 0 ? inL : inR;
            const auto* src = owner.fifoBuffer.getReadPointer (ch, start);
            const auto first = in.size();

            // Never let a NaN or an infinity into the filters, whose state would stay broken: NaN
            // becomes silence, and anything far beyond full scale is held at a bound that is
            // still clipped to full scale when packed.
            for (int i = 0; i < size; ++i)
                in.push_back (std::isnan (src[i]) ? 0.0f : juce::jlimit (-sampleBound, sampleBound, src[i]));

            auto* fresh = in.data() + first;

            for (auto& filter : filters[ch])
                for (int i = 0; i < size; ++i)
                    fresh[i] = filter.processSample (fresh[i]);
        }
    }

    owner.fifo.finishedRead (size1 + size2);
}

void PhoneStream::Sender::sendToClients()
{
    const juce::ScopedLock lock (owner.clientsLock);

    // With no phone or an unsupported rate the pending input is discarded, so it cannot pile up
    // while nobody listens.
    if (owner.clients.empty() || ! usable)
    {
        inL.clear();
        inR.clear();
        return;
    }

    // Every cycle writes, also without new audio, so what a phone could not take at once
    // follows as soon as it can.
    bytes.clear();

    if (! inL.empty())
    {
        resample();

        if (! outL.empty())
            packSamples();
    }

    const auto now = juce::Time::getMillisecondCounter();
    auto& clients = owner.clients;

    for (auto it = clients.begin(); it != clients.end();)
    {
        if ((*it)->send (bytes.data(), bytes.size(), now))
            ++it;
        else
            it = clients.erase (it);
    }

    owner.clientCount = (int) clients.size();
}

void PhoneStream::Sender::reconfigure (double hostRate)
{
    usable = isSupportedSampleRate (hostRate);
    ratio = usable ? hostRate / outputRate : 1.0;

    for (auto& interpolator : interpolators)
        interpolator.reset();

    // Ratio 1 needs no resampler; any other ratio uses the table only when prepare finds a
    // fraction, e.g. 44100 / 48000 = 147 / 160, giving 160 phases and a step of 147.
    tabled = usable && std::abs (ratio - 1.0) >= 1e-9 && resampler.prepare (ratio);

    if (tabled)
        resampler.reserve ((int) bufferSamples);

    inL.clear();
    inR.clear();

    for (auto& channelFilters : filters)
    {
        channelFilters.clear();

        if (! usable)
            continue;

        for (auto* coefficients : designPhoneAntiAliasFilter (hostRate))
        {
            channelFilters.emplace_back (coefficients);
            channelFilters.back().reset();
        }
    }
}

void PhoneStream::Sender::resample()
{
    if (std::abs (ratio - 1.0) < 1e-9)
    {
        std::swap (inL, outL);
        std::swap (inR, outR);
        inL.clear();
        inR.clear();
        return;
    }

    // Four input samples are held back from the count; at 44.1 kHz, 1000 pending samples give
    // floor(996 / 0.91875) = 1084 outputs.
    const auto count = juce::jmax (0, (int) std::floor (((double) inL.size() - 4.0) / ratio));
    outL.resize ((size_t) count);
    outR.resize (outL.size());

    if (count == 0)
        return;

    int used = 0;

    if (tabled)
    {
        used = resampler.process (inL.data(), inR.data(), outL.data(), outR.data(), count);
    }
    else
    {
        used = interpolators[0].process (ratio, inL.data(), outL.data(), count);
        interpolators[1].process (ratio, inR.data(), outR.data(), count);
    }

    // Only consumed inputs are removed; the rest wait for the next drain, and used is capped at
    // the vector's size.
    inL.erase (inL.begin(), inL.begin() + (std::ptrdiff_t) juce::jmin ((size_t) used, inL.size()));
    inR.erase (inR.begin(), inR.begin() + (std::ptrdiff_t) juce::jmin ((size_t) used, inR.size()));
}

void PhoneStream::Sender::packSamples()
{
    bytes.resize (outL.size() * frameBytes);
    auto* dest = bytes.data();

    for (size_t j = 0; j < outL.size(); ++j, dest += frameBytes)
    {
        packPhoneSample (outL[j], dest);
        packPhoneSample (outR[j], dest + 3);
    }

    outL.clear();
    outR.clear();
}

juce::ReferenceCountedArray<juce::dsp::IIR::Coefficients<float>> designPhoneAntiAliasFilter (double hostRate)
{
    if (! (hostRate > 48001.0))
        return {};

    // 22 kHz at the middle of a 4 kHz transition (given as a fraction of the host rate), 0.05 dB
    // passband ripple, 110 dB stopband attenuation.
    return juce::dsp::FilterDesign<float>::designIIRLowpassHighOrderEllipticMethod (
        22000.0f, hostRate, (float) (4000.0 / hostRate), -0.05f, -110.0f);
}

void packPhoneSample (float value, uint8_t* dest)
{
    // The upper bound is the largest 24-bit value over 8388608, so 1.0 becomes 8388607 and never
    // wraps into the sign bit, while -1.0 becomes -8388608.
    const auto x = std::isnan (value) ? 0.0 : juce::jlimit (-1.0, 8388607.0 / 8388608.0, (double) value);
    const auto v = (int32_t) std::nearbyint (x * 8388608.0);

    dest[0] = (uint8_t) (v & 0xff);
    dest[1] = (uint8_t) ((v >> 8) & 0xff);
    dest[2] = (uint8_t) ((v >> 16) & 0xff);
}

} // namespace tn
