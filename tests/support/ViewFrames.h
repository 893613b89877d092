#pragma once

// Display frames for a view in a window: the owner's per-frame work, then whatever the window
// was asked to repaint painted at once, as the next display refresh would.

#include "ViewRendering.h"

#include <functional>

namespace tn::test
{

/** Runs n frames of the work on a view shown in a window; each frame is followed by the paints it
    asked for. */
inline void runFrames (juce::Component& windowOnDesktop, int n, const std::function<void (int frame)>& work)
{
    for (int i = 0; i < n; ++i)
    {
        work (i);
        flushRepaints (windowOnDesktop);
    }
}

} // namespace tn::test
