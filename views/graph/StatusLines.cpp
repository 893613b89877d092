/*
 * Greedy word wrapping: each word joins the current line while the joined text fits the width.
 * Otherwise the line is closed and the word begins a new one.
 */
#include "StatusLines.h"

namespace tn
{

juce::StringArray breakStatusLines (const juce::String& text, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat (text) <= width)
        return juce::StringArray (text);

    juce::StringArray words, lines;
    words.addTokens (text, " ", {});
    words.removeEmptyStrings();
    juce::String line;

    for (const auto& word : words)
    {
        const auto longer = line.isEmpty() ? word : line + " " + word;

        // The isNotEmpty test puts a too-wide first word on a line of its own rather than closing
        // an empty line.
        if (line.isNotEmpty() && font.getStringWidthFloat (longer) > width)
        {
            lines.add (line);
            line = word;
        }
        else
        {
            line = longer;
        }
    }

    if (line.isNotEmpty())
        lines.add (line);

    return lines;
}

} // namespace tn
