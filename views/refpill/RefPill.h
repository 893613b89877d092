#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tn
{

/** The capsule in the top bar that names the reference file: a click chooses a file or shows
    and hides the reference strip, its cross clears the reference. It also shows that a file is
    loading, that loading failed, or that a file may be dropped. It only draws and reports
    clicks; the window sets its state every frame. */
class RefPill : public juce::Component,
                public juce::SettableTooltipClient
{
public:
    RefPill();
    ~RefPill() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Takes the reference's state (name without folder and extension, loading flag, error text,
        whether a live reference arrives, whether the strip is shown); repaints only on a change. */
    void setState (const juce::String& newName, bool newLoading, const juce::String& newError, bool refAvailable,
                   bool newWaveformShown);

    juce::String getLabelText() const;
    int getPreferredWidth() const;

    /** The square at the pill's right end that holds the clear cross. */
    juce::Rectangle<float> getClearBounds() const;

    std::function<void()> onClick;
    std::function<void()> onClear;

    /** The window's scale times the text scale. */
    float scale = 1.0f;

    juce::String name;
    juce::String error;
    bool loading = false;
    bool compact = false;
    bool waveformShown = false;

    /** Set by the window's layout when the top bar has no room for the whole pill: it is then
        drawn and measured like a compact one. */
    bool narrow = false;

private:
    void paintNote (juce::Graphics&, juce::Rectangle<float> icon, juce::Colour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RefPill)
};

} // namespace tn
