#include "DragValue.h"

#include "Fonts.h"
#include "FormatFrequency.h"
#include "Palette.h"

#include <cmath>

namespace vl
{

namespace
{
    constexpr float pixelsPerOctave = 60.0f;
    constexpr float finePixelsPerOctave = 240.0f;
    constexpr float octavesPerWheelStep = 0.6f;
    constexpr float fineOctavesPerWheelStep = 0.15f;
}

DragValue::DragValue (juce::RangedAudioParameter& p)
    : parameter (&p),
      attachment (p, [this] (float v) { onValueChanged (v); })
{
    attachment.sendInitialUpdate();
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

DragValue::~DragValue()
{
    // A box closed in the middle of a drag must not leave the host's gesture open.
    if (dragging)
        attachment.endGesture();
}

void DragValue::setValue (float newValue, bool asPartOfGesture)
{
    if (std::isnan (newValue))
        return;

    const auto& range = parameter->getNormalisableRange();
    const auto clamped = juce::jlimit (range.start, range.end, newValue);

    if (asPartOfGesture)
        attachment.setValueAsPartOfGesture (clamped);
    else
        attachment.setValueAsCompleteGesture (clamped);
}

void DragValue::onValueChanged (float newValue)
{
    value = newValue;
    repaint();
}

void DragValue::mouseEnter (const juce::MouseEvent&)   { repaint(); }
void DragValue::mouseExit (const juce::MouseEvent&)    { repaint(); }

void DragValue::mouseDown (const juce::MouseEvent&)
{
    // A second press without a release in between (a lost release) keeps the one gesture.
    if (! dragging)
        attachment.beginGesture();

    dragStart = value;
    dragging = true;
}

void DragValue::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    const auto dy = (float) e.getDistanceFromDragStartY();
    const auto k = e.mods.isShiftDown() ? finePixelsPerOctave : pixelsPerOctave;

    setValue (dragStart * std::exp2 (-dy / (k * scale)), true);
}

void DragValue::mouseUp (const juce::MouseEvent&)
{
    if (dragging)
    {
        dragging = false;
        attachment.endGesture();
    }

    repaint();
}

void DragValue::mouseDoubleClick (const juce::MouseEvent&)
{
    const auto reset = parameter->convertFrom0to1 (parameter->getDefaultValue());

    // The framework reports a double click after the release; should one come during a drag
    // all the same, the reset joins the drag's gesture rather than nesting a second one in it.
    setValue (reset, dragging);
}

void DragValue::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto d = std::abs (wheel.deltaY) > std::abs (wheel.deltaX) ? wheel.deltaY : -wheel.deltaX;

    if (wheel.isReversed)
        d = -d;

    if (d == 0.0f)
        return;

    // A wheel turned during a drag joins the drag's gesture.
    const auto k = e.mods.isShiftDown() ? fineOctavesPerWheelStep : octavesPerWheelStep;
    setValue (value * std::exp2 (k * d), dragging);
}

void DragValue::paint (juce::Graphics& g)
{
    const auto enabled = isEnabled();
    const auto hot = enabled && (isMouseOver() || dragging);
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (juce::Colour (colours::control).withAlpha ((juce::uint8) (hot ? 0xe6 : 0x73)));
    g.fillRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 3.0f * scale);

    auto textColour = juce::Colour (hot ? colours::textBright : colours::text);

    if (! enabled)
        textColour = textColour.withMultipliedAlpha (0.45f);

    g.setColour (textColour);
    g.setFont (makeFont (12.5f * scale));
    g.drawFittedText (formatFrequency (value), getLocalBounds(), juce::Justification::centred, 1, 0.8f);
}

} // namespace vl
