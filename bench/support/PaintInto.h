#pragma once

// Painting a view into an image as its window paints it, for the view benchmarks.

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sys/resource.h>

namespace tn::bench
{

/** Paints the whole component into the image, as its window would. */
inline void paintInto (juce::Component& component, juce::Image& image)
{
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
}

/** The same, timed: the seconds the paint took. */
inline double timedPaintInto (juce::Component& component, juce::Image& image)
{
    const auto start = std::chrono::steady_clock::now();
    paintInto (component, image);
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** A component with an image of its size: RGB for an opaque window, ARGB for a 32-bit visual. */
struct Canvas
{
    Canvas (juce::Component& c, bool withAlpha)
        : component (c),
          image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, std::max (1, c.getWidth()), std::max (1, c.getHeight()), true,
                 juce::SoftwareImageType())
    {
    }

    void paint()   { paintInto (component, image); }

    juce::Component& component;
    juce::Image image;
};

/** The calling thread's processor time (user and system) and the pages it faulted in: what a
    paint costs a host's GUI thread, page faults of memory taken from the system included. */
class ThreadCost
{
public:
    struct Reading
    {
        double seconds = 0.0;
        long faults = 0;
    };

    ThreadCost() : start (now()) {}

    static Reading now()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return { (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec, usage.ru_minflt + usage.ru_majflt };
    }

    /** Page faults per iteration since construction, as a counter. */
    void report (benchmark::State& state) const
    {
        if (state.iterations() > 0)
            state.counters["faults_per_paint"] = (double) (now().faults - start.faults) / (double) state.iterations();
    }

private:
    Reading start;
};

} // namespace tn::bench
