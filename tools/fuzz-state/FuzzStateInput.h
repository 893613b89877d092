#pragma once

// One fuzz input as a plug-in state or a preset file, and the round trips every state and preset
// the plug-in accepts must survive: restored (or loaded) into one instance and saved, that save
// restored (or loaded) into a new instance and saved again, the two saves the same bytes, and the
// first one loading again (a chunk within the size a restore accepts, a preset file that loads).
// The first byte of an input picks the road: 0 the rest is the XML text of a state chunk, 1 the
// rest is a chunk as a host hands it over (header and all), 2 the rest is a preset file.

#include "engine/TonmirraProcessor.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tn::fuzz
{

/** Two saves that must be the same bytes, and whether the first one loads again. */
struct RoundTrip
{
    juce::MemoryBlock first, second;
    bool firstLoads = false;

    bool holds() const   { return firstLoads && first == second; }
};

/** The chunk of a state's XML text, as the framework packs it. */
inline juce::MemoryBlock chunkOfText (const void* text, std::size_t size)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) size);
    out.write (text, size);
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** Whether a chunk is one a restore reads: the header, a length that fits, at most as much text as
    a restore accepts. (Whether its document is one is what the second restore shows.) */
inline bool isReadableChunk (const juce::MemoryBlock& chunk)
{
    if (chunk.getSize() < 9 || juce::ByteOrder::littleEndianInt (chunk.getData()) != 0x21324356)
        return false;

    const auto length = (juce::int64) (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (chunk.getData(), 4));
    return length > 0 && length <= (juce::int64) chunk.getSize() - 8 && length <= TonmirraProcessor::maxStateTextBytes;
}

inline juce::MemoryBlock saveStateOf (TonmirraProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

/** Restores the chunk into the instance and saves; restores that save into a new instance and
    saves again. */
inline RoundTrip stateRoundTrip (TonmirraProcessor& instance, const void* chunk, std::size_t size)
{
    instance.setStateInformation (chunk, (int) size);

    RoundTrip r;
    r.first = saveStateOf (instance);
    r.firstLoads = isReadableChunk (r.first);

    TonmirraProcessor fresh;
    fresh.setStateInformation (r.first.getData(), (int) r.first.getSize());
    r.second = saveStateOf (fresh);
    return r;
}

/** Loads the preset file into the instance and saves it as a preset; loads that file into a new
    instance and saves again. The new instance's plug-in state goes the state's road too. */
inline RoundTrip presetRoundTrip (TonmirraProcessor& instance, const juce::File& file, RoundTrip* stateAfter = nullptr)
{
    const auto firstFile = file.getSiblingFile (file.getFileNameWithoutExtension() + "-saved" + TonmirraProcessor::presetExtension);
    const auto secondFile = file.getSiblingFile (file.getFileNameWithoutExtension() + "-saved-again" + TonmirraProcessor::presetExtension);

    instance.loadPresetFile (file);
    instance.savePresetFile (firstFile);

    RoundTrip r;
    firstFile.loadFileAsData (r.first);

    TonmirraProcessor fresh;
    r.firstLoads = fresh.loadPresetFile (firstFile);
    fresh.savePresetFile (secondFile);
    secondFile.loadFileAsData (r.second);

    if (stateAfter != nullptr)
    {
        const auto chunk = saveStateOf (fresh);
        *stateAfter = stateRoundTrip (instance, chunk.getData(), chunk.getSize());
    }

    firstFile.deleteFile();
    secondFile.deleteFile();
    return r;
}

/** The round trips of one fuzz input (see the top of this file); the preset's file is written in
    the folder. */
inline std::vector<RoundTrip> runStateInput (const std::uint8_t* data, std::size_t size, TonmirraProcessor& instance,
                                             const juce::File& folder)
{
    if (size < 1)
        return {};

    switch (data[0] % 3)
    {
        case 0:
        {
            const auto chunk = chunkOfText (data + 1, size - 1);
            return { stateRoundTrip (instance, chunk.getData(), chunk.getSize()) };
        }

        case 1:
            return { stateRoundTrip (instance, data + 1, size - 1) };

        default:
        {
            const auto file = folder.getChildFile (juce::String ("input") + TonmirraProcessor::presetExtension);
            file.replaceWithData (data + 1, size - 1);
            RoundTrip state;
            const auto preset = presetRoundTrip (instance, file, &state);
            file.deleteFile();
            return { preset, state };
        }
    }
}

} // namespace tn::fuzz
