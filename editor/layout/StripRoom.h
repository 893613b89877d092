#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace tn
{

/** The user's own window height while the reference strip comes and goes, where the window's
    height is not the user's: a host that never lets a window shrink below the size it opened at
    keeps the strip's room after the strip went, and a display without room for the strip makes
    the graph give up height. The layout saves this height instead of the window's for as long as
    the window keeps the size the host gave it; any other size, the user's, is the user's own
    again.

    A host answers a new size the window asks for with the size it gives, at once or a little
    later, and some pass through the old size on the way: every size the window takes soon after
    asking, between the size it had and the one it asked for, is the host's answer. */
class StripRoom
{
public:
    /** How long after the window asked for a size the host's answers count as such. A host
        answers within milliseconds, but one that first has the window painted at the size asked
        for answers seconds later on a slow machine (2.4 s seen under AddressSanitizer at the host's
        scale 1.5). A size the user gives the window by hand as soon as that, of the same width and
        between the two heights, would be taken for the host's. */
    static constexpr juce::uint32 answerMilliseconds = 10000;

    /** The strip came or went (or the window was fitted to its display with the strip): the
        window, `before` in size, asked for `asked`; `userHeight` is the user's height while the
        window has the size the host answers with. */
    void askedFor (juce::Point<int> before, juce::Point<int> asked, int userHeight, juce::uint32 now);

    /** The window has this size now (every layout pass). */
    void resizedTo (juce::Point<int> size, juce::uint32 now);

    /** The user's height while the window has this size; nothing where it is the window's own
        (less the strip while it is shown). */
    std::optional<int> getUserHeight (juce::Point<int> size) const;

private:
    struct Held
    {
        juce::Point<int> size;
        int userHeight = 0;
    };

    struct Asked
    {
        juce::Rectangle<int> answers;   // the sizes between the one before and the one asked, inclusive
        int userHeight = 0;
        juce::uint32 time = 0;
    };

    std::optional<Held> held;
    std::optional<Asked> asked;
};

} // namespace tn
