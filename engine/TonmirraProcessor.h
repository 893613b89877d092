#pragma once

#include "AnalysisEngine.h"
#include "BandSoloFilterState.h"
#include "CurveData.h"
#include "Parameters.h"
#include "../phone/PhoneStream.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace tn
{

/** The plug-in's audio processor: buses, parameters, the audio path and everything that hangs
    off it (analysis engine, phone stream, reference, send link). */
class TonmirraProcessor : public juce::AudioProcessor,
                          private juce::AudioProcessorValueTreeState::Listener
{
public:
    TonmirraProcessor();
    ~TonmirraProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** True exactly under the AAX wrapper: the send link exists. */
    bool isLinkAvailable() const;

    /** Band bits of the "bandSolo" choice. */
    int getBandSoloMode() const;

    /** What band solo passes: a focused region, or the "bandSolo" choice with the crossovers. */
    SoloBand getSoloBand() const;

    /** 2 side, 1 mono, 0 stereo (side wins when both are on). */
    int getListenMode() const;

    /** Sets "mono" and "side" for a listen mode, each change inside its own host gesture. */
    void setListenMode (int mode);

    /** Focuses one of the seven frequency regions (other indices clear the focus). */
    void setFocusRegion (int index);
    int getFocusRegion() const { return focusRegion.load(); }

    /** Timeline position of a block of n samples: the host's time in samples when it reports
        one, else the running sample counter (advanced by n). */
    int64_t getTimelinePosition (int numSamples);

    /** Keeps the latency reported to the host in step with the send link. */
    void updateLinkLatency();

    double getHostRate() const { return hostRate; }
    int getLinkLatency() const { return linkLatency.load(); }
    bool isReferenceAvailable() const { return refAvailable.load(); }

    /** Takes the highest magnitude that the match gain clipped since the last call (0 if none). */
    float takeClipPeak() { return clipPeak.exchange (0.0f); }

    juce::AudioProcessorValueTreeState parameters;
    AnalysisEngine engine;
    PhoneStream phoneStream;
    juce::AudioFormatManager formatManager;
    std::function<void()> onReferenceChanged;
    juce::ValueTree uiState { "UI" };

private:
    class LinkTimer : public juce::Timer
    {
    public:
        explicit LinkTimer (TonmirraProcessor& p) : processor (p) {}
        void timerCallback() override { processor.updateLinkLatency(); }

    private:
        TonmirraProcessor& processor;
    };

    class AnalysisThread : public juce::Thread
    {
    public:
        explicit AnalysisThread (AnalysisEngine& e) : juce::Thread ("Tonmirra analysis"), engine (e) {}
        void run() override;

    private:
        AnalysisEngine& engine;
    };

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    static void enforceMonoSideExclusive (TonmirraProcessor& processor, const juce::String& changedId,
                                          const juce::String& otherId);
    void setParameterWithGesture (const char* id, float normalisedValue);
    void registerProductInfo();

    void applyMatchGain (float* left, float* right, int numSamples);
    void applyListenCrossfade (float* outL, float* outR, const float* srcL, const float* srcR,
                               float* silenceL, float* silenceR, int numSamples);
    void applyMonoSide (float* left, float* right, int numSamples);

    static constexpr const char* listenedIds[] = { "match", "speed", "hold", "mono", "side", "bandSolo" };

    std::atomic<float>& listenParam;
    std::atomic<float>& matchParam;
    std::atomic<float>& bandSoloParam;
    std::atomic<float>& speedParam;
    std::atomic<float>& holdParam;
    std::atomic<float>& xoverLowParam;
    std::atomic<float>& xoverHighParam;
    std::atomic<float>& monoParam;
    std::atomic<float>& sideParam;

    juce::SmoothedValue<float> matchGain { 0.0f };
    juce::SmoothedValue<float> listenMixGain { 0.0f };
    juce::SmoothedValue<float> listenRefGain { 0.0f };
    double hostRate = 48000.0;
    std::atomic<bool> refAvailable { false };
    std::atomic<float> clipPeak { 0.0f };
    BandSoloFilterState bandSoloFilter;
    juce::SmoothedValue<float> monoGain { 0.0f };
    juce::SmoothedValue<float> sideGain { 0.0f };

    std::atomic<bool> sending { false };
    std::atomic<int> linkLatency { 0 };
    int linkDelayLength = 2048;
    int lastLinkLatency = 0;
    int linkDelayWrite = 0;
    int64_t sampleCounter = 0;
    juce::AudioBuffer<float> linkDelay;
    LinkTimer linkTimer { *this };

    std::atomic<int> focusRegion { -1 };
    std::atomic<bool> hasReferenceFile { false };
    juce::SpinLock playbackLock;
    juce::AudioBuffer<float> scratch;

    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    juce::ThreadPool loaderPool { 1 };
    std::atomic<bool> loading { false };
    std::atomic<bool> cancelLoading { false };
    tn::CurveData referenceAnalysis;
    juce::String referencePath;
    juce::String referenceMessage;

    AnalysisThread analysisThread { engine };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonmirraProcessor)
};

} // namespace tn
