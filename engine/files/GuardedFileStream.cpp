/*
 * Passes a file's bytes through unchanged except for the four-byte fields in shown, which read as
 * their stored bytes wherever a read overlaps them. Once cancel is raised, reads return nothing
 * and the stream reports itself exhausted. Length, position and seeks come from the file itself.
 */
#include "GuardedFileStream.h"

#include <algorithm>

namespace tn
{

GuardedFileStream::GuardedFileStream (const juce::File& f, std::vector<ShownBytes> shownBytes,
                                      const std::atomic<bool>* cancelFlag)
    : file (f), shown (std::move (shownBytes)), cancel (cancelFlag)
{
}

juce::int64 GuardedFileStream::getTotalLength()
{
    return file.getTotalLength();
}

bool GuardedFileStream::isExhausted()
{
    return isCancelled() || file.isExhausted();
}

int GuardedFileStream::read (void* destBuffer, int maxBytesToRead)
{
    const auto start = file.getPosition();
    const auto count = isCancelled() ? 0 : file.read (destBuffer, maxBytesToRead);

    if (count <= 0)
        return count;

    // Every shown field that overlaps the bytes just read reads as shown.
    auto* bytes = static_cast<char*> (destBuffer);
    // A field starting up to three bytes before the read still overlaps it: one at 97 covers 97 to
    // 100, so a read from 100 gets its fourth byte.
    const auto from = std::lower_bound (shown.begin(), shown.end(), start - 3,
                                        [] (const ShownBytes& b, juce::int64 p) { return b.position < p; });

    for (auto it = from; it != shown.end() && it->position < start + count; ++it)
        for (int i = 0; i < 4; ++i)
            if (const auto at = it->position + i; at >= start && at < start + count)
                bytes[at - start] = it->bytes[(size_t) i];

    return count;
}

juce::int64 GuardedFileStream::getPosition()
{
    return file.getPosition();
}

bool GuardedFileStream::setPosition (juce::int64 newPosition)
{
    return file.setPosition (newPosition);
}

void GuardedFileStream::skipNextBytes (juce::int64 numBytesToSkip)
{
    // Moves the file position directly instead of reading the skipped bytes; a count of zero or
    // less leaves the position where it is.
    if (numBytesToSkip > 0)
        file.setPosition (file.getPosition() + numBytesToSkip);
}

} // namespace tn
