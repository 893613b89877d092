/*
 * Unwraps and rewraps the state a VST3 host saves for the plug-in. That state is binary XML whose
 * IComponent element holds base64 bytes. readComponentState splits those bytes into the plug-in's
 * chunk and the wrapper's trailing data, withComponentState joins them again, and readPluginXml
 * parses the chunk. The file also has helpers that write a test tone file, mark the update check
 * as done in the user's settings, and list this process's threads from /proc.
 */
#include "HostState.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace tn::vst3host
{

std::optional<ComponentState> readComponentState (const juce::MemoryBlock& hostState)
{
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock bytes;

    // Nine bytes is the smallest possible chunk: a 4-byte magic word, a 4-byte length and the
    // closing zero. Anything shorter, or anything with a different first word, is rejected.
    if (component == nullptr || ! bytes.fromBase64Encoding (component->getAllSubText()) || bytes.getSize() < 9
        || juce::ByteOrder::littleEndianInt (bytes.getData()) != 0x21324356)
        return {};

    // The chunk is 9 bytes plus its text length; a text of 100 bytes gives a 109-byte chunk.
    // Everything after the chunk is the wrapper's data.
    const auto chunkSize = 9 + (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (bytes.getData(), 4));

    // A stated length that runs past the decoded bytes means these bytes are not such a chunk.
    if (chunkSize > bytes.getSize())
        return {};

    return ComponentState { { bytes.getData(), chunkSize },
                            { juce::addBytesToPointer (bytes.getData(), chunkSize), bytes.getSize() - chunkSize } };
}

juce::String chunkText (const juce::MemoryBlock& chunk)
{
    // Skips the 8-byte header and drops the closing zero; a 109-byte chunk yields 100 bytes of
    // text.
    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
}

juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const ComponentState& state)
{
    // Meant for a state that readComponentState has accepted, so the IComponent element is there.
    auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = head->getChildByName ("IComponent");
    juce::MemoryBlock bytes (state.chunk);
    bytes.append (state.wrapperData.getData(), state.wrapperData.getSize());
    // Clearing the old text first leaves the element holding only the new base64 text.
    component->deleteAllChildElements();
    component->addTextElement (bytes.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*head, result);
    return result;
}

std::unique_ptr<juce::XmlElement> readPluginXml (const juce::MemoryBlock& hostState)
{
    const auto parts = readComponentState (hostState);

    if (! parts.has_value())
        return {};

    return juce::AudioProcessor::getXmlFromBinary (parts->chunk.getData(), (int) parts->chunk.getSize());
}

bool writeReferenceFile (const juce::File& file)
{
    // 3 × 44100 = 132300 samples per channel: a 330 Hz sine at half scale, identical on both
    // channels.
    juce::AudioBuffer<float> tone (2, 3 * 44100);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (ch, i, (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 330.0 * i / 44100.0)));

    // The file is deleted first because JUCE's file output stream appends to an existing file.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> out = file.createOutputStream();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (out != nullptr ? wav.createWriterFor (out.get(), 44100.0, 2, 16, {}, 0)
                                                                     : nullptr);

    if (writer == nullptr)
        return false;

    // After a successful createWriterFor, the writer owns the stream, so the unique_ptr gives it
    // up to avoid a second delete. When creation fails, out still owns the stream and frees it on
    // return.
    out.release();
    return writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
}

void markUpdateChecked()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile ("Valdoren Audio").getChildFile ("Ton Mirra.settings");
    file.getParentDirectory().createDirectory();
    juce::PropertiesFile settings (file, options);
    // The current time is stored in milliseconds; saveIfNeeded writes only when a value has
    // changed.
    settings.setValue ("updateCheckedAt", juce::String (juce::Time::currentTimeMillis()));
    settings.saveIfNeeded();
}

int countThreads()
{
    // On Linux, each thread of the process has its own directory under /proc/self/task.
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

juce::String threadNames()
{
    juce::StringArray names;

    // Each task's comm file holds its thread name followed by a newline, which trim removes.
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        names.add (task.getChildFile ("comm").loadFileAsString().trim());

    return names.joinIntoString (", ");
}

} // namespace tn::vst3host
