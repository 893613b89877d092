/*
 * A function-local static atomic holds the process-wide switch, made on first use and off until
 * set.
 */
#include "ManualFrames.h"

#include <atomic>

namespace tn
{

namespace
{
    std::atomic<bool>& manualFramesFlag()
    {
        static std::atomic<bool> flag { false };
        return flag;
    }
}

void setManualFrames (bool on)   { manualFramesFlag().store (on); }
bool manualFrames()              { return manualFramesFlag().load(); }

} // namespace tn
