#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace tn::test
{

/** Runs the message loop for a while, so that posted completions and timers run. */
inline void pumpMessages (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Runs the message loop until the condition holds or the time is up; returns the condition. The
    default allows for a loaded machine (CI runs tests in parallel on two cores). */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition() && juce::Time::getMillisecondCounter() < end)
        pumpMessages (5);

    return condition();
}

} // namespace tn::test
