// The benchmarks' process keeps the C library's default memory thresholds fixed, as a host process
// has them before it has ever freed a large block: a block of 128 KiB or more that a paint takes
// comes fresh from the system and the paint faults its pages in, every time. Otherwise the library
// raises the thresholds once the process frees its first large block (the decoded song, say) and
// serves such blocks from memory it keeps, and what a paint costs would depend on what happened to
// be freed before it: the same paint costs several times more in a fresh process than in a test
// runner that has run other tests. TONMIRRA_BENCH_HEAP=settled leaves the thresholds to the
// library, for comparison.

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{

const bool hostHeap = []
{
    const auto* mode = std::getenv ("TONMIRRA_BENCH_HEAP");

    if (mode == nullptr || std::strcmp (mode, "settled") != 0)
    {
        mallopt (M_MMAP_THRESHOLD, 128 * 1024);
        mallopt (M_TRIM_THRESHOLD, 128 * 1024);
    }

    return true;
}();

} // namespace
