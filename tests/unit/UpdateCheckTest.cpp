/*
 * Tests the update check against a loopback HTTP server. It covers the query sent to the product's
 * service, the once-a-day rule driven by an injected clock, validation of replies before they are
 * cached in the product settings file, the automatic-checks switch, the fallback to the cached
 * result, callback delivery and the version and address helpers. The fixture installs a product
 * whose service URL points at the server and makes the update clock read its `now` field, so a
 * test moves time by assigning `now`. Every check goes through `check`, which pumps messages until
 * the callback arrives. Many cases delete the product settings file first so they start with
 * nothing stored.
 */
#include "shared/AppDataFolder.h"
#include "shared/ProductInfo.h"
#include "shared/Settings.h"
#include "shared/UpdateCheck.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using tn::test::LoopbackHttpServer;

// One day in milliseconds (24 × 60 × 60 × 1000), the clock's unit and the minimum gap between
// unforced queries.
constexpr juce::int64 day = 86400000;
// The settings-file test expects stored check times as this number in decimal text,
// "1800000000000".
constexpr juce::int64 startTime = 1800000000000;   // the tests' clock

// What the update callback saw, copied out so a test can inspect it after the wait ends.
struct Outcome
{
    bool called = false;
    // True only if the callback ran before `checkForUpdate` returned, which the tests treat as a
    // failure.
    bool calledInside = false;
    bool onMessageThread = false;
    bool answered = false;
    vl::UpdateInfo info;
};

class UpdateCheckTest : public ::testing::Test
{
protected:
    // ASSERT stops the test if the server failed to start. The "/svc" suffix is why every expected
    // request target begins with "/svc".
    void SetUp() override
    {
        ASSERT_TRUE (server.isRunning());
        installProduct ("tonmirra", server.address() + "/svc");
        // The lambda reads `now` on each call, so a later assignment to `now` takes effect without
        // installing the clock again.
        vl::setUpdateClock ([this] { return now; });
    }

    // The clock and the automatic-checks switch are process-wide, so both are put back for the
    // tests that follow.
    void TearDown() override
    {
        vl::setUpdateClock ({});
        vl::setAutomaticUpdateChecks (true);
    }

    // The id goes into the query and the user agent. The version 1.3.1 is what replies and cached
    // versions are compared with.
    static void installProduct (const juce::String& id, const juce::String& serviceUrl)
    {
        vl::ProductInfo info;
        info.id = id;
        info.name = "Tonmirra";
        info.displayName = "Ton Mirra";
        info.version = "1.3.1";
        info.serviceUrl = serviceUrl;
        vl::setProductInfo (info);
    }

    /** Runs a check and waits for its callback; notes whether it ran inside the call. */
    static Outcome check (bool force)
    {
        // Shared ownership keeps the record alive inside the callback, which runs after
        // `checkForUpdate` has returned.
        auto outcome = std::make_shared<Outcome>();
        // True while `checkForUpdate` is still running and cleared right after it returns, so the
        // callback can tell whether it was invoked synchronously.
        bool inside = true;

        vl::checkForUpdate (force, [outcome, &inside] (const vl::UpdateInfo& info, bool answered)
        {
            outcome->called = true;
            outcome->calledInside = inside;
            outcome->onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            outcome->answered = answered;
            outcome->info = info;
        });

        inside = false;
        // The callback is posted to the message thread, so messages must be pumped for it to run.
        // EXPECT rather than ASSERT returns whatever was recorded even if the wait gives up.
        EXPECT_TRUE (tn::test::pumpUntil ([outcome] { return outcome->called; }, 30000));
        return *outcome;
    }

    static juce::File productFile()
    {
        return vl::getAppDataFolder().getChildFile ("Valdoren Audio/Ton Mirra.settings");
    }

    static juce::String stored (const juce::String& key)
    {
        // "<missing>" tells an absent key apart from one stored with an empty value.
        return vl::openProductSettings()->getValue (key, "<missing>");
    }

    static void store (const juce::String& key, const juce::String& value)
    {
        auto file = vl::openProductSettings();
        // A failed ASSERT here leaves only this helper; the test itself goes on and is marked
        // failed.
        ASSERT_TRUE (vl::writeSetting (*file, key, value));
    }

    LoopbackHttpServer server;
    // Gtest builds a fresh fixture for each test, so every test starts with the clock at
    // `startTime`.
    juce::int64 now = startTime;
};

// The id is percent-escaped in the query. Letters, digits, "-_.~" and the parentheses pass through
// unchanged, while non-ASCII text is escaped byte by byte from UTF-8, giving %C3%B6 for its two
// bytes. The user agent carries the raw id.
TEST_F (UpdateCheckTest, QueryAsksForTheEscapedProductWithTheProductHeaders)
{
    struct Case { const char* id; const char* target; };
    const Case cases[] {
        { "tonmirra",        "/svc/version?product=tonmirra" },
        { "ton mirra&x=1",   "/svc/version?product=ton%20mirra%26x%3D1" },
        { "a_b-c.d~(e)",     "/svc/version?product=a_b-c.d~(e)" },
        { "r\xc3\xb6hre/+",  "/svc/version?product=r%C3%B6hre%2F%2B" },
    };

    server.setReply ({ 200, R"({"version":"1.3.1"})" });

    for (const auto& c : cases)
    {
        installProduct (juce::String::fromUTF8 (c.id), server.address() + "/svc");
        const auto before = server.numRequests();
        // Forced, because the clock never moves here and an unforced second case would be skipped
        // as already checked today.
        check (true);

        const auto requests = server.requests();
        ASSERT_EQ (requests.size(), before + 1) << c.id;
        const auto& request = requests.back();

        EXPECT_EQ (request.method, "GET");
        EXPECT_EQ (request.target, c.target) << c.id;
        EXPECT_TRUE (request.body.empty());
        EXPECT_EQ (request.header ("content-type"), std::vector<std::string> { "application/json" });
        EXPECT_EQ (request.header ("user-agent"), std::vector<std::string> { "ValdorenAudio/" + std::string (c.id) + "/1.3.1" });
    }
}

// Paths are appended to the service URL. A non-empty body is sent as a POST, an empty one as a
// GET, and the reply's status goes into the out-parameter.
TEST_F (UpdateCheckTest, RequestJsonPostsANonEmptyBodyAndGetsWithoutOne)
{
    server.setReply ({ 201, R"({"ok":true,"n":[1,2]})" });

    int status = -1;
    const auto posted = vl::requestJson ("/echo", juce::String::fromUTF8 ("{\"x\":\"\xc3\xa9\"}"), &status);
    const auto got = vl::requestJson ("/echo?q=1", {}, &status);

    // `status` holds the result of the last call only; both calls got the same 201 reply.
    EXPECT_EQ (status, 201);
    EXPECT_TRUE ((bool) posted.getProperty ("ok", false));
    EXPECT_EQ (got.getProperty ("n", {}).size(), 2);

    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].target, "/svc/echo");
    EXPECT_EQ (requests[0].body, "{\"x\":\"\xc3\xa9\"}");
    EXPECT_EQ (requests[1].method, "GET");
    EXPECT_EQ (requests[1].target, "/svc/echo?q=1");

    for (const auto& r : requests)
    {
        EXPECT_EQ (r.header ("content-type"), std::vector<std::string> { "application/json" });
        EXPECT_EQ (r.header ("user-agent"), std::vector<std::string> { "ValdorenAudio/tonmirra/1.3.1" });
    }
}

// An unforced check asks only when now minus the stored time is at least a day. For "a day ago"
// the gap is exactly 86400000, so it asks; for "just under" it is 86399999, so it does not. A
// future time gives a negative gap. Text that does not read as a number asks as if nothing had
// been stored, and the two 23-digit values behave as the far future and the far past.
TEST_F (UpdateCheckTest, QueriesAtMostOnceADayUnlessForced)
{
    struct Case { const char* name; std::optional<juce::String> checkedAt; bool force; bool queries; };
    const auto at = [] (juce::int64 t) { return std::optional<juce::String> (juce::String (t)); };

    const Case cases[] {
        { "never checked",          std::nullopt,                        false, true },
        { "zero",                   at (0),                              false, true },
        { "a day ago",              at (startTime - day),                false, true },
        { "just under a day ago",   at (startTime - day + 1),            false, false },
        { "just now",               at (startTime),                      false, false },
        { "in the future",          at (startTime + 1000),               false, false },
        { "future, forced",         at (startTime + 1000),               true,  true },
        { "recent, forced",         at (startTime - 5),                  true,  true },
        { "not a number",           juce::String ("abc"),                false, true },
        { "blanks and sign",        juce::String ("  -5"),               false, true },
        { "far too large",          juce::String ("99999999999999999999999"),  false, false },
        { "far too small",          juce::String ("-99999999999999999999999"), false, true },
    };

    server.setReply ({ 200, R"({"version":"1.4.0","url":"https://a.example/dl"})" });

    for (const auto& c : cases)
    {
        // Clears the stored time and cached values so each case sees only what it stores.
        productFile().deleteFile();

        if (c.checkedAt)
            store ("updateCheckedAt", *c.checkedAt);

        const auto before = server.numRequests();
        const auto outcome = check (c.force);

        EXPECT_EQ (server.numRequests(), before + (c.queries ? 1 : 0)) << c.name;
        EXPECT_EQ (outcome.answered, c.queries) << c.name;
        // Any query stores the clock's time, even a forced one. A skipped check leaves the stored
        // text exactly as it was, unreadable text included.
        EXPECT_EQ (stored ("updateCheckedAt"), c.queries ? juce::String (startTime) : c.checkedAt.value_or ("<missing>")) << c.name;
        // A skipped check answers from the cache, which is empty after the delete.
        EXPECT_EQ (outcome.info.version, c.queries ? "1.4.0" : "") << c.name;
    }
}

TEST_F (UpdateCheckTest, AFutureCheckTimeIsDueOnceTheClockHasPassedItByADay)
{
    // A stored time 1000 ms in the future; the next query is due at that time plus a day, not a
    // day after the clock.
    store ("updateCheckedAt", juce::String (startTime + 1000));

    now = startTime + 1000 + day - 1;
    check (false);
    EXPECT_EQ (server.numRequests(), 0u);

    now = startTime + 1000 + day;
    check (false);
    EXPECT_EQ (server.numRequests(), 1u);
}

// A bad version, bad JSON, an oversized or too deeply nested body, or a non-200 status rejects the
// whole reply and keeps the cache. A bad download address drops only the address and keeps the new
// version.
TEST_F (UpdateCheckTest, RepliesAreCheckedBeforeAnythingIsStored)
{
    struct Case
    {
        const char* name;
        int status;
        std::string body;
        bool answered;
        const char* url;   // stored download address when answered
    };

    // Forty nested arrays, deeper than the reply parser accepts.
    const std::string deep = std::string (40, '[') + std::string (40, ']');
    const Case cases[] {
        { "good",                 200, R"({"version":"1.4.0","url":"https://www.valdoren-audio.example/get?v=1.4.0&os=linux"})",
                                  true, "https://www.valdoren-audio.example/get?v=1.4.0&os=linux" },
        { "no url",               200, R"({"version":"1.4.0"})", true, "" },
        { "other keys ignored",   200, R"({"url":"https://a.example/x","version":"1.4.0","extra":{"a":[1]}})", true, "https://a.example/x" },
        { "url not text",         200, R"({"version":"1.4.0","url":42})", true, "" },
        { "url not https",        200, R"({"version":"1.4.0","url":"http://a.example/x"})", true, "" },
        { "url a script",         200, R"j({"version":"1.4.0","url":"javascript:alert(1)"})j", true, "" },
        { "url with shell text",  200, R"j({"version":"1.4.0","url":"https://a.example/\"$(touch x)\""})j", true, "" },
        { "url with a blank",     200, R"({"version":"1.4.0","url":"https://a.example/a b"})", true, "" },
        { "url far too long",     200, R"({"version":"1.4.0","url":"https://a.example/)" + std::string (3000, 'a') + "\"}", true, "" },
        { "not JSON",             200, "<html>hello</html>", false, nullptr },
        { "empty reply",          200, "", false, nullptr },
        { "JSON not an object",   200, R"(["1.4.0"])", false, nullptr },
        { "version not text",     200, R"({"version":140,"url":"https://a.example/"})", false, nullptr },
        { "version empty",        200, R"({"version":"","url":"https://a.example/"})", false, nullptr },
        { "version with junk",    200, R"({"version":"1.4.0; rm -rf ~","url":"https://a.example/"})", false, nullptr },
        { "version far too long", 200, R"({"version":")" + std::string (100, '1') + "\"}", false, nullptr },
        { "nested too deep",      200, R"({"version":"1.4.0","a":)" + deep + "}", false, nullptr },
        { "reply too large",      200, R"({"version":"1.4.0","pad":")" + std::string (70000, 'x') + "\"}", false, nullptr },
        { "server error",         500, R"({"version":"1.4.0","url":"https://a.example/"})", false, nullptr },
        { "not found",            404, R"({"version":"1.4.0","url":"https://a.example/"})", false, nullptr },
        { "no content",           204, "", false, nullptr },
    };

    for (const auto& c : cases)
    {
        productFile().deleteFile();
        // Seeded cache values that a rejected reply must leave in place.
        store ("latestVersion", "1.3.5");
        store ("latestUrl", "https://old.example/page");
        server.setReply ({ c.status, c.body });

        const auto before = server.numRequests();
        const auto outcome = check (true);

        EXPECT_EQ (server.numRequests(), before + 1) << c.name;
        EXPECT_EQ (outcome.answered, c.answered) << c.name;
        // Both 1.4.0 and 1.3.5 are newer than the running 1.3.1, so an update is reported either
        // way.
        EXPECT_TRUE (outcome.info.available) << c.name;
        EXPECT_EQ (outcome.info.version, c.answered ? "1.4.0" : "1.3.5") << c.name;
        // When the reply is rejected the old page is expected, so a null `url` in the table is
        // never compared.
        EXPECT_EQ (outcome.info.url, c.answered ? c.url : "https://old.example/page") << c.name;
        EXPECT_EQ (stored ("latestVersion"), c.answered ? "1.4.0" : "1.3.5") << c.name;
        EXPECT_EQ (stored ("latestUrl"), c.answered ? c.url : "https://old.example/page") << c.name;
    }
}

// A program that opens the window with nobody at it turns the automatic checks off: an unforced
// check then answers from the cache, asks nothing and writes nothing, however old the last check
// is; a forced one (the user asked) still asks.
TEST_F (UpdateCheckTest, WithAutomaticChecksOffOnlyAForcedCheckAsks)
{
    server.setReply ({ 200, R"({"version":"1.4.0","url":"https://a.example/dl"})" });

    // Once with no stored time and once with a time two days old; an unforced check would be due
    // in both.
    for (const auto& checkedAt : { juce::String(), juce::String (startTime - 2 * day) })
    {
        productFile().deleteFile();
        store ("latestVersion", "1.3.5");

        if (checkedAt.isNotEmpty())
            store ("updateCheckedAt", checkedAt);

        // The whole file is captured so the test can show that the skipped check wrote nothing at
        // all.
        const auto before = productFile().loadFileAsString();
        vl::setAutomaticUpdateChecks (false);
        const auto outcome = check (false);

        EXPECT_EQ (server.numRequests(), 0u) << checkedAt;
        EXPECT_FALSE (outcome.answered) << checkedAt;
        EXPECT_EQ (outcome.info.version, "1.3.5") << checkedAt;
        EXPECT_EQ (productFile().loadFileAsString(), before) << checkedAt;
    }

    // Automatic checks are still off from the loop; a forced check asks anyway and records the
    // time.
    const auto forced = check (true);

    EXPECT_EQ (server.numRequests(), 1u);
    EXPECT_TRUE (forced.answered);
    EXPECT_EQ (stored ("updateCheckedAt"), juce::String (startTime));
    EXPECT_EQ (forced.info.version, "1.4.0");
}

TEST_F (UpdateCheckTest, AClosedPortGivesTheCachedResult)
{
    // A port nothing listens on, so the query fails to connect.
    installProduct ("tonmirra", "http://127.0.0.1:" + juce::String (LoopbackHttpServer::closedPort()));
    store ("latestVersion", "1.3.5");

    const auto outcome = check (true);

    EXPECT_FALSE (outcome.answered);
    EXPECT_EQ (outcome.info.version, "1.3.5");
    EXPECT_EQ (stored ("updateCheckedAt"), juce::String (startTime));   // a failed query counts too
}

TEST_F (UpdateCheckTest, CallbackIsPostedToTheMessageThreadInEveryCase)
{
    server.setReply ({ 200, R"({"version":"1.4.0"})" });

    for (const auto force : { true, false })   // a query, then an answer from the cache
    {
        // The forced pass queries and stores the time. The unforced pass then finds a check made
        // zero milliseconds ago and answers from the cache, yet must still be posted rather than
        // called directly.
        const auto outcome = check (force);
        EXPECT_FALSE (outcome.calledInside) << force;
        EXPECT_TRUE (outcome.onMessageThread) << force;
        EXPECT_EQ (outcome.answered, force);
    }

    EXPECT_EQ (server.numRequests(), 1u);
}

TEST_F (UpdateCheckTest, ProductSettingsFileHoldsTheCheckAsText)
{
    server.setReply ({ 200, R"({"version":"2.0.1","url":"https://a.example/dl"})" });
    check (false);

    // The settings file is XML: a PROPERTIES root with one VALUE element per key, holding its name
    // and value as attributes.
    const auto xml = juce::XmlDocument::parse (productFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");

    std::map<juce::String, juce::String> values;

    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        values[value->getStringAttribute ("name")] = value->getStringAttribute ("val");

    const std::map<juce::String, juce::String> expected {
        { "updateCheckedAt", "1800000000000" },
        { "latestVersion",   "2.0.1" },
        { "latestUrl",       "https://a.example/dl" },
    };
    EXPECT_EQ (values, expected);
    // Nothing goes into the maker-wide settings file.
    EXPECT_FALSE (vl::getAppDataFolder().getChildFile ("Valdoren Audio/Valdoren Audio.settings").exists());
}

TEST_F (UpdateCheckTest, CachedResultComparesWithTheRunningVersion)
{
    auto info = vl::getCachedUpdateInfo();
    EXPECT_FALSE (info.available);
    EXPECT_EQ (info.version, "");
    // With no cached version nothing is available, and the address falls back to the maker's
    // website.
    EXPECT_EQ (info.url, VL_MAKER_WEBSITE_URL);

    struct Case { const char* version; const char* url; bool available; const char* shownUrl; };
    // A cached version counts only if it is newer than 1.3.1. A cached address is shown only if it
    // passes the download-address check, otherwise it is shown as empty. A cached version with
    // shell text is not reported available, though its address is still shown.
    const Case cases[] {
        { "1.3.1", "https://a.example/x",        false, "https://a.example/x" },
        { "1.3.0", "https://a.example/x",        false, "https://a.example/x" },
        { "1.3.2", "",                           true,  "" },
        { "1.3.2", "file:///etc/passwd",         true,  "" },   // a hand-edited file is not trusted
        { "1.4 $(x)", "https://a.example/x",     false, "https://a.example/x" },
    };

    for (const auto& c : cases)
    {
        store ("latestVersion", c.version);
        store ("latestUrl", c.url);
        info = vl::getCachedUpdateInfo();

        EXPECT_EQ (info.available, c.available) << c.version;
        EXPECT_EQ (info.url, c.shownUrl) << c.version << " " << c.url;
    }
}

TEST (UpdateVersions, NewerVersionComparesDottedParts)
{
    struct Case { const char* candidate; const char* current; bool newer; };
    const Case cases[] {
        { "1.3.2", "1.3.1", true },
        { "1.3.1", "1.3.1", false },
        { "1.3.0", "1.3.1", false },
        { "1.10", "1.9", true },
        { "1.3.1.1", "1.3.1", true },
        { "1.3.1.0", "1.3.1", false },
        { "2", "1.9.9", true },
        { " 1.4 ", "1.3", true },
        { "V2.0", "1.9", false },
        { "", "0.0.0", false },
        { "1..2", "1.0.1", true },
        { "1.-1", "1.0", false },
        { "1.99999999999999999999", "1.9999999999", true },      // parts beyond 64 bits
        { "1.9999999999", "1.99999999999999999999", false },
        { "1.4294967297", "1.2", true },                          // beyond 32 bits
        { "1.0004", "1.4", false },
        { "1.2abc", "1.1", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vl::isNewerVersion (c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
}

TEST (UpdateVersions, SafeDownloadAddresses)
{
    struct Case { juce::String url; bool safe; };
    const Case cases[] {
        { "https://www.valdoren-audio.example/download", true },
        { "https://a.example/p?x=1&y=%20#top", true },
        { "https://", false },
        { "https:///etc", false },
        { "http://a.example/", false },
        { "HTTPS://a.example/", false },
        { "file:///etc/passwd", false },
        { "https://a.example/`id`", false },
        { "https://a.example/$HOME", false },
        { "https://a.example/\\", false },
        { "https://a.example/'x'", false },
        { "https://a.example/\n", false },
        { "https://a.example/" + juce::String::repeatedString ("a", 2030), true },
        { "https://a.example/" + juce::String::repeatedString ("a", 2031), false },
        { juce::String::fromUTF8 ("https://a.example/\xc3\xa9"), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vl::isSafeDownloadUrl (c.url), c.safe) << c.url.substring (0, 60);
}

TEST_F (UpdateCheckTest, LastScopeCancelsAndJoinsARunningQuery)
{
    // The third field makes the server hold the request without ever replying.
    server.setReply ({ 200, {}, true });   // the service never answers
    auto called = std::make_shared<bool> (false);

    {
        // While a scope lives a query can run; ending the last scope cancels and joins it.
        vl::UpdateCheckScope scope;
        vl::checkForUpdate (true, [called] (const vl::UpdateInfo&, bool) { *called = true; });
        // Waits until the request has reached the server, so the query is in flight when the scope
        // ends.
        ASSERT_TRUE (tn::test::pumpUntil ([this] { return server.numRequests() == 1; }, 30000));
    }

    // The last scope has gone: the query was cancelled and its thread joined, with no callback.
    tn::test::pumpMessages (200);
    EXPECT_FALSE (*called);
    // The cancelled query cached nothing.
    EXPECT_EQ (stored ("latestVersion"), "<missing>");
}

} // namespace
