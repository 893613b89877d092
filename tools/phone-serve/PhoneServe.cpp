// Starts the phone stream on a given address (loopback by default), prints its address as the
// first line and pushes 48 kHz frames of a counting pattern in real time, in blocks of 480:
// frame i holds left = ((i mod 2^22) - 2^21) / 2^23 and right = -left - 2^-23, so a listener can
// tell each frame's index and check both channels. Commands on standard input, one a line:
// "drop" closes every phone's connection, "clients" prints the number of phones. The stream
// stops when standard input closes.

#include "phone/PhoneStream.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

int main (int argc, char** argv)
{
    juce::String address = "127.0.0.1";

    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string (argv[i]) == "--address")
            address = argv[i + 1];

    tn::PhoneStream stream;
    stream.setAddressSource ([address] { return address; });

    if (! stream.start())
    {
        std::cerr << "phone-serve: " << stream.getError() << std::endl;
        return 1;
    }

    std::cout << stream.getURL() << std::endl;

    std::atomic<bool> stopping { false };
    std::thread pusher ([&]
    {
        constexpr int blockSize = 480;
        std::vector<float> left (blockSize), right (blockSize);
        int first = 0;
        auto next = std::chrono::steady_clock::now();

        while (! stopping)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto k = ((first + i) % 4194304) - 2097152;
                left[(size_t) i] = (float) k / 8388608.0f;
                right[(size_t) i] = (float) (-k - 1) / 8388608.0f;
            }

            // Frames pushed while no phone listens are discarded by the stream; counting them
            // anyway keeps the pattern's index equal to the time since start.
            stream.push (left.data(), right.data(), blockSize);
            first += blockSize;
            next += std::chrono::milliseconds (10);
            std::this_thread::sleep_until (next);
        }
    });

    for (std::string line; std::getline (std::cin, line);)
    {
        if (line == "drop")
        {
            stream.dropClients();
            std::cout << "dropped" << std::endl;
        }
        else if (line == "clients")
        {
            std::cout << stream.getClientCount() << std::endl;
        }
    }

    stopping = true;
    pusher.join();
    stream.stop();
    return 0;
}
