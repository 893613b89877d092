#pragma once

// A named pipe where the plug-in expects a file, and a watch that frees a reader the plug-in left
// waiting for a writer, so that a test which finds one fails instead of hanging.

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tn::test
{

class NamedPipe
{
public:
    /** Replaces whatever is at the path with a named pipe. */
    explicit NamedPipe (const juce::File& where) : file (where)
    {
        file.deleteRecursively();
        file.getParentDirectory().createDirectory();
        made = ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
    }

    ~NamedPipe()   { file.deleteFile(); }

    bool exists() const   { return made; }

    /** Runs the function; a reader it leaves waiting on the pipe for longer than the deadline (far
        beyond what reading a small file takes on a loaded machine) is freed by a writer that opens
        and closes the pipe. Returns true when the function needed that. */
    bool runFreeingReaders (const std::function<void()>& function, int deadlineSeconds = 60)
    {
        std::mutex lock;
        std::condition_variable finished;
        bool done = false, freed = false;

        std::thread watch ([&]
        {
            std::unique_lock<std::mutex> l (lock);

            if (finished.wait_for (l, std::chrono::seconds (deadlineSeconds), [&done] { return done; }))
                return;

            // Keeps freeing until the function returns: it may open the pipe more than once.
            while (! done)
            {
                l.unlock();

                if (const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
                {
                    freed = true;
                    ::close (fd);
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (50));
                l.lock();
            }
        });

        function();

        {
            const std::lock_guard<std::mutex> l (lock);
            done = true;
        }

        finished.notify_all();
        watch.join();
        return freed;
    }

private:
    juce::File file;
    bool made = false;
};

} // namespace tn::test
