#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** Where the stereo scope's parts lie for a panel size, a window scale s and a text factor t, in
    float pixels of the panel. */
struct ScopeLayout
{
    juce::Rectangle<float> header;      // title, caption and legend
    juce::Rectangle<float> scopeArea;   // the disc with its rings
    juce::Rectangle<float> rows;        // three rows of readings, then the verdict line
    juce::Point<float> centre;          // centre of the dots disc
    float radius = 0.0f;                // of the dots disc
    float innerRing = 0.0f;             // radius of the mix's arcs
    float outerRing = 0.0f;             // radius of the reference's arcs
    float hoverRadius = 0.0f;           // the arcs' hover area ends here

    float rowHeight = 0.0f;
    float verdictHeight = 0.0f;
    juce::Rectangle<float> row (int index) const;       // 0 correlation, 1 width, 2 balance
    juce::Rectangle<float> verdict() const;             // whole pixels
};

ScopeLayout computeScopeLayout (float width, float height, float s, float t);

/** The legend at the right end of the header row: the reference's entry at the very right, the
    mix's left of it; each is a dot of diameter 6 s t, a gap of 4 s and its text, and entries stand
    10 s apart. Each box (the click area) spans from 3 s left of the dot to where its entry
    ends. */
struct ScopeLegend
{
    struct Entry
    {
        juce::Rectangle<float> dot, text, box;
    };

    Entry mix, ref;
};

ScopeLegend layoutScopeLegend (juce::Rectangle<float> header, float mixTextWidth, float refTextWidth, float s, float t);

/** The point at an angle (radians, clockwise from straight up) and a radius around a centre. */
juce::Point<float> pointAtAngle (juce::Point<float> centre, float radius, float angle);

/** Where a sample pair lands: mono rises straight up, one channel alone lies on a diagonal
    (left up to the left, right up to the right). k is the disc radius times the gain / sqrt 2. */
juce::Point<float> dotPosition (juce::Point<float> centre, float k, float left, float right);

/** How many of the newest pairs the scope shows: about 85 ms of the decimated signal, 64 to
    16384. */
int scopePairCount (double sampleRate, int decimation);

/** Brightness of the dots by the time since new pairs arrived: full to 0.15 s, gone at 0.55 s;
    always full while held. */
float dotFade (float ageSeconds, bool hold);

/** One step of the automatic dot gain towards clamp (0.36 / level, 0.6, 400): fast (60 ms) when
    the signal got louder, slow (0.9 s) when it got quieter. Levels of 1e-4 or less leave it. */
float stepDotGain (float gain, float level, float dtSeconds);

} // namespace tn
