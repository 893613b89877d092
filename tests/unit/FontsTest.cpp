/*
 * Checks that the shared font holder serves the embedded typefaces and that the fonts made from it
 * behave as the interface needs. The glyph outlines and rendered pixels of the holder's typefaces
 * are compared with typefaces loaded from the installed font files. The number fonts must have
 * digits of one width. The holder must be shared while someone holds it and made again once
 * everyone has let go, and concurrent first calls from many threads must all get one holder.
 */
#include "shared/Fonts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

// Debian's fonts-inter files, the ones embedded at build time.
juce::Typeface::Ptr loadInterFile (const char* name)
{
    // The file is read whole; when it is missing or unreadable the block stays empty, so the
    // helper returns nullptr rather than a typeface made from no bytes.
    juce::MemoryBlock data;
    juce::File ("/usr/share/fonts/opentype/inter").getChildFile (name).loadFileAsData (data);
    return data.isEmpty() ? nullptr : juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// The path's text form compares glyph geometry exactly, so two typefaces match only when their
// outlines are identical point for point.
juce::String outlineOf (juce::Typeface& typeface, juce::juce_wchar c)
{
    juce::Path path;
    typeface.getOutlineForGlyph ((int) c, path);
    return path.toString();
}

juce::Image render (const juce::String& text, const juce::Font& font)
{
    // The 240 by 40 image starts cleared, and drawing uses the software renderer, so identical
    // fonts give identical pixels; the baseline at y 30 leaves room for descenders.
    juce::Image image (juce::Image::ARGB, 240, 40, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawSingleLineText (text, 4, 30);
    return image;
}

// Both images come from render, so they share its 240 by 40 size.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return count;
}

TEST (Fonts, TypefacesAreTheEmbeddedInterFiles)
{
    const auto holder = vl::getFontHolder();
    const auto regularFile = loadInterFile ("Inter-Regular.otf");
    const auto semiBoldFile = loadInterFile ("Inter-SemiBold.otf");
    ASSERT_NE (regularFile, nullptr);
    ASSERT_NE (semiBoldFile, nullptr);

    // Regular and bold share the family name and differ only by style, so the style check is what
    // tells them apart.
    EXPECT_EQ (holder->regular->getName(), "Inter");
    EXPECT_EQ (holder->bold->getName(), "Inter");
    EXPECT_NE (holder->regular->getStyle(), holder->bold->getStyle());

    // Letters, symbols and digits cover several kinds of glyph; the check that regular differs
    // from bold keeps the first two comparisons from passing trivially.
    for (const auto c : juce::String ("AgQz&%019"))
    {
        EXPECT_EQ (outlineOf (*holder->regular, c), outlineOf (*regularFile, c)) << (char) c;
        EXPECT_EQ (outlineOf (*holder->bold, c), outlineOf (*semiBoldFile, c)) << (char) c;
        EXPECT_NE (outlineOf (*holder->regular, c), outlineOf (*holder->bold, c)) << (char) c;
    }

    EXPECT_EQ (vl::makeFont (20.0f).getTypefacePtr(), holder->regular);
    EXPECT_EQ (vl::makeFont (20.0f, true).getTypefacePtr(), holder->bold);
    EXPECT_EQ (vl::makeNumberFont (20.0f).getTypefacePtr(), holder->regularNumbers);
    EXPECT_EQ (vl::makeNumberFont (20.0f, true).getTypefacePtr(), holder->boldNumbers);
    EXPECT_FLOAT_EQ (vl::makeFont (17.5f).getHeight(), 17.5f);
}

TEST (Fonts, TextIsDrawnWithTheEmbeddedTypeface)
{
    const juce::String text ("Quartz glyph 0123");
    const auto drawn = render (text, vl::makeFont (24.0f));
    const auto drawnBold = render (text, vl::makeFont (24.0f, true));

    // The renderer caches glyphs by font name, style and size: forget them before drawing the
    // same text with typefaces read from Debian's font files.
    juce::Typeface::clearTypefaceCache();
    const auto fromFile = render (text, juce::Font (loadInterFile ("Inter-Regular.otf")).withHeight (24.0f));
    const auto fromBoldFile = render (text, juce::Font (loadInterFile ("Inter-SemiBold.otf")).withHeight (24.0f));
    // The default sans-serif font is the control that shows the pixel comparison can tell two
    // different typefaces apart.
    const auto otherFont = render (text, juce::Font (juce::Font::getDefaultSansSerifFontName(), 24.0f, 0));

    EXPECT_EQ (differingPixels (drawn, fromFile), 0);
    EXPECT_EQ (differingPixels (drawnBold, fromBoldFile), 0);
    EXPECT_GT (differingPixels (drawn, drawnBold), 50);
    EXPECT_GT (differingPixels (drawn, otherFont), 100);
}

TEST (Fonts, NumberFontHasDigitsOfEqualWidth)
{
    for (const auto bold : { false, true })
    {
        // The width of "0" is the reference; narrowest starts at 1000 so that the first digit
        // measured replaces it.
        const auto numbers = vl::makeNumberFont (20.0f, bold);
        const auto text = vl::makeFont (20.0f, bold);
        const auto width = numbers.getStringWidthFloat ("0");
        float narrowest = 1000.0f, widest = 0.0f;

        for (const auto* digit : { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9" })
        {
            EXPECT_FLOAT_EQ (numbers.getStringWidthFloat (digit), width) << digit << " bold " << bold;
            narrowest = juce::jmin (narrowest, text.getStringWidthFloat (digit));
            widest = juce::jmax (widest, text.getStringWidthFloat (digit));
        }

        EXPECT_GT (widest - narrowest, 1.0f) << "the text font keeps proportional digits";
        // Strings with the same number of digits and the same other characters must have equal
        // widths; text without digits must be as wide as in the text font.
        EXPECT_FLOAT_EQ (numbers.getStringWidthFloat ("-12.5 dB LUFS Hz"), numbers.getStringWidthFloat ("-88.0 dB LUFS Hz"));
        EXPECT_FLOAT_EQ (numbers.getStringWidthFloat ("dB LUFS"), text.getStringWidthFloat ("dB LUFS"));
        EXPECT_FLOAT_EQ (numbers.getHeight(), text.getHeight());

        // The renderer's glyph caches tell fonts apart by name, style and size only.
        EXPECT_NE (numbers.getTypefaceName(), text.getTypefaceName());
    }

    // Numbers drawn right after text of the same size keep their own digits.
    render ("1111", vl::makeFont (20.0f));
    // The render just above leaves the text font's "1" in the glyph cache; if that cache mixed up
    // the two fonts, these digits would come out the same as the text font's and the count would
    // fall below 20.
    const auto numbers = render ("1111", vl::makeNumberFont (20.0f));
    const auto text = render ("1111", vl::makeFont (20.0f));
    EXPECT_GT (differingPixels (numbers, text), 20);
}

TEST (Fonts, HolderIsSharedWhileHeldAndRecreatedAfterwards)
{
    // The weak pointer watches the holder without keeping it alive, so once a and b go out of
    // scope it can show whether anything else still holds it.
    std::weak_ptr<vl::FontHolder> first;
    {
        const auto a = vl::getFontHolder();
        const auto b = vl::getFontHolder();
        EXPECT_EQ (a, b);
        EXPECT_EQ (vl::makeFont (12.0f).getTypefacePtr(), a->regular);
        first = a;
    }

    EXPECT_TRUE (first.expired());

    // With the first holder gone, getFontHolder must build a new one with its typefaces loaded.
    const auto again = vl::getFontHolder();
    EXPECT_NE (again, nullptr);
    EXPECT_NE (again->regular, nullptr);
}

TEST (Fonts, CacheIsSafeFromManyThreads)
{
    constexpr int numThreads = 8;
    // The two counters act as spin barriers: "starting" releases all threads into getFontHolder
    // together, and "holding" keeps every first holder alive until all have been stored. This way
    // equal addresses cannot come from memory that was freed and reused.
    std::atomic<int> starting { numThreads }, holding { numThreads };
    std::atomic<int> mismatches { 0 };
    std::vector<const vl::FontHolder*> firstHolders (numThreads);   // all held at the same time
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back ([&, t]
        {
            // Concurrent first calls: one holder for all.
            --starting;
            while (starting.load() > 0) {}

            auto first = vl::getFontHolder();
            firstHolders[(size_t) t] = first.get();
            --holding;
            while (holding.load() > 0) {}
            first.reset();

            // Then holders come and go while fonts are made.
            for (int i = 0; i < 300; ++i)
            {
                // The bold choice depends on the thread and the step, so at any moment the threads
                // ask for a mix of styles and sizes from 10 to 16.
                const auto bold = (t + i) % 3 == 0;
                const auto holder = vl::getFontHolder();
                const auto font = (i % 2 == 0) ? vl::makeFont (10.0f + (float) (i % 7), bold)
                                               : vl::makeNumberFont (12.0f, bold);
                // The holder is held for the whole step, so the typeface the font points to must
                // be the one this live holder keeps.
                const auto& expected = (i % 2 == 0) ? (bold ? holder->bold : holder->regular)
                                                    : (bold ? holder->boldNumbers : holder->regularNumbers);

                if (font.getTypefacePtr() != expected)
                    ++mismatches;
            }
        });
    }

    for (auto& t : threads)
        t.join();

    EXPECT_EQ (mismatches.load(), 0);

    // Every thread must have got the same holder as thread 0.
    for (int t = 1; t < numThreads; ++t)
        EXPECT_EQ (firstHolders[(size_t) t], firstHolders[0]);
}

} // namespace
