/*
 * Rasterises shaded bands into an offscreen ARGB image in physical pixels, then lays that image
 * over the graph in vertical columns and clears it again. prepare sizes the image, rebuilding it
 * only when the size or scale changes. fillBand works out a gradient colour per row, then samples
 * the two polylines four times inside each pixel column: it writes rows that every sample covers
 * whole directly, works out fractional coverage for the edge rows, and records the rows it touched
 * per column in dirtyRows. drawAndClear draws and zeroes exactly those rows, so prepare must come
 * first and each paint consumes what the bands wrote since the last one.
 */
#include "ShadingLayer.h"

#include "../PhysicalPixels.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace tn
{

namespace
{
    constexpr int subColumns = 4;   // horizontal samples per pixel
}

void ShadingLayer::prepare (int width, int height, float scale)
{
    // The size is in physical pixels, rounded up: a width of 301 at scale 1.5 gives ceil (451.5) =
    // 452. jmax keeps the image valid for a zero size.
    const auto w = juce::jmax (1, (int) std::ceil ((float) width * scale));
    const auto h = juce::jmax (1, (int) std::ceil ((float) height * scale));

    // An early return keeps the image's pixels and dirtyRows as they are, so bands already drawn
    // survive an unchanged layout.
    if (image.isValid() && image.getWidth() == w && image.getHeight() == h && pixelScale == scale)
        return;

    image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    rowColours.resize ((size_t) h);
    pixelScale = scale;
    // Ceiling division so numColumns columns span the width: 452 pixels give (452 + 31) / 32 = 15.
    // Column 31 would start at 465, past the edge, which drawAndClear stops at.
    columnWidth = (w + numColumns - 1) / numColumns;
    // The new image is created cleared, so no row is dirty.
    dirtyRows.fill ({});
}

void ShadingLayer::fillBand (const float* xs, const float* ysA, const float* ysB, int first, int last,
                             juce::Colour colour, float alphaTop, float alphaBottom, float gradientTop,
                             float gradientBottom)
{
    // A band needs at least two points, and a prepared image.
    if (! image.isValid() || last <= first)
        return;

    const auto s = pixelScale;
    // The band's horizontal extent in physical pixels, clipped to the image, bounds the columns
    // that are visited.
    const auto left = xs[first] * s, right = xs[last] * s;
    const auto pxFrom = juce::jmax (0, (int) std::floor (left));
    const auto pxTo = juce::jmin (image.getWidth(), (int) std::ceil (right));

    if (! (pxTo > pxFrom))
        return;

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    // The gradient's colour for every row the band can reach.
    const auto opaque = colour.withAlpha ((juce::uint8) 255).getPixelARGB();
    const auto gradientSpan = (gradientBottom - gradientTop) * s;
    // The vertical extent over all points bounds the rows whose colour is computed, and later
    // clips each column's rows.
    auto bandTop = std::numeric_limits<float>::max(), bandBottom = std::numeric_limits<float>::lowest();

    for (int i = first; i <= last; ++i)
    {
        bandTop = juce::jmin (bandTop, ysA[i] * s, ysB[i] * s);
        bandBottom = juce::jmax (bandBottom, ysA[i] * s, ysB[i] * s);
    }

    const auto rowFrom = juce::jmax (0, (int) std::floor (bandTop));
    const auto rowTo = juce::jmin (image.getHeight(), (int) std::ceil (bandBottom));

    for (int py = rowFrom; py < rowTo; ++py)
    {
        // t is the row centre's place along the gradient, clamped to 0..1. With gradientTop 10,
        // gradientBottom 110 and scale 1, row 59 gives (59.5 - 10) / 100 = 0.495. A zero or
        // inverted span uses alphaTop throughout.
        const auto t = gradientSpan > 0.0f
                           ? juce::jlimit (0.0f, 1.0f, ((float) py + 0.5f - gradientTop * s) / gradientSpan)
                           : 0.0f;
        // The ramp is scaled by the colour's own alpha as well.
        const auto alpha = (alphaTop + (alphaBottom - alphaTop) * t) * colour.getFloatAlpha();
        auto c = opaque;
        // Multiplying the alpha of an opaque pixel yields the premultiplied colour that blend
        // expects.
        c.multiplyAlpha (juce::jlimit (0, 255, (int) (alpha * 255.0f + 0.5f)));
        rowColours[(size_t) py] = c;
    }

    float lows[subColumns], highs[subColumns];
    // segment only moves forward, because px rises and xs ascend, so finding the segments costs
    // one pass over the points for the whole band.
    int segment = first;

    for (int px = pxFrom; px < pxTo; ++px)
    {
        auto columnTop = std::numeric_limits<float>::max(), columnBottom = std::numeric_limits<float>::lowest();
        auto innerTop = std::numeric_limits<float>::lowest(), innerBottom = std::numeric_limits<float>::max();

        for (int k = 0; k < subColumns; ++k)
        {
            // Samples sit at the centres of quarter-pixel slices: pixel 10 samples x = 10.125,
            // 10.375, 10.625 and 10.875.
            const auto x = (float) px + ((float) k + 0.5f) / (float) subColumns;
            lows[k] = highs[k] = 0.0f;

            // lows and highs stay 0 for a sample outside the band, which adds no coverage to any
            // row at or below 0.
            if (x < left || x > right)
            {
                innerTop = std::numeric_limits<float>::max();   // a sample outside: no row is whole
                continue;
            }

            // Advance to the segment whose right end reaches x. The stop at last - 1 keeps segment
            // + 1 within the points.
            while (segment < last - 1 && xs[segment + 1] * s < x)
                ++segment;

            const auto x0 = xs[segment] * s, x1 = xs[segment + 1] * s;
            // A vertical segment (x1 == x0) takes its right end's values.
            const auto u = x1 > x0 ? juce::jlimit (0.0f, 1.0f, (x - x0) / (x1 - x0)) : 1.0f;
            const auto a = (ysA[segment] + (ysA[segment + 1] - ysA[segment]) * u) * s;
            const auto b = (ysB[segment] + (ysB[segment + 1] - ysB[segment]) * u) * s;
            lows[k] = juce::jmin (a, b);
            highs[k] = juce::jmax (a, b);
            columnTop = juce::jmin (columnTop, lows[k]);
            columnBottom = juce::jmax (columnBottom, highs[k]);
            // innerTop and innerBottom narrow to the span that every sample covers. columnTop and
            // columnBottom widen to the span that any sample covers.
            innerTop = juce::jmax (innerTop, lows[k]);
            innerBottom = juce::jmin (innerBottom, highs[k]);
        }

        // Columns whose samples were all outside the band, or of zero height, are skipped.
        if (! (columnBottom > columnTop))
            continue;

        const auto pyFrom = juce::jmax (rowFrom, (int) std::floor (columnTop));
        const auto pyTo = juce::jmin (rowTo, (int) std::ceil (columnBottom));

        if (pyTo <= pyFrom)
            continue;

        // The column's rows join its block's dirty range, which drawAndClear later draws and
        // clears.
        auto& rows = dirtyRows[(size_t) (px / columnWidth)];
        rows = rows.isEmpty() ? juce::Range<int> (pyFrom, pyTo) : rows.getUnionWith ({ pyFrom, pyTo });

        // Rows that every sample covers whole take the row's colour as it is; only the edge rows
        // need their coverage worked out.
        const auto wholeFrom = juce::jlimit (pyFrom, pyTo, (int) std::ceil (innerTop));
        // The whole rows run from ceil (innerTop) to floor (innerBottom): inner 12.3..20.7 gives
        // rows 13 to 19. When innerTop exceeds innerBottom, wholeTo clamps to wholeFrom, so every
        // row is an edge row.
        const auto wholeTo = juce::jlimit (wholeFrom, pyTo, (int) std::floor (innerBottom));

        const auto blendEdge = [&] (int py)
        {
            // Coverage sums each sample's overlap with the row [py, py + 1]. Overlaps of 0.5, 1, 1
            // and 0.25 give 2.75 / 4 of the row colour's alpha.
            float coverage = 0.0f;

            for (int k = 0; k < subColumns; ++k)
                coverage += juce::jmax (0.0f, juce::jmin (highs[k], (float) py + 1.0f) - juce::jmax (lows[k], (float) py));

            if (coverage <= 0.0f)
                return;

            auto c = rowColours[(size_t) py];
            c.multiplyAlpha (juce::jlimit (0, 255, (int) (coverage * 255.0f / (float) subColumns + 0.5f)));
            // Blending source-over lets overlapping bands build on one another.
            reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (px, py))->blend (c);
        };

        for (int py = pyFrom; py < wholeFrom; ++py)
            blendEdge (py);

        // Stepping a pointer by lineStride walks down the column without recomputing addresses.
        auto* pixel = data.getPixelPointer (px, wholeFrom);

        for (int py = wholeFrom; py < wholeTo; ++py, pixel += data.lineStride)
        {
            auto* p = reinterpret_cast<juce::PixelARGB*> (pixel);

            // Runs do not overlap: the layer is mostly still clear here.
            if (p->getNativeARGB() == 0)
                *p = rowColours[(size_t) py];
            else
                p->blend (rowColours[(size_t) py]);
        }

        for (int py = wholeTo; py < pyTo; ++py)
            blendEdge (py);
    }
}

// Draws each column's dirty rows onto the context and zeroes them, leaving the image fully
// transparent for the next round of fillBand calls.
void ShadingLayer::drawAndClear (juce::Graphics& g)
{
    if (! image.isValid())
        return;

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    // Every column is drawn even when it is clean, so a paint always issues the same number of
    // draws.
    for (int c = 0; c < numColumns; ++c)
    {
        const auto x = c * columnWidth;
        const auto w = juce::jmin (columnWidth, image.getWidth() - x);

        // The columns past the image's width are empty, and so are all the ones after them.
        if (w <= 0)
            break;

        auto rows = dirtyRows[(size_t) c];

        if (rows.isEmpty())
            rows = { image.getHeight() - 1, image.getHeight() };

        // Only the column's rows: the framework's work follows the size of the image it draws.
        const juce::Rectangle<int> area (x, rows.getStart(), w, rows.getLength());
        // The clipped sub-image is placed at its own position, in physical pixels, at the layer's
        // scale.
        physicalPixels::draw (g, image.getClippedImage (area), pixelScale, area.getPosition(),
                              physicalPixels::copiesFor (image.getHeight()));

        // Clearing only the dirty rows is enough, because fillBand writes nowhere else.
        for (int y = rows.getStart(); y < rows.getEnd(); ++y)
            std::memset (data.getPixelPointer (x, y), 0, (size_t) (w * data.pixelStride));

        // The column starts the next frame clean.
        dirtyRows[(size_t) c] = {};
    }
}

} // namespace tn
