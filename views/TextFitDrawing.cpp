/*
 * Links the font-free fitting to JUCE fonts and painting. Readings are measured at the font's
 * height and horizontal scale 1, then fitted by rules that makeFitRules derives from the font
 * height. They are drawn whole at the fit's height and scale: drawReadingPair chooses the areas
 * from the pair fit, and drawFitted places the text box by the justification.
 */
#include "TextFitDrawing.h"

namespace tn
{

TextWidths measureText (const juce::Font& font, const juce::String& reading)
{
    // Measurement ignores any horizontal scale the font carries, because the fitting rules take
    // widths at scale 1.
    const auto plain = font.withHorizontalScale (1.0f);
    const auto parts = splitUnit (reading);
    const auto whole = plain.getStringWidthFloat (reading);
    // With no unit both widths are the same measurement, so the text is measured only once.
    return { whole, parts.unit.isEmpty() ? whole : plain.getStringWidthFloat (parts.number) };
}

TextFit fitReading (const juce::String& reading, const juce::Font& font, float room, float textScale)
{
    return fitText (measureText (font, reading), room, makeFitRules (font.getHeight(), textScale));
}

void fitReadingsAlike (const juce::Font& font, float textScale, const juce::String* readings, const float* rooms, int count,
                       TextFit* fits)
{
    // The count is clamped to the fixed widths array; a negative count becomes zero, and fitAlike
    // then fills no fits.
    count = juce::jlimit (0, maxReadingsAlike, count);
    TextWidths widths[maxReadingsAlike];

    for (int i = 0; i < count; ++i)
        widths[i] = measureText (font, readings[i]);

    fitAlike (fits, widths, rooms, count, makeFitRules (font.getHeight(), textScale));
}

void drawReadingPair (juce::Graphics& g, const juce::String* readings, const juce::Colour* colours, const juce::Font& font,
                      float textScale, juce::Rectangle<float> mixRoom, juce::Rectangle<float> refRoom)
{
    const TextWidths widths[2] { measureText (font, readings[0]), measureText (font, readings[1]) };
    const float rooms[2] { mixRoom.getWidth(), refRoom.getWidth() };
    const auto span = mixRoom.getUnion (refRoom);
    // The span's width serves as the stacked room and its height as the row's height.
    const auto pair = fitPair (widths, rooms, span.getWidth(), span.getHeight(), makeFitRules (font.getHeight(), textScale));
    auto stack = span;
    // When stacked, the mix takes the top half of the span and the reference the bottom half;
    // removeFromTop works on a copy, so span stays whole.
    const juce::Rectangle<float> areas[2] { pair.stacked ? stack.removeFromTop (span.getHeight() / 2.0f) : mixRoom,
                                            pair.stacked ? stack : refRoom };

    for (int i = 0; i < 2; ++i)
    {
        g.setColour (colours[i]);
        drawFitted (g, readings[i], pair.fits[i], font, areas[i], juce::Justification::centredRight);
    }
}

juce::Font fittedFont (const juce::Font& font, const TextFit& fit)
{
    return font.withHeight (fit.height).withHorizontalScale (fit.horizontalScale);
}

juce::Rectangle<float> drawFitted (juce::Graphics& g, const juce::String& reading, const TextFit& fit,
                                   const juce::Font& font, juce::Rectangle<float> area, juce::Justification justification)
{
    const auto text = fittedText (reading, fit);
    const auto w = fit.width;
    // For the area 10 to 110 and width 40: right placement gives x 70, centred gives 40, and any
    // other flag gives 10.
    const auto x = justification.testFlags (juce::Justification::right)             ? area.getRight() - w
                 : justification.testFlags (juce::Justification::horizontallyCentred) ? area.getCentreX() - w / 2.0f
                                                                                       : area.getX();
    const juce::Rectangle<float> box (x, area.getY(), w, area.getHeight());

    // The framework drops the glyphs that pass the end of the box it is given by more than a
    // pixel: it gets one a little wider than the text, which starts at the box's left.
    g.setFont (fittedFont (font, fit));
    // false turns ellipses off, so the whole text is drawn even where it overruns the area.
    g.drawText (text, box.withWidth (w + 2.0f), juce::Justification::centredLeft, false);
    // The returned box has the fit's width, without the two extra pixels given to drawText.
    return box;
}

} // namespace tn
