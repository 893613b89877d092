#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <optional>

namespace tn::test
{

/** A host's transport as the plug-in's play head sees it: playing or stopped, at a time given in
    samples, in seconds, both or neither; or a host that answers with no position at all. Tests
    set the fields between blocks; instances that share one transport share one object. */
struct HostTransport : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! reportsPosition)
            return {};

        PositionInfo info;
        info.setIsPlaying (playing);

        if (samples.has_value())
            info.setTimeInSamples (*samples);

        if (seconds.has_value())
            info.setTimeInSeconds (*seconds);

        return info;
    }

    bool reportsPosition = true;
    bool playing = true;
    std::optional<int64_t> samples;
    std::optional<double> seconds;
};

} // namespace tn::test
