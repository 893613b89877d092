#pragma once

// Turns at the display's keyboard focus for the processes that share one display (parallel
// tests, the picture tool): whoever needs the focus to stay with its window holds a turn.

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tn::test
{

/** The display's keyboard focus, which every test process on the display shares. A test that
    types holds it exclusively while its window needs the focus (DesktopKeyboard); anything that
    can take the focus holds a shared turn meanwhile: a press, and a window on the desktop for as
    long as it is there, since what it shows can take the focus by itself (a modal dialog, a
    call-out, a field that grabs the focus when it opens). Turns are taken through a lock file per
    display; a process holds one lock, exclusive while any of its turns is, and a waiting exclusive
    turn goes before new shared ones, so that windows opening one after another cannot keep a
    typing test waiting for ever. */
class FocusTurn
{
public:
    explicit FocusTurn (bool exclusiveTurn)
        : exclusive (exclusiveTurn)
    {
        auto& held = process();

        if (exclusive ? held.exclusive == 0 : held.exclusive == 0 && held.shared == 0)
            held.take (exclusive);

        ++(exclusive ? held.exclusive : held.shared);
    }

    ~FocusTurn()
    {
        auto& held = process();

        if (--(exclusive ? held.exclusive : held.shared) > 0 || held.exclusive > 0)
            return;

        if (held.shared > 0)
            held.take (false);
        else
            held.release();
    }

private:
    /** The process's one lock on the display's turn file, and a gate that an exclusive turn holds
        while it waits, which shared turns pass through before they take theirs. */
    struct Held
    {
        Held()
        {
            const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", "none").retainCharacters ("0123456789");
            const auto path = "/tmp/tonmirra-test-focus-" + display + ".lock";
            turn = open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            gate = open ((path + ".gate").toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        }

        /** Takes the turn, or changes the one held; a held turn is let go while the gate is
            waited for, so that two processes changing theirs cannot wait for each other. */
        void take (bool exclusiveTurn)
        {
            if (turn < 0 || gate < 0)
                return;

            flock (turn, LOCK_UN);
            flock (gate, exclusiveTurn ? LOCK_EX : LOCK_SH);
            flock (turn, exclusiveTurn ? LOCK_EX : LOCK_SH);
            flock (gate, LOCK_UN);
        }

        void release()
        {
            if (turn >= 0)
                flock (turn, LOCK_UN);
        }

        int turn = -1, gate = -1;
        int exclusive = 0, shared = 0;
    };

    static Held& process()
    {
        static Held held;
        return held;
    }

    const bool exclusive;

    JUCE_DECLARE_NON_COPYABLE (FocusTurn)
};

} // namespace tn::test
