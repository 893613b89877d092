#pragma once

// The plug-in's window as a VST3 host meets it: the view in a window of the host's own, sized by
// the host through the view's resize path, closed and opened again, and opened and closed many
// times while an audio thread runs.

#include "Checker.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tn::vst3host
{

/** A fresh instance's window: its size and the state saved afterwards, the host's resizes (one
    size change per request, the minimum size enforced), and the size kept across reopening. */
void checkWindow (juce::VST3PluginFormat& format, const juce::PluginDescription& description, Checker& checker);

/** On a 2560 x 1440 display: a window restored larger than the display, opened at a host scale
    of 1.2 (as hosts with an interface scale give it), fits the display with a host's frame around
    it; and it still does after a round at scale 1 in which the host gives it the size its own
    window had. */
void checkWindowOnTheDisplay (juce::VST3PluginFormat& format, const juce::PluginDescription& description, Checker& checker);

/** On a 2560 x 1440 display: a window the user made larger at a host scale of 1, opened at 1.5
    and at 2, fits the display with a host's frame around it, and the host can still make it
    larger. */
void checkWindowAtHostScales (juce::VST3PluginFormat& format, const juce::PluginDescription& description, Checker& checker);

/** On a 2560 x 1440 display, at the host's scales 1 and 1.5: a window whose reference is removed
    and loaded again, round after round, in a host that never lets it shrink below the size it
    opened at, keeps its size and the user's saved height, and never passes the room its display
    has. */
void checkWindowInAHostThatNeverShrinksIt (juce::VST3PluginFormat& format, const juce::PluginDescription& description,
                                           Checker& checker);

/** Opens, drives, resizes and closes the window the given number of times while an audio thread
    plays a reference file restored through the state: the threads come back to what they were,
    resident memory stays put after the first cycles (not under AddressSanitizer, whose
    quarantine holds freed memory), and the state after the first and the last cycle differ only
    in the window size. */
void checkWindowCycles (juce::VST3PluginFormat& format, const juce::PluginDescription& description, int cycles,
                        Checker& checker);

} // namespace tn::vst3host
