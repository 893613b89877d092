#pragma once

// Counts heap calls and lock attempts made on one thread while it is watched: the test
// executable replaces the global operator new and delete, the C allocation functions and the
// pthread lock functions with versions that count for a watched thread and then do the real work.

#include <cstdint>
#include <ostream>

namespace tn::test
{

/** What a watched thread did. */
struct AudioThreadCounts
{
    int64_t allocations = 0;    // operator new, malloc, calloc, realloc, the aligned allocators
    int64_t deallocations = 0;  // operator delete, free (of non-null pointers)
    int64_t locks = 0;          // pthread mutex and read-write lock acquisitions, tries included
    int64_t largestAllocation = 0;   // bytes asked for by the largest of the allocations

    bool isClean() const { return allocations == 0 && deallocations == 0 && locks == 0; }
};

inline std::ostream& operator<< (std::ostream& out, const AudioThreadCounts& c)
{
    return out << c.allocations << " allocations, " << c.deallocations << " deallocations, " << c.locks << " locks";
}

/** Starts counting on the calling thread (from zero). */
void beginAudioThreadWatch();

/** Stops counting on the calling thread and returns what it counted. */
AudioThreadCounts endAudioThreadWatch();

/** Runs work on the calling thread as if on the audio thread; returns what it counted. */
template <typename Work>
AudioThreadCounts watchAudioThread (Work&& work)
{
    beginAudioThreadWatch();
    work();
    return endAudioThreadWatch();
}

/** False under AddressSanitizer and ThreadSanitizer: their runtimes own the C allocation
    functions, so only operator new and delete (and the locks) are counted there. */
bool countsCAllocations();

} // namespace tn::test
