#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace tn
{

/** The user's own window height while the reference strip comes and goes, where the window's
    height is not the user's: a host that never lets a window shrink below the size it opened at
    keeps the strip's room after the strip went, and a display without room for the strip makes
    the graph give up height. The layout saves this height instead of the window's for as long as
    the window keeps the size at which it began; any other size, the user's or the host's, is the
    user's own again.

    A host answers a request for a smaller window with the size it keeps, at once or a little
    later: the first size the window takes after the strip went, within a second, of the same
    width and between the height asked for and the height before, is that answer. */
class StripRoom
{
public:
    /** How long after the strip went the host's answer counts as one. */
    static constexpr juce::uint32 answerMilliseconds = 1000;

    /** The strip appeared and the window asked for `size` for it, with `userHeight` the height
        the window has for the user without it. */
    void shown (juce::Point<int> size, int userHeight);

    /** The strip went: the window, `before` in size, asked for the height `asked`; `userHeight`
        is the user's height to keep if the host leaves the window taller. */
    void hidden (juce::Point<int> before, int asked, int userHeight, juce::uint32 now);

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
        juce::Point<int> before;
        int height = 0;
        int userHeight = 0;
        juce::uint32 time = 0;
    };

    std::optional<Held> held;
    std::optional<Asked> asked;
};

} // namespace tn
