#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vl
{

/** The heading of a collapsible group of controls: its title, an open/closed triangle and, while
    the group is hidden, a one-line summary of its settings. A click asks the owner (onToggle) to
    show or hide the group; the owner decides and calls setExpanded. */
class SectionHeader : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    explicit SectionHeader (const juce::String& title);

    void setExpanded (bool shouldBeExpanded);
    bool isExpanded() const noexcept                 { return expanded; }

    /** Stores the summary and repaints, only when it differs from the current one. */
    void setSummary (const juce::String& text);
    const juce::String& getSummary() const noexcept  { return summary; }
    const juce::String& getTitle() const noexcept    { return title; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void paint (juce::Graphics&) override;

    /** Called when the user clicks the header. */
    std::function<void()> onToggle;

    /** Size factor, set by the owner (window scale times text scale). */
    float scale = 1.0f;

    /** The header reacts to clicks and draws its triangle and summary. */
    bool clickable = true;

private:
    juce::String title;
    juce::String summary;
    bool expanded = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionHeader)
};

} // namespace vl
