#include "GuardedFileStream.h"

#include <algorithm>

namespace tn
{

GuardedFileStream::GuardedFileStream (const juce::File& f, std::vector<juce::int64> hiddenChunkIds,
                                      const std::atomic<bool>* cancelFlag)
    : file (f), hidden (std::move (hiddenChunkIds)), cancel (cancelFlag)
{
}

juce::int64 GuardedFileStream::getTotalLength()
{
    return file.getTotalLength();
}

bool GuardedFileStream::isExhausted()
{
    const auto exhausted = isCancelled() || file.isExhausted();
    reachedEnd = reachedEnd || exhausted;
    return exhausted;
}

int GuardedFileStream::read (void* destBuffer, int maxBytesToRead)
{
    const auto start = file.getPosition();
    const auto count = isCancelled() ? 0 : file.read (destBuffer, maxBytesToRead);

    if (count <= 0)
    {
        reachedEnd = reachedEnd || maxBytesToRead > 0;
        return count;
    }

    // Every hidden id that overlaps the bytes just read reads as "JUNK".
    static constexpr char junk[] = { 'J', 'U', 'N', 'K' };
    auto* bytes = static_cast<char*> (destBuffer);

    for (auto it = std::lower_bound (hidden.begin(), hidden.end(), start - 3); it != hidden.end() && *it < start + count; ++it)
        for (int i = 0; i < 4; ++i)
            if (const auto at = *it + i; at >= start && at < start + count)
                bytes[at - start] = junk[i];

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
    if (numBytesToSkip > 0)
        file.setPosition (file.getPosition() + numBytesToSkip);
}

} // namespace tn
