#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tn
{

class PhoneClient;

/** Streams what the plug-in outputs to phones on the local network: a small HTTP server that
    serves the player page and an endless 48 kHz, 24-bit stereo PCM stream. Idle until started. */
class PhoneStream
{
public:
    /** Ports tried in order by `start`. */
    static constexpr int firstPort = 8123, lastPort = 8142;
    /** Frames the ring between the audio thread and the sender holds (one less is usable). */
    static constexpr int ringSize = 0x30000;
    /** Phones served at once; a further one is turned away until one leaves. */
    static constexpr int maxClients = 8;
    /** Host rates the sender can convert; other rates carry no audio. */
    static constexpr double minSampleRate = 8000.0, maxSampleRate = 384000.0;
    /** How long `stop` may wait for each of the two threads. */
    static constexpr int threadStopTimeoutMs = 3000;

    /** Returns the address to listen on and show, or an empty string when there is none. */
    using AddressSource = std::function<juce::String()>;

    PhoneStream();
    ~PhoneStream();

    /** Message thread: starts the server and the sender; true when the stream runs afterwards
        (also when it ran already); false with the reason in `getError`. */
    bool start();

    /** Message thread: closes every connection and stops both threads. */
    void stop();

    /** Audio thread: offers one block of the final output (right may be null for mono). Never
        blocks or allocates; frames that don't fit the ring are dropped. */
    void push (const float* left, const float* right, int numSamples);

    /** The host's rate; rates of 0 and below and unchanged rates are ignored. */
    void setSampleRate (double rate);
    double getSampleRate() const { return hostSampleRate.load(); }
    static bool isSupportedSampleRate (double rate);

    /** The player page's address, or an empty string while the stream is idle. */
    juce::String getURL() const;
    /** Why the last start failed; empty after a successful one. */
    juce::String getError() const;
    int getClientCount() const { return clientCount.load(); }
    bool isRunning() const { return running.load(); }

    /** Server thread: makes a socket that has been sent the stream's header a receiver of the
        stream. Closes it instead when the stream is full. */
    void addClient (std::unique_ptr<juce::StreamingSocket> socket);

    /** Closes every phone's connection; their pages reconnect by themselves. */
    void dropClients();

    /** Replaces how `start` finds the address to listen on (only while idle). The default takes
        this machine's first private IPv4 address; tools and tests can use loopback. */
    void setAddressSource (AddressSource source);

    std::atomic<bool> running { false };
    std::atomic<bool> accepting { false };
    std::atomic<int> clientCount { 0 };

    class Server;
    class Sender;

private:
    friend class Server;
    friend class Sender;

    std::atomic<double> hostSampleRate { 48000.0 };
    std::atomic<int> generation { 0 };

    juce::AbstractFifo fifo { ringSize };
    juce::AudioBuffer<float> fifoBuffer;

    juce::CriticalSection clientsLock;
    std::vector<std::unique_ptr<PhoneClient>> clients;

    std::unique_ptr<juce::StreamingSocket> listener;
    std::unique_ptr<Server> server;
    std::unique_ptr<Sender> sender;

    int port = 0;
    juce::String localAddress;
    juce::String token;
    juce::String error;
    AddressSource addressSource;
    juce::CriticalSection stateLock;

    JUCE_DECLARE_NON_COPYABLE (PhoneStream)
};

/** True for addresses in 10.0.0.0/8, 172.16.0.0/12 and 192.168.0.0/16. */
bool isPrivateAddress (const juce::IPAddress& address);

/** Picks the address to show from a list of IPv4 addresses: the first 192.168.x.x one, else the
    first private one, else an empty string. */
juce::String findLocalAddress (const juce::Array<juce::IPAddress>& addresses);

/** The same, on this machine's IPv4 addresses. */
juce::String findLocalAddress();

} // namespace tn
