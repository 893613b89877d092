#pragma once

// Turns at the display's keyboard focus for the processes that share one display (parallel
// tests, the picture tool): whoever needs the focus to stay with its window holds a turn.

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tn::test
{

/** The display's keyboard focus, which every test process on the display shares: a test that
    types holds it exclusively while its window needs the focus (DesktopKeyboard); a press, which
    can take the focus to the pressed window, waits for such a test (shared), unless it is that
    test's own. Turns are taken through a lock file per display. */
class FocusTurn
{
public:
    explicit FocusTurn (bool exclusiveTurn)
        : exclusive (exclusiveTurn)
    {
        // Inside a test that holds the turn, its own presses and keyboards go ahead.
        if (heldHere() == 0)
        {
            const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", "none").retainCharacters ("0123456789");
            const auto path = "/tmp/tonmirra-test-focus-" + display + ".lock";
            fd = open (path.toRawUTF8(), O_RDWR | O_CREAT, 0666);

            if (fd >= 0)
                flock (fd, exclusive ? LOCK_EX : LOCK_SH);
        }

        if (exclusive)
            ++heldHere();
    }

    ~FocusTurn()
    {
        if (fd >= 0)
            close (fd);   // releases the lock

        if (exclusive)
            --heldHere();
    }

private:
    static int& heldHere()
    {
        static int count = 0;
        return count;
    }

    const bool exclusive;
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (FocusTurn)
};

} // namespace tn::test
