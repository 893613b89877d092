#pragma once

// CPU time of this process and of each of its threads, read from /proc (user and system time, in
// the kernel's clock ticks), and the share of one core each took between two readings.

#include <juce_core/juce_core.h>

#include <map>
#include <unistd.h>

namespace tn::windowload
{

struct ThreadTimes
{
    juce::String name;
    long long ticks = 0;   // utime + stime
};

/** The name and the CPU ticks in a /proc stat line ("pid (comm) state ... utime stime ..."). */
inline ThreadTimes parseStat (const juce::String& line)
{
    const auto open = line.indexOfChar ('('), close = line.lastIndexOfChar (')');

    if (open < 0 || close < open)
        return {};

    // After the name: fields 3 (state) onwards; utime and stime are fields 14 and 15.
    const auto fields = juce::StringArray::fromTokens (line.substring (close + 1), " ", "");
    ThreadTimes t;
    t.name = line.substring (open + 1, close);
    t.ticks = fields.size() > 12 ? fields[11].getLargeIntValue() + fields[12].getLargeIntValue() : 0;
    return t;
}

inline ThreadTimes readProcessTimes()
{
    return parseStat (juce::File ("/proc/self/stat").loadFileAsString());
}

/** Every thread of the process by its id. */
inline std::map<int, ThreadTimes> readThreadTimes()
{
    std::map<int, ThreadTimes> threads;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        threads[task.getFileName().getIntValue()] = parseStat (task.getChildFile ("stat").loadFileAsString());

    return threads;
}

/** Percent of one core for ticks spent over that many seconds. */
inline double percentOfCore (long long ticks, double seconds)
{
    return 100.0 * (double) ticks / (double) sysconf (_SC_CLK_TCK) / seconds;
}

} // namespace tn::windowload
