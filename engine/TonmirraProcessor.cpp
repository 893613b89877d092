/*
 * Sets up and tears down the plug-in's audio processor. The constructor declares a stereo main
 * path plus a sidechain input, keeps references to the raw parameter values, registers listeners,
 * loads the user's default preset when one exists, and starts the state hand-over and a 100 ms
 * timer that keeps the link latency current. prepareToPlay stops the analysis thread, re-prepares
 * the engine, ramps, scratch and link delay for the host's rate and block size, then starts the
 * thread again unless the caller runs the analysis. The destructor stops the timer, releases the
 * send slot, cancels loading and stops both threads before removing the listeners.
 */
#include "TonmirraProcessor.h"

#include "../editor/TonmirraEditor.h"

#include "files/AudioFormats.h"
#include "../shared/ProductInfo.h"

#include <cmath>

namespace tn
{

namespace
{
    // Checked for both the main bus and the sidechain.
    bool isMonoOrStereo (const juce::AudioChannelSet& set)
    {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    }
}

TonmirraProcessor::TonmirraProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "TonmirraState", createParameterLayout()),
      listenParam (*parameters.getRawParameterValue (ParamIds::listen)),
      matchParam (*parameters.getRawParameterValue (ParamIds::match)),
      bandSoloParam (*parameters.getRawParameterValue (ParamIds::bandSolo)),
      speedParam (*parameters.getRawParameterValue (ParamIds::speed)),
      holdParam (*parameters.getRawParameterValue (ParamIds::hold)),
      xoverLowParam (*parameters.getRawParameterValue (ParamIds::xoverLow)),
      xoverHighParam (*parameters.getRawParameterValue (ParamIds::xoverHigh)),
      monoParam (*parameters.getRawParameterValue (ParamIds::mono)),
      sideParam (*parameters.getRawParameterValue (ParamIds::side))
{
    registerProductInfo();
    registerAudioFormats (formatManager);

    for (auto* id : listenedIds)
        parameters.addParameterListener (id, this);

    engine.referenceIsFile = false;
    // The speed choice is rounded and held to the range 0..3.
    engine.speedIndex = juce::jlimit (0, 3, (int) std::lround (speedParam.load()));

    uiState = createDefaultLayout();

    // The user's default preset replaces the built-in layout and parameters only when its file
    // exists.
    if (const auto userDefault = getDefaultPresetFile(); userDefault.existsAsFile())
        loadPresetFile (userDefault);

    stateHandOver.start();
    linkTimer.startTimer (100);
}

TonmirraProcessor::~TonmirraProcessor()
{
    linkTimer.stopTimer();
    SendSlotRegistry::get().release (this);
    // The flag is shared, so anything holding a copy of it can see that this instance is gone.
    alive->store (false);
    cancelLoading = true;
    // Raising cancelLoading first lets a load that is running return early; the pool then waits up
    // to 3000 ms for its jobs.
    loaderPool.removeAllJobs (true, 3000);
    analysisThread.stopThread (1000);

    for (auto* id : listenedIds)
        parameters.removeParameterListener (id, this);
}

void TonmirraProcessor::registerProductInfo()
{
    vl::ProductInfo info;
    info.id = "tonmirra";
    info.name = "Tonmirra";
    info.displayName = "Ton Mirra";
    info.version = "1.3.1";
    info.serviceUrl = TONMIRRA_SERVICE_URL;
    vl::setProductInfo (info);
}

const juce::String TonmirraProcessor::getName() const
{
    return "Valdoren Audio Tonmirra";
}

void TonmirraProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // A host that reports no usable rate gets the default one rather than broken ramps and filters.
    const auto rate = (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 48000.0;

    // Stopped so no drain runs while the engine is prepared again; it is restarted at the end of
    // this method.
    analysisThread.stopThread (1000);
    hostRate = rate;
    phoneStream.setSampleRate (rate);
    engine.prepare (rate);

    engine.matchOn = matchParam.load() > 0.5f;
    engine.holdOn = holdParam.load() > 0.5f;
    engine.referenceIsFile = hasReferenceFile.load();
    engine.linkCapable = isLinkAvailable();
    engine.speedIndex = juce::jlimit (0, 3, (int) std::lround (speedParam.load()));

    {
        const juce::SpinLock::ScopedLockType lock (playbackLock);

        // Read under the lock because the message thread writes the analysis under it.
        if (referenceAnalysis.valid)
            engine.setReferenceAnalysis (referenceAnalysis);
    }

    // 50 ms ramp for the match gain, e.g. 2400 samples at 48000 Hz.
    matchGain.reset ((int) std::floor (0.05 * rate));
    matchGain.setCurrentAndTargetValue (1.0f);

    // Listen, mono and side switch with 20 ms ramps.
    const auto switchRamp = (int) std::floor (0.02 * rate);
    const auto listening = listenParam.load() > 0.5f;
    listenMixGain.reset (switchRamp);
    listenRefGain.reset (switchRamp);
    listenMixGain.setCurrentAndTargetValue (listening ? 0.0f : 1.0f);
    listenRefGain.setCurrentAndTargetValue (listening ? 1.0f : 0.0f);

    const auto scratchSize = juce::jmax (1, maximumExpectedSamplesPerBlock);

    // Six scratch channels sized to the largest block; memory is reallocated only when the shape
    // changes.
    if (scratch.getNumSamples() != scratchSize || scratch.getNumChannels() != 6)
        scratch.setSize (6, scratchSize);

    // A power of two at least one block long and never under 2048, e.g. a 3000-sample block gives
    // 4096.
    linkDelayLength = juce::jmax (2048, (int) juce::nextPowerOfTwo (scratchSize));

    if (linkDelay.getNumSamples() != linkDelayLength || linkDelay.getNumChannels() != 2)
        linkDelay.setSize (2, linkDelayLength);

    // Cleared together with its write index and last latency, so no stale audio from before the
    // rate change is read back.
    linkDelay.clear();
    lastLinkLatency = 0;
    linkDelayWrite = 0;
    updateLinkLatency();

    bandSoloFilter.prepare (rate);

    monoGain.reset (switchRamp);
    sideGain.reset (switchRamp);
    monoGain.setCurrentAndTargetValue (0.0f);
    sideGain.setCurrentAndTargetValue (0.0f);

    // Left stopped when the caller runs the analysis steps itself.
    if (! analysisOnCaller && ! analysisThread.isThreadRunning())
        analysisThread.startThread (juce::Thread::Priority::low);
}

void TonmirraProcessor::releaseResources()
{
}

double TonmirraProcessor::getTailLengthSeconds() const { return 0.0; }
bool TonmirraProcessor::acceptsMidi() const { return false; }
bool TonmirraProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* TonmirraProcessor::createEditor()
{
    return new TonmirraEditor (*this);
}

bool TonmirraProcessor::hasEditor() const { return true; }
int TonmirraProcessor::getNumPrograms() { return 1; }
int TonmirraProcessor::getCurrentProgram() { return 0; }
void TonmirraProcessor::setCurrentProgram (int) {}
// Hosts list the one program by its name; an unnamed program fails their validators.
const juce::String TonmirraProcessor::getProgramName (int) { return "Default"; }
void TonmirraProcessor::changeProgramName (int, const juce::String&) {}

bool TonmirraProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();

    // The main input must match the output and be mono or stereo.
    if (in != layouts.getMainOutputChannelSet() || ! isMonoOrStereo (in))
        return false;

    // An absent or disabled sidechain is always accepted.
    if (layouts.inputBuses.size() < 2 || layouts.inputBuses[1].isDisabled())
        return true;

    return isMonoOrStereo (layouts.inputBuses[1]);
}

bool TonmirraProcessor::isLinkAvailable() const
{
    return wrapperType == juce::AudioProcessor::wrapperType_AAX;
}

void TonmirraProcessor::AnalysisThread::run()
{
    // Records the priority the system actually gave the thread.
    runningPriority = getPriority();

    while (! threadShouldExit())
    {
        // The drain asks between chunks, so a stop request is answered within one chunk.
        engine.processPending ([this] { return threadShouldExit(); });
        // Sleeps about 12 ms between drains, or less when the thread is notified.
        wait (12);
    }
}

} // namespace tn
