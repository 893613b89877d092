#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tn
{

/** Writes what the socket takes now without waiting: the number of bytes written, 0 when the
    socket can take nothing now, -1 when the connection failed. A closed peer never raises
    SIGPIPE. */
int writeSome (juce::StreamingSocket& socket, const void* data, int numBytes);

/** Reads what has arrived without waiting: the number of bytes read, 0 when nothing is there
    now, -1 when the peer has closed its side or the connection failed. */
int readSome (juce::StreamingSocket& socket, void* buffer, int maxBytes);

/** Writes all bytes or fails: fails on an error, or when the socket has not become writable
    within 100 ms at a moment more than 2000 ms after the call began. A socket that keeps taking
    data is never cut off. */
bool sendAll (juce::StreamingSocket& socket, const void* data, int numBytes);

/** One socket to wait for, and whether the wait found it ready. */
struct SocketWait
{
    int handle = -1;
    bool forWriting = false;
    /** Readable or writable as asked, or closed, or failed. */
    bool ready = false;
};

/** Waits up to timeoutMs until at least one of the sockets is ready, and marks those that are;
    false when the wait itself failed. */
bool waitForAny (std::vector<SocketWait>& sockets, int timeoutMs);

/** Makes accepting on a listening socket return at once when no connection is waiting. */
bool makeNonBlocking (juce::StreamingSocket& socket);

} // namespace tn
