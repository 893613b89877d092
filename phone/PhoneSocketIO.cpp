/*
 * Non-blocking socket helpers for the phone stream. writeSome and readSome each make one send or
 * receive call that never waits: "would block" maps to 0 and failure or a closed peer maps to -1.
 * On Windows the socket is switched into non-blocking mode on every call; elsewhere a per-call
 * flag does this. sendAll drives writeSome behind writability waits and a stall limit. waitForAny
 * polls many raw handles at once, and makeNonBlocking prepares a listener.
 */
#include "PhoneSocketIO.h"

#if JUCE_WINDOWS
 #include <winsock2.h>
#else
 #include <fcntl.h>
 #include <poll.h>
 #include <sys/socket.h>
 #include <cerrno>
#endif

namespace tn
{

namespace
{
    // Milliseconds after sendAll begins; past this point any wait that brings no progress ends the
    // send.
    constexpr juce::uint32 timeLimitMs = 2000;
}

int writeSome (juce::StreamingSocket& socket, const void* data, int numBytes)
{
    // A zero-length request returns 0 before any system call, because a zero result from send or
    // recv would be mapped to -1 below.
    if (numBytes <= 0)
        return 0;

    const auto handle = socket.getRawSocketHandle();

    if (handle < 0 || ! socket.isConnected())
        return -1;

   #if JUCE_WINDOWS
    u_long nonBlocking = 1;
    // Windows has no per-call flag, so the socket's own mode is changed, and it stays non-blocking
    // after the call.
    ioctlsocket ((SOCKET) handle, FIONBIO, &nonBlocking);
    const auto result = ::send ((SOCKET) handle, (const char*) data, numBytes, 0);

    if (result == SOCKET_ERROR)
        return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
   #else
    // MSG_NOSIGNAL: a phone that went away must not end the host's process with SIGPIPE.
    const auto result = ::send (handle, data, (size_t) numBytes, MSG_NOSIGNAL | MSG_DONTWAIT);

    if (result < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
   #endif

    // A zero return despite bytes being offered counts as failure; positive counts pass through.
    return result > 0 ? (int) result : -1;
}

int readSome (juce::StreamingSocket& socket, void* buffer, int maxBytes)
{
    if (maxBytes <= 0)
        return 0;

    const auto handle = socket.getRawSocketHandle();

    if (handle < 0 || ! socket.isConnected())
        return -1;

   #if JUCE_WINDOWS
    u_long nonBlocking = 1;
    ioctlsocket ((SOCKET) handle, FIONBIO, &nonBlocking);
    const auto result = ::recv ((SOCKET) handle, (char*) buffer, maxBytes, 0);

    if (result == SOCKET_ERROR)
        return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
   #else
    // MSG_DONTWAIT makes only this call non-blocking, leaving the socket's mode as it is.
    const auto result = ::recv (handle, buffer, (size_t) maxBytes, MSG_DONTWAIT);

    if (result < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
   #endif

    // recv returning 0 means the peer closed its side, hence -1.
    return result > 0 ? (int) result : -1;
}

bool sendAll (juce::StreamingSocket& socket, const void* data, int numBytes)
{
    // The counter is unsigned, so the elapsed-time subtraction below stays right across a wrap.
    const auto start = juce::Time::getMillisecondCounter();
    auto* bytes = static_cast<const char*> (data);
    int written = 0;

    while (written < numBytes)
    {
        if (! socket.isConnected())
            return false;

        // Waits up to 100 ms for writability; 1 is ready, 0 is a timeout, -1 is an error.
        const auto ready = socket.waitUntilReady (false, 100);

        if (ready < 0)
            return false;

        // On a timeout writeSome is skipped and 0 feeds the limit check. For example, a peer that
        // stops reading at 2500 ms fails at the next empty 100 ms wait.
        const auto result = ready == 0 ? 0 : writeSome (socket, bytes + written, numBytes - written);

        if (result < 0)
            return false;

        // Past the time limit, a moment without progress ends the send; progress never does.
        if (result == 0 && juce::Time::getMillisecondCounter() - start > timeLimitMs)
            return false;

        written += result;
    }

    return true;
}

bool waitForAny (std::vector<SocketWait>& sockets, int timeoutMs)
{
   #if JUCE_WINDOWS
    using PollEntry = WSAPOLLFD;
    using Handle = SOCKET;
   #else
    using PollEntry = pollfd;
    using Handle = int;
   #endif

    // The entries run parallel to the input, so index i in both refers to the same socket.
    std::vector<PollEntry> entries;
    entries.reserve (sockets.size());

    for (auto& s : sockets)
    {
        PollEntry entry {};
        entry.fd = (Handle) s.handle;
        // The poll may also report hang-up or error events that were not asked for; these make
        // revents non-zero, so ready covers closed or failed sockets too.
        entry.events = s.forWriting ? POLLOUT : POLLIN;
        entries.push_back (entry);
    }

   #if JUCE_WINDOWS
    const auto result = WSAPoll (entries.data(), (ULONG) entries.size(), timeoutMs);
    const auto failed = result == SOCKET_ERROR;
   #else
    const auto result = ::poll (entries.data(), (nfds_t) entries.size(), timeoutMs);
    // An interrupted poll is not treated as failure; result is negative, so every ready flag ends
    // false and the caller gets true with nothing marked.
    const auto failed = result < 0 && errno != EINTR;
   #endif

    for (size_t i = 0; i < sockets.size(); ++i)
        sockets[i].ready = result > 0 && entries[i].revents != 0;

    return ! failed;
}

bool makeNonBlocking (juce::StreamingSocket& socket)
{
    const auto handle = socket.getRawSocketHandle();

    if (handle < 0)
        return false;

   #if JUCE_WINDOWS
    u_long nonBlocking = 1;
    return ioctlsocket ((SOCKET) handle, FIONBIO, &nonBlocking) == 0;
   #else
    // The current flags are read first, so setting O_NONBLOCK keeps the others.
    const auto flags = fcntl (handle, F_GETFL, 0);
    return flags >= 0 && fcntl (handle, F_SETFL, flags | O_NONBLOCK) == 0;
   #endif
}

} // namespace tn
