/*
 * Decides from measured widths alone how a reading is drawn in a room: narrowed first, then
 * without its unit, then smaller down to a floor height. fitText handles one text, and fitAlike
 * runs it over several before giving all of them the same unit choice, height and scale. fitPair
 * builds on fitAlike to choose between side by side, stacked, and shrunk below the floor.
 * splitUnit and fittedText supply the text that a fit's unit choice draws.
 */
#include "TextFit.h"

#include <algorithm>

namespace tn
{

namespace
{
    bool holdsDigit (const juce::String& text)
    {
        return text.containsAnyOf ("0123456789");
    }

    /** The text at full height, narrowed as far as needed; not set when even the narrowest is too
        wide. */
    bool fitsNarrowed (float width, float room, const TextFitRules& rules, TextFit& fit)
    {
        if (width <= room)
        {
            fit.height = rules.height;
            fit.horizontalScale = 1.0f;
            fit.width = width;
            return true;
        }

        // Narrowing goes exactly to the room. Width 120 in room 100 at minimum 0.8 gives 96 ≤ 100,
        // so the scale is 0.833 and the width 100.
        if (width * rules.minHorizontalScale <= room)
        {
            fit.height = rules.height;
            fit.horizontalScale = room / width;
            fit.width = room;
            return true;
        }

        return false;
    }
}

bool TextFit::operator== (const TextFit& o) const
{
    return unitShown == o.unitShown && height == o.height && horizontalScale == o.horizontalScale && width == o.width
        && fits == o.fits;
}

TextFit fitText (TextWidths widths, float room, const TextFitRules& rules)
{
    TextFit fit;
    room = std::max (0.0f, room);
    const auto floor = std::min (rules.floorHeight, rules.height);
    const auto minScale = std::clamp (rules.minHorizontalScale, 0.1f, 1.0f);
    // Negative rooms count as zero, the floor never exceeds the design height, and the minimum
    // scale stays within 0.1 to 1 for every step below.
    const TextFitRules r { rules.height, floor, minScale };

    if (fitsNarrowed (widths.whole, room, r, fit))
        return fit;

    // The unit counts as dropped only when dropping it makes the text narrower; a text without a
    // unit keeps unitShown true.
    fit.unitShown = widths.withoutUnit >= widths.whole;

    if (fitsNarrowed (widths.withoutUnit, room, r, fit))
        return fit;

    // Smaller, at the narrowest scale, down to the floor.
    const auto narrowest = widths.withoutUnit * minScale;
    // The height makes the narrowest bare text exactly fill the room. At height 20, room 50 and
    // bare width 80, narrowest is 64 and the height 15.6; with a floor of 16 it is drawn at 16,
    // width 51.2, and fits is false.
    const auto height = narrowest > 0.0f && rules.height > 0.0f ? rules.height * room / narrowest : 0.0f;
    fit.horizontalScale = minScale;
    fit.height = std::max (height, floor);
    fit.width = rules.height > 0.0f ? narrowest * fit.height / rules.height : 0.0f;
    fit.fits = height >= floor;
    return fit;
}

void fitAlike (TextFit* fits, const TextWidths* widths, const float* rooms, int count, const TextFitRules& rules)
{
    // Starts true and turns false as soon as any text has to drop its unit.
    bool unitShown = true;

    for (int i = 0; i < count; ++i)
    {
        fits[i] = fitText (widths[i], rooms[i], rules);
        unitShown = unitShown && fits[i].unitShown;
    }

    auto height = rules.height, scale = 1.0f;

    for (int i = 0; i < count; ++i)
    {
        // Texts that kept their unit are refitted as bare text, with withoutUnit given as both
        // widths, so their height and scale match the others.
        if (! unitShown && fits[i].unitShown)
            fits[i] = fitText ({ widths[i].withoutUnit, widths[i].withoutUnit }, rooms[i], rules);

        // The shared height and scale are the smallest any text needs.
        height = std::min (height, fits[i].height);
        scale = std::min (scale, fits[i].horizontalScale);
    }

    for (int i = 0; i < count; ++i)
    {
        const auto width = unitShown ? widths[i].whole : widths[i].withoutUnit;
        fits[i].unitShown = unitShown;
        fits[i].height = height;
        fits[i].horizontalScale = scale;
        // Width is recomputed for the chosen text at the shared scale and height, in proportion to
        // the design height; each text keeps its own fits flag.
        fits[i].width = rules.height > 0.0f ? width * scale * height / rules.height : 0.0f;
    }
}

PairFit fitPair (const TextWidths* widths, const float* rooms, float stackedRoom, float rowHeight, const TextFitRules& rules)
{
    PairFit pair;
    fitAlike (pair.fits, widths, rooms, 2, rules);
    // fitAlike gives both the same height, so checking the first text's height covers both.
    const auto fitsAt = [] (const TextFit* fits, float height) { return fits[0].fits && fits[1].fits && fits[0].height >= height; };

    if (fitsAt (pair.fits, rules.height))
        return pair;

    // One above the other at the full height, where the row has it.
    TextFit stacked[2];
    const float stackedRooms[2] { stackedRoom, stackedRoom };
    fitAlike (stacked, widths, stackedRooms, 2, rules);

    // Stacking also needs two full-height lines to fit within the row's height.
    if (fitsAt (stacked, rules.height) && 2.0f * rules.height <= rowHeight)
    {
        pair.fits[0] = stacked[0];
        pair.fits[1] = stacked[1];
        pair.stacked = true;
        return pair;
    }

    // Smaller side by side, down to the floor.
    if (fitsAt (pair.fits, 0.0f))
        return pair;

    // Below the floor, alike: the height at which the wider of the two (for its room) fits.
    auto height = pair.fits[0].height;

    for (int i = 0; i < 2; ++i)
        if (pair.fits[i].width > 0.0f)
            height = std::min (height, pair.fits[i].height * std::max (0.0f, rooms[i]) / pair.fits[i].width);

    for (auto& fit : pair.fits)
    {
        // Widths shrink by the same ratio as the height, and fits is false for both, marking them
        // as drawn below the floor.
        fit.width = fit.height > 0.0f ? fit.width * height / fit.height : 0.0f;
        fit.height = height;
        fit.fits = false;
    }

    return pair;
}

ReadingParts splitUnit (const juce::String& reading)
{
    const auto space = reading.lastIndexOfChar (' ');

    // A space at index 0 gives no split, since the number would be empty.
    if (space > 0)
    {
        const auto number = reading.substring (0, space);
        const auto unit = reading.substring (space);

        // The unit keeps its leading space: "12 ms" splits into "12" and " ms", while "12 3" stays
        // whole because its last word holds a digit.
        if (holdsDigit (number) && ! holdsDigit (unit) && unit.trim().isNotEmpty())
            return { number, unit };
    }

    return { reading, {} };
}

juce::String fittedText (const juce::String& reading, const TextFit& fit)
{
    return fit.unitShown ? reading : splitUnit (reading).number;
}

TextFitRules makeFitRules (float height, float textScale)
{
    constexpr auto smallestTextScale = 0.82f;
    // The floor is the height the text has at the smallest text factor: 18 at factor 1 gives
    // 14.76. At a factor of 0.82 or less the floor equals the height.
    const auto floor = textScale > smallestTextScale ? height * smallestTextScale / textScale : height;
    return { height, floor, 0.8f };
}

} // namespace tn
