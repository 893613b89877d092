#pragma once

// Helpers of the plug-in state and preset tests: processors under a chosen wrapper, chunks made
// from XML text the way the framework packs them, and plain parameter values (set them with
// setPlainParameter).

#include "support/ProcessorHarness.h"

#include <memory>
#include <string>

namespace tn::test
{

/** A processor built as the given wrapper builds it. */
inline std::unique_ptr<TonmirraProcessor> makeProcessorFor (juce::AudioProcessor::WrapperType wrapper)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<TonmirraProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

inline juce::MemoryBlock saveState (TonmirraProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline void restoreState (TonmirraProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

/** The XML text of a chunk (between the eight header bytes and the terminating zero). */
inline juce::String chunkText (const juce::MemoryBlock& block)
{
    if (block.getSize() < 9)
        return {};

    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

/** A chunk in the framework's binary XML form holding that document. */
inline juce::MemoryBlock chunkFromXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;

    if (auto xml = juce::parseXML (xmlText))
        juce::AudioProcessor::copyXmlToBinary (*xml, block);

    return block;
}

/** A state chunk of the plug-in's root element with those children (and those root attributes). */
inline juce::MemoryBlock stateWith (const juce::String& children,
                                    const juce::String& rootAttributes = "smoothingVersion=\"2\"")
{
    return chunkFromXml ("<TonmirraState " + rootAttributes + ">" + children + "</TonmirraState>");
}

/** A chunk in the framework's binary XML form holding those bytes as its text, whatever they are. */
inline juce::MemoryBlock chunkFromBytes (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** A parameter's value in its own units (choice index, 0 or 1, Hz). */
inline float plainValue (TonmirraProcessor& p, const char* id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

} // namespace tn::test
