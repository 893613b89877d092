/*
 * Checks the maker's web service for a newer product version and keeps the answer in the product
 * settings. checkForUpdate decides whether a query is due (forced, or automatic checks on and the
 * stored check time at least a day old), writes the check time, then starts a QueryThread kept in
 * the process-wide Registry. That thread runs fetchLatestVersion, which calls requestJson, stores
 * a good version and address, and posts the callback to the message thread. getCachedUpdateInfo
 * rereads and re-checks what is stored. UpdateCheckScope counts the registry's users; when the
 * last one goes, running queries are cancelled and joined.
 */
#include "UpdateCheck.h"

#include "ProductInfo.h"
#include "Settings.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vl
{

namespace
{
    // One day in milliseconds: the spacing of automatic checks.
    constexpr juce::int64 dayMs = 86400000;
    constexpr int connectionTimeoutMs = 15000;
    // A reply larger than this is dropped whole rather than parsed.
    constexpr int maxReplyBytes = 64 * 1024;
    // Bracket depth beyond which a reply is not handed to the JSON parser.
    constexpr int maxJsonNesting = 32;
    constexpr int maxVersionLength = 32;
    constexpr int maxUrlLength = 2048;

    /** A thread running one query. Cancelling it aborts the request it is waiting for. */
    class QueryThread : public juce::Thread
    {
    public:
        explicit QueryThread (UpdateCallback cb)
            : juce::Thread ("Update check"), callback (std::move (cb)) {}

        // Cancelling before joining makes a thread blocked in a network read return instead of
        // waiting out its connection timeout; stopThread (-1) waits without a time limit.
        ~QueryThread() override   { cancel(); stopThread (-1); }

        void run() override       { fetchLatestVersion (callback); }

        // Sets the exit flag first, then aborts any attached stream under the mutex. Because
        // attach tests the flag under the same mutex, a stream attached before this call is
        // cancelled here and one attached after it is refused, so no request slips between the
        // two.
        void cancel()
        {
            signalThreadShouldExit();
            const std::lock_guard<std::mutex> lock (streamMutex);

            if (stream != nullptr)
                stream->cancel();
        }

        /** Makes the stream cancellable; false when the thread was cancelled already. */
        bool attach (juce::WebInputStream* s)
        {
            const std::lock_guard<std::mutex> lock (streamMutex);
            stream = s;
            // Detaching (a null stream) succeeds even on a cancelled thread.
            return s == nullptr || ! threadShouldExit();
        }

    private:
        UpdateCallback callback;
        std::mutex streamMutex;
        juce::WebInputStream* stream = nullptr;
    };

    // State shared by every check: the live query threads, the number of UpdateCheckScope holders,
    // the replaceable clock and the automatic-check switch. mutex guards users and threads.
    struct Registry
    {
        std::mutex mutex;
        int users = 0;
        std::vector<std::unique_ptr<QueryThread>> threads;
        std::function<juce::int64()> clock;
        bool automaticChecks = true;

        // Empties the list under the lock and returns what was in it, so the threads are joined
        // after the lock is released.
        std::vector<std::unique_ptr<QueryThread>> takeThreads()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return std::exchange (threads, {});
        }

        // Stops whatever is still registered when the static is destroyed as the program ends.
        ~Registry()   { stopAll (takeThreads()); }

        // Cancels every thread before destroying any, so all requests are aborted at once and the
        // joins do not wait on one timeout after another.
        static void stopAll (std::vector<std::unique_ptr<QueryThread>> running)
        {
            for (auto& t : running)
                t->cancel();

            running.clear();   // each destructor joins its thread
        }
    };

    Registry& registry()
    {
        static Registry r;
        return r;
    }

    // The QueryThread running the caller, or null on any other thread; a request made from such a
    // thread cannot be cancelled.
    QueryThread* currentQuery()
    {
        return dynamic_cast<QueryThread*> (juce::Thread::getCurrentThread());
    }

    bool queryCancelled()
    {
        auto* query = currentQuery();
        return query != nullptr && query->threadShouldExit();
    }

    juce::int64 currentTimeMs()
    {
        auto& r = registry();
        return r.clock ? r.clock() : juce::Time::currentTimeMillis();
    }

    // The callback runs later on the message thread and reads the cache there, so it reports what
    // is stored at that moment, not what this query returned.
    void postResult (UpdateCallback callback, bool answered)
    {
        juce::MessageManager::callAsync ([callback = std::move (callback), answered]
        {
            if (callback)
                callback (getCachedUpdateInfo(), answered);
        });
    }

    // Deeply nested JSON would exhaust the stack of the recursive parser.
    bool nestingWithinLimit (const juce::String& text)
    {
        // Counts brackets outside string literals only, and tracks escapes so that \" does not end
        // a string. Example: {"a":["]]"]} reaches depth 2; the brackets inside the string are not
        // counted. Closers only decrease the depth.
        int depth = 0;
        bool inString = false, escaped = false;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (inString)
            {
                if (escaped)          escaped = false;
                else if (c == '\\')   escaped = true;
                else if (c == '"')    inString = false;
            }
            else if (c == '"')                  inString = true;
            else if (c == '[' || c == '{')
            {
                if (++depth > maxJsonNesting)
                    return false;
            }
            else if (c == ']' || c == '}')     --depth;
        }

        return true;
    }

    bool isVersionText (const juce::String& version)
    {
        // Example: "1.4.0-beta" passes; "1.4 beta" fails on the space, and a 33-character text
        // fails on length.
        return version.isNotEmpty() && version.length() <= maxVersionLength
            && version.containsOnly ("0123456789.+-_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    }

    /** A version part as the C library's atoi reads it, kept as sign and digits so that parts
        of any length compare without overflow. */
    struct VersionPart
    {
        // Parsing skips leading whitespace, takes one sign, then digits without their leading
        // zeros, and stops at the first non-digit: "12rc3" reads as 12, "rc" as 0, and "-0" as
        // plain 0, so it equals "0".
        bool negative = false;
        std::string digits;   // without leading zeros; empty for 0

        explicit VersionPart (const juce::String& part)
        {
            auto p = part.getCharPointer();

            while (juce::CharacterFunctions::isWhitespace (*p))
                ++p;

            if (*p == '+' || *p == '-')
                negative = (*p++ == '-');

            for (; juce::CharacterFunctions::isDigit (*p); ++p)
                if (! digits.empty() || *p != '0')
                    digits += (char) *p;

            if (digits.empty())
                negative = false;
        }

        // Example: 9 against 10 gives -1 (one digit against two); -3 against -12 gives magnitude
        // -1, turned to 1 because both are negative, since -3 is the larger.
        int compare (const VersionPart& other) const
        {
            if (negative != other.negative)
                return negative ? -1 : 1;

            // Without leading zeros, a longer run of digits is the larger number.
            const auto order = digits.size() != other.digits.size()
                                 ? (digits.size() < other.digits.size() ? -1 : 1)
                                 : digits.compare (other.digits);
            // Turns the string comparison's result into -1, 0 or 1.
            const auto magnitude = (order > 0) - (order < 0);

            return negative ? -magnitude : magnitude;
        }
    };

    juce::StringArray splitVersion (const juce::String& version)
    {
        // Empty parts are kept ("1..2" has three); an empty text has none.
        return juce::StringArray::fromTokens (version.trim(), ".", "");
    }
}

// Compares part by part; an index past the end of either array reads as an empty string, that is
// 0, so "1.2" and "1.2.0" are equal and neither is newer. Example: "1.10" against "1.9": 1 equals
// 1, then 10 beats 9, so true.
bool isNewerVersion (const juce::String& candidate, const juce::String& current)
{
    const auto a = splitVersion (candidate);
    const auto b = splitVersion (current);

    for (int i = 0; i < juce::jmax (a.size(), b.size()); ++i)
    {
        const auto order = VersionPart (a[i]).compare (VersionPart (b[i]));

        if (order != 0)
            return order > 0;
    }

    return false;
}

bool isSafeDownloadUrl (const juce::String& url)
{
    // The system browser is started through a shell on some systems: no quotes, blanks,
    // backslashes or dollar signs may reach it, and nothing but a secure web address.
    return url.startsWith ("https://") && url.length() <= maxUrlLength
        && juce::CharacterFunctions::isLetterOrDigit (url[8])
        && url.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~:/?#@&+,=%");
}

juce::var requestJson (const juce::String& path, const juce::String& body, int* statusCode)
{
    // Set to 0 first so that a failure before any answer leaves 0.
    if (statusCode != nullptr)
        *statusCode = 0;

    const auto info = getProductInfo();
    const auto post = body.isNotEmpty();
    juce::URL url (info.serviceUrl + path);

    if (post)
        url = url.withPOSTData (juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8()));

    juce::WebInputStream stream (url, post);
    stream.withExtraHeaders ("Content-Type: application/json\r\nUser-Agent: ValdorenAudio/"
                             + info.id + "/" + info.version)
          .withConnectionTimeout (connectionTimeoutMs);

    // Attaching the stream to the calling query thread lets cancel() abort the connect or a read;
    // if that thread was cancelled already, the request is not made.
    auto* query = currentQuery();

    if (query != nullptr && ! query->attach (&stream))
        return {};

    juce::MemoryOutputStream reply;
    const auto connected = stream.connect (nullptr);

    if (statusCode != nullptr)
        *statusCode = stream.getStatusCode();

    if (connected && ! stream.isError())
    {
        char buffer[4096];

        // Reads until the end of the stream, a cancel, or the reply passing maxReplyBytes;
        // stopping only after passing the limit lets the test below tell an overlong reply from
        // one of exactly the limit.
        while (reply.getDataSize() <= (size_t) maxReplyBytes && ! queryCancelled())
        {
            const auto n = stream.read (buffer, sizeof (buffer));

            if (n <= 0)
                break;

            reply.write (buffer, (size_t) n);
        }
    }

    const auto failed = ! connected || stream.isError() || queryCancelled()
                        || reply.getDataSize() > (size_t) maxReplyBytes;

    // Detached before the stream goes out of scope, so that cancel() cannot reach a destroyed
    // stream.
    if (query != nullptr)
        query->attach (nullptr);

    if (failed)
        return {};

    const auto text = reply.toUTF8();
    return nestingWithinLimit (text) ? juce::JSON::parse (text) : juce::var();
}

void fetchLatestVersion (UpdateCallback callback)
{
    const auto id = getProductInfo().id;
    int status = 0;
    const auto reply = requestJson ("/version?product=" + juce::URL::addEscapeChars (id, true), {}, &status);

    // A cancelled query posts nothing: whatever cancelled it may be tearing the module down.
    if (queryCancelled())
        return;

    // Only a 200 reply with a version given as sane text counts; a download address is kept
    // only when it is safe to hand to the browser.
    const auto versionValue = reply.getProperty ("version", {});
    const auto urlValue = reply.getProperty ("url", {});
    const auto version = versionValue.isString() ? versionValue.toString().trim() : juce::String();
    const auto url = urlValue.isString() && isSafeDownloadUrl (urlValue.toString()) ? urlValue.toString()
                                                                                   : juce::String();
    // The version must come as a JSON string; a number or a missing key gives an empty text, which
    // fails isVersionText.
    const auto good = status == 200 && reply.isObject() && isVersionText (version);

    if (good)
    {
        auto file = openProductSettings();
        file->setValue ("latestVersion", version);
        writeSetting (*file, "latestUrl", url);   // saves both keys at once
    }

    // Posted in every case that was not cancelled, with answered false for a failed query.
    postResult (std::move (callback), good);
}

UpdateInfo getCachedUpdateInfo()
{
    UpdateInfo info;
    {
        // The settings object is scoped to this block, so it is released before the checks below.
        auto file = openProductSettings();
        info.version = file->getValue ("latestVersion", {});
        // With no stored address the maker's web site is the default, and it too must pass
        // isSafeDownloadUrl.
        info.url = file->getValue ("latestUrl", VL_MAKER_WEBSITE_URL);
    }

    // The file may have been written by anyone: what is not sane is not shown or opened.
    if (! isVersionText (info.version))
        info.version = {};

    if (! isSafeDownloadUrl (info.url))
        info.url = {};

    info.available = info.version.isNotEmpty() && isNewerVersion (info.version, getProductInfo().version);
    return info;
}

void checkForUpdate (bool force, UpdateCallback callback)
{
    if (! force && ! registry().automaticChecks)
    {
        postResult (std::move (callback), false);
        return;
    }

    const auto now = currentTimeMs();
    auto file = openProductSettings();
    // strtoll gives 0 for a missing or non-numeric value, which makes a check due.
    const auto checkedAt = (juce::int64) std::strtoll (file->getValue ("updateCheckedAt", "0").toRawUTF8(),
                                                       nullptr, 10);

    // A check time later than now is not due; written so that no subtraction can overflow.
    if (! force && checkedAt > now - dayMs)
    {
        // Releases the settings before posting, as on every path out of this function.
        file.reset();
        postResult (std::move (callback), false);
        return;
    }

    // The check time is written before the query starts, so a failing or slow query is not retried
    // by another automatic check within the day.
    writeSetting (*file, "updateCheckedAt", juce::String (now));
    file.reset();

    auto& r = registry();
    std::vector<std::unique_ptr<QueryThread>> finished;
    {
        const std::lock_guard<std::mutex> lock (r.mutex);

        // Threads that have ended are moved out, to be destroyed (joined) when this function
        // returns, after the lock is released.
        for (auto it = r.threads.begin(); it != r.threads.end();)
        {
            if ((*it)->isThreadRunning())
                ++it;
            else
            {
                finished.push_back (std::move (*it));
                it = r.threads.erase (it);
            }
        }

        // The callback is copied, not moved, so it can still be posted below when the thread fails
        // to start.
        auto thread = std::make_unique<QueryThread> (callback);

        if (thread->startThread())
        {
            r.threads.push_back (std::move (thread));
            return;
        }
    }

    // Reached only when the thread could not start.
    postResult (std::move (callback), false);
}

void setUpdateClock (std::function<juce::int64()> clock)
{
    registry().clock = std::move (clock);
}

void setAutomaticUpdateChecks (bool on)
{
    registry().automaticChecks = on;
}

UpdateCheckScope::UpdateCheckScope()
{
    auto& r = registry();
    const std::lock_guard<std::mutex> lock (r.mutex);
    ++r.users;
}

// Only the last holder stops the threads, and it joins them outside the lock, through stopAll.
UpdateCheckScope::~UpdateCheckScope()
{
    auto& r = registry();
    std::vector<std::unique_ptr<QueryThread>> running;
    {
        const std::lock_guard<std::mutex> lock (r.mutex);

        if (--r.users > 0)
            return;

        running = std::exchange (r.threads, {});
    }

    Registry::stopAll (std::move (running));
}

} // namespace vl
