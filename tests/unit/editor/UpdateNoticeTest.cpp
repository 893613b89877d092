// What the window does with the update check, against the loopback service and the test clock: the
// Update button from a cached newer version, the manual check's three answers, the update page
// through the toolkit's guarded opener, results that arrive after the window closed, and the about
// call-out at the Menu button at the window's scale.

#include "editor/update/UpdateNoticeText.h"
#include "shared/OpenUrl.h"
#include "shared/ProductInfo.h"
#include "shared/Settings.h"

#include "support/LoopbackHttpServer.h"
#include "support/MenuHost.h"
#include "support/MessagePump.h"
#include "support/StateChunks.h"
#include "support/SyntheticMouse.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using tn::TonmirraProcessor;
using tn::UpdateNotice;
using namespace tn::test;

// The update clock and the stored check time are in milliseconds, so an hour is 3,600,000 of them.
constexpr juce::int64 hour = 3600000;
// The fixture's clock starts here, and the cached-version test stores its last check at clockStart
// - hour, one hour earlier.
constexpr juce::int64 clockStart = 1800000000000;   // the tests' clock

vl::ProductInfo product (const juce::String& version, const juce::String& serviceUrl = {})
{
    vl::ProductInfo info;
    info.id = "tonmirra";
    info.name = "Tonmirra";
    info.displayName = "Ton Mirra";
    info.version = version;
    info.serviceUrl = serviceUrl;
    return info;
}

// Checks the text helpers alone, with no window or service: button and tooltip texts, the manual
// check's answers, host extraction and the update page fallback.
TEST (UpdateNoticeText, Table)
{
    EXPECT_EQ (tn::getUpdateButtonText ("1.4.0"), "Update to 1.4.0");
    EXPECT_EQ (tn::getUpdateButtonTooltip ("1.4.0"), "Update available\nVersion 1.4.0 is out. Click to download it.");
    EXPECT_EQ (juce::String (tn::updateCheckTitle), "Check for Updates");

    // The first field decides the answer: true names the newer version, and false names the
    // running version from the product record, whatever version the info carries ("1.3.1" against
    // "2.0.0").
    const vl::UpdateInfo newer { true, "1.4.0", "https://www.valdoren-audio.example/get" };
    const vl::UpdateInfo same { false, "1.3.1", "https://www.valdoren-audio.example/get" };

    const struct
    {
        vl::UpdateInfo info;
        bool answered;
        juce::String running;
        const char* text;
    } cases[] {
        { newer, true, "1.3.1", "Version 1.4.0 is available. Click Update in the top bar to get it." },
        { same, true, "1.3.1", "You're on the latest version (1.3.1)." },
        { same, true, "2.0.0", "You're on the latest version (2.0.0)." },   // the product record's version
        { {}, true, "1.3.1", "You're on the latest version (1.3.1)." },
        { newer, false, "1.3.1", "Couldn't reach www.valdoren-audio.example. Check your internet connection." },
        { same, false, "1.3.1", "Couldn't reach www.valdoren-audio.example. Check your internet connection." },
    };

    // Streaming the expected text after a failure shows which row broke.
    for (const auto& c : cases)
        EXPECT_EQ (tn::getUpdateCheckText (c.info, c.answered, product (c.running)), c.text) << c.text;

    // The host is found only after a scheme; port, path, query, fragment and user part are
    // dropped, and an address without "://" gives an empty host.
    const std::pair<const char*, const char*> hosts[] {
        { "https://www.valdoren-audio.example", "www.valdoren-audio.example" },
        { "https://www.valdoren-audio.example/", "www.valdoren-audio.example" },
        { "http://maker.example:8080/a/b?c=d#e", "maker.example" },
        { "https://user@maker.example/x", "maker.example" },
        { "https://maker.example?q", "maker.example" },
        { "maker.example", "" },
        { "", "" },
    };

    for (const auto& [url, host] : hosts)
        EXPECT_EQ (tn::getWebsiteHost (url), host) << url;

    // The record's version is the only field set here, so the fallback below compares against
    // websiteUrl's default.
    auto record = product ("1.3.1");
    EXPECT_EQ (tn::getUpdatePageAddress (newer, record), "https://www.valdoren-audio.example/get");
    // An empty address in the info falls back to the product record's websiteUrl.
    EXPECT_EQ (tn::getUpdatePageAddress ({ true, "1.4.0", {} }, record), record.websiteUrl);
    EXPECT_TRUE (record.websiteUrl.startsWith ("https://"));
}

/** The host window on the desktop with the loopback service as the maker's web service. */
struct UpdateFixture : ::testing::Test
{
    // Points the product's service at the loopback server's "/svc" path, makes the update clock
    // read the member now, and swaps the URL opener for one that records each address and reports
    // success.
    UpdateFixture()
    {
        processor = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
        vl::setProductInfo (product ("1.3.1", server.address() + "/svc"));
        vl::setUpdateClock ([this] { return now; });
        vl::setUrlOpener ([this] (const juce::String& url) { opened.add (url); return true; });
    }

    // The objects go down in reverse order of use: the pointer wraps the window, and the window
    // shows the host. The message pump then runs queued callbacks while the clock and opener
    // lambdas, which capture this, are still installed.
    ~UpdateFixture() override
    {
        pointer.reset();
        window.reset();
        host.reset();
        pumpMessages (20);
        vl::setUpdateClock ({});
        vl::setUrlOpener ({});
    }

    // The old pointer and window go before the host is replaced, because both refer to it. The
    // scale reaches the host, which sizes the window.
    void openWindow (float scale = 1.0f)
    {
        pointer.reset();
        window.reset();
        host = std::make_unique<MenuHost> (*processor, scale);
        window = std::make_unique<TestWindow> (*host, host->getWidth(), host->getHeight());
        pointer = std::make_unique<DesktopPointer> (*window);
    }

    // Writes one key into the product settings file, which later checks read as the cached result.
    static void store (const juce::String& key, const juce::String& value)
    {
        auto file = vl::openProductSettings();
        vl::writeSetting (*file, key, value);
    }

    /** The text the result box shows (it reads it out as its title, then the text). */
    juce::String resultText() const
    {
        // With no box the function returns a marker instead of crashing, so a missing box fails
        // the comparison readably. If the title prefix is missing, fromFirstOccurrenceOf yields an
        // empty string.
        auto* box = host->updates.getResultBox();
        return box == nullptr ? juce::String ("<no box>")
                              : box->getDescription().fromFirstOccurrenceOf (juce::String (tn::updateCheckTitle) + ". ", false, false);
    }

    // Declared first, so the server is destroyed last, after every member that could still send it
    // a request.
    LoopbackHttpServer server;
    juce::int64 now = clockStart;
    juce::StringArray opened;
    std::unique_ptr<TonmirraProcessor> processor;
    std::unique_ptr<MenuHost> host;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<DesktopPointer> pointer;
};

// The check an hour before the clock left a newer version cached, so the start check should use it
// without asking the service.
TEST_F (UpdateFixture, ACachedNewerVersionShowsTheButtonAtOnceWithoutARequest)
{
    store ("updateCheckedAt", juce::String (clockStart - hour));
    store ("latestVersion", "1.4.0");
    store ("latestUrl", "https://www.valdoren-audio.example/get");
    openWindow();
    // The button stays hidden until the start check's callback hands the cached info to
    // showUpdateNotice.
    EXPECT_FALSE (host->updateButton.isVisible());

    bool shown = false;
    // The callback both shows the notice and raises the flag that pumpUntil waits on, for up to
    // 5000 ms.
    host->updates.checkAtStart ([this, &shown] (const vl::UpdateInfo& info) { host->showUpdateNotice (info); shown = true; });
    ASSERT_TRUE (pumpUntil ([&shown] { return shown; }, 5000));

    // No request at all proves the answer came from the cache.
    EXPECT_EQ (server.numRequests(), 0u);
    EXPECT_TRUE (host->updateButton.isVisible());
    EXPECT_EQ (host->updateButton.getButtonText(), "Update to 1.4.0");
    EXPECT_EQ (host->updateButton.getTooltip(), "Update available\nVersion 1.4.0 is out. Click to download it.");

    // Its click opens the stored page through the toolkit's opener.
    pointer->click (pointer->of (host->updateButton, host->updateButton.getLocalBounds().getCentre().toFloat()));
    EXPECT_EQ (opened, juce::StringArray ("https://www.valdoren-audio.example/get"));
    // The host keeps one entry per opener result, true here, matching what the fixture's opener
    // returns.
    EXPECT_EQ (host->opened, std::vector<bool> { true });
}

// The cases run in order on one window, and the "no connection" row relies on "newer" before it to
// leave the Update button shown.
TEST_F (UpdateFixture, ManualCheckTable)
{
    const struct
    {
        const char* name;
        const char* reply;          // nullptr: nothing listens
        const char* text;
        bool buttonShown;
    } cases[] {
        { "same", R"({"version":"1.3.1"})", "You're on the latest version (1.3.1).", false },
        { "newer", R"({"version":"1.4.0","url":"https://www.valdoren-audio.example/get"})",
          "Version 1.4.0 is available. Click Update in the top bar to get it.", true },
        // No answer: the text names the maker's site; the button keeps the cached result (1.4.0,
        // from the case before).
        { "no connection", nullptr, "Couldn't reach www.valdoren-audio.example. Check your internet connection.", true },
    };

    openWindow();
    // An empty cached version means the first case starts with no newer version known.
    store ("latestVersion", "");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Without a reply, the service address moves to a closed loopback port, so the request
        // fails and the server's count stays put.
        if (c.reply != nullptr)
            server.setReply ({ 200, c.reply });
        else
            vl::setProductInfo (product ("1.3.1", "http://127.0.0.1:" + juce::String (LoopbackHttpServer::closedPort())));

        const auto requestsBefore = server.numRequests();
        host->makeActions().checkForUpdates();
        // The result box appears only once the check has answered or failed, so the wait allows up
        // to 30 s.
        ASSERT_TRUE (pumpUntil ([this] { return host->updates.getResultBox() != nullptr; }, 30000));

        EXPECT_EQ (server.numRequests(), requestsBefore + (c.reply != nullptr ? 1 : 0));
        EXPECT_EQ (resultText(), c.text);

        auto* box = host->updates.getResultBox();
        EXPECT_EQ (box->getName(), "Check for Updates");
        EXPECT_TRUE (box->isCurrentlyModal());
        EXPECT_EQ (box->getParentComponent(), host.get());   // inside the window, scaled with it
        EXPECT_EQ (box->getNumButtons(), 1);
        EXPECT_EQ (host->updateButton.isVisible(), c.buttonShown);

        // "OK" closes the box, which the window owns.
        juce::Button* ok = nullptr;

        // This keeps the last Button child, which is the only one, since the box reports a single
        // button.
        for (auto* child : box->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                ok = button;

        ASSERT_NE (ok, nullptr);
        EXPECT_EQ (ok->getButtonText(), "OK");
        pointer->click (pointer->of (*ok, ok->getLocalBounds().getCentre().toFloat()));
        // The box is gone once the window drops it after "OK".
        EXPECT_TRUE (pumpUntil ([this] { return host->updates.getResultBox() == nullptr; }));
    }
}

// openUpdatePage reports whether anything was opened. Addresses with shell characters, a
// javascript: scheme or a file: scheme never reach the opener, and an empty address opens the
// maker's website.
TEST_F (UpdateFixture, UpdateOpensTheStoredAddressOrTheMakersSiteAndNothingTheToolkitRefuses)
{
    const struct
    {
        vl::UpdateInfo info;
        const char* opened;    // nullptr: nothing
    } cases[] {
        { { true, "1.4.0", "https://www.valdoren-audio.example/get?v=1.4.0" }, "https://www.valdoren-audio.example/get?v=1.4.0" },
        { { true, "1.4.0", "" }, VL_MAKER_WEBSITE_URL },
        { { true, "1.4.0", "https://x.example/\"; rm -rf ~" }, nullptr },
        { { true, "1.4.0", "https://x.example/$(id)" }, nullptr },
        { { true, "1.4.0", "javascript:alert(1)" }, nullptr },
        { { true, "1.4.0", "file:///etc/passwd" }, nullptr },
    };

    for (const auto& c : cases)
    {
        // Cleared each round, so each row compares only its own opens.
        opened.clear();
        EXPECT_EQ (UpdateNotice::openUpdatePage (c.info), c.opened != nullptr) << c.info.url;
        EXPECT_EQ (opened, c.opened != nullptr ? juce::StringArray (c.opened) : juce::StringArray()) << c.info.url;
    }
}

// Round one closes only the window, and round two also deletes the processor while the query is
// held.
TEST_F (UpdateFixture, ResultsThatArriveAfterTheWindowClosedAreDropped)
{
    for (const auto deleteProcessorToo : { false, true })
    {
        SCOPED_TRACE (deleteProcessorToo ? "with the processor" : "window only");
        // Each round has its own service, and its destructor at the round's end releases the held
        // query.
        LoopbackHttpServer slowService;
        // The third field makes the service hold the request without answering.
        slowService.setReply ({ 200, {}, true });   // holds the query until the service stops
        vl::setProductInfo (product ("1.3.1", slowService.address() + "/svc"));

        if (processor == nullptr)
            processor = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);

        openWindow();
        vl::setProductInfo (product ("1.3.1", slowService.address() + "/svc"));
        host->makeActions().checkForUpdates();
        // Waiting for the request to reach the service guarantees the query is in flight when the
        // window closes.
        ASSERT_TRUE (pumpUntil ([&slowService] { return slowService.numRequests() == 1; }, 30000));

        const auto desktopWindows = juce::Desktop::getInstance().getNumComponents();
        pointer.reset();
        window.reset();
        host.reset();

        if (deleteProcessorToo)
            processor.reset();   // the last instance: the query is cancelled

        // Closing the window removes exactly one desktop component, and the result box left with
        // it.
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopWindows - 1);
        // Gives any late result time to arrive, so that it must be dropped rather than shown.
        pumpMessages (100);
        // The service stops (its destructor), which ends the query if it still runs.
    }

    // After both rounds and both services are gone, no desktop window may remain.
    pumpMessages (200);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
}

// The panel's size is its base of 320 x 214 times the window scale times the text factor, rounded
// to the nearest pixel: at scale 2.2, 320 x 2.2 = 704.
TEST_F (UpdateFixture, AboutOpensInACallOutAtTheMenuButtonAtTheWindowsScale)
{
    const struct
    {
        float scale;
        int textSize;
        juce::Point<int> panelSize;
    } cases[] {
        { 1.0f, 3, { 320, 214 } },
        { 2.2f, 3, { 704, 471 } },     // 214 x 2.2 = 470.8
        { 1.0f, 6, { 480, 321 } },     // text factor 1.5
        { 1.5f, 1, { 394, 263 } },     // 1.5 x 0.82 = 1.23: 393.6 x 263.22
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        // Stored before the window opens, so the new window lays out at that text size.
        vl::textSizeSetting().store (c.textSize);
        openWindow (c.scale);

        host->makeActions().showAbout();
        auto* box = host->about.getBox();
        auto* panel = host->about.getPanel();
        ASSERT_NE (box, nullptr);
        ASSERT_NE (panel, nullptr);

        EXPECT_EQ (panel->getTitle(), "About");
        EXPECT_EQ (panel->getParentComponent(), box);
        EXPECT_EQ (box->getParentComponent(), host.get());
        EXPECT_EQ (juce::Point<int> (panel->getWidth(), panel->getHeight()), c.panelSize);
        EXPECT_TRUE (box->isCurrentlyModal());

        // At the Menu button, 10 pixels (times the scale) from the window's right edge: the box
        // hangs below it, its arrow in the button's width, inside the window.
        const auto button = host->menuButton.getBounds();
        EXPECT_GT (box->getY(), button.getY());
        EXPECT_LE (box->getY(), button.getBottom());
        EXPECT_TRUE (box->getBounds().getHorizontalRange().contains (button.getHorizontalRange().getStart()));
        EXPECT_TRUE (host->getLocalBounds().contains (box->getBounds()));
        // The arrow's tip, the box's topmost opaque rows, points into the button.
        const auto boxImage = renderComponent (*box);
        const auto opaque = [] (juce::Colour pixel) { return pixel.getAlpha() > 200; };
        // Opaque pixels found within three rows down from the topmost opaque row form the arrow's
        // tip.
        const auto tip = boundsOfPixels (boxImage, opaque, { 0, boundsOfPixels (boxImage, opaque).getY(), box->getWidth(), 3 });
        // A tip under 8 pixels wide is a point, not the box's flat top edge.
        EXPECT_LT (tip.getWidth(), 8);
        // The tip's centre is in box coordinates, so adding the box's X moves it into the window's
        // coordinates, where the button's range is.
        EXPECT_TRUE (button.getHorizontalRange().contains (box->getX() + tip.getCentreX())) << tip.toString();

        // A click outside dismisses it; the panel and the box are gone with it.
        juce::Component::SafePointer<juce::Component> safePanel (panel);
        DesktopPointer::pause (1000);
        // Clicks 20 pixels in from the window's bottom-left corner, away from the box that hangs
        // under the Menu button at the right.
        pointer->click ({ 20.0f, (float) host->getHeight() - 20.0f });
        EXPECT_TRUE (pumpUntil ([this] { return ! host->about.isOpen(); }));
        // The SafePointer turns null once the panel has been deleted.
        EXPECT_EQ (safePanel, nullptr);
    }

    // Restores text size 3, the size whose factor is 1 in the first case, for the tests that
    // follow.
    vl::textSizeSetting().store (3);
}

} // namespace
