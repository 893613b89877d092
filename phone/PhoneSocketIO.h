#pragma once

#include <juce_core/juce_core.h>

namespace tn
{

/** Writes what the socket takes now without waiting: the number of bytes written, 0 when the
    socket can take nothing now, -1 when the connection failed. A closed peer never raises
    SIGPIPE. */
int writeSome (juce::StreamingSocket& socket, const void* data, int numBytes);

/** Writes all bytes or fails: fails on an error, or when the socket has not become writable
    within 100 ms at a moment more than 2000 ms after the call began, or when `caller` (if
    given) is asked to exit. A socket that keeps taking data is never cut off. */
bool sendAll (juce::StreamingSocket& socket, const void* data, int numBytes,
              const juce::Thread* caller = nullptr);

/** Makes accepting on a listening socket return at once when no connection is waiting. */
bool makeNonBlocking (juce::StreamingSocket& socket);

} // namespace tn
