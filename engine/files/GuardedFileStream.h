#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace tn
{

/** A file as the framework's decoders are allowed to see it: the ids of the metadata chunks
    that AudioFileLayout found read as "JUNK", so a reader skips those chunks instead of parsing
    them; once cancel is raised the file seems to end, so a reader still opening or scanning it
    (a FLAC stream without its length, say) stops at its next read; and a note is kept of a
    decoder that asked for more after the end of the file. */
class GuardedFileStream : public juce::InputStream
{
public:
    /** hiddenChunkIds: file positions of four-byte chunk ids, in ascending order. cancel may be
        null. */
    GuardedFileStream (const juce::File& file, std::vector<juce::int64> hiddenChunkIds,
                       const std::atomic<bool>* cancel = nullptr);

    bool openedOk() const { return file.openedOk(); }

    /** True when a decoder, wanting more, was told that the file had ended, since the last
        forgetEndReached. Decoders that ask before each read (FLAC) thereby show that the file
        held less than they were decoding. */
    bool endReached() const { return reachedEnd; }
    void forgetEndReached() { reachedEnd = false; }

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;
    void skipNextBytes (juce::int64 numBytesToSkip) override;

private:
    bool isCancelled() const { return cancel != nullptr && cancel->load(); }

    juce::FileInputStream file;
    std::vector<juce::int64> hidden;
    const std::atomic<bool>* cancel;
    bool reachedEnd = false;
};

} // namespace tn
