#pragma once

// What the reference strip's tests look at inside the strip: its column curves, how often they
// were computed, its selection and its view, and its header's texts painted on their own.

#include "views/refstrip/RefStrip.h"

namespace tn
{

struct RefStripTestAccess
{
    static const std::vector<float>& peakCurve (const RefStrip& s) { return s.peakCurve; }
    static const std::vector<float>& rmsCurve (const RefStrip& s) { return s.rmsCurve; }
    static const std::vector<float>& peakHeights (const RefStrip& s) { return s.peakHeights; }
    static const std::vector<float>& rmsHeights (const RefStrip& s) { return s.rmsHeights; }
    static int curveBuilds (const RefStrip& s) { return s.curveBuilds; }
    static TimeSpan selection (const RefStrip& s) { return { s.selectionStart, s.selectionEnd }; }
    static TimeSpan view (const RefStrip& s) { return s.getView(); }
    static const RefStripLayout& layout (const RefStrip& s) { return s.layout; }
    static juce::TextButton& loopButton (RefStrip& s) { return s.loopButton; }
    static juce::TextButton& followButton (RefStrip& s) { return s.followButton; }
    static juce::TextButton& wholeButton (RefStrip& s) { return s.wholeButton; }
    static void paintHeader (RefStrip& s, juce::Graphics& g) { s.paintHeader (g); }
};

} // namespace tn
