/*
 * Geometry for the top bar's drawn buttons: a stroke width taken from the button's height, an
 * alpha fade for disabled buttons, icon outlines chosen by number, and the phone button's
 * rectangles. Every size scales with the button's height. The icon paths and the phone layout take
 * their thickness from getGlyphStroke, and they inset their outlines by half a stroke where the
 * stroke would otherwise run past its square.
 */
#include "ButtonGlyphs.h"

#include <cmath>

namespace tn
{

float getGlyphStroke (float buttonHeight)
{
    // A height of 30 gives a stroke of 2.04. Below a height of about 19.1, the 1.3-pixel floor
    // wins.
    return juce::jmax (0.068f * buttonHeight, 1.3f);
}

juce::Colour fadedWhenDisabled (juce::Colour colour, const juce::Component& button)
{
    return button.isEnabled() ? colour : colour.withMultipliedAlpha (0.45f);
}

juce::Path makeIconPath (int icon, float w, float h)
{
    const auto t = getGlyphStroke (h);
    const auto side = 0.56f * h;
    const auto y0 = (h - side) / 2.0f;
    const auto x0 = (w - side) / 2.0f;
    const auto cx = x0 + side / 2.0f;
    const auto cy = y0 + side / 2.0f;
    const auto corner = 0.8f * t;

    // Angles run clockwise from straight up.
    const auto at = [cx, cy] (float angle, float radius)
    {
        // x uses sin and y uses minus cos because screen y grows downward. Angle 0 points up and
        // pi/2 points right.
        return juce::Point<float> (cx + radius * std::sin (angle), cy - radius * std::cos (angle));
    };

    juce::Path p;

    switch (icon)
    {
        case spectrumIcon:
            p.startNewSubPath (x0, y0 + 0.75f * side);
            p.cubicTo (x0 + 0.3f * side, y0 - 0.05f * side, x0 + 0.55f * side, y0 + 1.05f * side, x0 + side, y0 + 0.2f * side);
            p.startNewSubPath (x0, y0 + side);
            p.lineTo (x0 + side, y0 + side);
            break;

        case bandSummaryIcon:
        {
            // Three bars and two gaps of 1.2t fill the side (3 bars plus 2.4t). A height of 30
            // gives side 16.8, t 2.04 and bars of about 3.97. The width is clamped at zero when
            // the strokes alone exceed the side.
            const auto bar = juce::jmax (0.0f, (side - 2.4f * t) / 3.0f);

            for (int i = 0; i < 3; ++i)
                p.addRoundedRectangle (x0 + (float) i * (bar + 1.2f * t), y0 + side / 4.0f, bar, side / 2.0f, corner);

            break;
        }

        case dynamicsIcon:
            p.addRoundedRectangle (cx - 0.35f * side, y0 + 0.35f * side, 0.28f * side, 0.65f * side, corner);
            p.addRoundedRectangle (cx + 0.07f * side, y0, 0.28f * side, side, corner);
            break;

        case stereoScopeIcon:
        {
            // The diameter shrinks by one stroke and the ellipse is offset by half a stroke, so
            // the stroked circle stays inside the square.
            const auto d = juce::jmax (0.0f, side - t);
            p.addEllipse (x0 + t / 2.0f, y0 + t / 2.0f, d, d);
            p.startNewSubPath (cx, y0 + side / 4.0f);
            p.lineTo (cx, y0 + 3.0f * side / 4.0f);
            break;
        }

        case holdIcon:
        {
            const auto r = side / 2.0f;

            for (int j = 0; j < 6; ++j)
            {
                // There are six arms, 60 degrees apart. Each arm gets two short branches at 0.62
                // of its length, splayed 0.8 radians to either side.
                const auto a = (float) j * juce::MathConstants<float>::pi / 3.0f;
                p.startNewSubPath (cx, cy);
                p.lineTo (at (a, r));

                const auto from = at (a, 0.62f * r);

                for (const auto direction : { a - 0.8f, a + 0.8f })
                {
                    p.startNewSubPath (from);
                    p.lineTo (from.x + 0.34f * r * std::sin (direction), from.y - 0.34f * r * std::cos (direction));
                }
            }

            break;
        }

        default:
        {
            const auto radius = 0.42f * side;
            // The arc runs from 0.6 to 5.7 radians clockwise from up, which leaves a gap near the
            // top. The arrowhead is drawn at the arc's starting point.
            p.addCentredArc (cx, cy, radius, radius, 0.0f, 0.6f, 5.7f, true);

            const auto start = at (0.6f, radius);
            const auto q = radius / 2.0f;
            p.startNewSubPath (start.x - q, start.y - 0.15f * q);
            p.lineTo (start);
            p.lineTo (start.x - 0.2f * q, start.y + q);
            break;
        }
    }

    return p;
}

PhoneGlyphLayout::PhoneGlyphLayout (float w, float h, float captionWidth)
{
    const auto t = getGlyphStroke (h);
    const auto bodyHeight = 0.56f * h;
    const auto bodyWidth = 0.58f * bodyHeight;
    const auto gap = 0.2f * h;
    // With no positive caption width, only the phone body is centred.
    const auto group = captionWidth > 0.0f ? bodyWidth + gap + captionWidth : bodyWidth;
    const auto x = (w - group) / 2.0f;
    const auto y = (h - bodyHeight) / 2.0f;

    // The body is inset by half a stroke, so the stroked outline stays within bodyWidth by
    // bodyHeight.
    body = { x + t / 2.0f, y + t / 2.0f, juce::jmax (0.0f, bodyWidth - t), juce::jmax (0.0f, bodyHeight - t) };
    bodyCorner = 0.22f * bodyWidth;
    homeBar = { x + bodyWidth / 2.0f - 0.17f * bodyWidth, y + 0.84f * bodyHeight - t / 2.0f, 0.34f * bodyWidth, t };
    // The caption spans the button's full height and gets 2 pixels beyond the given width.
    caption = { x + bodyWidth + gap, 0.0f, captionWidth + 2.0f, h };
}

} // namespace tn
