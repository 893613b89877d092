#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vl
{

/** The whole content of a regular file of at most maxBytes, or nothing. Anything else at the path
    (a folder, a named pipe, a device, a socket) is never read: it is checked before it is opened,
    opened without waiting and checked again, so a read can neither block nor run on for ever, and
    a file that grows past maxBytes while it is read is refused as well. */
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maxBytes);

} // namespace vl
