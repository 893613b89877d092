/*
 * Tests PhonePanel against a real PhoneStream, checking what a user sees: the status text and
 * colour, the layout at each scale, the button that starts and stops the stream, the QR code and
 * how it reacts to phones and restarts. The panel follows the stream through a timer, so the tests
 * pump messages until a state shows up. Helpers click the button, render the panel to an image,
 * check painted pixels, decode the code with zbarimg, and push silence until closed phones are
 * dropped. Painting is checked on the rendered image instead of trusting the getters alone.
 */
#include "phone/PhonePanel.h"
#include "shared/Palette.h"
#include "support/MessagePump.h"
#include "support/PhoneTestClient.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>
#include <qrcodegen.hpp>

using namespace tn;
using namespace tn::test;

namespace
{

// The plate shows this text whenever the stream is off and no start has failed.
const juce::String idleHint = "Turn on Stream to Phone\nto show the code.";

juce::Colour textColour() { return juce::Colour (vl::colours::text); }

/** Clicks the panel's button the way a user does and lets the click arrive. */
void click (PhonePanel& panel)
{
    panel.getButton().triggerClick();
    pumpMessages (20);
}

/** What Debian's zbarimg reads from the panel painted into a PNG: the QR code's text. */
juce::String decodeWithZbar (PhonePanel& panel)
{
    // The inner scope closes the file stream, so the PNG is complete on disk before zbarimg reads
    // it.
    const auto file = juce::File::createTempFile (".png");
    {
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;

        // Errors come back as text instead of failing here, so the mismatch in the calling test
        // shows what went wrong.
        if (! out.openedOk() || ! png.writeImageToStream (renderPhonePanel (panel), out))
            return "(PNG not written)";
    }

    juce::ChildProcess zbar;
    juce::String result = "(zbarimg not run)";

    // --raw prints only the decoded text, and -q suppresses zbarimg's own messages.
    if (zbar.start (juce::StringArray { "zbarimg", "--raw", "-q", "--nodbus", file.getFullPathName() }, juce::ChildProcess::wantStdOut))
    {
        // trimEnd removes the newline zbarimg puts after the text.
        result = zbar.readAllProcessOutput().trimEnd();

        if (zbar.getExitCode() != 0)
            result = "(zbarimg exit " + juce::String (zbar.getExitCode()) + ") " + result;
    }

    file.deleteFile();
    return result;
}

/** Whether the painted area holds a pixel of exactly this colour (where its text is solid). */
bool paintedIn (PhonePanel& panel, juce::Rectangle<int> area, juce::Colour colour)
{
    const auto image = renderPhonePanel (panel);

    // Only exact colour matches count, so blended edge pixels never do; a row of solid text is
    // needed.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) == colour)
                return true;

    return false;
}

/** Pushes silence until the sender has noticed every closed phone. */
bool waitUntilPhonesGone (PhoneStream& stream, int expected)
{
    float silence[480] {};
    // Silence is pushed on every poll because the stream only notices a closed phone when writing
    // to it fails.
    return pumpUntil ([&] {
        stream.push (silence, silence, 480);
        return stream.getClientCount() == expected;
    }, 5000);
}

} // namespace

TEST (PhonePanel, StatusTable)
{
    const auto text = textColour();
    // The colour depends only on the client count. When running is true, it outweighs startFailed,
    // as the last row shows.
    const struct { bool running; int clients; bool startFailed; const char* status; juce::Colour colour; } cases[] = {
        { false, 0, false, "Off", text },
        { false, 0, true, "Couldn't start", text },
        { true, 0, false, "Waiting for your phone...", text },
        { true, 1, false, "1 phone listening", skinAccent() },
        { true, 2, false, "2 phones listening", skinAccent() },
        { true, 8, false, "8 phones listening", skinAccent() },
        { true, 12, false, "12 phones listening", skinAccent() },
        { true, 1, true, "1 phone listening", skinAccent() },   // a running stream has no failed start
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (PhonePanel::getStatusText (c.running, c.clients, c.startFailed), juce::String (c.status))
            << c.running << " " << c.clients << " " << c.startFailed;
        // Colours are compared as ARGB values so a failure prints as a number.
        EXPECT_EQ (PhonePanel::getStatusColour (c.clients).getARGB(), c.colour.getARGB()) << c.status;
    }
}

TEST (PhonePanel, SizesAtEveryScale)
{
    struct Box { int x, y, w, h; };
    // The plate is centred horizontally, rounding down. For example, at 1.0 it is (300 − 196) / 2
    // = 52, and at 0.82 it is (246 − 161) / 2 = 42.5, shown as 42.
    const struct
    {
        float scale;
        int width, height;
        Box title, button, plate;
        int statusTop, addressTop, instructionsTop, margin, codeSide, corner;
    } cases[] = {
        { 0.82f, 246, 371, { 10, 8, 246, 15 }, { 10, 30, 226, 21 }, { 42, 59, 161, 161 }, 228, 243, 261, 7, 148, 5 },
        { 1.0f, 300, 452, { 12, 10, 300, 18 }, { 12, 36, 276, 26 }, { 52, 72, 196, 196 }, 278, 296, 318, 8, 180, 6 },
        { 2.0f, 600, 904, { 24, 20, 600, 36 }, { 24, 72, 552, 52 }, { 104, 144, 392, 392 }, 556, 592, 636, 16, 360, 12 },
        { 3.3f, 990, 1492, { 40, 33, 990, 59 }, { 40, 119, 911, 86 }, { 171, 238, 647, 647 }, 918, 977, 1050, 26, 594, 20 },
    };

    PhoneStream stream;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        PhonePanel panel (stream, c.scale);
        EXPECT_EQ (panel.getWidth(), c.width);
        EXPECT_EQ (panel.getHeight(), c.height);

        auto expectBox = [] (juce::Rectangle<int> r, Box b, const char* what)
        {
            EXPECT_EQ (r, juce::Rectangle<int> (b.x, b.y, b.w, b.h)) << what;
        };

        // The real button must sit exactly where a Layout computed separately says it does.
        expectBox (panel.getButton().getBounds(), c.button, "button");

        const PhonePanel::Layout layout (c.scale, panel.getWidth(), true);
        expectBox (layout.title, c.title, "title");
        expectBox (layout.button, c.button, "layout button");
        expectBox (layout.plate, c.plate, "plate");
        EXPECT_EQ (layout.plateMargin, c.margin);
        EXPECT_EQ (layout.codeSide, c.codeSide);
        EXPECT_EQ (layout.plateCorner, c.corner);
        EXPECT_EQ (layout.status.getY(), c.statusTop);
        EXPECT_EQ (layout.address.getY(), c.addressTop);
        // The status row ends exactly where the address row begins.
        EXPECT_EQ (layout.status.getBottom(), c.addressTop);
        EXPECT_EQ (layout.instructions.getY(), c.instructionsTop);

        // Without an address, the instructions move up into the address row.
        const PhonePanel::Layout noAddress (c.scale, panel.getWidth(), false);
        EXPECT_EQ (noAddress.address.getHeight(), 0);
        // Without an address, the address row has height 0 and the instructions move up by the
        // full height of the address row.
        EXPECT_EQ (noAddress.instructions.getY(), c.instructionsTop - layout.address.getHeight());
    }
}

TEST (PhonePanel, TheButtonSwitchesTheStreamAndTheStatusFollowsThePhones)
{
    PhoneStream stream;
    // The address source points the stream at loopback, so starting it works on a machine without
    // a network.
    stream.setAddressSource ([] { return loopbackAddressForThisProcess(); });
    int changes = 0;
    // changes counts callback calls; each click below should raise it by exactly one.
    PhonePanel panel (stream, 1.0f, [&] { ++changes; });

    EXPECT_FALSE (panel.getButton().getToggleState());
    EXPECT_EQ (panel.getButton().getButtonText(), "Stream to Phone");
    EXPECT_EQ (panel.getStatusText(), "Off");
    EXPECT_EQ (panel.getQrCode(), nullptr);
    EXPECT_EQ (panel.getPlateText(), idleHint);

    click (panel);
    ASSERT_TRUE (stream.isRunning());
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (panel.getButton().getToggleState());
    EXPECT_EQ (panel.getButton().getButtonText(), "Streaming: click to stop");
    EXPECT_EQ (panel.getUrl(), stream.getURL());
    EXPECT_NE (panel.getQrCode(), nullptr);
    EXPECT_EQ (panel.getPlateText(), "");
    EXPECT_EQ (panel.getStatusText(), "Waiting for your phone...");
    EXPECT_EQ (panel.getStatusColour(), textColour());

    // Phones coming and going change the status within a timer tick, but never the code.
    const auto* code = panel.getQrCode();
    const StreamAddress address (stream.getURL());
    {
        RawClient first, second;
        ASSERT_TRUE (first.openStream (address));
        ASSERT_TRUE (second.openStream (address));
        ASSERT_TRUE (waitFor ([&] { return stream.getClientCount() == 2; }));

        // Four timer intervals give the panel enough ticks to see the new client count.
        EXPECT_TRUE (pumpUntil ([&] { return panel.getShownClientCount() == 2; }, 4 * PhonePanel::timerIntervalMs));
        EXPECT_EQ (panel.getStatusText(), "2 phones listening");
        EXPECT_EQ (panel.getStatusColour(), skinAccent());
        EXPECT_EQ (panel.getQrCode(), code);
        EXPECT_EQ (panel.getCodeBuildCount(), 1);
        // An accent-coloured pixel in the status row shows that the new colour was actually
        // painted.
        EXPECT_TRUE (paintedIn (panel, PhonePanel::Layout (1.0f, panel.getWidth(), true).status, skinAccent()));
    }

    // Leaving the scope above closed both phones; pushing silence lets the stream notice.
    ASSERT_TRUE (waitUntilPhonesGone (stream, 0));
    EXPECT_TRUE (pumpUntil ([&] { return panel.getShownClientCount() == 0; }, 4 * PhonePanel::timerIntervalMs));
    EXPECT_EQ (panel.getStatusText(), "Waiting for your phone...");
    EXPECT_EQ (panel.getStatusColour(), textColour());
    EXPECT_EQ (panel.getQrCode(), code);
    EXPECT_EQ (panel.getCodeBuildCount(), 1);
    const auto statusRow = PhonePanel::Layout (1.0f, panel.getWidth(), true).status;
    EXPECT_TRUE (paintedIn (panel, statusRow, textColour()));
    // No accent-coloured pixel may remain in the status row once it is back to the text colour.
    EXPECT_FALSE (paintedIn (panel, statusRow, skinAccent()));

    click (panel);
    EXPECT_FALSE (stream.isRunning());
    EXPECT_EQ (changes, 2);
    EXPECT_FALSE (panel.getButton().getToggleState());
    EXPECT_EQ (panel.getButton().getButtonText(), "Stream to Phone");
    EXPECT_EQ (panel.getStatusText(), "Off");
    EXPECT_EQ (panel.getQrCode(), nullptr);
    EXPECT_EQ (panel.getUrl(), "");
    EXPECT_EQ (panel.getPlateText(), idleHint);
}

TEST (PhonePanel, OpenedOnARunningStreamShowsItAtOnce)
{
    PhoneStream stream;
    // The stream is started before the panel exists, so the panel's constructor must read the
    // running state.
    ASSERT_TRUE (startOnLoopback (stream));

    PhonePanel panel (stream, 1.0f);
    EXPECT_TRUE (panel.getButton().getToggleState());
    EXPECT_EQ (panel.getButton().getButtonText(), "Streaming: click to stop");
    EXPECT_NE (panel.getQrCode(), nullptr);
    EXPECT_EQ (panel.getUrl(), stream.getURL());
}

TEST (PhonePanel, AFailedStartShowsTheErrorOnTheGreyPlate)
{
    const struct { const char* address; const char* error; } cases[] = {
        { "", "No Wi-Fi or network connection found." },
        { "192.0.2.1", "Couldn't open a network port." },   // not on this machine: nothing can listen there
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.error);
        PhoneStream stream;
        const juce::String address (c.address);
        // The address is captured by value so the lambda owns its own copy of the string.
        stream.setAddressSource ([address] { return address; });
        int changes = 0;
        PhonePanel panel (stream, 1.0f, [&] { ++changes; });

        click (panel);
        EXPECT_FALSE (stream.isRunning());
        // A failed start still calls the change callback once.
        EXPECT_EQ (changes, 1);
        EXPECT_FALSE (panel.getButton().getToggleState());
        EXPECT_EQ (panel.getButton().getButtonText(), "Stream to Phone");
        EXPECT_EQ (panel.getStatusText(), "Couldn't start");
        EXPECT_EQ (panel.getPlateText(), c.error);
        EXPECT_EQ (panel.getQrCode(), nullptr);

        // The plate is grey, and its text is drawn in the dim colour inside it.
        const auto image = renderPhonePanel (panel);
        // The layout without an address is used because a failed start shows no address row.
        const PhonePanel::Layout layout (1.0f, panel.getWidth(), false);
        const auto plate = layout.plate;
        // The pixels checked are 8 px in from opposite corners, beyond the 6 px corner rounding at
        // scale 1.0, so they must be the plate's fill colour.
        EXPECT_EQ (image.getPixelAt (plate.getX() + 8, plate.getY() + 8).getARGB(), vl::colours::control);
        EXPECT_EQ (image.getPixelAt (plate.getRight() - 8, plate.getBottom() - 8).getARGB(), vl::colours::control);

        bool textDrawn = false;

        // The loop stops at the first pixel that differs from the plate colour, which is enough to
        // show that text was drawn.
        for (int y = layout.plateText.getY(); y < layout.plateText.getBottom() && ! textDrawn; ++y)
            for (int x = layout.plateText.getX(); x < layout.plateText.getRight() && ! textDrawn; ++x)
                textDrawn = image.getPixelAt (x, y).getARGB() != vl::colours::control;

        EXPECT_TRUE (textDrawn);

        // The next start that works clears the error and shows the code.
        stream.setAddressSource ([] { return loopbackAddressForThisProcess(); });
        click (panel);
        EXPECT_TRUE (stream.isRunning());
        EXPECT_EQ (panel.getStatusText(), "Waiting for your phone...");
        EXPECT_NE (panel.getQrCode(), nullptr);
        EXPECT_EQ (panel.getPlateText(), "");
    }
}

TEST (PhonePanel, TheCodeDecodesToTheAddressAtTheSmallestAndLargestScale)
{
    // The smallest text factor at the smallest window scale, the largest at the largest.
    for (const auto scale : { 0.82f, 1.5f * 2.2f })
    {
        SCOPED_TRACE (scale);
        PhoneStream stream;
        ASSERT_TRUE (startOnLoopback (stream));
        PhonePanel panel (stream, scale);

        EXPECT_EQ (decodeWithZbar (panel), stream.getURL());

        // The plate's margin is white on all four sides of the code.
        const auto image = renderPhonePanel (panel);
        const PhonePanel::Layout layout (scale, panel.getWidth(), true);
        const auto plate = layout.plate;
        // The pixels checked are two before the code's first pixel and one past its last. At 0.82
        // with a margin of 7 and a side of 148, they are at x = 5 and x = 156 on row 80.
        const auto codeStart = layout.plateMargin, codeEnd = layout.plateMargin + layout.codeSide + 1;
        const auto middle = plate.getWidth() / 2;

        for (const auto& [x, y] : { std::pair { codeStart - 2, middle }, std::pair { codeEnd, middle },
                                   std::pair { middle, codeStart - 2 }, std::pair { middle, codeEnd } })
            EXPECT_EQ (image.getPixelAt (plate.getX() + x, plate.getY() + y).getARGB(), 0xffffffffu) << x << "," << y;

        // A restart draws a new token: the code is rebuilt and reads the new address.
        const auto oldUrl = stream.getURL();
        // The first click stops the stream and the second starts it again.
        click (panel);
        click (panel);
        ASSERT_TRUE (stream.isRunning());
        ASSERT_NE (stream.getURL(), oldUrl);
        EXPECT_EQ (decodeWithZbar (panel), stream.getURL());
    }
}

TEST (PhonePanel, TheCodeIsRebuiltOnlyWhenTheAddressChanges)
{
    PhoneStream stream;
    ASSERT_TRUE (startOnLoopback (stream));
    PhonePanel panel (stream, 1.0f);

    const auto* code = panel.getQrCode();
    ASSERT_NE (code, nullptr);
    EXPECT_EQ (panel.getCodeBuildCount(), 1);

    // Repeated calls to update with an unchanged address must not rebuild the code.
    for (int i = 0; i < 3; ++i)
        panel.update();

    pumpMessages (3 * PhonePanel::timerIntervalMs);
    EXPECT_EQ (panel.getQrCode(), code);
    EXPECT_EQ (panel.getCodeBuildCount(), 1);

    // The smallest code that fits, at medium error correction or better.
    const auto expected = qrcodegen::QrCode::encodeText (stream.getURL().toRawUTF8(), qrcodegen::QrCode::Ecc::MEDIUM);
    EXPECT_EQ (code->getSize(), expected.getSize());
    EXPECT_GE ((int) code->getErrorCorrectionLevel(), (int) qrcodegen::QrCode::Ecc::MEDIUM);

    // A restart behind the panel's back is picked up by the timer, with a new code.
    stream.stop();
    ASSERT_TRUE (pumpUntil ([&] { return ! panel.getButton().getToggleState(); }));
    EXPECT_EQ (panel.getQrCode(), nullptr);

    ASSERT_TRUE (startOnLoopback (stream));
    ASSERT_TRUE (pumpUntil ([&] { return panel.getButton().getToggleState(); }));
    ASSERT_NE (panel.getQrCode(), nullptr);
    EXPECT_EQ (panel.getUrl(), stream.getURL());
    // The restart with a new address leads to exactly one more build.
    EXPECT_EQ (panel.getCodeBuildCount(), 2);
}

TEST (PhonePanel, TheTimerStopsWithThePanelAndTheStreamRunsOn)
{
    PhoneStream stream;
    stream.setAddressSource ([] { return loopbackAddressForThisProcess(); });
    auto panel = std::make_unique<PhonePanel> (stream, 1.0f);
    // The timer starts when the panel is constructed, not when the stream is started.
    EXPECT_TRUE (panel->isTimerRunning());
    EXPECT_EQ (panel->getTimerInterval(), PhonePanel::timerIntervalMs);

    click (*panel);
    ASSERT_TRUE (stream.isRunning()) << stream.getError();

    // Closing the panel leaves the stream running; no tick of the closed panel arrives later
    // (a sanitizer run catches one that would touch the freed panel).
    panel.reset();
    EXPECT_TRUE (stream.isRunning());
    stream.stop();
    // Pumping for two intervals gives any leftover tick from the destroyed panel a chance to run.
    pumpMessages (2 * PhonePanel::timerIntervalMs);
    EXPECT_FALSE (stream.isRunning());
}
