#pragma once

// Display frames for a view in a window on the desktop: each frame runs the view's per-frame work
// and lets the message loop turn; the window's own repaint timer paints what was asked for, as it
// would between two display refreshes. (Flushing by hand every frame does not work under X11:
// the window paints again only after its previous picture reached the server.)

#include "MessagePump.h"
#include "ViewRendering.h"

#include <functional>

namespace tn::test
{

/** Lets the message loop run until the view has not painted for 100 ms (at most 2 s): the window
    painted whatever was asked of it, however slow the display server is today. */
template <typename View>
void settlePaints (PaintCounted<View>& view)
{
    const auto end = juce::Time::getMillisecondCounter() + 2000;

    for (int quiet = 0, last = view.paints; quiet < 5 && juce::Time::getMillisecondCounter() < end;)
    {
        pumpMessages (20);
        quiet = view.paints == last ? quiet + 1 : 0;
        last = view.paints;
    }
}

/** Runs the frames and returns how often the view painted during them (what was still owed from
    before is painted first and not counted). */
template <typename View>
int paintsDuringFrames (PaintCounted<View>& view, int frames, const std::function<void()>& frame)
{
    settlePaints (view);
    view.paints = 0;

    for (int i = 0; i < frames; ++i)
    {
        frame();
        pumpMessages (1);
    }

    settlePaints (view);
    return view.paints;
}

} // namespace tn::test
