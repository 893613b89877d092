#pragma once

namespace tn
{

/** Which of the display's vertical blanks run a frame of the window. A frame runs at most 60
    times a second whatever the display's rate, and when frames are dear less often: the window's
    work (its frame and the paints after it) takes at most 18 % of the time, down to 20 frames a
    second, below which the window would stop looking alive. 18 %: a fifth of the message thread
    for the window, less what the framework does for it outside its frames (its display timer's
    messages, the events that end its paints), which a frame cannot time. After each frame the
    next is due its work divided by that share later (at least 1/60 s, at most 1/20 s); it runs on
    the blank nearest to that time, and what a blank is early or late counts towards the next, so
    that a display of 144 or 100 Hz gives 60 frames a second, not every third or second blank. A
    blank that comes late because the thread was busy runs a frame and starts the count afresh
    instead of catching up. Pure: the caller feeds it the time. */
class FramePacer
{
public:
    static constexpr double maxRate = 60.0;   // frames a second
    static constexpr double minRate = 20.0;
    static constexpr double workShare = 0.18; // of the time, for the window's work

    /** A vertical blank at time t (seconds, rising). work: the seconds the window worked since
        the previous blank (a frame and the paints after it, any paints). Whether a frame runs on
        this blank. */
    bool onBlank (double t, double work);

    /** Forgets the blanks so far: the next blank runs a frame. */
    void restart();

private:
    double lastBlank = -1.0;
    double credit = 0.0;      // time since the last frame was due
    double frameWork = 0.0;   // the work of the last frame so far
};

} // namespace tn
