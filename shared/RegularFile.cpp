#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl
{

namespace
{
    /** Closes a descriptor when it goes. */
    struct OpenFile
    {
        explicit OpenFile (int fd) : descriptor (fd) {}
        ~OpenFile()   { if (descriptor >= 0) ::close (descriptor); }
        OpenFile (const OpenFile&) = delete;
        OpenFile& operator= (const OpenFile&) = delete;

        const int descriptor;
    };

    bool isSmallRegularFile (const struct stat& info, juce::int64 maxBytes)
    {
        return S_ISREG (info.st_mode) && (juce::int64) info.st_size <= maxBytes;
    }
}

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maxBytes)
{
    const auto path = file.getFullPathName();
    struct stat info {};

    // Opening a device can already do something (a tape rewinds, a line is taken), and opening a
    // pipe for reading waits for a writer: neither is opened at all.
    if (path.isEmpty() || maxBytes < 0 || ::stat (path.toRawUTF8(), &info) != 0 || ! isSmallRegularFile (info, maxBytes))
        return std::nullopt;

    // The path may have been replaced since; what was opened is checked again.
    const OpenFile in (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (in.descriptor < 0 || ::fstat (in.descriptor, &info) != 0 || ! isSmallRegularFile (info, maxBytes))
        return std::nullopt;

    // Room for the size found and one byte more, so a file that grew since is noticed; it may
    // grow up to maxBytes, and one byte past that refuses it.
    const auto limit = (size_t) maxBytes + 1;
    juce::MemoryBlock data (juce::jmin (limit, (size_t) info.st_size + 1));
    size_t filled = 0;

    for (;;)
    {
        if (filled == data.getSize())
        {
            if (data.getSize() == limit)
                break;

            data.setSize (juce::jmin (limit, data.getSize() * 2));
        }

        const auto count = ::read (in.descriptor, static_cast<char*> (data.getData()) + filled, data.getSize() - filled);

        if (count < 0 && errno == EINTR)
            continue;

        if (count < 0)
            return std::nullopt;

        if (count == 0)
            break;

        filled += (size_t) count;
    }

    if ((juce::int64) filled > maxBytes)
        return std::nullopt;

    data.setSize (filled);
    return data;
}

} // namespace vl
