/*
 * Converts between seconds of a reference file and pixels of the strip. placeView and
 * zoomViewAround keep the visible span inside the file and at least 0.5 s long (or the whole file
 * when shorter). timeToX and xToTime convert through the same view and area.
 */
#include "RefStripTime.h"

namespace tn
{

TimeSpan placeView (double start, double end, double fileLength)
{
    const auto shortest = juce::jmin (0.5, fileLength);
    auto n = end - start;
    n = n < shortest ? shortest : juce::jmin (fileLength, n);
    const auto first = start < 0.0 ? 0.0 : juce::jmin (fileLength - n, start);
    return { first, first + n };
}

TimeSpan zoomViewAround (TimeSpan view, double timeUnderMouse, double factor, double fileLength)
{
    const auto shortest = juce::jmin (0.5, fileLength);
    auto n = view.length() * factor;
    n = n < shortest ? shortest : juce::jmin (fileLength, n);
    // Keeps the mouse's fraction of the view fixed. For example, view 0..10, mouse at 4 and factor
    // 0.5 give n = 5 and start 4 − 0.4 × 5 = 2, so the new view is 2..7.
    const auto start = timeUnderMouse - (timeUnderMouse - view.start) / view.length() * n;
    return placeView (start, start + n, fileLength);
}

float timeToX (double time, TimeSpan view, juce::Rectangle<int> area)
{
    const auto fraction = view.start >= view.end ? 0.0 : (time - view.start) / view.length();
    return (float) (area.getX() + area.getWidth() * fraction);
}

double xToTime (float x, TimeSpan view, juce::Rectangle<int> area, double fileLength)
{
    if (area.getWidth() <= 0 || fileLength <= 0.0)
        return 0.0;

    const auto t = (x - area.getX()) / (double) area.getWidth() * view.length() + view.start;
    return t < 0.0 ? 0.0 : juce::jmin (fileLength, t);
}

double getGridStep (double viewLength, int areaWidth, float scale)
{
    static constexpr double steps[] = { 1, 2, 5, 10, 15, 30, 60, 120, 300 };

    for (auto step : steps)
        if (step / viewLength * areaWidth >= 70.0 * scale)
            return step;

    return steps[std::size (steps) - 1];
}

} // namespace tn
