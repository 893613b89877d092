// What the reference strip paints, and when: the section marks, the play position and the zoom
// bar on pixels (window scale 2, so every mark is whole pixels wide), the header's texts and
// where they go in narrow strips, and the repaints that tick asks for.

#include "support/GlyphRecorder.h"
#include "support/RefStripWindow.h"
#include "support/ViewRendering.h"

#include "shared/Fonts.h"
#include "shared/Palette.h"
#include "shared/Settings.h"

namespace tn::test
{
namespace
{

const juce::Colour white (0xffffffff);
const juce::Colour black (0xff000000);

/** Plays the installed file in "Follow timeline" for the given seconds from where it stands. */
void play (TonmirraProcessor& processor, double seconds)
{
    const auto n = (int) std::lround (seconds * processor.getHostRate());
    std::vector<float> left ((size_t) n), right ((size_t) n);
    processor.renderReference (left.data(), right.data(), n);
}

/** Leaves the processor with no play position, as a block that played nothing does. */
void stopPlaying (TonmirraProcessor& processor)
{
    float left[16], right[16];
    const juce::SpinLock::ScopedLockType lock (ReferenceTestAccess::playbackLock (processor));
    processor.renderReference (left, right, 16);
}

struct PaintedStrip : RefStripWindow
{
    void SetUp() override
    {
        strip.scale = 2.0f;
        strip.setSize (2000, 248);
        install (makeLoudThenQuiet(), 48000.0);
        processor.setPlayMode (1);
        stopPlaying (processor);
        strip.tick();
    }

    void setSection (double start, double end)
    {
        processor.setSection (start, end);
        ASSERT_TRUE (settle());
    }

    int x (double seconds) const   { return (int) std::floor (strip.timeToX (seconds)); }
    juce::Rectangle<int> area() const   { return waveArea(); }
};

TEST_F (PaintedStrip, TheSectionIsLitItsSurroundingsDimmedAndItsEdgesMarked)
{
    // Area (28, 76, 1944, 116): 194.4 pixels a second, a grid line every second. The probes sit
    // in the quiet half, between grid lines and below their labels, where no waveform reaches.
    ASSERT_EQ (area(), juce::Rectangle<int> (28, 76, 1944, 116));
    const auto whole = renderComponent (strip);
    setSection (6.0, 8.0);
    const auto marked = renderComponent (strip);
    const auto y = area().getY() + 30;

    const auto outside = x (9.5);
    EXPECT_TRUE (pixelNear (marked, outside, y, blend (whole.getPixelAt (outside, y), black, 0x47 / 255.0f)));

    const auto inside = x (7.5);
    const auto alpha = 0.1f + (0.03f - 0.1f) * ((float) y + 0.5f - (float) area().getY()) / (float) area().getHeight();
    EXPECT_TRUE (pixelNear (marked, inside, y, blend (whole.getPixelAt (inside, y), defaultAccent, alpha)));

    // Edge lines three pixels wide in the accent at 0xe6, handles of the accent at the middle.
    const auto y0 = area().getCentreY();

    for (auto edge : { 6.0, 8.0 })
    {
        const auto ex = (int) std::lround (strip.timeToX (edge)) - 1;
        EXPECT_TRUE (pixelNear (marked, ex, y, blend (whole.getPixelAt (ex, y), defaultAccent, 0xe6 / 255.0f), 6)) << edge;
        EXPECT_TRUE (pixelNear (marked, ex, y0, defaultAccent)) << edge;
        EXPECT_TRUE (pixelNear (marked, ex - 3, y0, defaultAccent)) << edge;            // 10 wide
        EXPECT_TRUE (pixelNear (marked, ex + 5, y0, defaultAccent)) << edge;
        EXPECT_FALSE (pixelNear (marked, ex + 7, y0, defaultAccent, 40)) << edge;
        EXPECT_TRUE (pixelNear (marked, ex + 3, y0 - 12, defaultAccent)) << edge;       // 36 high
        EXPECT_TRUE (pixelNear (marked, ex + 3, y0 + 12, defaultAccent)) << edge;
        EXPECT_FALSE (pixelNear (marked, ex + 3, y0 + 21, defaultAccent, 40)) << edge;
    }

    // The whole song again: no marks at all.
    setSection (0.0, 0.0);
    const auto again = renderComponent (strip);
    EXPECT_TRUE (pixelNear (again, outside, y, whole.getPixelAt (outside, y), 0));
    EXPECT_TRUE (pixelNear (again, x (6.0), y0, whole.getPixelAt (x (6.0), y0), 0));
}

TEST_F (PaintedStrip, ThePlayPositionIsABandALineAndATriangle)
{
    const auto before = renderComponent (strip);
    play (processor, 6.9);
    ASSERT_NEAR (processor.getPlayPosition(), 6.9, 1e-9);
    const auto playing = renderComponent (strip);

    // x = 28 + 6.9 x 194.4 = 1369.4: the line covers 1367.9 to 1370.9, the band 1364.4 to
    // 1374.4, the triangle's top 1361.4 to 1377.4.
    const auto y = area().getY() + 30;
    EXPECT_TRUE (pixelNear (playing, 1369, y, white));
    EXPECT_TRUE (pixelNear (playing, 1368, y, white));
    EXPECT_TRUE (pixelNear (playing, 1372, y, blend (before.getPixelAt (1372, y), white, 0x26 / 255.0f)));
    EXPECT_TRUE (pixelNear (playing, 1366, y, blend (before.getPixelAt (1366, y), white, 0x26 / 255.0f)));
    EXPECT_TRUE (pixelNear (playing, 1376, y, before.getPixelAt (1376, y), 0));
    EXPECT_TRUE (pixelNear (playing, 1375, area().getY(), white));           // the triangle's top
    EXPECT_TRUE (pixelNear (playing, 1363, area().getY(), white));
    EXPECT_TRUE (pixelNear (playing, 1376, area().getY() + 8, before.getPixelAt (1376, area().getY() + 8), 0));
    EXPECT_TRUE (pixelNear (playing, 1369, area().getY() + 8, white));
}

TEST_F (PaintedStrip, TheZoomBarShowsOnlyWhileZoomed)
{
    const auto plain = renderComponent (strip);
    strip.setView (7.0, 9.0);
    const auto zoomed = renderComponent (strip);

    // Track (40, 180, 1920, 6); the thumb spans 0.7 to 0.9 of it: 1384 to 1768.
    const auto bright = [] (juce::Colour c) { return c.getRed() >= 0x80 && c.getGreen() >= 0x80 && c.getBlue() >= 0x80; };
    EXPECT_TRUE (bright (zoomed.getPixelAt (1576, 183)));
    EXPECT_FALSE (bright (plain.getPixelAt (1576, 183)));
    EXPECT_EQ (boundsOfPixels (zoomed, bright, { 28, 178, 1944, 10 }), juce::Rectangle<int> (1384, 180, 384, 6));
    EXPECT_TRUE (pixelNear (zoomed, 100, 183, blend (plain.getPixelAt (100, 183), white, 0x1a / 255.0f), 3));
    EXPECT_EQ (countPixels (plain, bright, { 28, 178, 1944, 10 }), 0);
}

TEST_F (PaintedStrip, TheHeaderNamesTheFileAndSaysWhileItAnalyses)
{
    // A long folder: the name alone shows, not the whole path squeezed into half the header.
    install (makeLoudThenQuiet(), 48000.0, "/a/long/folder/with/many/parts/that/would/fill/the/header/Song.wav");
    const auto header = RefStripTestAccess::layout (strip).header;
    const auto textColour = [] (juce::Colour c) { return c.getRed() > 0xc0 && c.getBlue() > 0xc0; };
    const auto name = boundsOfPixels (renderComponent (strip), textColour, header.withRight (header.getCentreX()));
    const auto nameWidth = vl::makeFont (26.0f).getStringWidthFloat ("Song.wav");
    EXPECT_GT (name.getWidth(), nameWidth * 0.8f);
    EXPECT_LE (name.getRight(), 28 + (int) nameWidth + 3);

    // The caption left of the section label grows by "Analysing...   " while the loader works.
    const auto dim = near (juce::Colour (vl::colours::textDim), 40);
    const auto captionArea = header.withLeft (header.getCentreX()).withRight (RefStripTestAccess::loopButton (strip).getX());
    const auto idle = boundsOfPixels (renderComponent (strip), dim, captionArea);
    processor.setSection (2.0, 4.0);
    const auto busy = boundsOfPixels (renderComponent (strip), dim, captionArea);
    EXPECT_LT (busy.getX(), idle.getX() - (int) vl::makeFont (26.0f).getStringWidthFloat ("Analysing...") + 2);
    ASSERT_TRUE (settle());
}

TEST_F (RefStripWindow, HeaderTextsStayInTheirRowsAndWholeAtAnyWidth)
{
    // By hand, at scale 1: the buttons from the right of the inner row (14 to width - 14):
    // "Whole song" 84 t, a gap of 10, "Follow timeline" 112 t, a gap of 2, "Loop section" 98 t;
    // the header's texts from 14 to 12 before "Loop section", in the header row (8, 24 t high).
    // The line under the waveform: from 14, R(17 t) high, 3 below the wave area, which ends
    // R(20 t) above the inner bottom (height - 8).
    struct Case
    {
        int width, textSize;
        bool loading;
        juce::Rectangle<float> header, hint;
    };

    const Case cases[] {
        { 1000, 3, false, { 14, 8, 654, 24 }, { 14, 99, 972, 17 } },
        { 412, 3, false, { 14, 8, 66, 24 }, { 14, 99, 384, 17 } },
        { 368, 3, true, { 14, 8, 22, 24 }, { 14, 99, 340, 17 } },
        { 522, 6, true, { 14, 8, 29, 36 }, { 14, 111, 494, 26 } },
    };

    install (makeLoudThenQuiet(), 48000.0, "/music/My Long Reference Song Final Master v3.wav");
    processor.setSection (2.0, 4.0);
    ASSERT_TRUE (settle());

    for (const auto& c : cases)
    {
        vl::textSizeSetting().store (c.textSize);
        strip.setSize (c.width, RefStrip::getPreferredHeight());
        ReferenceTestAccess::setLoading (processor, c.loading);

        GlyphRecorder recorder;
        {
            juce::Graphics g (recorder);
            RefStripTestAccess::paintHeader (strip, g);
        }

        const auto& texts = recorder.getTexts();
        const auto where = juce::String (c.width) + " wide at text size " + juce::String (c.textSize);
        bool named = false, labelled = false, analysing = false;

        for (const auto& t : texts)
        {
            EXPECT_TRUE (c.header.contains (t.bounds) || c.hint.contains (t.bounds))
                << where << ": " << t.text << " at " << t.bounds.toString();

            // Every text whole but the help, which may end in an ellipsis.
            const auto help = t.text.startsWith ("Drag");
            const auto name = t.text.startsWith ("MyLo");
            EXPECT_TRUE (help || name || t.text == "0:10" || t.text == "Section" || t.text == "Analysing..."
                         || t.text == juce::String (juce::CharPointer_UTF8 ("0:02\xe2\x80\x93" "0:04")))
                << where << ": " << t.text;

            named = named || name;
            labelled = labelled || t.text.startsWith ("0:02");
            analysing = analysing || t.text == "Analysing...";

            for (const auto& other : texts)
                if (&other != &t)
                {
                    EXPECT_FALSE (t.bounds.intersects (other.bounds)) << where << ": " << t.text << " and " << other.text;
                }
        }

        EXPECT_TRUE (named) << where;
        EXPECT_TRUE (labelled) << where;
        EXPECT_EQ (analysing, c.loading) << where;
    }

    ReferenceTestAccess::setLoading (processor, false);
    vl::textSizeSetting().store (3);
}

struct TickedStrip : RefStripWindow
{
    void SetUp() override
    {
        strip.setSize (1000, 124);
        install (makeLoudThenQuiet(), 48000.0);
        processor.setPlayMode (1);
        strip.tick();
    }
};

TEST_F (TickedStrip, TickRepaintsOnlyWhatChanged)
{
    auto& requests = countRepaints (strip);
    strip.tick();
    EXPECT_TRUE (requests.takeAreas().empty());

    // The play position: 5 ms is not worth a frame, 20 ms is, and then only around the marks
    // at 0 s and 0.02 s.
    play (processor, 0.005);
    strip.tick();
    EXPECT_TRUE (requests.takeAreas().empty());
    play (processor, 0.015);
    strip.tick();
    const auto marks = requests.takeUnion();
    EXPECT_FALSE (marks.isEmpty());
    EXPECT_LE (marks.getWidth(), 2 + 8 + 2 + 2);
    EXPECT_EQ (marks.getY(), waveArea().getY() - 1);
    strip.tick();
    EXPECT_TRUE (requests.takeAreas().empty());

    // A section set elsewhere, with its analysis: a repaint when it starts and when it ends.
    processor.setSection (2.0, 4.0);
    strip.tick();
    EXPECT_EQ (requests.takeUnion(), strip.getLocalBounds());
    EXPECT_EQ (selection(), (TimeSpan { 2.0, 4.0 }));
    ASSERT_TRUE (pumpUntil ([this] { return ! processor.isLoading(); }, 60000));
    strip.tick();
    EXPECT_EQ (requests.takeUnion(), strip.getLocalBounds());
    strip.tick();
    EXPECT_TRUE (requests.takeAreas().empty());

    // The play mode changes only the buttons.
    processor.setPlayMode (0);
    strip.tick();
    const auto buttons = RefStripTestAccess::loopButton (strip).getBounds().getUnion (RefStripTestAccess::followButton (strip).getBounds());
    const auto changed = requests.takeUnion();
    EXPECT_FALSE (changed.isEmpty());
    EXPECT_TRUE (buttons.contains (changed)) << changed.toString();

    // Another file.
    install (makeLoudThenQuiet(), 48000.0);
    EXPECT_EQ (requests.takeUnion(), strip.getLocalBounds());
    strip.setCachedComponentImage (nullptr);
}

TEST_F (TickedStrip, ASectionSetElsewhereNeverOverridesADrag)
{
    open();
    pointer->press (at (1.0));
    pointer->dragTo (at (3.0));
    processor.setSection (6.0, 8.0);
    strip.tick();
    EXPECT_NEAR (selection().start, 1.0, 0.02);
    EXPECT_NEAR (selection().end, 3.0, 0.02);

    pointer->release (at (3.0));
    EXPECT_NEAR (processor.getSectionStart(), 1.0, 0.02);
    EXPECT_NEAR (processor.getSectionEnd(), 3.0, 0.02);
    ASSERT_TRUE (settle());
}

TEST_F (TickedStrip, TheModeButtonsFollowThePlayModeSilently)
{
    struct Counter : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++calls; }
        void buttonStateChanged (juce::Button*) override { ++calls; }
        int calls = 0;
    };

    auto& loop = RefStripTestAccess::loopButton (strip);
    auto& follow = RefStripTestAccess::followButton (strip);
    Counter counter;
    loop.addListener (&counter);
    follow.addListener (&counter);

    for (const auto mode : { 0, 1, 0 })
    {
        processor.setPlayMode (mode);   // as a restored state sets it
        strip.tick();
        EXPECT_EQ (loop.getToggleState(), mode == 0);
        EXPECT_EQ (follow.getToggleState(), mode == 1);
    }

    EXPECT_EQ (counter.calls, 0);
    EXPECT_FALSE (loop.getClickingTogglesState());
    EXPECT_FALSE (follow.getClickingTogglesState());
    loop.removeListener (&counter);
    follow.removeListener (&counter);
}

} // namespace
} // namespace tn::test
