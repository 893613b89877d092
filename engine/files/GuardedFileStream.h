#pragma once

#include "AudioFileLayout.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace tn
{

/** A file as the framework's decoders are allowed to see it: some four-byte fields read as
    AudioFileLayout chose (the ids of metadata chunks as "JUNK", so a reader skips those chunks
    instead of parsing them; sizes as the file holds them); and once cancel is raised the file
    seems to end, so a reader still opening or scanning it (a FLAC stream without its length,
    say) stops at its next read. */
class GuardedFileStream : public juce::InputStream
{
public:
    /** shown: in ascending order of position. cancel may be null. */
    GuardedFileStream (const juce::File& file, std::vector<ShownBytes> shown,
                       const std::atomic<bool>* cancel = nullptr);

    bool openedOk() const { return file.openedOk(); }

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;
    void skipNextBytes (juce::int64 numBytesToSkip) override;

private:
    bool isCancelled() const { return cancel != nullptr && cancel->load(); }

    juce::FileInputStream file;
    std::vector<ShownBytes> shown;
    const std::atomic<bool>* cancel;
};

} // namespace tn
