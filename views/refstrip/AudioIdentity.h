#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace tn
{

/** Which decoded reference buffer something was made for, told by ownership rather than by
    address: a buffer that lands where a freed one lay is still another buffer. Holds no audio
    alive. */
class AudioIdentity
{
public:
    using Audio = std::shared_ptr<juce::AudioBuffer<float>>;

    void set (const Audio& audio)   { owner = audio; }
    void reset()                    { owner.reset(); }

    /** True for the buffer it was set to (or for none when it was not set). */
    bool is (const Audio& audio) const   { return ! owner.owner_before (audio) && ! audio.owner_before (owner); }

    bool isSet() const   { return ! is (nullptr); }

private:
    std::weak_ptr<juce::AudioBuffer<float>> owner;
};

} // namespace tn
