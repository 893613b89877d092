#pragma once

#include "AudioFileInput.h"
#include "OfflineOptions.h"

#include "engine/analysis/AnalysisSnapshot.h"
#include "engine/TonmirraProcessor.h"

#include <functional>
#include <memory>

namespace tn::offline
{

/** The decoded inputs and the processor they are played through, its parameters set as asked
    (not yet prepared). */
struct OfflineSession
{
    AudioFileInput mix;
    AudioFileInput sidechain;  // no audio when none was asked for
    std::unique_ptr<TonmirraProcessor> processor;

    /** Fills the block's channels 0-1 with the mix and 2-3 with the side-chain (silence without
        one) from frame `start` on, each looped over its own length. */
    void fillBlock (juce::int64 start, juce::AudioBuffer<float>& block) const;
};

/** What the processor made of the reference file: its analysis, and its error text (empty when
    it loaded). */
struct ReferenceOutcome
{
    CurveData analysis;
    juce::String message;
};

/** What a run lets a caller do besides computing the last snapshot: begin once the processor is
    built and its parameters set, frame once per display frame (every 1/60 s of processed audio)
    with the newest snapshot when its serial changed since the previous frame (else null) and the
    frame's length in seconds, end after the last block while the processor still exists. */
struct RunHooks
{
    std::function<void (TonmirraProcessor&)> begin;
    std::function<void (const AnalysisSnapshot* fresh, double dt)> frame;
    std::function<void (TonmirraProcessor&)> end;
};

/** Decodes the files, builds the processor and, when asked, loads the reference file and waits
    until it is installed or has failed. Returns an empty text, or what went wrong. */
juce::String openSession (const OfflineOptions& options, OfflineSession& session);

/** Runs the processor over the whole mix (the side-chain file looped alongside) in blocks of the
    chosen size, running one analysis step after every block on this thread with a clock that
    follows the audio's time, so a run is deterministic. Fills the snapshot published after the
    last block and the processor's reference analysis and message, and returns an empty text, or
    returns what went wrong. */
juce::String renderOffline (const OfflineOptions& options, AnalysisSnapshot& result, ReferenceOutcome& reference,
                            const RunHooks& hooks = {});

} // namespace tn::offline
