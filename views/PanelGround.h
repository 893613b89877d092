#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace tn
{

/** Paints what the window shows under an area of a view, in the view's coordinates. The view's
    owner hands one to a view whose panel has rounded corners: with it the view paints its own
    corners as the window would and can be opaque, so that its repaints do not repaint the window
    under it. */
using GroundPainter = std::function<void (juce::Graphics&, juce::Rectangle<int> area)>;

/** Where a panel of that size rounded by the radius may leave what lies under it showing: the
    squares at its four corners and its outermost pixels all round (the edge of its fill is
    anti-aliased there), in the panel's coordinates. */
std::array<juce::Rectangle<int>, 8> panelEdges (int width, int height, float radius);

/** Paints the ground under the edges of a panel of that size rounded by the radius; nothing
    without a painter. */
void paintEdgeGround (juce::Graphics&, const GroundPainter&, int width, int height, float radius);

/** The part of a view that its own changes repaint: inside its outermost pixels, which its panel's
    edge and corners take and which only a new size or look changes. At any display density it
    lies inside the pixels the view covers whole, so a repaint of it does not reach the window
    under an opaque view. */
inline juce::Rectangle<int> insideEdges (juce::Rectangle<int> bounds)
{
    return bounds.reduced (1);
}

/** Repaints all of a view but its outermost pixels (see insideEdges). */
inline void repaintInside (juce::Component& view)
{
    view.repaint (insideEdges (view.getLocalBounds()));
}

/** Repaints a part of a view: the whole pixels around it with one to spare (for anti-aliased
    edges), inside the view's edges. */
inline void repaintPart (juce::Component& view, juce::Rectangle<float> part)
{
    view.repaint (part.getSmallestIntegerContainer().expanded (1).getIntersection (insideEdges (view.getLocalBounds())));
}

} // namespace tn
