#pragma once

// The host state as a VST3 host keeps it: the plug-in's own chunk inside the "IComponent" part,
// read, replaced and compared; the reference file a test state names; the user's settings and the
// threads of the host process.

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace tn::vst3host
{

/** The plug-in's own chunk inside a host state, and what the VST3 wrapper appends to it. */
struct ComponentState
{
    juce::MemoryBlock chunk, wrapperData;
};

/** Splits the "IComponent" part of a host state into the plug-in's chunk (the framework's
    binary XML: "VC2!", the text's length, the text, a zero byte) and the wrapper's data. */
std::optional<ComponentState> readComponentState (const juce::MemoryBlock& hostState);

/** The XML text of a plug-in chunk. */
juce::String chunkText (const juce::MemoryBlock& chunk);

/** The host state with the plug-in's chunk replaced (the wrapper's data kept). */
juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const ComponentState& state);

/** The plug-in's state tree inside a host state, or null. */
std::unique_ptr<juce::XmlElement> readPluginXml (const juce::MemoryBlock& hostState);

/** A three-second stereo tone as a 16-bit WAV file. */
bool writeReferenceFile (const juce::File& file);

/** Keeps the update check of the plug-in's window from asking the network: the user's product
    settings say a check has just been made. */
void markUpdateChecked();

/** The threads of this process, and their names. */
int countThreads();
juce::String threadNames();

} // namespace tn::vst3host
