// The graph's shaded bands blended straight into a picture of the plot: every pixel a band covers
// whole takes its row's colour as the renderer would blend it, and the rows a band covers are
// found column by column and then run by run, wherever the picture lies in the graph.

#include "views/graph/PlotShading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

/** A picture whose pixels take every byte value, 0 and 255 included. */
juce::Image makeGround (int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x == 0 ? 0 : x == 1 ? 255 : (x * 7 + y * 31) % 256),
                                                  (juce::uint8) ((x * 13 + y * 3 + 128) % 256),
                                                  (juce::uint8) (x == 0 ? 255 : (x * 251 + y) % 256)));

    return image;
}

juce::PixelRGB pixelOf (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return *reinterpret_cast<const juce::PixelRGB*> (data.getPixelPointer (x, y));
}

bool samePixel (juce::PixelRGB a, juce::PixelRGB b)
{
    return a.getRed() == b.getRed() && a.getGreen() == b.getGreen() && a.getBlue() == b.getBlue();
}

TEST (PlotShading, WholeRowsBlendAsTheRendererBlends)
{
    // A band of 37 columns (two runs of sixteen and five more) and six rows, on pixel edges, in a
    // picture that lies at (3, 2) of the graph.
    struct Case { juce::uint32 colour; float alpha; };
    const Case cases[] { { 0xffffffff, 0.075f }, { 0xff3aa0ff, 0.5f }, { 0xffe0402a, 0.004f },
                         { 0xff000000, 1.0f }, { 0xff80ff10, 0.0f }, { 0x80ffffff, 0.9f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << juce::String::toHexString ((int) c.colour) << " at " << c.alpha);
        const auto ground = makeGround (37, 6);
        auto picture = ground.createCopy();
        tn::PlotShading shading;
        shading.target (picture, { 3, 2 }, 1.0f);

        const float xs[] { 3.0f, 40.0f }, tops[] { 2.0f, 2.0f }, bottoms[] { 8.0f, 8.0f };
        shading.fillBand (xs, tops, bottoms, 0, 1, juce::Colour (c.colour), c.alpha, c.alpha, 2.0f, 8.0f);

        auto rowColour = juce::Colour (c.colour).withAlpha ((juce::uint8) 255).getPixelARGB();
        rowColour.multiplyAlpha ((int) (c.alpha * juce::Colour (c.colour).getFloatAlpha() * 255.0f + 0.5f));
        int wrong = 0;

        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 37; ++x)
            {
                auto expected = pixelOf (ground, x, y);
                expected.blend (rowColour);
                wrong += samePixel (pixelOf (picture, x, y), expected) ? 0 : 1;
            }

        EXPECT_EQ (wrong, 0);
    }
}

TEST (PlotShading, RunsCoverWhatTheBandCovers)
{
    // Jagged bands that cross each other, reach past the picture's edges and span many blocks of
    // columns, drawn at several pixel scales into a picture that lies inside the graph. Where the
    // renderer, filling the same outline, covers a pixel and its neighbours whole, the band takes
    // the colour exactly; where it leaves them all clear, the picture stays as it was.
    for (const auto scale : { 1.0f, 1.5f, 2.2f })
    {
        SCOPED_TRACE (testing::Message() << "scale " << scale);
        const juce::Point<int> origin (10, 5);
        const int width = 150, height = 70;

        std::vector<float> xs, upper, lower;

        for (int i = 0; i <= 60; ++i)
        {
            xs.push_back ((float) i * 2.6f);
            upper.push_back (20.0f + 14.0f * std::sin ((float) i * 0.9f) + (float) (i % 7));
            lower.push_back (i % 20 < 10 ? 40.0f : 12.0f + (float) (i % 5));
        }

        const auto ground = makeGround (width, height);
        auto picture = ground.createCopy();
        tn::PlotShading shading;
        shading.target (picture, origin, scale);
        shading.fillBand (xs.data(), upper.data(), lower.data(), 0, (int) xs.size() - 1, juce::Colours::white, 0.5f, 0.5f,
                          0.0f, 50.0f);   // 0.5: 128 of 255 in every row

        // The renderer's coverage of the outline between the two polylines.
        juce::Path outline;
        outline.startNewSubPath (xs.front(), upper.front());

        for (size_t i = 1; i < xs.size(); ++i)
            outline.lineTo (xs[i], upper[i]);

        for (auto i = xs.size(); i-- > 0;)
            outline.lineTo (xs[i], lower[i]);

        outline.closeSubPath();
        juce::Image coverage (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

        {
            juce::Graphics g (coverage);
            g.addTransform (juce::AffineTransform::scale (scale).translated ((float) -origin.x, (float) -origin.y));
            g.setColour (juce::Colours::white);
            g.fillPath (outline);
        }

        const auto around = [&] (int x, int y, juce::uint8 alpha)
        {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (coverage.getPixelAt (juce::jlimit (0, width - 1, x + dx), juce::jlimit (0, height - 1, y + dy)).getAlpha() != alpha)
                        return false;

            return true;
        };

        int inside = 0, outside = 0, wrongInside = 0, wrongOutside = 0;

        auto rowColour = juce::Colours::white.getPixelARGB();
        rowColour.multiplyAlpha (128);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                if (around (x, y, 255))
                {
                    auto expected = pixelOf (ground, x, y);
                    expected.blend (rowColour);
                    ++inside;
                    wrongInside += samePixel (pixelOf (picture, x, y), expected) ? 0 : 1;
                }
                else if (around (x, y, 0))
                {
                    ++outside;
                    wrongOutside += samePixel (pixelOf (picture, x, y), pixelOf (ground, x, y)) ? 0 : 1;
                }
            }
        }

        EXPECT_GT (inside, 400);
        EXPECT_GT (outside, 400);
        EXPECT_EQ (wrongInside, 0);
        EXPECT_EQ (wrongOutside, 0);
    }
}

TEST (PlotShading, ABandOutsideThePictureLeavesItAsItWas)
{
    const auto ground = makeGround (40, 20);
    auto picture = ground.createCopy();
    tn::PlotShading shading;
    shading.target (picture, { 100, 50 }, 1.5f);

    struct Case { float x0, x1, top, bottom; };

    for (const auto& c : { Case { 0.0f, 60.0f, 0.0f, 30.0f },        // left of and above it
                           Case { 100.0f, 140.0f, 40.0f, 45.0f },   // right of it
                           Case { 70.0f, 90.0f, 47.0f, 60.0f } })   // below it
    {
        const float xs[] { c.x0, c.x1 }, tops[] { c.top, c.top }, bottoms[] { c.bottom, c.bottom };
        shading.fillBand (xs, tops, bottoms, 0, 1, juce::Colours::white, 1.0f, 1.0f, 0.0f, 100.0f);
    }

    int changed = 0;

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            changed += samePixel (pixelOf (picture, x, y), pixelOf (ground, x, y)) ? 0 : 1;

    EXPECT_EQ (changed, 0);
}

} // namespace
