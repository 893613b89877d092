/*
 * Runs the phone stream's life cycle and is the meeting point of its three threads. start picks an
 * address, binds the first free port in a fixed range, makes the listener non-blocking, draws a
 * token and launches the Sender and Server threads. stop tears these down in an order that keeps
 * the server off a closed listener. The audio thread writes into a two-channel ring through push,
 * and the Server thread registers phones through addClient. clientsLock guards the client list,
 * while clientCount mirrors its size so push can check it without locking. stateLock guards the
 * address, port, token and error.
 */
#include "PhoneStream.h"

#include "PhoneClient.h"
#include "PhoneSender.h"
#include "PhoneServer.h"
#include "PhoneSocketIO.h"
#include "PhoneToken.h"

#include <cmath>

namespace tn
{

bool isPrivateAddress (const juce::IPAddress& address)
{
    // IPv6 is never private here; for IPv4 only the first two octets decide. For example,
    // 172.20.x.x is private and 172.32.x.x is not.
    if (address.isIPv6)
        return false;

    const auto a = address.address[0], b = address.address[1];
    return a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
}

juce::String findLocalAddress (const juce::Array<juce::IPAddress>& addresses)
{
    const juce::IPAddress* firstPrivate = nullptr;

    for (auto& address : addresses)
    {
        if (! isPrivateAddress (address))
            continue;

        if (address.address[0] == 192)
            return address.toString();

        if (firstPrivate == nullptr)
            firstPrivate = &address;
    }

    return firstPrivate != nullptr ? firstPrivate->toString() : juce::String();
}

juce::String findLocalAddress()
{
    return findLocalAddress (juce::IPAddress::getAllAddresses (false));
}

PhoneStream::PhoneStream()
    : addressSource ([] { return findLocalAddress(); })
{
}

PhoneStream::~PhoneStream()
{
    stop();
}

void PhoneStream::setAddressSource (AddressSource source)
{
    const juce::ScopedLock lock (stateLock);

    // Ignored while running, or when the source is empty.
    if (! running.load() && source != nullptr)
        addressSource = std::move (source);
}

bool PhoneStream::start()
{
    if (running.load())
        return true;

    const juce::ScopedLock lock (stateLock);
    error.clear();

    // The source is called under stateLock, so it must not call back into getURL or getError.
    localAddress = addressSource();

    if (localAddress.isEmpty())
    {
        error = "No Wi-Fi or network connection found.";
        return false;
    }

    // Listens on the address it shows only, not on every interface of the machine.
    listener = std::make_unique<juce::StreamingSocket>();
    port = 0;

    // Tries the 20 ports 8123 to 8142 in order; port stays 0 if every bind fails.
    for (int p = firstPort; p <= lastPort && port == 0; ++p)
        if (listener->createListener (p, localAddress))
            port = p;

    if (port == 0 || ! makeNonBlocking (*listener))
    {
        listener.reset();
        port = 0;
        error = "Couldn't open a network port.";
        return false;
    }

    auto newToken = drawPhoneToken();

    if (newToken.isEmpty())
    {
        listener.reset();
        error = "Couldn't create a secure address.";
        return false;
    }

    token = newToken;

    // The ring is allocated once, on the first start, and kept across stops, so later starts don't
    // reallocate it.
    if (fifoBuffer.getNumSamples() == 0)
        fifoBuffer.setSize (2, ringSize);

    // The ring is emptied while accepting is still false, so push cannot write into it meanwhile;
    // frames from a previous run are dropped.
    fifo.reset();
    ++generation;

    sender = std::make_unique<Sender> (*this);
    server = std::make_unique<Server> (*this);
    sender->startThread();
    server->startThread();

    // Set only after both threads exist, so push fills the ring only once there is something to
    // drain it.
    accepting = true;
    running = true;
    return true;
}

void PhoneStream::stop()
{
    // exchange lets exactly one caller, including the destructor, do the teardown; later calls
    // return at once.
    if (! running.exchange (false))
        return;

    accepting = false;

    // The server looks at its exit flag at least every 50 ms, so it is stopped before its
    // listener is closed and never works on a closed socket.
    server->signalThreadShouldExit();
    // The server thread is stopped before the listener it accepts on is closed.
    server->stopThread (threadStopTimeoutMs);
    listener->close();
    sender->stopThread (threadStopTimeoutMs);
    // Clients are dropped after both threads have stopped.
    dropClients();

    server.reset();
    sender.reset();
    listener.reset();
}

void PhoneStream::push (const float* left, const float* right, int numSamples)
{
    // Nothing enters the ring while no phone is connected. Without a right channel, the left one
    // is copied into both.
    if (! accepting.load() || clientCount.load() <= 0 || numSamples <= 0 || left == nullptr)
        return;

    const auto* const rightOrLeft = right != nullptr ? right : left;
    int start1, size1, start2, size2;
    // The fifo may grant fewer frames than asked when the ring is nearly full; the rest are
    // dropped. When the write wraps, the second span starts at frame 0 and reads the source from
    // offset size1, so 10 frames before the end with 32 offered gives 10 plus 22.
    fifo.prepareToWrite (numSamples, start1, size1, start2, size2);

    if (size1 > 0)
    {
        fifoBuffer.copyFrom (0, start1, left, size1);
        fifoBuffer.copyFrom (1, start1, rightOrLeft, size1);
    }

    if (size2 > 0)
    {
        fifoBuffer.copyFrom (0, start2, left + size1, size2);
        fifoBuffer.copyFrom (1, start2, rightOrLeft + size1, size2);
    }

    fifo.finishedWrite (size1 + size2);
}

bool PhoneStream::isSupportedSampleRate (double rate)
{
    return rate >= minSampleRate && rate <= maxSampleRate;
}

void PhoneStream::setSampleRate (double rate)
{
    // The negated comparison also rejects NaN, and isfinite rejects infinity; the supported range
    // is not checked here.
    if (! (rate > 0.0) || ! std::isfinite (rate) || rate == hostSampleRate.load())
        return;

    hostSampleRate = rate;
    // Bumped on a real rate change, as start bumps it when the ring is reset.
    ++generation;
}

juce::String PhoneStream::getURL() const
{
    const juce::ScopedLock lock (stateLock);

    if (! running.load())
        return {};

    return "http://" + localAddress + ":" + juce::String (port) + "/" + token + "/";
}

juce::String PhoneStream::getError() const
{
    const juce::ScopedLock lock (stateLock);
    return error;
}

void PhoneStream::addClient (std::unique_ptr<juce::StreamingSocket> socket)
{
    if (socket == nullptr)
        return;

    // The client is built before the lock is taken, which keeps the lock short; if it is rejected,
    // it goes out of scope on return.
    auto client = std::make_unique<PhoneClient> (std::move (socket));
    const juce::ScopedLock lock (clientsLock);

    // running is read under clientsLock, and stop clears running before dropClients takes that
    // lock. So a client is either added before the clear or refused.
    if (! running.load() || (int) clients.size() >= maxClients)
        return;

    clients.push_back (std::move (client));
    // clientCount mirrors the list size so push can read it without the lock.
    clientCount = (int) clients.size();
}

void PhoneStream::dropClients()
{
    const juce::ScopedLock lock (clientsLock);
    clients.clear();
    clientCount = 0;
}

} // namespace tn
