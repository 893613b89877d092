/*
 * Paints an antialiased band between two polylines into an RGB image, with a vertical alpha
 * gradient. target binds the picture, its origin and scale, and sizes the buffers fillBand reuses:
 * a colour per row, a fully covered row span per column, and summaries over blocks of blockColumns
 * columns. fillBand needs target first. It computes each reachable row's colour, then samples each
 * pixel column several times, blending partially covered edge pixels by coverage and recording the
 * rows covered whole. Finally it fills those whole spans row by row in runs through blendRun,
 * using the block summaries to skip checks column by column.
 */
#include "PlotShading.h"

#include <cmath>
#include <limits>

namespace tn
{

namespace
{
    // Samples sit at 0.125, 0.375, 0.625 and 0.875 of a pixel, so coverage is counted in quarters.
    constexpr int subColumns = 4;   // horizontal samples per pixel

    /** Blends a premultiplied colour over a run of RGB pixels as PixelRGB::blend does, a byte at
        a time in a loop the compiler vectorises (a premultiplied colour never carries a channel
        past 255, so no clamp is needed). */
    void blendRun (juce::uint8* bytes, int pixels, juce::PixelARGB colour)
    {
        // 16 copies of the colour give 48 add bytes, a multiple of 3, so the pattern's channel
        // order lines up with the pixels in both loops.
        constexpr int patternPixels = 16;
        juce::PixelRGB pattern[patternPixels];

        for (auto& p : pattern)
            p.set (colour);

        const auto* add = reinterpret_cast<const juce::uint8*> (pattern);
        // Each byte becomes its premultiplied channel plus dst*keep/256: with alpha 64, keep is
        // 192 and a byte of 200 keeps 150.
        const auto keep = (unsigned) (256 - colour.getAlpha());
        auto n = pixels * 3;

        for (; n >= patternPixels * 3; n -= patternPixels * 3, bytes += patternPixels * 3)
            for (int j = 0; j < patternPixels * 3; ++j)
                bytes[j] = (juce::uint8) (add[j] + ((bytes[j] * keep) >> 8));

        for (int j = 0; j < n; ++j)
            bytes[j] = (juce::uint8) (add[j] + ((bytes[j] * keep) >> 8));
    }
}

void PlotShading::target (const juce::Image& newPicture, juce::Point<int> newOrigin, float scale)
{
    jassert (! newPicture.isValid() || newPicture.getFormat() == juce::Image::RGB);
    picture = newPicture;
    origin = newOrigin;
    pixelScale = scale;
    rowColours.resize ((size_t) juce::jmax (0, picture.getHeight()));
    wholeFrom.resize ((size_t) juce::jmax (0, picture.getWidth()));
    wholeTo.resize (wholeFrom.size());
    // The block count rounds up: a width of 100 with 8 columns per block gives 13 blocks.
    blocks.resize ((wholeFrom.size() + blockColumns - 1) / blockColumns);
}

void PlotShading::fillBand (const float* xs, const float* ysA, const float* ysB, int first, int last,
                            juce::Colour colour, float alphaTop, float alphaBottom, float gradientTop,
                            float gradientBottom)
{
    // first and last are inclusive indices into xs, ysA and ysB, and last must exceed first.
    if (! picture.isValid() || last <= first)
        return;

    // Positions in the picture's pixels.
    const auto s = pixelScale;
    const auto ox = (float) origin.x, oy = (float) origin.y;
    const auto xAt = [&] (int i) { return xs[i] * s - ox; };
    const auto left = xAt (first), right = xAt (last);
    // The pixel columns run from floor(left) to ceil(right), clipped to the picture.
    const auto pxFrom = juce::jmax (0, (int) std::floor (left));
    const auto pxTo = juce::jmin (picture.getWidth(), (int) std::ceil (right));

    if (! (pxTo > pxFrom))
        return;

    juce::Image::BitmapData data (picture, juce::Image::BitmapData::readWrite);

    // The gradient's colour for every row the band can reach.
    const auto opaque = colour.withAlpha ((juce::uint8) 255).getPixelARGB();
    const auto gradientSpan = (gradientBottom - gradientTop) * s;
    auto bandTop = std::numeric_limits<float>::max(), bandBottom = std::numeric_limits<float>::lowest();

    // Interpolated points never leave the vertices' vertical extent, so rows outside it are never
    // touched and need no colour.
    for (int i = first; i <= last; ++i)
    {
        bandTop = juce::jmin (bandTop, ysA[i] * s - oy, ysB[i] * s - oy);
        bandBottom = juce::jmax (bandBottom, ysA[i] * s - oy, ysB[i] * s - oy);
    }

    const auto rowFrom = juce::jmax (0, (int) std::floor (bandTop));
    const auto rowTo = juce::jmin (picture.getHeight(), (int) std::ceil (bandBottom));

    if (rowTo <= rowFrom)
        return;

    for (int py = rowFrom; py < rowTo; ++py)
    {
        // Row py's centre sits at py + oy + 0.5 in scaled coordinates; a zero or negative span
        // uses alphaTop throughout.
        const auto t = gradientSpan > 0.0f
                           ? juce::jlimit (0.0f, 1.0f, ((float) py + oy + 0.5f - gradientTop * s) / gradientSpan)
                           : 0.0f;
        const auto alpha = (alphaTop + (alphaBottom - alphaTop) * t) * colour.getFloatAlpha();
        auto c = opaque;
        // The gradient alpha is scaled by the colour's own alpha: halfway from 1 to 0 with a
        // colour alpha of 0.5 gives 0.25, or 64.
        c.multiplyAlpha (juce::jlimit (0, 255, (int) (alpha * 255.0f + 0.5f)));
        rowColours[(size_t) py] = c;
    }

    // Column by column: the edge rows, blended by how much of each the band covers, and the rows
    // it covers whole, kept for the row by row pass below (none: from max to lowest).
    constexpr auto none = std::numeric_limits<int>::max();
    const auto blockFrom = pxFrom / blockColumns, blockTo = (pxTo + blockColumns - 1) / blockColumns;
    // Spans are reset over whole blocks, up to the picture's edge, so the block summaries never
    // read spans left from an earlier call.
    const auto columnsTo = juce::jmin (picture.getWidth(), blockTo * blockColumns);

    for (int px = blockFrom * blockColumns; px < columnsTo; ++px)
    {
        wholeFrom[(size_t) px] = none;
        wholeTo[(size_t) px] = -none;
    }

    float lows[subColumns], highs[subColumns];
    int segment = first;

    for (int px = pxFrom; px < pxTo; ++px)
    {
        auto& from = wholeFrom[(size_t) px];
        auto& to = wholeTo[(size_t) px];

        auto columnTop = std::numeric_limits<float>::max(), columnBottom = std::numeric_limits<float>::lowest();
        auto innerTop = std::numeric_limits<float>::lowest(), innerBottom = std::numeric_limits<float>::max();

        for (int k = 0; k < subColumns; ++k)
        {
            const auto x = (float) px + ((float) k + 0.5f) / (float) subColumns;
            lows[k] = highs[k] = 0.0f;

            if (x < left || x > right)
            {
                innerTop = std::numeric_limits<float>::max();   // a sample outside: no row is whole
                continue;
            }

            // The segment only moves forward across columns and samples, so the points are walked
            // in increasing x.
            while (segment < last - 1 && xAt (segment + 1) < x)
                ++segment;

            const auto x0 = xAt (segment), x1 = xAt (segment + 1);
            // Coincident x values give u = 1, taking the right vertex.
            const auto u = x1 > x0 ? juce::jlimit (0.0f, 1.0f, (x - x0) / (x1 - x0)) : 1.0f;
            const auto a = (ysA[segment] + (ysA[segment + 1] - ysA[segment]) * u) * s - oy;
            const auto b = (ysB[segment] + (ysB[segment + 1] - ysB[segment]) * u) * s - oy;
            lows[k] = juce::jmin (a, b);
            highs[k] = juce::jmax (a, b);
            columnTop = juce::jmin (columnTop, lows[k]);
            columnBottom = juce::jmax (columnBottom, highs[k]);
            // The inner span is the intersection of the sample spans. With lows 10.2 and 10.6 and
            // highs 20.1 and 19.8, rows 11 to 18 are whole.
            innerTop = juce::jmax (innerTop, lows[k]);
            innerBottom = juce::jmin (innerBottom, highs[k]);
        }

        if (! (columnBottom > columnTop))
            continue;

        const auto pyFrom = juce::jmax (rowFrom, (int) std::floor (columnTop));
        const auto pyTo = juce::jmin (rowTo, (int) std::ceil (columnBottom));

        if (pyTo <= pyFrom)
            continue;

        // The clamps keep the whole span inside the column's rows, so the two edge loops never
        // overlap it or each other.
        const auto wholeTop = juce::jlimit (pyFrom, pyTo, (int) std::ceil (innerTop));
        const auto wholeBottom = juce::jlimit (wholeTop, pyTo, (int) std::floor (innerBottom));

        if (wholeBottom > wholeTop)
        {
            from = wholeTop;
            to = wholeBottom;
        }

        const auto blendEdge = [&] (int py)
        {
            float coverage = 0.0f;

            for (int k = 0; k < subColumns; ++k)
                coverage += juce::jmax (0.0f, juce::jmin (highs[k], (float) py + 1.0f) - juce::jmax (lows[k], (float) py));

            if (coverage <= 0.0f)
                return;

            auto c = rowColours[(size_t) py];
            c.multiplyAlpha (juce::jlimit (0, 255, (int) (coverage * 255.0f / (float) subColumns + 0.5f)));
            reinterpret_cast<juce::PixelRGB*> (data.getPixelPointer (px, py))->blend (c);
        };

        for (int py = pyFrom; py < wholeTop; ++py)
            blendEdge (py);

        for (int py = wholeBottom; py < pyTo; ++py)
            blendEdge (py);
    }

    for (int b = blockFrom; b < blockTo; ++b)
    {
        Block block { -none, none, none, -none };

        for (int px = b * blockColumns; px < juce::jmin (columnsTo, (b + 1) * blockColumns); ++px)
        {
            // A block's "all" span is the rows every column covers whole, and its "any" span is
            // the rows at least one covers; a column with no whole span keeps the block from ever
            // being "all".
            block.allFrom = juce::jmax (block.allFrom, wholeFrom[(size_t) px]);
            block.allTo = juce::jmin (block.allTo, wholeTo[(size_t) px]);
            block.anyFrom = juce::jmin (block.anyFrom, wholeFrom[(size_t) px]);
            block.anyTo = juce::jmax (block.anyTo, wholeTo[(size_t) px]);
        }

        blocks[(size_t) b] = block;
    }

    // Row by row: each run of columns that covers the row whole takes the row's colour.
    for (int py = rowFrom; py < rowTo; ++py)
    {
        auto* line = data.getLinePointer (py);
        const auto c = rowColours[(size_t) py];
        int runStart = -1;

        const auto cover = [&] (int px, bool covered)
        {
            if (covered && runStart < 0)
            {
                runStart = px;
            }
            else if (! covered && runStart >= 0)
            {
                // A run ends at the first uncovered column, and its pixels are blended in one
                // call.
                blendRun (line + runStart * data.pixelStride, px - runStart, c);
                runStart = -1;
            }
        };

        for (int b = blockFrom; b < blockTo; ++b)
        {
            const auto& block = blocks[(size_t) b];
            const auto px0 = b * blockColumns;

            // Rows inside the "all" span cover the whole block, rows outside the "any" span skip
            // it, and only the rows in between are checked column by column.
            if (block.allFrom <= py && py < block.allTo)
            {
                cover (px0, true);
            }
            else if (py < block.anyFrom || py >= block.anyTo)
            {
                cover (px0, false);
            }
            else
            {
                for (int px = px0; px < juce::jmin (columnsTo, px0 + blockColumns); ++px)
                    cover (px, wholeFrom[(size_t) px] <= py && py < wholeTo[(size_t) px]);
            }
        }

        // Closes a run that reaches the last column.
        cover (columnsTo, false);
    }
}

} // namespace tn
