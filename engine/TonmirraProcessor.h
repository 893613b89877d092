#pragma once

#include "analysis/AnalysisEngine.h"
#include "analysis/BandSoloFilterState.h"
#include "analysis/CurveData.h"
#include "Parameters.h"
#include "reference/ReferenceSlot.h"
#include "link/SendSlotAccess.h"
#include "state/StateHandOver.h"
#include "../phone/PhoneStream.h"
#include "../shared/UpdateCheck.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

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
    using juce::AudioProcessor::processBlock;   // the double-precision form stays the framework's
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

    /** The longest state text that is read: far more than any state this plug-in writes (a few
        kilobytes); a longer one is refused like any unreadable state. */
    static constexpr int maxStateTextBytes = 1 << 20;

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

    // Send link (ProcessorSendLink.cpp). All of these run on the message thread and act only
    // under the AAX wrapper.

    /** Switches Send on or off. pickFree: the Send button's choice of a slot (a free one, or slot 0
        by force); otherwise the slot of the restored state is claimed without force. */
    void setSend (bool on, bool pickFree);

    /** Takes a slot by force and sends into it. */
    void claimSendSlot (int slot);

    /** The slot a receiving instance listens to when multiple references are on (0..2). */
    void setRefSlot (int slot);
    int getRefSlot() const { return refSlot.load(); }

    /** Send is on and this instance holds a slot that is in use (slot 0, or any with multiple
        references on). */
    bool isSending() const;

    /** Send is switched on, whether or not this instance holds a slot now (a paused sender's
        window keeps its send panel). */
    bool isSendOn() const { return sending.load(); }

    /** The process-wide multiple-references option (three slots instead of one): the cached value,
        its setter (cache first, then the maker-wide settings file) and the file's own value. */
    static bool getMultiRefs();
    static void setMultiRefs (bool on);
    static bool readMultiRefsSetting();

    double getHostRate() const { return hostRate; }
    int getLinkLatency() const { return linkLatency.load(); }
    bool isReferenceAvailable() const { return refAvailable.load(); }

    /** Takes the highest magnitude that the match gain clipped since the last call (0 if none). */
    float takeClipPeak() { return clipPeak.exchange (0.0f); }

    // Reference file: loading, section and analysis (ProcessorReference.cpp), playback
    // (ReferencePlayback.cpp). Everything but renderReference runs on the message thread.

    /** Starts loading a file as the reference; start and end (seconds) are a section to select
        once it is installed (0 and 0: none). The installed reference plays on meanwhile. */
    void loadReference (const juce::File& file, double start = 0.0, double end = 0.0);

    /** Selects a section of the installed file (end 0 or less: to its end) and re-analyses it. */
    void setSection (double start, double end);

    /** Removes the installed reference file and cancels any loading. */
    void clearReference();

    /** Installs a loaded file, or keeps its error text and the reference installed before. */
    void applyLoadedReference (ReferenceSlot slot);

    /** 0 loops the section, 1 follows the host's timeline. */
    void setPlayMode (int mode);

    /** Audio thread: fills both outputs with the reference file's audio for the block and returns
        true, or returns false when nothing plays. Never waits for a lock. */
    bool renderReference (float* left, float* right, int numSamples);

    bool hasReference() const { return hasReferenceFile.load(); }
    bool isLoading() const { return loading.load(); }
    std::shared_ptr<juce::AudioBuffer<float>> getReferenceAudio() const { return referenceAudio; }
    double getReferenceRate() const { return referenceRate; }
    const std::vector<float>& getReferenceOverview() const { return referenceOverview; }
    const std::vector<float>& getReferenceBlockPeaks() const { return referenceBlockPeaks; }
    const std::vector<float>& getReferenceBlockPower() const { return referenceBlockPower; }
    const tn::CurveData& getReferenceAnalysis() const { return referenceAnalysis; }
    const juce::String& getReferencePath() const { return referencePath; }
    const juce::String& getReferenceMessage() const { return referenceMessage; }
    double getSectionStart() const { return sectionStart.load(); }
    double getSectionEnd() const { return sectionEnd.load(); }
    double getPlayPosition() const { return playPosition.load(); }
    int getPlayMode() const { return followTimeline.load(); }

    // Layout and presets (LayoutTree.cpp, ProcessorPresets.cpp). Message thread only.

    /** A new "UI" layout tree with the window's default layout. */
    static juce::ValueTree createDefaultLayout();

    /** The extension of preset files. */
    static constexpr const char* presetExtension = ".tnpreset";

    /** The user's presets folder, the user's default preset ("My Default", beside that folder)
        and the preset files in the folder, sorted by path ignoring case. */
    static juce::File getPresetsFolder();
    static juce::File getDefaultPresetFile();
    static juce::Array<juce::File> findPresetFiles();

    /** A preset of the current preset parameters and layout. */
    juce::ValueTree createPresetTree();

    /** Writes the current preset to a file (creating its folder); false when it was not written. */
    bool savePresetFile (const juce::File& file);

    /** Reads and applies a preset file; false (and nothing changed) when it is not a preset: not
        a regular file of at most maxPresetFileBytes, refused by the XML guard, or of another root. */
    bool loadPresetFile (const juce::File& file);

    /** A preset is a couple of kilobytes; anything far larger is not one and is not read. */
    static constexpr juce::int64 maxPresetFileBytes = 1 << 20;

    /** Applies a preset tree of any version: its parameters and its layout. */
    void applyPreset (const juce::ValueTree& preset);

    /** The factory default: the preset parameters at their defaults and the default layout. */
    void resetToDefaults();

    /** The "Tonmirra analysis" thread that drains the engine (running between prepareToPlay and
        destruction, unless the caller runs the engine's steps). */
    const juce::Thread& getAnalysisThread() const { return analysisThread; }

    /** The priority the analysis thread runs at, as it reported once it began to run. */
    juce::Thread::Priority getAnalysisPriority() const { return analysisThread.runningPriority.load(); }

    /** Hands the engine's steps to the caller, as offline rendering runs them, timed by the audio
        it feeds: the analysis thread stops (waiting up to 1000 ms; false if it did not) and
        prepareToPlay no longer starts it. Called before prepareToPlay, no step ever runs on the
        thread, so none runs on the thread's own clock before the caller's takes over. */
    bool runAnalysisOnCaller()
    {
        analysisOnCaller = true;
        return analysisThread.stopThread (1000);
    }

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

        /** The priority as the thread itself reported it when it began to run. */
        std::atomic<juce::Thread::Priority> runningPriority { juce::Thread::Priority::normal };

    private:
        AnalysisEngine& engine;
    };

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    static void enforceMonoSideExclusive (TonmirraProcessor& processor, const juce::String& changedId,
                                          const juce::String& otherId);
    void setParameterWithGesture (const char* id, float normalisedValue);
    void registerProductInfo();
    void cancelLoaderJobs();

    /** Message thread, after the audio path can no longer take the reference from where it took
        it before: the engine's live reference measurements start afresh from the next block. */
    void referenceSourceChanged() { ++referenceSource; }

    /** Message thread: installs an analysis under the playback lock (the one it replaces is
        released after the lock). */
    void replaceReferenceAnalysis (tn::CurveData analysis);
    void queueSectionAnalysis (double start, double end);

    // Plug-in state (ProcessorState.cpp).
    StateChildren captureStateChildren();
    void applyStateChildren (const StateChildren& children);
    void applyWaitingState();

    // The audio path asks the play head once per block and hands the answer on.
    using HostPosition = juce::Optional<juce::AudioPlayHead::PositionInfo>;
    HostPosition queryHostPosition();
    static bool isHostPlaying (const HostPosition& host);
    int64_t getTimelinePosition (const HostPosition& host, int numSamples);
    bool renderReference (float* left, float* right, int numSamples, const HostPosition& host);

    void applyMatchGain (float* left, float* right, int numSamples);
    void applyListenCrossfade (float* outL, float* outR, const float* srcL, const float* srcR,
                               float* silenceL, float* silenceR, int numSamples);
    void applyMonoSide (int listenMode, float* left, float* right, int numSamples);
    void writeSendBlock (const float* left, const float* right, int numSamples, const HostPosition& host);
    void readLinkReference (int64_t position, bool playing, int delay, int numSamples);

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
    std::atomic<int> refSlot { 0 };
    int sendSlot = 0;
    std::atomic<int> linkLatency { 0 };
    std::atomic<int> linkDelayLength { 2048 };
    int lastLinkLatency = 0;
    int linkDelayWrite = 0;
    int64_t sampleCounter = 0;
    juce::AudioBuffer<float> linkDelay;
    SendSlotWriter sendWriter;
    SendSlotReader linkReader;
    LinkTimer linkTimer { *this };

    std::atomic<int> focusRegion { -1 };
    std::shared_ptr<juce::AudioBuffer<float>> referenceAudio;

    std::shared_ptr<juce::AudioBuffer<float>> playbackAudio;
    juce::SpinLock playbackLock;
    double playbackRate = 0.0;
    double playCursor = 0.0;
    bool wasPlaying = false;
    std::atomic<bool> hasReferenceFile { false };
    std::atomic<bool> sectionChanged { false };
    std::atomic<double> sectionStart { 0.0 };
    std::atomic<double> sectionEnd { 0.0 };
    std::atomic<double> playPosition { -1.0 };
    std::atomic<int> followTimeline { 0 };

    // Counted up by referenceSourceChanged; each block hands it to the engine.
    std::atomic<std::uint32_t> referenceSource { 0 };

    double referenceRate = 0.0;
    std::vector<float> referenceOverview;
    std::vector<float> referenceBlockPeaks;   // the waveform's finer tables, installed with the overview
    std::vector<float> referenceBlockPower;
    double pendingSectionStart = 0.0;
    double pendingSectionEnd = 0.0;

    // Counts loads, section changes and clears; a loader completion carrying an older number
    // arrived after something newer was asked for and is dropped. Message thread only.
    juce::uint64 loaderGeneration = 0;

    juce::AudioBuffer<float> scratch;

    vl::UpdateCheckScope updateCheckScope;   // update queries still running end with the last instance
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    juce::ThreadPool loaderPool { 1 };  // its jobs name their thread "Tonmirra loader"
    std::atomic<bool> loading { false };
    std::atomic<bool> cancelLoading { false };
    // Written on the message thread under playbackLock, since prepareToPlay reads it on the host's
    // thread under that lock; the message thread itself reads it without the lock.
    tn::CurveData referenceAnalysis;
    juce::String referencePath;
    juce::String referenceMessage;

    AnalysisThread analysisThread { engine };
    bool analysisOnCaller = false;

    // The reference file and section that the last state restore asked for, and the loader
    // generation of that load: a save while it still loads writes them, and so does every save
    // once the file could not be found or read (standing), until the user loads or removes a
    // reference. Message thread only.
    struct RestoredReference
    {
        juce::String path;
        double start = 0.0;
        double end = 0.0;
        juce::uint64 generation = 0;
        bool standing = false;
    };

    RestoredReference restoredReference;
    StateHandOver stateHandOver { uiState, [this] { return captureStateChildren(); } };

    // The unit tests look at the analysis thread and the buffers that prepareToPlay sizes.
    friend struct ProcessorTestAccess;

    // The reference tests hold the playback lock and wait for the loader.
    friend struct ReferenceTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonmirraProcessor)
};

} // namespace tn
