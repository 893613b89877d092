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

/** The one way the toolkit shows a folder in the system's file browser: an existing folder whose
    path holds no control character goes to the opener as its full path, one argument that no
    shell reads (blanks, quotes and "$" stay what they are); anything else is refused. Returns
    false when refused or when the opener could not start. */
bool openFolder (const juce::File& folder);

/** Replaces what opens a folder (given its full path), so that tests see the path instead of a
    file browser; an empty function restores the system's opener. Message thread only. */
void setFolderOpener (std::function<bool (const juce::String& path)> opener);

} // namespace vl
