#pragma once

#include "AudioIdentity.h"
#include "RefStripLayout.h"
#include "RefStripTime.h"

#include "../../engine/TonmirraProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tn
{

/** The strip that shows the loaded reference file as a waveform: the user picks the section the
    analysis compares against (drag across, drag the edges, double click for the whole song),
    zooms and moves along the song, and chooses how the reference plays. It reads the reference
    from the processor whenever it needs it and writes back only the section and the play mode.
    The window calls tick on every display frame while the strip is shown. */
class RefStrip : public juce::Component
{
public:
    explicit RefStrip (TonmirraProcessor&);
    ~RefStrip() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify (const juce::MouseEvent&, float scaleFactor) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The strip's height at window scale 1 for the current text size; the window multiplies it
        by its scale. */
    static int getPreferredHeight();

    /** The per-frame check: follows a new reference, a section set elsewhere, the play position,
        the loading flag and the play mode. */
    void tick();

    /** Installs the selection as the processor's section (when it differs from the installed one)
        and shows what the processor made of it. */
    void commitSection();

    /** Takes the selection from the processor's section. */
    void readSection();

    bool isZoomed() const;

    /** Shows [start, end] of the file, kept within the file and at least 0.5 s long. */
    void setView (double start, double end);

    /** Scales the view by factor around the time at x. */
    void zoomAround (float x, double factor);

    /** Moves the view along the song while zoomed. */
    void panBy (double seconds);

    float timeToX (double seconds) const;
    double xToTime (float x) const;

    /** The window's scale; the owner sets it before each layout. */
    float scale = 1.0f;

private:
    /** The column count and the view the curves were computed for. */
    struct CurveKey
    {
        int columns = -1;
        TimeSpan view { -1.0, -1.0 };
    };

    /** What the ground (the panel and the empty wave area) depends on: the layout. */
    struct GroundKey
    {
        int width = 0, height = 0;
        float pixelScale = 0.0f, scale = 0.0f, textScale = 0.0f;

        bool operator== (const GroundKey&) const;
    };

    /** What the picture under the section depends on. */
    struct BaseKey
    {
        GroundKey ground;
        TimeSpan view;
        bool zoomed = false;
        int curveBuilds = -1;
        juce::String path;

        bool operator== (const BaseKey&) const;
    };

    /** What the whole picture (all but the play position) depends on. */
    struct LayerKey
    {
        BaseKey base;
        int skin = -1;
        TimeSpan selection;
        bool loading = false;

        bool operator== (const LayerKey&) const;
    };

    double getLength() const;
    TimeSpan getView() const;
    int getColumnCount() const;
    float getColumnWidth() const;
    bool isNearEdge (float x, double edge) const;
    bool differsFromInstalledSection() const;
    void syncModeButtons();
    void updateCurves();
    void repaintPlayPosition (double previous, double current);

    // Painting (RefStripPaint.cpp).
    LayerKey makeLayerKey (float pixelScale) const;
    void renderGround (const GroundKey&);
    void renderBase (const BaseKey&);
    void renderLayer (const LayerKey&);
    void paintGround (juce::Graphics&);
    void paintBase (juce::Graphics&);
    void paintSelection (juce::Graphics&);
    void paintHeader (juce::Graphics&);
    void paintTimeGrid (juce::Graphics&);
    void paintWaveformShapes (juce::Graphics&, juce::Colour, float peakAlpha, float rmsAlpha);
    void paintSectionMarks (juce::Graphics&);
    void paintZoomBar (juce::Graphics&);
    void paintPlayPosition (juce::Graphics&);
    juce::Rectangle<float> getPlayPositionBounds (double seconds) const;

    TonmirraProcessor& processor;
    juce::TextButton loopButton { "Loop section" };
    juce::TextButton followButton { "Follow timeline" };
    juce::TextButton wholeButton { "Whole song" };
    RefStripLayout layout;          // waveArea and the rest; set by resized

    double selectionStart = 0.0;
    double selectionEnd = 0.0;
    int dragMode = 0;               // 0 none, 1 new selection, 2 start edge, 3 end edge
    double dragAnchor = 0.0;
    double lastPlayPosition = -2.0;
    bool lastLoading = false;
    double viewStart = 0.0;
    double viewEnd = 0.0;
    AudioIdentity viewOwner;        // the audio the view was set for; not set: not zoomed
    AudioIdentity shownAudio;       // the audio the last tick saw

    std::vector<float> peakCurve, rmsCurve;           // levels per column
    std::vector<float> peakHeights, rmsHeights;       // what is drawn per column
    CurveKey curveKey;
    AudioIdentity curveSource;
    int curveBuilds = 0;            // how often the column curves were computed

    // The pictures painted last: the ground, all but what depends on the section (base), and all
    // but the play position (layer), each painted again only when what it shows changed.
    juce::Image ground, base, layer;
    GroundKey groundKey;
    BaseKey baseKey;
    LayerKey layerKey;
    juce::Path waveClip;            // the wave area's rounded rectangle
    juce::Path peakShape, rmsShape, playTriangle;
    float waveCentre = 0.0f, waveHalfHeight = 0.0f;

    friend struct RefStripTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RefStrip)
};

} // namespace tn
