#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** A span of a reference file in seconds. */
struct TimeSpan
{
    double start = 0.0;
    double end = 0.0;

    double length() const { return end - start; }
    bool operator== (const TimeSpan& other) const { return start == other.start && end == other.end; }
    bool operator!= (const TimeSpan& other) const { return ! operator== (other); }
};

/** The view a file of fileLength seconds shows when [start, end] is asked for: never shorter
    than 0.5 s (or the whole file when that is shorter), never longer than the file, never
    outside it. */
TimeSpan placeView (double start, double end, double fileLength);

/** The view scaled by factor around the time under the mouse, which stays where it is (unless
    the view meets an end of the file). */
TimeSpan zoomViewAround (TimeSpan view, double timeUnderMouse, double factor, double fileLength);

/** The x of a time in the area that shows the view (not clamped to the area). */
float timeToX (double time, TimeSpan view, juce::Rectangle<int> area);

/** The time at an x of the area that shows the view, within the file; 0 for an area without
    width or a file without length. */
double xToTime (float x, TimeSpan view, juce::Rectangle<int> area, double fileLength);

/** The distance of the time grid's lines: the first of 1, 2, 5, 10, 15, 30, 60, 120 and 300 s
    that is at least 70 design pixels wide, else the widest. */
double getGridStep (double viewLength, int areaWidth, float scale);

} // namespace tn
