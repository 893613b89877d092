/*
 * Watches the main thread for stalls from a thread of its own. Progress is kept in file-level
 * state (a steady-clock time in milliseconds and the name of the last section), so the static
 * progress calls work without reaching the instance. Once a second the watch thread compares that
 * time with the limit. When the limit is passed, it writes a report to standard error and sends
 * SIGUSR2 to each other thread in turn. The handler prints the stack of the thread it runs on, and
 * the process then ends with code 3. The constructor installs the handler and records "start"
 * before starting the thread; the destructor stops and joins the thread before restoring the
 * default handler.
 */
#include "StallWatch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <mutex>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// Present when the sanitizer's run-time is loaded into the process (the sanitizer runs preload it).
extern "C" void __sanitizer_print_stack_trace() __attribute__ ((weak));

namespace tn::vst3host
{

namespace
{
    // Steady-clock milliseconds of the last progress; atomic because the main thread writes it and
    // the watch thread reads it.
    std::atomic<juce::int64> lastProgressMs { 0 };
    std::mutex whereMutex;
    // Guarded by whereMutex, since a String can't be read and written from two threads at once.
    juce::String lastWhere;
    // Raised by the handler once a thread's stack is out; the watcher compares it with its value
    // before each signal to know when to move on.
    std::atomic<int> stacksPrinted { 0 };

    juce::int64 nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // Goes straight to file descriptor 2 instead of through stdio, so the handler and the report
    // share one path; a short or failed write is ignored.
    void write (const char* text) { [[maybe_unused]] const auto n = ::write (2, text, std::strlen (text)); }

    // Runs as the SIGUSR2 handler on the signalled thread, so the stack it prints is that thread's
    // own.
    void printOwnStack (int)
    {
        char line[64];
        // The kernel thread id heads each stack and matches the directory names under
        // /proc/self/task.
        std::snprintf (line, sizeof (line), "\n-- thread %ld:\n", (long) syscall (SYS_gettid));
        write (line);

        // The weak declaration leaves the function's address null when no sanitizer run-time is
        // loaded; the fallback prints up to 64 raw frames to descriptor 2.
        if (__sanitizer_print_stack_trace != nullptr)
        {
            __sanitizer_print_stack_trace();
        }
        else
        {
            void* frames[64];
            backtrace_symbols_fd (frames, backtrace (frames, 64), 2);
        }

        stacksPrinted.fetch_add (1);
    }
}

struct StallWatch::Impl
{
    // For example, a limit of 150.0 s becomes 150000 ms.
    explicit Impl (double limit) : limitMs ((juce::int64) (limit * 1000.0))
    {
        std::signal (SIGUSR2, printOwnStack);
        // Set before the thread starts, because a time of 0 would count as a stall at the
        // watcher's first check.
        progress ("start");
        thread = std::thread ([this] { run(); });
    }

    ~Impl()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // Set under the same mutex the wait uses, so the predicate can't miss it between
            // checks.
            stopping = true;
        }

        wake.notify_all();
        thread.join();
        std::signal (SIGUSR2, SIG_DFL);
    }

    void run()
    {
        std::unique_lock<std::mutex> lock (mutex);

        // The predicate makes wait_for return true only once stopping is set; otherwise it wakes
        // every second to check.
        while (! wake.wait_for (lock, std::chrono::seconds (1), [this] { return stopping; }))
        {
            if (nowMs() - lastProgressMs.load() < limitMs)
                continue;

            // Integer seconds, e.g. 150000 ms prints as 150.
            const auto text = "\nSTALLED: nothing moved for " + juce::String (limitMs / 1000) + " s in \""
                              + [] { const std::lock_guard<std::mutex> l (whereMutex); return lastWhere; }() + "\"; the stack of every thread follows\n";
            write (text.toRawUTF8());
            const auto self = (long) syscall (SYS_gettid);

            // Each directory under /proc/self/task stands for one thread of this process, named by
            // its id.
            for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            {
                const auto tid = task.getFileName().getLargeIntValue();

                if (tid == self)
                    continue;

                const auto before = stacksPrinted.load();
                syscall (SYS_tgkill, (long) getpid(), (long) tid, SIGUSR2);

                // Waits at most 500 × 10 ms = 5 s for each thread, so one that never runs its
                // handler doesn't hold up the rest.
                for (int i = 0; i < 500 && stacksPrinted.load() == before; ++i)
                    std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }

            // _exit ends the process at once without running destructors or exit handlers.
            _exit (3);
        }
    }

    const juce::int64 limitMs;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};

StallWatch::StallWatch (double limitSeconds) : impl (std::make_unique<Impl> (limitSeconds)) {}

StallWatch::~StallWatch() = default;

// Writes only the atomic, so it costs little enough to call after every pump of the message loop.
void StallWatch::progress()
{
    lastProgressMs = nowMs();
}

// The name is stored before the time, so a report written after this time was stored names this
// section.
void StallWatch::progress (const juce::String& where)
{
    {
        const std::lock_guard<std::mutex> lock (whereMutex);
        lastWhere = where;
    }

    progress();
}

} // namespace tn::vst3host
