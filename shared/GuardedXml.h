#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vl
{

/** Reading XML that comes from outside (host chunks, presets, settings files). The framework's
    parser expands entities that a document type declares (an entity may name itself, and
    references multiply), descends once per nesting level and reads on after most errors, so text
    is given to it only when a scan in its own terms finds the plain XML that the framework writes:
    an optional declaration, comments and processing instructions, one root element with quoted
    attributes, text, character data and the five named or numeric character references. A document type or entity declaration, anything else starting with "<!", a stray "&" or
    "<", or a deeper nesting or more different attribute names than maxXmlDepth and
    maxXmlAttributeNames is refused (the parser keeps every name in a sorted pool, which takes
    time growing with the square of their number).
    What follows the root element is not read, as the parser does not read it. */

inline constexpr int maxXmlDepth = 32;
inline constexpr int maxXmlAttributeNames = 4096;

/** True when the text may be given to the framework's parser (see above). */
bool isPlainXml (const juce::String& text, int maxDepth = maxXmlDepth, int maxAttributeNames = maxXmlAttributeNames);

/** The document element of the text, or null when it is refused or does not parse. */
std::unique_ptr<juce::XmlElement> parseGuardedXml (const juce::String& text);

/** The document element of a regular file of at most maxBytes (readRegularFile), read as text
    as the framework reads text from data (UTF-8, UTF-16 with a byte-order mark, else Windows-1252)
    and parsed through the guard; null otherwise. */
std::unique_ptr<juce::XmlElement> readGuardedXmlFile (const juce::File& file, juce::int64 maxBytes);

} // namespace vl
