// The pacing of the window's frames, as a table of displays and frame costs: a message thread is
// simulated whose display timer fires at the display's rate, and fires late when the thread was
// still busy with the frame before (the framework's timer waits for its last call to arrive).

#include "editor/frames/FramePacer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

using tn::FramePacer;

struct Frame
{
    double start, work;
};

/** Runs the pacer for that many seconds of blanks every 1/hz s (each moved by up to jitter
    seconds) on a thread whose frames cost work (t) seconds. */
std::vector<Frame> simulate (double hz, const std::function<double (double)>& work, double seconds, double jitter = 0.0)
{
    FramePacer pacer;
    std::vector<Frame> frames;
    double due = 1.0, pending = 0.0;
    unsigned int noise = 12345;

    for (int blank = 0; due < 1.0 + seconds; ++blank)
    {
        noise = noise * 1103515245u + 12345u;
        const auto t = due + jitter * ((double) (noise >> 16 & 0x7fff) / 32767.0 - 0.5) * 2.0;
        const auto ran = pacer.onBlank (t, pending);
        pending = ran ? work (t) : 0.0;

        if (ran)
            frames.push_back ({ t, pending });

        due = std::max (due + 1.0 / hz, t + pending);
    }

    return frames;
}

double framesPerSecond (const std::vector<Frame>& frames, double from, double to)
{
    int n = 0;

    for (const auto& f : frames)
        if (f.start >= from && f.start < to)
            ++n;

    return n / (to - from);
}

/** The largest share of any second that frames starting in it worked. */
double largestWorkShare (const std::vector<Frame>& frames)
{
    double largest = 0.0;

    for (size_t i = 0; i < frames.size(); ++i)
    {
        double sum = 0.0;

        for (size_t j = i; j < frames.size() && frames[j].start < frames[i].start + 1.0; ++j)
            sum += frames[j].work;

        largest = std::max (largest, sum);
    }

    return largest;
}

double longestGap (const std::vector<Frame>& frames)
{
    double gap = 0.0;

    for (size_t i = 1; i < frames.size(); ++i)
        gap = std::max (gap, frames[i].start - frames[i - 1].start);

    return gap;
}

TEST (FramePacer, RatesByDisplayAndFrameCost)
{
    struct Case
    {
        const char* what;
        double hz, work, jitter;
        double lowFps, highFps;
    };

    const Case cases[] {
        { "144 Hz, cheap frames", 144.0, 0.001, 0.0, 59.0, 61.0 },
        { "100 Hz (a display that reports no rate), cheap frames", 100.0, 0.001, 0.0, 59.0, 61.0 },
        { "120 Hz with a timer's jitter, cheap frames", 120.0, 0.001, 0.002, 59.0, 61.0 },
        { "60 Hz with a timer's jitter, cheap frames", 60.0, 0.001, 0.003, 59.0, 61.0 },
        { "50 Hz, cheap frames: every blank", 50.0, 0.001, 0.0, 49.0, 51.0 },
        { "100 Hz, frames of 5 ms", 100.0, 0.005, 0.0, 34.5, 37.0 },
        { "144 Hz, frames of 6 ms", 144.0, 0.006, 0.0, 28.5, 31.0 },
        { "144 Hz with jitter, frames of 8 ms", 144.0, 0.008, 0.002, 21.0, 23.5 },
        { "100 Hz, frames of 20 ms: the floor", 100.0, 0.020, 0.0, 19.0, 21.0 },
        { "144 Hz, frames of 30 ms: the floor", 144.0, 0.030, 0.0, 19.0, 21.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto frames = simulate (c.hz, [&c] (double) { return c.work; }, 10.0, c.jitter);
        const auto fps = framesPerSecond (frames, 2.0, 10.0);
        EXPECT_GE (fps, c.lowFps);
        EXPECT_LE (fps, c.highFps);

        // The window's share of any second, or what frames at the floor's rate take; give or take
        // the one frame at the second's edge.
        EXPECT_LE (largestWorkShare (frames), std::max (FramePacer::workShare, c.work * FramePacer::minRate) + c.work + 1.0e-9);

        // Animations run on the time between frames: it is the time that passed, and never more
        // than a floor's frame and a blank.
        EXPECT_LE (longestGap (frames), 1.0 / FramePacer::minRate + 1.0 / c.hz + c.jitter * 2.0 + 1.0e-9);
    }
}

TEST (FramePacer, OneDearFrameDoesNotFreezeTheWindow)
{
    for (const auto hz : { 60.0, 100.0, 144.0 })
    {
        SCOPED_TRACE (hz);

        // A frame of 400 ms at 3 s (a resize, a first paint of a large window) among cheap ones.
        bool burstDone = false;
        const auto frames = simulate (hz, [&burstDone] (double t)
        {
            if (t >= 3.0 && ! burstDone)
            {
                burstDone = true;
                return 0.4;
            }

            return 0.002;
        }, 6.0);

        double burstStart = 0.0, nextStart = 0.0;

        for (size_t i = 0; i + 1 < frames.size(); ++i)
            if (frames[i].work > 0.3)
                burstStart = frames[i].start, nextStart = frames[i + 1].start;

        ASSERT_GT (burstStart, 0.0);
        EXPECT_LE (nextStart - burstStart, 0.4 + 1.0 / FramePacer::minRate + 1.0 / hz);   // the next frame follows
        EXPECT_GE (framesPerSecond (frames, burstStart + 0.6, burstStart + 1.6), std::min (hz, 60.0) - 2.0);
    }
}

TEST (FramePacer, ChangingCostsChangeTheRateBothWays)
{
    // Cheap, then dear for two seconds (a window made larger), then cheap again.
    const auto frames = simulate (100.0, [] (double t) { return t >= 3.0 && t < 5.0 ? 0.008 : 0.001; }, 7.0);
    EXPECT_NEAR (framesPerSecond (frames, 2.0, 3.0), 60.0, 1.5);
    EXPECT_NEAR (framesPerSecond (frames, 3.2, 5.0), 22.5, 1.5);
    EXPECT_NEAR (framesPerSecond (frames, 5.2, 7.0), 60.0, 1.5);
}

TEST (FramePacer, RestartRunsTheNextBlank)
{
    FramePacer pacer;
    EXPECT_TRUE (pacer.onBlank (1.0, 0.0));
    EXPECT_FALSE (pacer.onBlank (1.007, 0.001));
    pacer.restart();
    EXPECT_TRUE (pacer.onBlank (5.0, 0.0));
    EXPECT_FALSE (pacer.onBlank (5.007, 0.001));
}

} // namespace
