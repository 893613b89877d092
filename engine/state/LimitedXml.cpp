/*
 * Measures how deeply elements nest in XML text before juce::parseXML sees it, so text nested
 * beyond the limit is refused without being parsed. isXmlNestingWithin walks the raw UTF-8 bytes.
 * It skips comments, CDATA, processing instructions and declarations whole, counts each opening
 * tag up and each closing tag down, and stops as soon as the depth passes maxDepth.
 */
#include "LimitedXml.h"

#include <cstring>

namespace tn
{

namespace
{
    /** The position just after the next occurrence of token, or end when there is none. */
    const char* skipPast (const char* p, const char* end, const char* token)
    {
        const auto length = std::strlen (token);

        // The bound p + length <= end keeps memcmp inside the text.
        for (; p + length <= end; ++p)
            if (std::memcmp (p, token, length) == 0)
                return p + length;

        return end;
    }

    bool startsWith (const char* p, const char* end, const char* token)
    {
        const auto length = std::strlen (token);
        return p + length <= end && std::memcmp (p, token, length) == 0;
    }

    /** Past the '>' that closes a tag, skipping quoted attribute values; end when unterminated. */
    const char* skipTag (const char* p, const char* end)
    {
        char quote = 0;

        for (; p < end; ++p)
        {
            // Inside a quoted attribute value, a '>' does not end the tag.
            if (quote != 0)
            {
                if (*p == quote)
                    quote = 0;
            }
            else if (*p == '"' || *p == '\'')
            {
                quote = *p;
            }
            else if (*p == '>')
            {
                return p + 1;
            }
        }

        return end;
    }

    /** Past a declaration such as a document type, whose internal subset may hold brackets. */
    const char* skipDeclaration (const char* p, const char* end)
    {
        int brackets = 0;

        for (; p < end; ++p)
        {
            // Brackets are counted so that a '>' inside the internal subset does not end the
            // declaration.
            if (*p == '[')
                ++brackets;
            else if (*p == ']')
                --brackets;
            else if (*p == '>' && brackets <= 0)
                return p + 1;
        }

        return end;
    }
}

bool isXmlNestingWithin (const juce::String& text, int maxDepth)
{
    const auto* p = text.toRawUTF8();
    const auto* end = p + text.getNumBytesAsUTF8();
    int depth = 0;

    while (p < end)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (startsWith (p, end, "<!--"))
            p = skipPast (p + 4, end, "-->");
        else if (startsWith (p, end, "<![CDATA["))
            p = skipPast (p + 9, end, "]]>");
        else if (startsWith (p, end, "<?"))
            p = skipPast (p + 2, end, "?>");
        else if (startsWith (p, end, "<!"))
            p = skipDeclaration (p + 2, end);
        else if (startsWith (p, end, "</"))
        {
            // Only opening tags are checked against the limit, so the count may drop without any
            // check.
            --depth;
            p = skipTag (p + 2, end);
        }
        else
        {
            const auto* close = skipTag (p + 1, end);

            // An opening tag left unclosed at the end of the text counts as within the limit and
            // is left to the parser.
            if (close == end && (close == p + 1 || close[-1] != '>'))
                return true;

            // For "<a/>", close - p is 4 and close[-2] is '/', so the depth stays the same.
            const auto selfClosing = close - p >= 3 && close[-2] == '/';

            if (! selfClosing && ++depth > maxDepth)
                return false;

            p = close;
        }
    }

    return true;
}

std::unique_ptr<juce::XmlElement> parseLimitedXml (const juce::String& text)
{
    // Text nested past the default depth gives a null result without being parsed.
    if (! isXmlNestingWithin (text))
        return {};

    return juce::parseXML (text);
}

} // namespace tn
