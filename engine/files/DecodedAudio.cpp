#include "DecodedAudio.h"

#if JUCE_LINUX
 #include <sys/mman.h>
 #include <unistd.h>
#endif

namespace tn
{

std::shared_ptr<juce::AudioBuffer<float>> makeDecodedAudio (int numSamples)
{
    auto audio = std::make_shared<juce::AudioBuffer<float>> (2, numSamples);

   #if JUCE_LINUX
    // The samples of both channels lie in one block that nothing has written yet; the advice
    // covers the whole pages inside it. It is only advice: without huge pages nothing changes.
    const auto pageSize = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    const auto first = (std::uintptr_t) audio->getWritePointer (0);
    const auto end = (std::uintptr_t) (audio->getWritePointer (1) + numSamples);
    const auto alignedFirst = (first + pageSize - 1) / pageSize * pageSize;
    const auto alignedEnd = end / pageSize * pageSize;

    if (numSamples > 0 && alignedEnd > alignedFirst)
        madvise ((void*) alignedFirst, alignedEnd - alignedFirst, MADV_HUGEPAGE);
   #endif

    return audio;
}

} // namespace tn
