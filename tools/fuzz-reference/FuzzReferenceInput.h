#pragma once

// One fuzz input as a reference file: the first byte picks the file's extension (and so the
// formats that try it), the rest are its bytes. The file is decoded and analysed whole and then
// in a section, exactly as a dropped file and a section change would be.

#include "engine/reference/ReferenceAnalysis.h"
#include "engine/reference/ReferenceLoader.h"

#include <cstddef>
#include <cstdint>

namespace tn::fuzz
{

inline ReferenceSlot runReferenceInput (const std::uint8_t* data, std::size_t size, const juce::File& folder,
                                        juce::AudioFormatManager& formats)
{
    static const char* const extensions[] { "wav", "aiff", "flac", "ogg", "mp3", "bin" };

    if (size < 1)
        return {};

    const auto file = folder.getChildFile ("input." + juce::String (extensions[data[0] % 6]));
    file.replaceWithData (data + 1, size - 1);

    auto slot = loadReferenceFile (file, formats, nullptr);

    if (slot.audio != nullptr)
    {
        const auto seconds = slot.audio->getNumSamples() / slot.sampleRate;
        analyseReferenceAudio (*slot.audio, slot.sampleRate, slot.analysis.name, nullptr, seconds * 0.25, seconds * 0.75);
    }

    file.deleteFile();
    return slot;
}

} // namespace tn::fuzz
