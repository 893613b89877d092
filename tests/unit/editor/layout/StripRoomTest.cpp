// The user's height kept while the reference strip comes and goes in hosts that answer a smaller
// window with the size they keep (at once, later, in part or not at all) and on displays without
// room for the strip, against the sizes the user gives the window by hand.

#include "editor/layout/StripRoom.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{

using Size = juce::Point<int>;

/** A size the window took, so many milliseconds after the strip went. */
struct Taken
{
    Size size;
    juce::uint32 after = 0;
};

TEST (StripRoom, TheHostsAnswerToTheStripGoingKeepsTheUsersHeight)
{
    // The strip went from a window of 1220 x 664 whose user's height is 540: it asked for 540.
    const Size before { 1220, 664 };
    constexpr juce::uint32 start = 100000;

    const struct
    {
        const char* what;
        std::vector<Taken> taken;
        std::optional<int> userHeight;   // at the last size taken
    } cases[] {
        { "the host shrinks the window", { { { 1220, 540 } } }, std::nullopt },
        { "the host keeps the window's height at once", { { { 1220, 540 } }, { { 1220, 664 } } }, 540 },
        { "the host keeps it without the window taking the smaller size", { { { 1220, 664 } } }, 540 },
        { "the host keeps it a moment later", { { { 1220, 540 } }, { { 1220, 664 }, 300 } }, 540 },
        { "the host keeps part of the strip's room", { { { 1220, 540 } }, { { 1220, 600 } } }, 540 },
        { "the host's answer is laid out again", { { { 1220, 540 } }, { { 1220, 664 } }, { { 1220, 664 }, 500 } }, 540 },
        { "a size a second and more later is the user's", { { { 1220, 540 } }, { { 1220, 664 }, 1001 } }, std::nullopt },
        { "a size of another width is the user's", { { { 1220, 540 } }, { { 1300, 664 } } }, std::nullopt },
        { "a size taller than before is the user's", { { { 1220, 540 } }, { { 1220, 700 } } }, std::nullopt },
        { "a size below the one asked is the user's", { { { 1220, 540 } }, { { 1220, 500 } } }, std::nullopt },
        { "the user resizes the kept window", { { { 1220, 664 } }, { { 1220, 700 }, 2000 } }, std::nullopt },
        { "the user resizes it and goes back", { { { 1220, 664 } }, { { 1220, 700 } }, { { 1220, 664 } } }, std::nullopt },
        { "only the first answer counts", { { { 1220, 540 } }, { { 1220, 560 } }, { { 1220, 600 } } }, std::nullopt },
    };

    for (const auto& c : cases)
    {
        tn::StripRoom room;
        room.hidden (before, 540, 540, start);

        for (const auto& t : c.taken)
            room.resizedTo (t.size, start + t.after);

        EXPECT_EQ (room.getUserHeight (c.taken.back().size), c.userHeight) << c.what;
    }
}

TEST (StripRoom, AStripTheDisplayHasNoRoomForKeepsTheUsersHeightUntilTheSizeChanges)
{
    // The user's 800 with the strip would be 924; the display has room for 874.
    tn::StripRoom room;
    room.shown ({ 1220, 874 }, 800);
    room.resizedTo ({ 1220, 874 }, 0);
    EXPECT_EQ (room.getUserHeight ({ 1220, 874 }), 800);
    EXPECT_EQ (room.getUserHeight ({ 1220, 900 }), std::nullopt);

    // The strip goes and the window is 800 again: its own height is the user's.
    room.hidden ({ 1220, 874 }, 800, 800, 10);
    room.resizedTo ({ 1220, 800 }, 10);
    EXPECT_EQ (room.getUserHeight ({ 1220, 800 }), std::nullopt);

    // Shown again and resized by the user: the user's new size is the window's own.
    room.shown ({ 1220, 874 }, 800);
    room.resizedTo ({ 1220, 860 }, 20);
    room.resizedTo ({ 1220, 874 }, 30);
    EXPECT_EQ (room.getUserHeight ({ 1220, 874 }), std::nullopt);

    // Showing forgets a hide's request that had no answer yet.
    room.hidden ({ 1220, 664 }, 540, 540, 40);
    room.shown ({ 1220, 664 }, 540);
    room.resizedTo ({ 1220, 600 }, 50);
    EXPECT_EQ (room.getUserHeight ({ 1220, 600 }), std::nullopt);
}

} // namespace
