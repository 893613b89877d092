#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vl
{

/** True for an address the toolkit may hand to the system: an https address that passes
    isSafeDownloadUrl, an http address under the same rules, or "mailto:" followed by one plain
    e-mail address (letters, digits and . _ + - around a single @). */
bool isSafeLinkUrl (const juce::String& url);

/** The one way the toolkit opens a link: a safe address goes to the opener (by default the
    system's browser or mail program), anything else is refused. Returns false when refused or
    when the opener could not open it. */
bool openUrl (const juce::String& url);

/** Replaces what opens a safe address, so that tests see the links instead of a browser; an empty
    function restores the system's opener. Message thread only. */
void setUrlOpener (std::function<bool (const juce::String&)> opener);

} // namespace vl
