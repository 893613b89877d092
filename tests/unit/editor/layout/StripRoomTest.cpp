// The user's height kept while the reference strip comes and goes in hosts that answer the size
// the window asks for with one of their own (at once, later, through the old size, in part or not
// at all) and on displays without room for the strip, against the sizes the user gives the window
// by hand.

#include "editor/layout/StripRoom.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{

using Size = juce::Point<int>;

/** A size the window took, so many milliseconds after it asked for one. */
struct Taken
{
    Size size;
    juce::uint32 after = 0;
};

struct RoomCase
{
    const char* what;
    std::vector<Taken> taken;
    std::optional<int> userHeight;   // at the last size taken
};

void check (Size before, Size asked, int userHeight, const std::vector<RoomCase>& cases)
{
    constexpr juce::uint32 start = 100000;

    for (const auto& c : cases)
    {
        tn::StripRoom room;
        room.askedFor (before, asked, userHeight, start);

        for (const auto& t : c.taken)
            room.resizedTo (t.size, start + t.after);

        EXPECT_EQ (room.getUserHeight (c.taken.back().size), c.userHeight) << c.what;
    }
}

TEST (StripRoom, TheHostsAnswerToTheStripGoingKeepsTheUsersHeight)
{
    // The strip went from a window of 1220 x 664 whose user's height is 540: it asked for 540.
    check ({ 1220, 664 }, { 1220, 540 }, 540, {
        { "the host shrinks the window", { { { 1220, 540 } } }, 540 },
        { "the host keeps the window's height at once", { { { 1220, 540 } }, { { 1220, 664 } } }, 540 },
        { "the host keeps it without the window taking the smaller size", { { { 1220, 664 } } }, 540 },
        { "the host keeps it seconds later", { { { 1220, 540 } }, { { 1220, 664 }, 2500 } }, 540 },
        { "the host keeps part of the strip's room", { { { 1220, 540 } }, { { 1220, 600 } } }, 540 },
        { "the host passes through sizes between", { { { 1220, 540 } }, { { 1220, 560 } }, { { 1220, 664 }, 20 } }, 540 },
        { "the host's answer is laid out again later", { { { 1220, 664 } }, { { 1220, 664 }, 60000 } }, 540 },
        { "a size more than ten seconds later is the user's", { { { 1220, 540 } }, { { 1220, 664 }, 10001 } }, std::nullopt },
        { "a size of another width is the user's", { { { 1220, 540 } }, { { 1300, 664 } } }, std::nullopt },
        { "a size taller than before is the user's", { { { 1220, 540 } }, { { 1220, 700 } } }, std::nullopt },
        { "a size below the one asked is the user's", { { { 1220, 540 } }, { { 1220, 500 } } }, std::nullopt },
        { "the user resizes the kept window", { { { 1220, 664 } }, { { 1220, 700 }, 20000 } }, std::nullopt },
        { "the user resizes it and goes back", { { { 1220, 664 } }, { { 1220, 700 } }, { { 1220, 664 } } }, std::nullopt },
    });
}

TEST (StripRoom, AStripTheDisplayHasNoRoomForKeepsTheUsersHeight)
{
    // The user's 800 with the strip would be 924; the display has room for 874.
    check ({ 1220, 800 }, { 1220, 874 }, 800, {
        { "the host gives the size", { { { 1220, 874 } } }, 800 },
        { "the host passes through the old size", { { { 1220, 800 } }, { { 1220, 874 }, 10 } }, 800 },
        { "the host keeps the old size", { { { 1220, 800 } } }, 800 },
        { "the user makes it taller", { { { 1220, 874 } }, { { 1220, 900 }, 20000 } }, std::nullopt },
        { "the user makes it shorter and back", { { { 1220, 874 } }, { { 1220, 860 }, 20000 }, { { 1220, 874 }, 21000 } }, std::nullopt },
    });
}

TEST (StripRoom, ANewRequestReplacesTheLast)
{
    // The strip went and came back before the host answered: only the second request's answers
    // count.
    tn::StripRoom room;
    room.askedFor ({ 1220, 664 }, { 1220, 540 }, 540, 0);
    room.askedFor ({ 1220, 540 }, { 1220, 664 }, 540, 10);
    room.resizedTo ({ 1220, 600 }, 20);
    EXPECT_EQ (room.getUserHeight ({ 1220, 600 }), 540);
    room.resizedTo ({ 1220, 500 }, 30);
    EXPECT_EQ (room.getUserHeight ({ 1220, 500 }), std::nullopt);
    EXPECT_EQ (room.getUserHeight ({ 1220, 600 }), std::nullopt);
}

} // namespace
