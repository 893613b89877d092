#pragma once

#include "../TextFit.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace tn
{

/** Where the reference strip's header texts go in a strip of any width: the file's name and its
    length at the left of the header row, the section's caption ("Section ", while the loader works
    "Analysing...   Section ") and its label at the right, and the help under the waveform.

    Nothing is drawn outside its row and no number is cut. When the header row is too short they
    give way in this order: the name is shortened with an ellipsis (down to a few characters: it
    stays readable), then the caption loses "Section" and then "Analysing..."; then the name and
    the length move to the line under the waveform, in front of the help, and the header keeps the
    section with as much of its caption as fits ("Analysing..." follows the length when the header
    has no room for it); when the section does not fit the header either, it follows them. In
    that line the same order holds, then the length goes, and at last all of it is drawn narrower
    and smaller together (TextFit's rules). The help takes what is left of its line, when that is
    enough to read. */
struct RefStripHeaderTexts
{
    juce::String name;       // the file's name, with its extension
    juce::String length;     // "3:05"
    juce::String label;      // "Whole song", "0:10 – 0:25"
    bool loading = false;
};

/** One text as placed: in which box (empty: not drawn), in which form, at which fit. */
struct PlacedHeaderText
{
    juce::String text;
    juce::Rectangle<float> box;
    TextFit fit;

    bool isShown() const   { return text.isNotEmpty() && ! box.isEmpty(); }
};

struct RefStripHeaderPlan
{
    PlacedHeaderText name, length, caption, label;
    juce::Rectangle<float> help;    // the help's box in the line under the waveform (empty: no room)
};

/** Widths of texts in the header's font at its full height and horizontal scale 1. */
using MeasureHeaderText = std::function<float (const juce::String&)>;

/** header: from the strip's left margin to the gap before "Loop section"; hint: the line under
    the waveform; gap: between the texts (10 s); rules: the header font's (makeFitRules). */
RefStripHeaderPlan planRefStripHeader (const RefStripHeaderTexts& texts, juce::Rectangle<float> header,
                                       juce::Rectangle<float> hint, float gap, const TextFitRules& rules,
                                       const MeasureHeaderText& measure);

/** The caption's forms, from the whole one to the shortest: "Analysing...   Section ",
    "Analysing...", "" while loading; "Section ", "" otherwise. */
juce::StringArray getSectionCaptionForms (bool loading);

/** The name shortened to fit a width: whole when it fits, else its longest start that fits with
    "…" after it, keeping at least minimumNameCharacters; empty when not even that fits. */
juce::String shortenName (const juce::String& name, float width, const MeasureHeaderText& measure);

inline constexpr int minimumNameCharacters = 5;

} // namespace tn
