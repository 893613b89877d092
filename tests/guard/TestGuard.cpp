// Runs one test, or one stage of tests, and makes sure that nothing it started outlives it.
//
//   tonmirra-test-guard [--limit SECONDS] [--stage] -- COMMAND [ARGUMENT ...]
//
// Every process the command starts, and every process those start, is a descendant of the guard:
// the guard is their subreaper, so a process whose parent ends (a host's child left behind, a
// server the test started, a child that forked and never reached exec) is handed to the guard
// instead of to the system's first process, whatever session or process group it is in.
//
// When the command ends, whatever of it is still running is named and ended (SIGTERM, then
// SIGKILL a moment later). The guard exits as the command did; with --stage, a command that left
// anything running fails.
//
// With --limit, a command still running a while before its limit has the stacks of every thread of
// every process it started printed (gdb), so that a hang seen once can be read afterwards; at the
// limit the command and everything it started are ended, and the guard fails. The test runner's
// own limit for the test is set beyond the guard's, so the guard always gets to do this.

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <poll.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

volatile sig_atomic_t stopSignal = 0;

void onStopSignal (int signal) { stopSignal = signal; }

double secondsNow()
{
    timespec t {};
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (double) t.tv_sec + (double) t.tv_nsec / 1.0e9;
}

void sleepFor (double seconds)
{
    timespec t { (time_t) seconds, (long) ((seconds - (double) (time_t) seconds) * 1.0e9) };
    nanosleep (&t, nullptr);
}

/** A file of /proc, whole; empty when it cannot be read (its process may have gone while it was
    read: a read then fails with ESRCH, which a stream would throw). */
std::string readProcFile (const std::string& path)
{
    std::string text;
    const auto fd = open (path.c_str(), O_RDONLY | O_CLOEXEC);

    if (fd < 0)
        return text;

    char buffer[4096];

    for (ssize_t n; (n = read (fd, buffer, sizeof (buffer))) > 0;)
        text.append (buffer, (size_t) n);

    close (fd);
    return text;
}

/** Every process's parent, read from /proc. */
std::map<pid_t, pid_t> readParents()
{
    std::map<pid_t, pid_t> parents;

    if (auto* proc = opendir ("/proc"))
    {
        while (auto* entry = readdir (proc))
        {
            const auto pid = (pid_t) std::atoi (entry->d_name);

            if (pid <= 0)
                continue;

            const auto text = readProcFile ("/proc/" + std::string (entry->d_name) + "/stat");
            const auto nameEnd = text.rfind (')');   // the name may hold spaces and brackets

            if (nameEnd == std::string::npos)
                continue;

            std::istringstream rest (text.substr (nameEnd + 1));
            std::string state;
            pid_t parent = 0;
            rest >> state >> parent;

            if (state != "Z")   // a zombie has ended: it only waits to be reaped
                parents[pid] = parent;
        }

        closedir (proc);
    }

    return parents;
}

/** The guard's living descendants, but for those it started itself (the stack printer). */
std::vector<pid_t> descendants (const std::set<pid_t>& own)
{
    const auto parents = readParents();
    std::vector<pid_t> found;
    std::vector<pid_t> frontier { getpid() };

    while (! frontier.empty())
    {
        const auto parent = frontier.back();
        frontier.pop_back();

        for (const auto& [pid, p] : parents)
        {
            if (p == parent && own.count (pid) == 0)
            {
                found.push_back (pid);
                frontier.push_back (pid);
            }
        }
    }

    return found;
}

std::string commandLineOf (pid_t pid)
{
    auto text = readProcFile ("/proc/" + std::to_string (pid) + "/cmdline");
    std::replace (text.begin(), text.end(), '\0', ' ');

    if (text.size() > 300)
        text = text.substr (0, 300) + "...";

    return text;
}

/** Reaps whatever child of the guard has ended; returns the command's status once it has. */
void reap (pid_t command, int& commandStatus, bool& commandEnded)
{
    for (;;)
    {
        int status = 0;
        const auto pid = waitpid (-1, &status, WNOHANG);

        if (pid <= 0)
            return;

        if (pid == command)
        {
            commandStatus = status;
            commandEnded = true;
        }
    }
}

/** Prints the stacks of every thread of every descendant, each through gdb, given a while. */
void printStacks (pid_t command, int& commandStatus, bool& commandEnded)
{
    std::set<pid_t> own;

    for (const auto pid : descendants (own))
    {
        std::fprintf (stderr, "\n==== stacks of process %d: %s\n", (int) pid, commandLineOf (pid).c_str());
        std::fflush (stderr);

        const auto printer = fork();

        if (printer == 0)
        {
            dup2 (STDERR_FILENO, STDOUT_FILENO);
            unsetenv ("LD_PRELOAD");   // a sanitizer's run-time the test is given, not gdb
            const auto target = std::to_string (pid);
            execlp ("gdb", "gdb", "-p", target.c_str(), "-batch", "-nx", "-q",
                    "-ex", "set pagination off", "-ex", "thread apply all bt 40", static_cast<char*> (nullptr));
            std::fprintf (stderr, "(gdb is not installed: no stacks)\n");
            _exit (127);
        }

        own.insert (printer);

        // Given 30 s: a large process under a sanitizer takes gdb a while to read.
        for (const auto end = secondsNow() + 30.0; secondsNow() < end;)
        {
            int status = 0;

            if (waitpid (printer, &status, WNOHANG) == printer)
                break;

            reap (command, commandStatus, commandEnded);
            sleepFor (0.05);
        }

        kill (printer, SIGKILL);
        waitpid (printer, nullptr, 0);
    }

    std::fprintf (stderr, "==== end of stacks\n\n");
    std::fflush (stderr);
}

/** Ends every descendant: SIGTERM, then SIGKILL to what is still there after a moment. Returns
    how many there were. */
int endDescendants (pid_t command, int& commandStatus, bool& commandEnded, bool name)
{
    const std::set<pid_t> own;
    auto left = descendants (own);
    const auto count = (int) left.size();

    for (const auto pid : left)
    {
        if (name)
            std::fprintf (stderr, "test guard: ending process %d, left running: %s\n", (int) pid, commandLineOf (pid).c_str());

        kill (pid, SIGTERM);
    }

    for (const auto end = secondsNow() + 2.0; ! left.empty() && secondsNow() < end; left = descendants (own))
    {
        reap (command, commandStatus, commandEnded);
        sleepFor (0.05);
    }

    // What forks while it is being ended is ended too.
    for (int round = 0; round < 50 && ! left.empty(); ++round, left = descendants (own))
    {
        for (const auto pid : left)
            kill (pid, SIGKILL);

        sleepFor (0.02);
        reap (command, commandStatus, commandEnded);
    }

    reap (command, commandStatus, commandEnded);
    return count;
}

int usage()
{
    std::fprintf (stderr, "usage: tonmirra-test-guard [--limit SECONDS] [--stage] -- COMMAND [ARGUMENT ...]\n");
    return 2;
}

} // namespace

int main (int argc, char** argv)
{
    double limit = 0.0;
    bool stage = false;
    int first = 1;

    for (; first < argc; ++first)
    {
        const std::string argument (argv[first]);

        if (argument == "--")
        {
            ++first;
            break;
        }

        if (argument == "--stage")
            stage = true;
        else if (argument == "--limit" && first + 1 < argc)
            limit = std::atof (argv[++first]);
        else
            return usage();
    }

    if (first >= argc)
        return usage();

    if (prctl (PR_SET_CHILD_SUBREAPER, 1) != 0)
    {
        std::fprintf (stderr, "test guard: couldn't become the subreaper of the test: %s\n", std::strerror (errno));
        return 2;
    }

    struct sigaction stopAction {};
    stopAction.sa_handler = onStopSignal;

    for (auto signal : { SIGTERM, SIGINT, SIGHUP })
        sigaction (signal, &stopAction, nullptr);

    signal (SIGPIPE, SIG_IGN);   // a reader of its output that goes does not end the guard before the test

    const auto started = secondsNow();
    const auto command = fork();

    if (command < 0)
    {
        std::fprintf (stderr, "test guard: couldn't start the test: %s\n", std::strerror (errno));
        return 2;
    }

    if (command == 0)
    {
        for (auto s : { SIGTERM, SIGINT, SIGHUP, SIGPIPE })
            signal (s, SIG_DFL);

        execvp (argv[first], argv + first);
        std::fprintf (stderr, "test guard: couldn't run %s: %s\n", argv[first], std::strerror (errno));
        _exit (127);
    }

    // The guard wakes when the command ends (its pidfd becomes readable), or every 50 ms to keep
    // the time; without a pidfd (an older kernel) it only keeps the time.
    const auto commandFd = (int) syscall (SYS_pidfd_open, command, 0);
    const auto waitForCommand = [commandFd]
    {
        if (commandFd < 0)
            return sleepFor (0.05);

        pollfd fd { commandFd, POLLIN, 0 };
        poll (&fd, 1, 50);
    };

    // The stacks are printed 20 s before the limit (a sixth of it, for a short one).
    const auto stacksAt = limit > 0.0 ? started + limit - std::min (20.0, limit / 6.0) : 0.0;
    int commandStatus = 0;
    bool commandEnded = false, stacksPrinted = false, outlived = false;

    while (! commandEnded && stopSignal == 0)
    {
        reap (command, commandStatus, commandEnded);

        if (commandEnded)
            break;

        const auto now = secondsNow();

        if (limit > 0.0 && ! stacksPrinted && now >= stacksAt)
        {
            stacksPrinted = true;
            std::fprintf (stderr, "\ntest guard: still running after %.0f s of its %.0f s; the stacks of its processes:\n",
                          now - started, limit);
            printStacks (command, commandStatus, commandEnded);
        }
        else if (limit > 0.0 && now >= started + limit)
        {
            outlived = true;
            std::fprintf (stderr, "test guard: outlived its limit of %.0f s; ending it\n", limit);
            break;
        }

        waitForCommand();
    }

    if (commandFd >= 0)
        close (commandFd);

    if (stopSignal != 0)
    {
        endDescendants (command, commandStatus, commandEnded, false);
        return 128 + stopSignal;
    }

    // What the command itself ends as it finishes (a server told to stop) is given a moment.
    if (! outlived)
    {
        const std::set<pid_t> own;

        for (const auto grace = secondsNow() + 2.0; ! descendants (own).empty() && secondsNow() < grace;)
        {
            reap (command, commandStatus, commandEnded);
            sleepFor (0.05);
        }
    }

    const auto left = endDescendants (command, commandStatus, commandEnded, ! outlived);

    if (outlived)
        return 124;

    if (stage && left > 0)
    {
        std::fprintf (stderr, "test guard: %d process%s outlived the stage\n", left, left == 1 ? "" : "es");
        return 3;
    }

    if (WIFEXITED (commandStatus))
        return WEXITSTATUS (commandStatus);

    if (WIFSIGNALED (commandStatus))
    {
        std::fprintf (stderr, "test guard: the test ended on signal %d (%s)\n", WTERMSIG (commandStatus), strsignal (WTERMSIG (commandStatus)));

        // Ends as the command ended, so that the test runner reports the signal.
        signal (WTERMSIG (commandStatus), SIG_DFL);
        kill (getpid(), WTERMSIG (commandStatus));
        return 128 + WTERMSIG (commandStatus);
    }

    return 1;
}
