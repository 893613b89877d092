#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vl
{

/** The newest version known from the maker's web service, as kept in the product settings. */
struct UpdateInfo
{
    bool available = false;     // newer than the running version
    juce::String version;       // "" when none is known
    juce::String url;           // its download page; the maker's web site when none is known
};

using UpdateCallback = std::function<void (const UpdateInfo&, bool answered)>;

/** Asks the web service for the newest version when forced or when the last query is at least a
    day old (and automatic checks are on); otherwise answers from the cache. The callback is
    always posted to the message thread, never run inside this call; its flag is true only when
    this query got a version. */
void checkForUpdate (bool force, UpdateCallback callback);

/** Whether a check that is not forced may ask the web service (and note in the product settings
    when it asked). On unless turned off; a program that opens the product's window with nobody
    at it (the offline driver) turns it off for its whole run, so that the window answers from
    the cache and nothing reaches the network or the settings file. A forced check, which only
    the user starts, still asks. Message thread only. */
void setAutomaticUpdateChecks (bool on);

/** The query itself (run on a query thread): stores a good answer, then posts the callback. */
void fetchLatestVersion (UpdateCallback callback);

/** One request to the product's service address followed by the path: a GET, or a POST of the
    body when it is not empty. Returns the parsed JSON reply, or a void var when there is none
    (no connection, a reply over 64 KiB, text that is not JSON). The HTTP status is written to
    statusCode (0 when there was no answer). */
juce::var requestJson (const juce::String& path, const juce::String& body, int* statusCode);

/** The result kept in the product settings file, compared with the running version. */
UpdateInfo getCachedUpdateInfo();

/** True when the candidate is a higher dotted version than the current one. */
bool isNewerVersion (const juce::String& candidate, const juce::String& current);

/** True for a download address that may be stored and handed to the system's browser: an https
    address of at most 2048 characters, made only of letters, digits and - . _ ~ : / ? # @ & + , = %. */
bool isSafeDownloadUrl (const juce::String& url);

/** The clock of the once-a-day rule, in milliseconds since 1970 UTC. Replaceable, so that the
    rule can be exercised at any moment; an empty function restores the system clock.
    Message thread only. */
void setUpdateClock (std::function<juce::int64()> clock);

/** Held by each plug-in instance. When the last one goes, running queries are cancelled and their
    threads joined, so no query thread outlives the module; their callbacks are then not posted. */
class UpdateCheckScope
{
public:
    UpdateCheckScope();
    ~UpdateCheckScope();

    UpdateCheckScope (const UpdateCheckScope&) = delete;
    UpdateCheckScope& operator= (const UpdateCheckScope&) = delete;
};

} // namespace vl
