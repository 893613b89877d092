#include "GuardedXml.h"

#include "RegularFile.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

namespace vl
{

namespace
{
    /** Walks the text's bytes as the framework's parser walks its characters. A string holds each
        character as a whole UTF-8 sequence (it is re-encoded when made), so the two meet on every
        ASCII character, and only ASCII characters steer either of them. */
    class PlainXmlScan
    {
    public:
        PlainXmlScan (const juce::String& text, int maxDepthToAllow, int maxAttributeNamesToAllow)
            : p (text.toRawUTF8()), end (p + text.getNumBytesAsUTF8()),
              maxDepth (maxDepthToAllow), maxAttributeNames ((size_t) juce::jmax (0, maxAttributeNamesToAllow))
        {
        }

        bool run()
        {
            if (! skipProlog())
                return false;

            int depth = 0;

            // The root element, then the content of every open element; the scan ends where the
            // root element ends.
            if (! startTag (depth))
                return false;

            while (depth > 0)
            {
                if (p == end)
                    return false;

                if (*p == '&')
                {
                    if (! reference())
                        return false;
                }
                else if (*p != '<')
                {
                    ++p;
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipPast (4, "-->"))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (! skipPast (9, "]]>"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    if (! skipPast (2, "?>"))
                        return false;
                }
                else if (startsWith ("</"))
                {
                    if (! endTag())
                        return false;

                    --depth;
                }
                else if (! startTag (depth))
                {
                    return false;
                }
            }

            return true;
        }

    private:
        static bool isSpace (char c)      { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

        /** The ASCII characters the parser takes into a name. */
        static bool isNameChar (char c)
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                   || c == '_' || c == '-' || c == '.' || c == ':';
        }

        bool startsWith (const char* token) const
        {
            const auto length = std::strlen (token);
            return (size_t) (end - p) >= length && std::memcmp (p, token, length) == 0;
        }

        /** As startsWith, with ASCII letters of either case. */
        bool startsWithIgnoringCase (const char* token) const
        {
            const auto length = std::strlen (token);

            if ((size_t) (end - p) < length)
                return false;

            for (size_t i = 0; i < length; ++i)
                if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) p[i]) != (juce::juce_wchar) token[i])
                    return false;

            return true;
        }

        /** Past the token that closes a construct whose opening of openLength bytes starts here. */
        bool skipPast (size_t openLength, const char* closing)
        {
            const auto length = std::strlen (closing);

            for (p += openLength; (size_t) (end - p) >= length; ++p)
            {
                if (std::memcmp (p, closing, length) == 0)
                {
                    p += length;
                    return true;
                }
            }

            return false;
        }

        void skipSpaces()
        {
            while (p < end && isSpace (*p))
                ++p;
        }

        /** White space, comments and processing instructions (the declaration is one) before the
            root element; no document type or other declaration. */
        bool skipProlog()
        {
            for (;;)
            {
                skipSpaces();

                if (startsWith ("<!--"))
                {
                    if (! skipPast (4, "-->"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    if (! skipPast (2, "?>"))
                        return false;
                }
                else
                {
                    return p < end && *p == '<';
                }
            }
        }

        /** An element's start tag at '<'; one level deeper unless it closes itself. */
        bool startTag (int& depth)
        {
            ++p;

            if (p == end || ! isNameChar (*p))
                return false;

            while (p < end && isNameChar (*p))
                ++p;

            for (;;)
            {
                skipSpaces();

                if (startsWith ("/>"))
                {
                    p += 2;
                    return true;
                }

                if (p < end && *p == '>')
                {
                    ++p;
                    return ++depth <= maxDepth;
                }

                if (p == end || ! isNameChar (*p))
                    return false;

                const auto* name = p;

                while (p < end && isNameChar (*p))
                    ++p;

                // Each new name goes into the framework's sorted pool of names: one insertion
                // per name, each moving the names after it.
                if (attributeNames.emplace (name, (size_t) (p - name)).second && attributeNames.size() > maxAttributeNames)
                    return false;

                skipSpaces();

                if (p == end || *p++ != '=')
                    return false;

                skipSpaces();

                if (p == end || (*p != '"' && *p != '\''))
                    return false;

                if (! quotedValue())
                    return false;
            }
        }

        /** A quoted attribute value, its references included. */
        bool quotedValue()
        {
            const auto quote = *p++;

            while (p < end && *p != quote)
            {
                if (*p == '&')
                {
                    if (! reference())
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            if (p == end)
                return false;

            ++p;
            return true;
        }

        /** A close tag: "</", a name and white space, ">". The parser closes the innermost element
            at the first '>' whatever the name. */
        bool endTag()
        {
            for (p += 2; p < end && *p != '>'; ++p)
                if (! isNameChar (*p) && ! isSpace (*p))
                    return false;

            if (p == end)
                return false;

            ++p;
            return true;
        }

        /** At '&': one of the five named references (in any case, as the parser reads them) or a
            numeric one of a character (at most 12 decimal or 8 hexadecimal digits, the parser's
            limits). The parser reads any other name up to the next ';', wherever that is. */
        bool reference()
        {
            ++p;

            for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                if (startsWithIgnoringCase (name))
                {
                    p += std::strlen (name);
                    return true;
                }
            }

            if (p == end || *p != '#')
                return false;

            ++p;
            const auto hex = p < end && (*p == 'x' || *p == 'X');

            if (hex)
                ++p;

            juce::int64 code = 0;
            int digits = 0;

            for (; p < end && *p != ';'; ++p, ++digits)
            {
                const auto value = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p);

                if (value < 0 || (! hex && value > 9) || digits == (hex ? 8 : 12))
                    return false;

                code = code * (hex ? 16 : 10) + value;
            }

            if (p == end || digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return false;

            ++p;
            return true;
        }

        const char* p;
        const char* const end;
        const int maxDepth;
        const size_t maxAttributeNames;
        std::unordered_set<std::string_view> attributeNames;
    };
}

bool isPlainXml (const juce::String& text, int maxDepth, int maxAttributeNames)
{
    return PlainXmlScan (text, maxDepth, maxAttributeNames).run();
}

std::unique_ptr<juce::XmlElement> parseGuardedXml (const juce::String& text)
{
    if (! isPlainXml (text))
        return {};

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> readGuardedXmlFile (const juce::File& file, juce::int64 maxBytes)
{
    const auto data = readRegularFile (file, maxBytes);

    if (! data.has_value() || data->getSize() == 0)
        return {};

    return parseGuardedXml (juce::String::createStringFromData (data->getData(), (int) data->getSize()));
}

} // namespace vl
