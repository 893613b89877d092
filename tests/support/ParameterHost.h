#pragma once

// A bare processor that holds parameters the way a plug-in does and records, like a host, every
// gesture and value change its parameters report.

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <vector>

namespace tn::test
{

class ParameterHost : public juce::AudioProcessor,
                      private juce::AudioProcessorListener
{
public:
    enum class Kind { begin, change, end };

    struct Event
    {
        Kind kind;
        int parameterIndex;
        float value;   // in the parameter's own units; 0 for begin and end
    };

    ParameterHost()
    {
        addListener (this);
    }

    ~ParameterHost() override
    {
        removeListener (this);
    }

    /** Adds a parameter; returns it (owned by the processor). */
    template <typename ParameterType>
    ParameterType& add (std::unique_ptr<ParameterType> parameter)
    {
        auto& p = *parameter;
        addParameter (parameter.release());
        return p;
    }

    /** A change from the host's side (automation, undo): the value is set and the plug-in's
        listeners hear of it, as a host's parameter edit does. */
    static void hostChange (juce::RangedAudioParameter& p, float valueInUnits)
    {
        const auto normalised = p.convertTo0to1 (valueInUnits);
        p.setValue (normalised);
        p.sendValueChangedMessageToListeners (normalised);
    }

    int count (Kind kind) const
    {
        return (int) std::count_if (events.begin(), events.end(), [kind] (const Event& e) { return e.kind == kind; });
    }

    std::vector<Event> events;

    // juce::AudioProcessor
    const juce::String getName() const override                              { return "ParameterHost"; }
    void prepareToPlay (double, int) override                                {}
    void releaseResources() override                                         {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override                             { return 0.0; }
    bool acceptsMidi() const override                                        { return false; }
    bool producesMidi() const override                                       { return false; }
    juce::AudioProcessorEditor* createEditor() override                      { return nullptr; }
    bool hasEditor() const override                                          { return false; }
    int getNumPrograms() override                                            { return 1; }
    int getCurrentProgram() override                                         { return 0; }
    void setCurrentProgram (int) override                                    {}
    const juce::String getProgramName (int) override                         { return {}; }
    void changeProgramName (int, const juce::String&) override               {}
    void getStateInformation (juce::MemoryBlock&) override                   {}
    void setStateInformation (const void*, int) override                     {}

private:
    juce::RangedAudioParameter& parameterAt (int index) const
    {
        return *dynamic_cast<juce::RangedAudioParameter*> (getParameters()[index]);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        events.push_back ({ Kind::change, index, parameterAt (index).convertFrom0to1 (newValue) });
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ Kind::begin, index, 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ Kind::end, index, 0.0f });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}
};

} // namespace tn::test
