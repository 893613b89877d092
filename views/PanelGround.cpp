/*
 * Finds the strips of a rounded panel where the ground under it may show: four corner squares and
 * four one-pixel edge lines. It then hands each strip that meets the clip to the supplied ground
 * painter.
 */
#include "PanelGround.h"

#include <cmath>

namespace tn
{

std::array<juce::Rectangle<int>, 8> panelEdges (int width, int height, float radius)
{
    // The rounding's anti-aliased edge reaches a pixel past the radius.
    const auto side = juce::jlimit (0, juce::jmin (width, height), (int) std::ceil (radius) + 1);
    const auto inner = juce::jmax (0, width - 2 * side), tall = juce::jmax (0, height - 2 * side);

    return { juce::Rectangle<int> (0, 0, side, side), juce::Rectangle<int> (width - side, 0, side, side),
             juce::Rectangle<int> (0, height - side, side, side), juce::Rectangle<int> (width - side, height - side, side, side),
             juce::Rectangle<int> (side, 0, inner, 1), juce::Rectangle<int> (side, height - 1, inner, 1),
             juce::Rectangle<int> (0, side, 1, tall), juce::Rectangle<int> (width - 1, side, 1, tall) };
}

void paintEdgeGround (juce::Graphics& g, const GroundPainter& ground, int width, int height, float radius)
{
    if (ground == nullptr)
        return;

    for (const auto& edge : panelEdges (width, height, radius))
        if (! edge.isEmpty() && g.clipRegionIntersects (edge))
            ground (g, edge);
}

} // namespace tn
