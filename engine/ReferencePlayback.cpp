// Playback of the installed reference file on the audio thread: looping a section or following
// the host's timeline, resampled to the host's rate on the fly.

#include "TonmirraProcessor.h"

#include "CatmullRom.h"

#include <cmath>

namespace tn
{

void TonmirraProcessor::setPlayMode (int mode)
{
    // Any mode other than 1 falls back to looping; raising sectionChanged makes the next looping
    // block restart at the section start.
    followTimeline = mode == 1 ? 1 : 0;
    sectionChanged = true;
}

bool TonmirraProcessor::renderReference (float* left, float* right, int n)
{
    // Asks the play head for this block only; the audio path instead passes in the answer it
    // already has.
    return renderReference (left, right, n, queryHostPosition());
}

bool TonmirraProcessor::renderReference (float* left, float* right, int n, const HostPosition& host)
{
    const auto playing = isHostPlaying (host);
    double hostSeconds = 0.0;
    bool hasHostTime = false;

    // A host time that is not a finite number is ignored rather than followed.
    if (host)
    {
        if (const auto seconds = host->getTimeInSeconds(); seconds.hasValue() && std::isfinite (*seconds))
        {
            hostSeconds = *seconds;
            hasHostTime = true;
        }
    }

    // Rising edge of host playback, worked out before the lock attempt so wasPlaying keeps
    // tracking the host even in blocks that output nothing.
    const auto started = playing && ! wasPlaying;
    wasPlaying = playing;

    // Only tried, never waited for: while the message thread holds the lock to swap the reference,
    // the block plays nothing and returns false.
    const juce::SpinLock::ScopedTryLockType lock (playbackLock);

    if (! lock.isLocked() || playbackAudio == nullptr || ! playing || ! (playbackRate > 0.0)
        || playbackAudio->getNumChannels() < 2 || playbackAudio->getNumSamples() < 1)
    {
        // -1 tells readers of playPosition that nothing is playing.
        playPosition = -1.0;
        return false;
    }

    const auto& audio = *playbackAudio;
    const auto* sourceL = audio.getReadPointer (0);
    const auto* sourceR = audio.getReadPointer (1);
    const auto len = audio.getNumSamples();
    const auto rate = playbackRate;
    // Source samples per host sample, e.g. a 44100 Hz file in a 48000 Hz host steps 0.91875.
    const auto step = rate / hostRate;
    const auto start = juce::jlimit (0.0, (double) (len - 1), sectionStart.load() * rate);
    auto end = (double) len;

    if (const auto sectionEndSeconds = sectionEnd.load(); sectionEndSeconds > 0.0)
    {
        const auto e = sectionEndSeconds * rate;
        // The section spans at least one sample and ends no later than the file, so an end set
        // before the start still gives a one-sample span.
        end = e < start + 1.0 ? start + 1.0 : juce::jmin (e, (double) len);
    }

    if (followTimeline.load() == 0)
    {
        const auto changed = sectionChanged.exchange (false);

        // Looping restarts at the section start on a section change, on host start, or when the
        // cursor sits outside the section.
        if (changed || started || playCursor < start || playCursor >= end)
            playCursor = start;

        // 5 ms fades at both section edges, measured in source samples: 220.5 at 44100 Hz, and
        // never shorter than one sample.
        const auto fadeLength = juce::jmax (1.0, 0.005 * rate);
        const auto span = end - start;

        for (int i = 0; i < n; ++i)
        {
            const auto x = playCursor;
            const auto g = (float) juce::jlimit (0.0, 1.0, juce::jmin (x - start, end - x) / fadeLength);
            left[i] = interpolateCatmullRom (sourceL, len, x) * g;
            right[i] = interpolateCatmullRom (sourceR, len, x) * g;
            playCursor += step;

            // Wraps by whole spans, so even a step longer than the section stays inside it.
            if (playCursor >= end)
                playCursor = start + std::fmod (playCursor - start, span);
        }
    }
    else
    {
        auto p = playCursor;

        if (hasHostTime)
        {
            const auto hostPosition = hostSeconds * rate;

            // The host's time is taken over only when the cursor drifts more than 50 ms from it,
            // so small timing jitter never causes a jump.
            if (std::abs (p - hostPosition) > 0.05 * rate)
                p = hostPosition;
        }
        else if (p >= len)
        {
            // Without host time, a cursor past the end starts the file again from its beginning.
            p = 0.0;
        }

        // A block lying wholly outside the file, with four samples of margin, outputs nothing but
        // still moves the cursor so later blocks stay in step.
        if (p >= len + 4.0 || p + n * step < -4.0)
        {
            playCursor = p + n * step;
            playPosition = -1.0;
            return false;
        }

        for (int i = 0; i < n; ++i)
        {
            left[i] = interpolateCatmullRom (sourceL, len, p);
            right[i] = interpolateCatmullRom (sourceR, len, p);
            p += step;
        }

        playCursor = p;
    }

    // Reported in seconds of the file, not of the host.
    playPosition = playCursor / rate;
    return true;
}

} // namespace tn
