#pragma once

// Turns a host test that stops moving into a failure that says where it stopped. The host's
// main thread reports progress (a section begun, a pump of the message loop returned); when none
// comes for the stall limit, every thread's stack is printed (through the sanitizer's symbolizer
// when one is loaded) and the process ends with exit code 3, long before the test's timeout
// would kill it without a word.

#include <juce_core/juce_core.h>

namespace tn::vst3host
{

class StallWatch
{
public:
    explicit StallWatch (double limitSeconds);
    ~StallWatch();

    /** Called on the main thread whenever it has moved on. */
    static void progress();

    /** The same, where it begins something new, named as the report should name it. */
    static void progress (const juce::String& where);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace tn::vst3host
