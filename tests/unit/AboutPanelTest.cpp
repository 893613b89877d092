/*
 * Tests the about panel made by vl::createAboutPanel and shown by vl::showAbout: its scaled size
 * and link bounds, link texts and targets, which URLs reach the opener, the link colours, the
 * description rows, the painted bands, and the call-out box that owns it. The fixture installs a
 * fixed product record and a URL opener that records each URL instead of opening it. It clears
 * both on destruction, so each test starts from defaults. Panels are inspected through their
 * hyperlink children, with the website link first and the support link second.
 */
#include "editor/display/DisplayErrors.h"
#include "shared/AboutPanel.h"
#include "shared/OpenUrl.h"
#include "shared/Palette.h"
#include "shared/ProductInfo.h"
#include "shared/Settings.h"

#include "support/FocusTurn.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace
{

// Builds the record the fixture installs; tests copy it, change single fields and pass it to
// vl::setProductInfo.
vl::ProductInfo tonmirraRecord()
{
    vl::ProductInfo info;
    info.id = "tonmirra";
    info.name = "Tonmirra";
    info.version = "1.3.1";
    info.websiteUrl = "https://www.valdoren-audio.example";
    info.supportEmail = "support@valdoren-audio.example";
    return info;
}

// Collects only the panel's direct children that are hyperlink buttons, in child order; deeper
// descendants are not searched.
std::vector<juce::HyperlinkButton*> linksOf (juce::Component& panel)
{
    std::vector<juce::HyperlinkButton*> links;

    for (auto* child : panel.getChildren())
        if (auto* link = dynamic_cast<juce::HyperlinkButton*> (child))
            links.push_back (link);

    return links;
}

struct AboutPanelFixture : ::testing::Test
{
    AboutPanelFixture()
    {
        vl::setProductInfo (tonmirraRecord());
        // Each URL the panel tries to open is appended to opened and reported as opened, so no
        // browser or mail program starts.
        vl::setUrlOpener ([this] (const juce::String& url) { opened.add (url); return true; });
    }

    ~AboutPanelFixture() override
    {
        // Resetting both globals matters because the opener captures this fixture, which no longer
        // exists after the test; leaving it installed would also leak the record into the next
        // test.
        vl::setUrlOpener ({});
        vl::setProductInfo ({});
    }

    juce::StringArray opened;
};

TEST_F (AboutPanelFixture, SizeAndLinkPlacesFollowTheScale)
{
    struct Case { float scale; int w; int h; juce::Rectangle<int> website; juce::Rectangle<int> support; };

    // Every size and bound is the base value times the scale, for example 214 * 1.5 = 321 and 104
    // * 1.5 = 156; the support link sits directly below the website link (82 + 22 = 104).
    const Case cases[] {
        { 1.0f, 320, 214, { 16, 82, 288, 22 }, { 16, 104, 288, 22 } },
        { 2.0f, 640, 428, { 32, 164, 576, 44 }, { 32, 208, 576, 44 } },
        { 1.5f, 480, 321, { 24, 123, 432, 33 }, { 24, 156, 432, 33 } },
    };

    for (const auto& c : cases)
    {
        auto panel = vl::createAboutPanel (c.scale);
        EXPECT_EQ (panel->getWidth(), c.w) << c.scale;
        EXPECT_EQ (panel->getHeight(), c.h) << c.scale;

        const auto links = linksOf (*panel);
        // ASSERT ends the test before links is indexed if the panel does not have exactly two
        // links.
        ASSERT_EQ (links.size(), 2u);
        EXPECT_EQ (links[0]->getBounds(), c.website) << c.scale;
        EXPECT_EQ (links[1]->getBounds(), c.support) << c.scale;

        for (auto* link : links)
            EXPECT_TRUE (link->isVisible());
    }
}

TEST_F (AboutPanelFixture, LinkTextsAndTargets)
{
    struct Case { const char* website; const char* email; const char* websiteText; };

    // The website link shows the URL without its http or https scheme, and a URL with neither
    // scheme shows empty text while keeping its target. The support link shows the bare address
    // and targets it with mailto: in front.
    const Case cases[] {
        { "https://www.valdoren-audio.example", "support@valdoren-audio.example", "www.valdoren-audio.example" },
        { "https://www.valdoren-audio.example/tonmirra", "help@valdoren-audio.example", "www.valdoren-audio.example/tonmirra" },
        { "http://valdoren-audio.example", "a@b.example", "valdoren-audio.example" },
        { "www.valdoren-audio.example", "a@b.example", "" },
    };

    for (const auto& c : cases)
    {
        auto info = tonmirraRecord();
        info.websiteUrl = c.website;
        info.supportEmail = c.email;
        vl::setProductInfo (info);

        auto panel = vl::createAboutPanel (1.0f);
        const auto links = linksOf (*panel);
        ASSERT_EQ (links.size(), 2u);

        EXPECT_EQ (links[0]->getButtonText(), juce::String (c.websiteText)) << c.website;
        EXPECT_EQ (links[0]->getURL().toString (true), juce::String (c.website));
        EXPECT_EQ (links[1]->getButtonText(), juce::String (c.email));
        EXPECT_EQ (links[1]->getURL().toString (true), "mailto:" + juce::String (c.email));
    }
}

TEST_F (AboutPanelFixture, LinksOpenThroughTheGuardOnly)
{
    auto panel = vl::createAboutPanel (1.0f);
    auto links = linksOf (*panel);

    for (auto* link : links)
        link->triggerClick();

    // The opener is reached asynchronously after a click, so the message loop is pumped until both
    // URLs have arrived.
    EXPECT_TRUE (tn::test::pumpUntil ([&] { return opened.size() == 2; }));
    // URLs arrive in click order: the website first, then the mailto target.
    EXPECT_EQ (opened, juce::StringArray ("https://www.valdoren-audio.example", "mailto:support@valdoren-audio.example"));

    // Addresses that are not plainly a web page or one e-mail address never reach the system.
    auto info = tonmirraRecord();
    // A website containing quote characters and a shell-style substitution, and an address with a
    // query part; neither may be handed to the opener.
    info.websiteUrl = "https://x.example/\"$(reboot)\"";
    info.supportEmail = "a@b.example?attach=/etc/passwd";
    vl::setProductInfo (info);
    // Cleared after the record changes, so only clicks on the new panel are counted.
    opened.clear();

    panel = vl::createAboutPanel (1.0f);

    for (auto* link : linksOf (*panel))
        link->triggerClick();

    // Nothing is expected to arrive here, so a fixed number of pumps gives any asynchronous open
    // the chance to show up before the test checks that none did.
    tn::test::pumpMessages (100);
    EXPECT_TRUE (opened.isEmpty());
}

TEST_F (AboutPanelFixture, LinksTakeTheSkinAccentOfTheirOpening)
{
    // The accent is read under skin 2 before the panel is made, and the skin is switched
    // afterwards. The links must still carry the accent from creation time, so their colour cannot
    // be looked up from the current skin.
    vl::setSkin (2);
    const auto accentAtOpening = juce::Colour (vl::getSkin().accent);
    auto panel = vl::createAboutPanel (1.0f);
    vl::setSkin (0);
    // Keeps the test from passing trivially if skins 0 and 2 shared an accent.
    ASSERT_NE (juce::Colour (vl::getSkin().accent), accentAtOpening);

    for (auto* link : linksOf (*panel))
        EXPECT_EQ (link->findColour (juce::HyperlinkButton::textColourId), accentAtOpening);
}

TEST_F (AboutPanelFixture, RowsNameMakerProductVersionAndCredits)
{
    auto panel = vl::createAboutPanel (1.0f);
    EXPECT_EQ (panel->getTitle(), "About");

    // The description holds the visible rows, one per line: the maker, the product name in
    // capitals, the version, and then the rights text, which may span several lines.
    const auto rows = juce::StringArray::fromLines (panel->getDescription());
    ASSERT_GE (rows.size(), 4);
    EXPECT_EQ (rows[0], "VALDOREN AUDIO");
    EXPECT_EQ (rows[1], "TONMIRRA");
    EXPECT_EQ (rows[2], "Version 1.3.1");
    // Rows from index 3 onward are rejoined and compared with the rights text for the current
    // time.
    EXPECT_EQ (rows.joinIntoString ("\n", 3), vl::makeAboutRightsText (juce::Time::getCurrentTime()));

    // With an empty record, the product row falls back to PRODUCT and the version row to 0.0.0.
    vl::setProductInfo ({});
    const auto defaults = juce::StringArray::fromLines (vl::createAboutPanel (1.0f)->getDescription());
    EXPECT_EQ (defaults[1], "PRODUCT");
    EXPECT_EQ (defaults[2], "Version 0.0.0");
}

TEST (AboutRightsText, CreditsTheInterfaceFont)
{
    // juce::Time counts months from 0, so month 5 is June, in local time.
    const auto text = vl::makeAboutRightsText (juce::Time (2025, 5, 1, 12, 0));
    // The prefix is built from explicit UTF-8 bytes and followed by the year and a space.
    const juce::String copyright (juce::CharPointer_UTF8 ("\xc2\xa9 2025 "));

    // The first line credits vl::makerName; the later lines must name the interface font, its
    // authors and its licence.
    EXPECT_TRUE (text.startsWith (copyright + vl::makerName + ". All rights reserved.\n")) << text;
    EXPECT_TRUE (text.contains ("Inter")) << text;
    EXPECT_TRUE (text.contains ("The Inter Project Authors")) << text;
    EXPECT_TRUE (text.contains ("SIL Open Font License 1.1")) << text;
}

TEST (AboutRightsText, YearFollowsTheLocalCalendar)
{
    struct Case { const char* zone; int utcYear; int utcMonth; int utcDay; int utcHour; int localYear; };

    // Each moment is given in UTC (the final constructor argument is false), and TZ uses POSIX
    // offsets with an inverted sign: EST5 is five hours behind UTC, XYZ-14 is fourteen hours
    // ahead. So 03:00 UTC on 1 January is still 2024 at UTC-5, and 12:00 UTC on 31 December is
    // already 2025 at UTC+14.
    const Case cases[] {
        { "EST5", 2025, 0, 1, 3, 2024 },        // 22:00 on the last evening of 2024 in New York
        { "UTC0", 2025, 0, 1, 3, 2025 },
        { "XYZ-14", 2024, 11, 31, 12, 2025 },   // 02:00 on new year's day at UTC+14
        { "UTC0", 2024, 11, 31, 12, 2024 },
    };

    for (const auto& c : cases)
    {
        setenv ("TZ", c.zone, 1);
        // tzset makes the C library reread TZ; without it, the local conversion could keep using
        // the previous zone.
        tzset();

        const juce::Time moment (c.utcYear, c.utcMonth, c.utcDay, c.utcHour, 0, 0, 0, false);
        const juce::String expected = juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + juce::String (c.localYear) + " ";
        EXPECT_TRUE (vl::makeAboutRightsText (moment).startsWith (expected)) << c.zone << " " << c.utcYear;
    }

    // Restores the process's default zone so later tests are unaffected.
    unsetenv ("TZ");
    tzset();
}

/** The rows of the image that hold any visible pixel, as the band [first, last + 1). */
juce::Range<int> inkRows (const juce::Image& image, juce::Range<int> rows, juce::Range<int> columns)
{
    // -1 means no ink has been found yet; first keeps the topmost ink row, last the lowest.
    int first = -1, last = -1;

    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
        for (int x = columns.getStart(); x < columns.getEnd(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                first = first < 0 ? y : first;
                last = y;
            }

    // An empty range means no pixel in the scanned rectangle had any alpha.
    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

// Returns the highest saturation among mostly opaque pixels (alpha above 0xc0) in the given rows
// across the full width, so faint antialiased edge pixels do not count.
float maxSaturation (const juce::Image& image, juce::Range<int> rows)
{
    float s = 0.0f;

    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0xc0)
                s = juce::jmax (s, image.getPixelAt (x, y).getSaturation());

    return s;
}

TEST_F (AboutPanelFixture, PaintsRowsInTheirBandsAndNothingInTheMargins)
{
    vl::setSkin (1);

    for (const auto scale : { 1.0f, 2.0f })
    {
        auto panel = vl::createAboutPanel (scale);
        const auto w = panel->getWidth();
        const auto h = panel->getHeight();
        // Converts unscaled layout coordinates to pixels at this scale, rounding to nearest; at
        // 2.0 the 14-pixel top margin becomes 28.
        const auto r = [scale] (int x) { return juce::roundToInt ((float) x * scale); };

        // The image starts fully transparent, so any alpha afterwards is ink the panel painted; a
        // painted background would fail the margin checks.
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            panel->paintEntireComponent (g, true);
        }

        SCOPED_TRACE (testing::Message() << "scale " << scale);
        const juce::Range<int> all (0, w);

        // No background, no ink in the margins.
        EXPECT_TRUE (inkRows (image, { 0, r (14) }, all).isEmpty());
        EXPECT_TRUE (inkRows (image, { r (200), h }, all).isEmpty());
        EXPECT_TRUE (inkRows (image, { 0, h }, { 0, r (16) }).isEmpty());
        EXPECT_TRUE (inkRows (image, { 0, h }, { w - r (16), w }).isEmpty());

        // Each row's ink lies inside its band; the rights text starts below the links.
        const std::pair<int, int> bands[] { { 14, 34 }, { 34, 54 }, { 54, 74 }, { 82, 104 }, { 104, 126 }, { 128, 200 } };

        for (const auto& [top, bottom] : bands)
        {
            const auto ink = inkRows (image, { r (top), r (bottom) }, all);
            EXPECT_FALSE (ink.isEmpty()) << top;
            // Only the top of each band is checked; ink may run below a band into the next one.
            EXPECT_GE (ink.getStart(), r (top)) << top;
        }

        // The strip between the support link and the rights text, starting one pixel past the link
        // band, must be blank.
        EXPECT_TRUE (inkRows (image, { r (126) + 1, r (128) }, all).isEmpty());
        EXPECT_GE (inkRows (image, { r (128), r (200) }, all).getLength(), r (20));   // two lines at least

        // Only the product row is in the skin's accent; the maker row is neutral.
        EXPECT_GT (maxSaturation (image, { r (34), r (54) }), 0.5f);
        EXPECT_LT (maxSaturation (image, { r (14), r (34) }), 0.15f);
        // The version row must be neutral as well.
        EXPECT_LT (maxSaturation (image, { r (54), r (74) }), 0.15f);
    }
}

TEST_F (AboutPanelFixture, OpensInACallOutBoxThatOwnsIt)
{
    // A window on the screen, as the editor is: the box takes the keyboard focus when it opens.
    const tn::test::FocusTurn onDesktop (false);
    juce::Component parent;
    parent.setSize (700, 600);
    parent.setOpaque (true);
    parent.addToDesktop (0);
    tn::keepVanishedWindowErrorsFromTheHost();   // as the plug-in's window, which the panel opens over
    parent.setVisible (true);

    // The target rectangle lies near the parent's right edge; the box must still end up inside the
    // parent's bounds.
    auto& box = vl::showAbout (&parent, { 600, 10, 30, 24 }, 1.0f);
    // SafePointers become null once their components are deleted, which is how the test sees the
    // box and the panel it owns go away.
    juce::Component::SafePointer<juce::CallOutBox> safeBox (&box);

    EXPECT_EQ (box.getParentComponent(), &parent);
    EXPECT_TRUE (box.isVisible());
    ASSERT_EQ (box.getNumChildComponents(), 1);

    juce::Component::SafePointer<juce::Component> panel (box.getChildComponent (0));
    EXPECT_EQ (panel->getTitle(), "About");
    // Same size as a panel made directly at scale 1.
    EXPECT_EQ (panel->getWidth(), 320);
    EXPECT_EQ (panel->getHeight(), 214);
    EXPECT_TRUE (parent.getLocalBounds().contains (box.getBounds()));

    box.dismiss();
    // dismiss deletes the box asynchronously, so the loop is pumped until both pointers clear.
    EXPECT_TRUE (tn::test::pumpUntil ([&] { return safeBox == nullptr && panel == nullptr; }));
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

} // namespace
