#pragma once

// Turns at the display's pointer for the processes that share one display (parallel tests, the
// picture tool): whoever moves the system pointer, or needs it to stay where it is, holds a turn.

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tn::test
{

/** The display's one pointer, taken in turns through a lock file per display: a test that rests
    the mouse somewhere holds it while it measures; an open menu, which follows the pointer over
    its items, holds it until its picture is taken. A process that also holds a FocusTurn takes
    that one first: with the two always taken in the same order, two tests never wait for each
    other. */
class PointerTurn
{
public:
    PointerTurn()
    {
        const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", "none").retainCharacters ("0123456789");
        const auto path = "/tmp/tonmirra-test-pointer-" + display + ".lock";
        fd = open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);

        if (fd >= 0)
            flock (fd, LOCK_EX);
    }

    ~PointerTurn()
    {
        if (fd >= 0)
            close (fd);   // releases the lock
    }

private:
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (PointerTurn)
};

} // namespace tn::test
