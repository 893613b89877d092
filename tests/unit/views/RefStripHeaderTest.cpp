// Where the reference strip's header texts go when the header is short: with a measure of ten
// pixels a character, every box below is counted by hand.

#include "views/refstrip/RefStripHeader.h"

#include <gtest/gtest.h>

namespace tn::test
{
namespace
{

using Box = juce::Rectangle<float>;

// The fit rules handed to every plan in this file; the hand-counted boxes and the 0.85 scale below
// were worked out with these three numbers, so changing any of them means counting again.
const TextFitRules headerRules { 20.0f, 10.0f, 0.8f };
// Each character measures ten whatever it is, so "song.wav" is 80 and "1:05" 40; dots counts as
// one character, which is why fourteen letters and dots fill 150.
const MeasureHeaderText tenPerCharacter = [] (const juce::String& text) { return 10.0f * (float) text.length(); };
const juce::String dash (juce::CharPointer_UTF8 ("\xe2\x80\x93"));
const juce::String dots (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));

// Only the name, the loading flag and the two row widths vary between calls; the rows' heights and
// places, the gap, the length and the section label are the same every time.
RefStripHeaderPlan plan (const juce::String& name, bool loading, float headerWidth, float hintWidth)
{
    const RefStripHeaderTexts texts { name, "1:05", "0:10 " + dash + " 0:25", loading };
    return planRefStripHeader (texts, { 0, 0, headerWidth, 24 }, { 0, 50, hintWidth, 17 }, 10.0f, headerRules, tenPerCharacter);
}

// An empty text stands for "not shown", and then the box is not looked at.
struct Expected
{
    juce::String text;
    Box box;
};

void expectText (const PlacedHeaderText& placed, const Expected& expected, const char* what, const char* which)
{
    // A hidden text is checked only for being hidden, so its leftover text or box never fails the
    // test; the message prints what was drawn instead.
    if (expected.text.isEmpty())
    {
        EXPECT_FALSE (placed.isShown()) << what << ": the " << which << " is drawn as " << placed.text;
        return;
    }

    EXPECT_EQ (placed.text, expected.text) << what << ": the " << which;
    EXPECT_EQ (placed.box, expected.box) << what << ": the " << which << " lies at " << placed.box.toString();
}

// Traced by hand: in 500 the label takes 390 to 500, the caption sits flush before it at 310, and
// name and length run left to right with the gap between; in 400 the label and caption move to 290
// and 210, the length must end 10 before 210, and the name keeps 0 to 150, fourteen letters and
// dots.
TEST (RefStripHeader, TextsGiveWayInTheirOrder)
{
    // Name "song.wav" 80, length "1:05" 40, label "0:10 – 0:25" 110, "Section " 80,
    // "Analysing...   Section " 230, "Analysing..." 120; a gap of 10; the header 24 high at y 0,
    // the line under the waveform 17 high at y 50.
    const auto label = "0:10 " + dash + " 0:25";
    // With a header of 100 even the 110-wide label drops to the line, the line's texts end at 330
    // of its 400, and the help gets nothing.
    const Box noHelp;

    // name_ is the expected name text, kept apart by its underscore from name, the name planned
    // with.
    struct Case
    {
        const char* what;
        juce::String name;
        bool loading;
        float header, hint;
        Expected name_, length, caption, labelText;
        Box help;
    };

    // In 300 the caption would take 110 to 190, pushing the length to 60 to 100 and leaving the
    // name 50, under the 60 its shortest form needs, so the caption is dropped instead; in 150
    // only the label still fits the header, at 40, and the help starts 20 after the last text on
    // the line.
    const Case cases[] {
        { "all in the header", "song.wav", false, 500, 500,
          { "song.wav", { 0, 0, 80, 24 } }, { "1:05", { 90, 0, 40, 24 } }, { "Section ", { 310, 0, 80, 24 } },
          { label, { 390, 0, 110, 24 } }, { 0, 50, 500, 17 } },
        { "a long name is shortened first", "A long song name.wav", false, 400, 500,
          { "A long song na" + dots, { 0, 0, 150, 24 } }, { "1:05", { 160, 0, 40, 24 } }, { "Section ", { 210, 0, 80, 24 } },
          { label, { 290, 0, 110, 24 } }, { 0, 50, 500, 17 } },
        { "then the caption goes, before the name is unreadable", "song.wav", false, 300, 500,
          { "song.wav", { 0, 0, 80, 24 } }, { "1:05", { 90, 0, 40, 24 } }, {}, { label, { 190, 0, 110, 24 } },
          { 0, 50, 500, 17 } },
        { "the file's texts move under the waveform, the help after them", "song.wav", false, 150, 400,
          { "song.wav", { 0, 50, 80, 17 } }, { "1:05", { 90, 50, 40, 17 } }, {}, { label, { 40, 0, 110, 24 } },
          { 150, 50, 250, 17 } },
        { "while loading, the line under the waveform says so", "song.wav", true, 150, 400,
          { "song.wav", { 0, 50, 80, 17 } }, { "1:05", { 90, 50, 40, 17 } }, { "Analysing...", { 140, 50, 120, 17 } },
          { label, { 40, 0, 110, 24 } }, { 280, 50, 120, 17 } },
        { "no room for the section either: all under the waveform, no room for help", "song.wav", false, 100, 400,
          { "song.wav", { 0, 50, 80, 17 } }, { "1:05", { 90, 50, 40, 17 } }, { "Section ", { 140, 50, 80, 17 } },
          { label, { 220, 50, 110, 17 } }, noHelp },
        { "no header at all and a short line: the name at its shortest alone", "song.wav", false, 0, 60,
          { "song." + dots, { 0, 50, 60, 17 } }, {}, {}, {}, noHelp },
    };

    for (const auto& c : cases)
    {
        const auto p = plan (c.name, c.loading, c.header, c.hint);
        expectText (p.name, c.name_, c.what, "name");
        expectText (p.length, c.length, c.what, "length");
        expectText (p.caption, c.caption, c.what, "caption");
        expectText (p.label, c.labelText, c.what, "label");
        EXPECT_EQ (p.help, c.help) << c.what << ": the help lies at " << p.help.toString();
    }
}

// With a header of 420 the label runs 310 to 420, the caption 230 to 310 and the length 180 to
// 220, which leaves the name the 170 that the 0.85 comes from.
TEST (RefStripHeader, ALongNameIsNarrowedBeforeItIsShortened)
{
    // "A long song name.wav" is 200: in 170 it is drawn at 0.85 of its width, whole.
    const auto p = plan ("A long song name.wav", false, 420, 500);
    EXPECT_EQ (p.name.text, "A long song name.wav");
    EXPECT_FLOAT_EQ (p.name.fit.horizontalScale, 0.85f);
    EXPECT_EQ (p.name.box, Box (0, 0, 170, 24));
}

// Checks rules rather than boxes over every third width from 0 to 700, with and without loading,
// for a short and a long name.
TEST (RefStripHeader, AtAnyWidthNothingLeavesItsRowOrTouchesAnother)
{
    for (const auto loading : { false, true })
        for (const auto& name : { juce::String ("a.wav"), juce::String ("A rather long name of a reference song.flac") })
            for (float width = 0; width <= 700; width += 3)
            {
                // The line under the waveform is at least 340 wide and never narrower than the
                // header.
                const auto hint = juce::jmax (340.0f, width);
                const auto p = plan (name, loading, width, hint);
                const Box header (0, 0, width, 24), line (0, 50, hint, 17);
                const PlacedHeaderText* texts[] { &p.name, &p.length, &p.caption, &p.label };
                const auto where = "width " + juce::String (width) + (loading ? ", loading" : "") + ", " + name;

                // ASSERT ends the whole sweep at the first width without a name, since the help
                // check below compares against the name's box.
                ASSERT_TRUE (p.name.isShown()) << where;
                EXPECT_TRUE (p.label.isShown()) << where;

                for (auto* t : texts)
                {
                    if (! t->isShown())
                        continue;

                    EXPECT_TRUE (header.contains (t->box) || line.contains (t->box)) << where << ": " << t->text << " at "
                                                                                     << t->box.toString();
                    // Numbers are whole: what is drawn of them is all of them.
                    if (t == &p.length)
                    {
                        EXPECT_EQ (t->text, "1:05") << where;
                    }

                    for (auto* other : texts)
                        if (other != t && other->isShown())
                        {
                            EXPECT_FALSE (t->box.intersects (other->box)) << where << ": " << t->text << " and " << other->text;
                        }
                }

                if (loading)
                {
                    EXPECT_TRUE (p.caption.text.startsWith ("Analysing...")) << where << ": " << p.caption.text;
                }

                // The help may be missing, but where it is given it must fit on the line and stay
                // clear of the name.
                EXPECT_TRUE (p.help.isEmpty() || (line.contains (p.help) && ! p.help.intersects (p.name.box))) << where;
            }
}

TEST (RefStripHeader, ShorteningAName)
{
    struct Case
    {
        juce::String name;
        float width;
        juce::String expected;
    };

    // At ten a character: 150 holds fourteen letters and dots, 60 holds "song." and dots, and 59
    // holds nothing; "abc" needs 30, so 40 takes it whole, while 20 is short of both the whole
    // name and the 60 any shortened form needs, giving an empty text.
    const Case cases[] {
        { "A long song name.wav", 150, "A long song na" + dots },
        { "A long song name.wav", 1000, "A long song name.wav" },
        { "song.wav", 60, "song." + dots },
        { "song.wav", 59, "" },         // five characters and the ellipsis at least
        { "abc", 40, "abc" },
        { "abc", 20, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (shortenName (c.name, c.width, tenPerCharacter), c.expected) << c.name << " in " << c.width;
}

} // namespace
} // namespace tn::test
