#pragma once

#include "../../views/PanelGround.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tn
{

/** The loudness-match switch and readout of the window's second control row. Off: a dark pill
    with an outlined accent dot and "LUFS Match". On: an accent pill reading the gain the match
    applies, with a dot that lights red when the matched output clips and fades in 0.6 s. A click
    inside asks the owner (onClick) to switch the match; the owner feeds the gain every frame. */
class MatchStatus : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    MatchStatus();
    ~MatchStatus() override;

    /** The design width for the current state times the scale (100, 164 on, 92 on and compact). */
    int getPreferredWidth() const;

    /** The match is on; switching it off puts the clip light out at once. Repaints on a change. */
    void setActive (bool on);
    bool isActive() const noexcept          { return active; }

    /** The narrow form: the readout without its caption. Repaints on a change. */
    void setCompact (bool shouldBeCompact);
    bool isCompact() const noexcept         { return compact; }

    /** One display frame while the match is on: the gain it applies (dB), the largest linear
        sample magnitude before the output limit since the last frame, and the frame time (s).
        Repaints exactly when the shown text or the clip light changes. */
    void update (float gainDb, float clipPeak, double dt);

    /** Paints the window's ground under the pill, which makes the component opaque. */
    void setGround (GroundPainter painter);

    float getGain() const noexcept          { return gain; }
    float getClipLight() const noexcept     { return clipLight; }
    bool isHovered() const noexcept         { return hovered; }

    /** What the readout shows now ("LUFS Match" while off). */
    juce::String getShownText() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Called by a click that ends inside the enabled component. */
    std::function<void()> onClick;

    /** Design-to-window factor, set by the owner before layout. */
    float scale = 1.0f;

private:
    void showTenths (int tenths);

    float gain = 0.0f;
    float clipLight = 0.0f;
    bool active = false;
    bool hovered = false;
    bool compact = false;

    int shownTenths = 0;
    juce::String readout;   // the active text, rebuilt only when it changes
    GroundPainter ground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MatchStatus)
};

} // namespace tn
