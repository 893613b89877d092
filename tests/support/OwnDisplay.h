#pragma once

// An X server of the test process's own, for tests that count what the server receives from the
// framework or that need the display's pointer and the top of its windows to themselves. The
// framework listens to every top-level window on its display and, for each one another program maps
// or moves, asks the server about its own windows (three round trips a move with a plug-in's window
// open): on a display that other tests share, that is whatever they happen to do at the time, not
// what the window under test does; and a window another test opens can come up over the one under
// the pointer. The test runner starts one before the framework opens its display when given
// --own-display; the VST3 host test starts one of a given screen size for the window's fit to it.

#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tn::test
{

class OwnDisplay
{
public:
    /** Starts Xvfb with a screen of that size (width x height x depth) on a display number it
        picks itself and points DISPLAY at it; on failure DISPLAY is left as it was and
        isRunning() is false. */
    explicit OwnDisplay (const char* screen = "1280x1024x24")
    {
        int pipeEnds[2];

        if (pipe (pipeEnds) != 0)
            return;

        server = fork();

        if (server == 0)
        {
            // The server ends with the test, however the test ends (a crash, a time limit).
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            close (pipeEnds[0]);
            // Without the sanitizer's run-time that a sanitizer run preloads into the VST3 host
            // test: the server's keymap compiler would end at its leak report, and the server with it.
            unsetenv ("LD_PRELOAD");
            const auto fd = std::to_string (pipeEnds[1]);
            execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen,
                    "-nolisten", "tcp", static_cast<char*> (nullptr));
            _exit (127);
        }

        close (pipeEnds[1]);

        // The server writes its display number once it accepts connections.
        std::string number;
        char c = 0;

        while (server > 0 && read (pipeEnds[0], &c, 1) == 1 && c != '\n')
            number += c;

        close (pipeEnds[0]);

        if (server > 0 && ! number.empty())
            running = setenv ("DISPLAY", (":" + number).c_str(), 1) == 0;
    }

    ~OwnDisplay()
    {
        if (server > 0)
        {
            kill (server, SIGTERM);
            waitpid (server, nullptr, 0);
        }
    }

    bool isRunning() const { return running; }

    OwnDisplay (const OwnDisplay&) = delete;
    OwnDisplay& operator= (const OwnDisplay&) = delete;

private:
    pid_t server = -1;
    bool running = false;
};

} // namespace tn::test
