#include "shared/OpenUrl.h"

#include <gtest/gtest.h>

namespace
{

struct OpenUrlFixture : ::testing::Test
{
    OpenUrlFixture()
    {
        vl::setUrlOpener ([this] (const juce::String& url) { opened.add (url); return openerAnswer; });
    }

    ~OpenUrlFixture() override   { vl::setUrlOpener ({}); }

    juce::StringArray opened;
    bool openerAnswer = true;
};

const char* const safeAddresses[] {
    "https://www.valdoren-audio.example",
    "https://www.valdoren-audio.example/support/?topic=install&lang=en#top",
    "http://www.valdoren-audio.example/about",
    "mailto:support@valdoren-audio.example",
    "mailto:first.last+tag_1@mail.example.co.uk",
};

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

    EXPECT_EQ (opened, juce::StringArray (safeAddresses, (int) std::size (safeAddresses)));
}

TEST_F (OpenUrlFixture, AnythingElseIsRefusedBeforeTheOpener)
{
    for (const auto* url : unsafeAddresses)
    {
        EXPECT_FALSE (vl::isSafeLinkUrl (url)) << url;
        EXPECT_FALSE (vl::openUrl (url)) << url;
    }

    EXPECT_FALSE (vl::openUrl ("https://x.example/" + juce::String::repeatedString ("a", 2100)));
    EXPECT_FALSE (vl::openUrl ("mailto:" + juce::String::repeatedString ("a", 250) + "@b.example"));
    EXPECT_TRUE (opened.isEmpty());
}

TEST_F (OpenUrlFixture, OpenerFailureIsReported)
{
    openerAnswer = false;
    EXPECT_FALSE (vl::openUrl ("https://www.valdoren-audio.example"));
    EXPECT_EQ (opened.size(), 1);
}

TEST (OpenUrl, SystemOpenerRefusesUnsafeAddressesToo)
{
    vl::setUrlOpener ({});

    for (const auto* url : unsafeAddresses)
        EXPECT_FALSE (vl::openUrl (url)) << url;
}

} // namespace
