#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tn
{

/** Parsing XML that comes from outside (host chunks, preset files). The framework's parser
    descends once per nesting level, so a document nested far deeper than anything this plug-in
    writes is refused before it is parsed instead of running the stack out. */

inline constexpr int maxXmlDepth = 32;

/** True when no element of the text lies more than maxDepth levels deep. Text that is not
    well-formed passes; the parser rejects it. */
bool isXmlNestingWithin (const juce::String& text, int maxDepth = maxXmlDepth);

/** The document element of the text, or null when it is nested too deeply or does not parse. */
std::unique_ptr<juce::XmlElement> parseLimitedXml (const juce::String& text);

} // namespace tn
