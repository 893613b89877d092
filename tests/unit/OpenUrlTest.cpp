/*
 * Checks that vl::isSafeLinkUrl and vl::openUrl accept only well-formed lowercase http, https and
 * mailto addresses, and that vl::openFolder passes on only existing directories. Each fixture
 * installs a recording lambda as the process-wide opener in its constructor and clears it with an
 * empty function in its destructor, so no later test calls a lambda into a destroyed fixture.
 * SystemOpenerFixture leaves the openers empty and puts a logging xdg-open script first on PATH.
 * That lets the tests see the exact argument list the desktop opener would get.
 */
#include "shared/OpenUrl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{

struct OpenUrlFixture : ::testing::Test
{
    OpenUrlFixture()
    {
        // The lambda captures this, so it is only valid while the fixture lives; the destructor's
        // reset is what keeps it from dangling.
        vl::setUrlOpener ([this] (const juce::String& url) { opened.add (url); return openerAnswer; });
    }

    ~OpenUrlFixture() override   { vl::setUrlOpener ({}); }

    juce::StringArray opened;
    // The recording opener returns this value; OpenerFailureIsReported sets it false to show that
    // openUrl hands the opener's result back.
    bool openerAnswer = true;
};

// Order matters: the test below compares the recorded calls with this whole array, element by
// element.
const char* const safeAddresses[] {
    "https://www.valdoren-audio.example",
    "https://www.valdoren-audio.example/support/?topic=install&lang=en#top",
    "http://www.valdoren-audio.example/about",
    "mailto:support@valdoren-audio.example",
    "mailto:first.last+tag_1@mail.example.co.uk",
};

// The entries cover a missing or uppercase scheme, other schemes, shell-active characters, a
// space, a backslash, quotes and malformed mailto parts such as an empty, doubled or quoted local
// part, a query or a semicolon.
const char* const unsafeAddresses[] {
    "",
    "www.valdoren-audio.example",
    "https://",
    "HTTPS://WWW.EXAMPLE",
    "ftp://files.example/a",
    "file:///etc/passwd",
    "javascript:alert(1)",
    "https://x.example/\"; rm -rf ~",
    "https://x.example/$(id)",
    "https://x.example/a b",
    "https://x.example/a\\b",
    "http://x.example/'q'",
    "mailto:",
    "mailto:@example.com",
    "mailto:support@",
    "mailto:a@b@c.example",
    "mailto:a@b.example?subject=hi",
    "mailto:a@b.example;reboot",
    "mailto:a b@c.example",
    "mailto:\"a\"@c.example",
};

TEST_F (OpenUrlFixture, SafeAddressesReachTheOpener)
{
    for (const auto* url : safeAddresses)
    {
        EXPECT_TRUE (vl::isSafeLinkUrl (url)) << url;
        EXPECT_TRUE (vl::openUrl (url)) << url;
    }

    // Each accepted address reached the opener exactly once, unchanged and in list order.
    EXPECT_EQ (opened, juce::StringArray (safeAddresses, (int) std::size (safeAddresses)));
}

TEST_F (OpenUrlFixture, AnythingElseIsRefusedBeforeTheOpener)
{
    for (const auto* url : unsafeAddresses)
    {
        EXPECT_FALSE (vl::isSafeLinkUrl (url)) << url;
        EXPECT_FALSE (vl::openUrl (url)) << url;
    }

    // Length alone is refused: this address is 18 + 2100 = 2118 characters, and the next one has a
    // 250-character local part, though both use only accepted characters.
    EXPECT_FALSE (vl::openUrl ("https://x.example/" + juce::String::repeatedString ("a", 2100)));
    EXPECT_FALSE (vl::openUrl ("mailto:" + juce::String::repeatedString ("a", 250) + "@b.example"));
    // Refusal happens before the opener runs, so nothing was recorded.
    EXPECT_TRUE (opened.isEmpty());
}

TEST_F (OpenUrlFixture, OpenerFailureIsReported)
{
    openerAnswer = false;
    EXPECT_FALSE (vl::openUrl ("https://www.valdoren-audio.example"));
    // The opener was still called once; only its false answer turns the result false.
    EXPECT_EQ (opened.size(), 1);
}

// No fixture, so the opener is empty and the real system opener is in use; the refusals must hold
// there too, not just with the recording lambda.
TEST (OpenUrl, SystemOpenerRefusesUnsafeAddressesToo)
{
    vl::setUrlOpener ({});

    for (const auto* url : unsafeAddresses)
        EXPECT_FALSE (vl::openUrl (url)) << url;
}

struct OpenFolderFixture : ::testing::Test
{
    OpenFolderFixture()
    {
        vl::setFolderOpener ([this] (const juce::String& path) { opened.add (path); return true; });
    }

    ~OpenFolderFixture() override
    {
        vl::setFolderOpener ({});
        root.deleteRecursively();
    }

    // getNonexistentChildFile picks a name not yet present, so leftovers from another run cannot
    // collide, and the destructor can delete the whole tree.
    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("open folder", "");
    juce::StringArray opened;
};

TEST_F (OpenFolderFixture, AnExistingFolderReachesTheOpenerAsItsWholePath)
{
    // Blanks, quotes, $, backticks, a semicolon and a leading dash must all reach the opener as
    // one unchanged full path.
    for (const auto* name : { "plain", "with blanks  and \"quotes\" and $HOME and `id` and 'x'; rm -rf ~", "-dash" })
    {
        const auto folder = root.getChildFile (name);
        ASSERT_TRUE (folder.createDirectory()) << name;
        // Cleared each round so the comparison sees only this folder's call.
        opened.clear();

        EXPECT_TRUE (vl::openFolder (folder)) << name;
        EXPECT_EQ (opened, juce::StringArray (folder.getFullPathName())) << name;
    }
}

TEST_F (OpenFolderFixture, AnythingElseIsRefusedBeforeTheOpener)
{
    ASSERT_TRUE (root.createDirectory());
    const auto file = root.getChildFile ("a file");
    ASSERT_TRUE (file.replaceWithText ("x"));
    // The newline is a control character; the directory exists, yet openFolder is expected to
    // refuse it.
    const auto controlled = root.getChildFile ("line\nbreak");
    ASSERT_TRUE (controlled.createDirectory());

    EXPECT_FALSE (vl::openFolder (root.getChildFile ("missing")));
    EXPECT_FALSE (vl::openFolder (file));
    EXPECT_FALSE (vl::openFolder (controlled));
    // A default juce::File has an empty path.
    EXPECT_FALSE (vl::openFolder (juce::File()));
    EXPECT_TRUE (opened.isEmpty());
}

/** A stand-in for the desktop's opener first on the search path: it writes each argument it gets
    on a line of its own, so the test sees exactly what the system opener would have got. */
struct SystemOpenerFixture : ::testing::Test
{
    // The openers are cleared first so the system route is used, then the script is written, then
    // bin is prepended to PATH so it is found before any real xdg-open.
    SystemOpenerFixture()
    {
        vl::setUrlOpener ({});
        vl::setFolderOpener ({});
        bin.createDirectory();

        const auto script = bin.getChildFile ("xdg-open");
        // The quoted "$@" loop writes each argument on its own line; the final "end" line marks
        // that the script has finished.
        script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + record.getFullPathName()
                                + "\"; done\nprintf 'end\\n' >> \"" + record.getFullPathName() + "\"\n",
                                false, false, "\n");
        script.setExecutePermission (true);

        oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        // setenv changes PATH for the whole process; oldPath lets the destructor put it back.
        setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~SystemOpenerFixture() override
    {
        setenv ("PATH", oldPath.toRawUTF8(), 1);
        root.deleteRecursively();
    }

    /** What the opener wrote, once it has finished. */
    juce::StringArray received() const
    {
        // The script may still be running when openFolder or openUrl returns, so this polls until
        // the end marker is in the file.
        waitFor ([this] { return record.loadFileAsString().endsWith ("end\n"); });
        juce::StringArray lines;
        lines.addLines (record.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    static void waitFor (const std::function<bool()>& done)
    {
        // At most 3000 × 10 ms = 30 s; on timeout it returns quietly and the comparison then
        // fails.
        for (int i = 0; i < 3000 && ! done(); ++i)   // a loaded machine may take seconds to start a script
            juce::Thread::sleep (10);
    }

    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("system opener", "");
    const juce::File bin = root.getChildFile ("bin");
    const juce::File record = root.getChildFile ("received.txt");
    juce::String oldPath;
};

TEST_F (SystemOpenerFixture, AFolderPathReachesTheSystemOpenerAsOneArgumentNoShellReads)
{
    const auto folder = root.getChildFile ("Valdoren \"Audio\" $HOME `id` 'Ton' Mirra");
    ASSERT_TRUE (folder.createDirectory());

    EXPECT_TRUE (vl::openFolder (folder));
    // Exactly two lines, so the path arrived as a single argument with its quotes, $HOME and
    // backticks left unexpanded.
    EXPECT_EQ (received(), juce::StringArray (folder.getFullPathName(), "end"));
}

TEST_F (SystemOpenerFixture, AnAddressReachesTheSystemOpenerAsOneArgument)
{
    // The ?, & and # would split or end a command if a shell parsed the address.
    const juce::String address ("https://www.valdoren-audio.example/download?v=1.4.0&os=linux#top");

    EXPECT_TRUE (vl::openUrl (address));
    EXPECT_EQ (received(), juce::StringArray (address, "end"));
}

} // namespace
