#include "OfflinePhone.h"

#include "OfflineRender.h"

#include "phone/PhonePanel.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <istream>
#include <limits>
#include <ostream>
#include <thread>

namespace tn::offline
{

namespace
{
    /** The panel replaces a regular file or makes a new one, never anything else at that path:
        a device, a pipe or a folder would be replaced by the picture. Empty when it may. */
    juce::String checkPanelPath (const juce::File& file)
    {
        std::error_code error;
        const auto status = std::filesystem::status (file.getFullPathName().toStdString(), error);

        if (status.type() == std::filesystem::file_type::not_found || status.type() == std::filesystem::file_type::regular)
            return {};

        return "--panel writes a regular file or a new one; " + file.getFullPathName() + " is neither";
    }

    /** Paints the panel of a running stream at scale 1; the file appears whole or not at all. */
    juce::String paintPanel (PhoneStream& stream, const juce::File& file)
    {
        if (const auto problem = checkPanelPath (file); problem.isNotEmpty())
            return problem;

        PhonePanel panel (stream, 1.0f);
        juce::TemporaryFile temporary (file);
        bool written = false;

        {
            juce::FileOutputStream out (temporary.getFile());
            juce::PNGImageFormat png;
            written = out.openedOk() && png.writeImageToStream (renderPhonePanel (panel), out) && out.getStatus().wasOk();
        }

        if (! written || ! temporary.overwriteTargetFileWithTemporary())
            return "couldn't write the panel to " + file.getFullPathName();

        return {};
    }

    /** The host's audio thread: one block after the other, each when its time has come. */
    void playInRealTime (OfflineSession& session, int blockSize, const std::atomic<bool>& stopping)
    {
        using Clock = std::chrono::steady_clock;

        const auto rate = session.mix.rate;
        juce::AudioBuffer<float> block (4, blockSize);
        juce::MidiBuffer midi;
        const auto begin = Clock::now();

        for (juce::int64 position = 0; ! stopping.load(); position += blockSize)
        {
            session.fillBlock (position, block);
            session.processor->processBlock (block, midi);

            // Timed from the start, so waking late never makes the audio drift.
            const std::chrono::duration<double> due ((double) (position + blockSize) / rate);
            std::this_thread::sleep_until (begin + std::chrono::duration_cast<Clock::duration> (due));
        }
    }
}

juce::String streamToPhones (const OfflineOptions& options, std::istream& input, std::ostream& out)
{
    if (options.panel != juce::File())
        if (const auto problem = checkPanelPath (options.panel); problem.isNotEmpty())
            return problem;

    OfflineSession session;

    if (const auto problem = openSession (options, session); problem.isNotEmpty())
        return problem;

    const auto rate = session.mix.rate;

    if (! PhoneStream::isSupportedSampleRate (rate))
        return "--phone needs a sample rate from " + juce::String (PhoneStream::minSampleRate, 0) + " to "
               + juce::String (PhoneStream::maxSampleRate, 0) + " Hz, not " + juce::String (rate, 0);

    auto& processor = *session.processor;
    processor.prepareToPlay (rate, options.blockSize);

    auto& stream = processor.phoneStream;
    stream.setAddressSource ([] { return juce::String ("127.0.0.1"); });

    if (! stream.start())
        return "couldn't start the phone stream: " + stream.getError();

    out << stream.getURL() << std::endl;

    if (options.panel != juce::File())
        if (const auto problem = paintPanel (stream, options.panel); problem.isNotEmpty())
            return problem;

    std::atomic<bool> stopping { false };
    std::thread audio ([&] { playInRealTime (session, options.blockSize, stopping); });

    input.ignore (std::numeric_limits<std::streamsize>::max());

    stopping = true;
    audio.join();
    stream.stop();
    return {};
}

} // namespace tn::offline
