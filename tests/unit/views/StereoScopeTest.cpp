#include "views/scope/StereoScope.h"
#include "views/TextFit.h"

#include "engine/analysis/AnalysisEngine.h"
#include "shared/Fonts.h"
#include "shared/Palette.h"
#include "shared/Settings.h"

#include "support/AudioThreadWatch.h"
#include "support/GlyphRecorder.h"
#include "support/ImageCompare.h"
#include "support/SnapshotBuilder.h"
#include "support/SyntheticMouse.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{

using namespace tn::test;

constexpr float pi = juce::MathConstants<float>::pi;

// At 232 x 330 and scale 1 the disc is centred at (116, 140) with a radius of 82; the mix's ring
// lies at 87.5 and the reference's at 93.5.
constexpr float cx = 116.0f, cy = 140.0f, radius = 82.0f, innerRing = 87.5f, outerRing = 93.5f;

/** Pairs of a 1 kHz sine decimated to 16 kHz: the same in both channels, left only, right only,
    or scaled per channel. */
struct Pairs
{
    std::vector<float> left, right;

    static Pairs sine (int n, float leftAmplitude, float rightAmplitude, int phase = 0)
    {
        Pairs p;

        for (int j = 0; j < n; ++j)
        {
            const auto v = std::sin (2.0f * pi * (float) (j + phase) / 16.0f);
            p.left.push_back (leftAmplitude * v);
            p.right.push_back (rightAmplitude * v);
        }

        return p;
    }

    static Pairs constant (int n, float value)
    {
        return { std::vector<float> ((size_t) n, value), std::vector<float> ((size_t) n, value) };
    }
};

struct Scope
{
    std::unique_ptr<tn::AnalysisEngine> engine = std::make_unique<tn::AnalysisEngine>();
    tn::StereoScope view { *engine };
    int mixCounter = 0, refCounter = 0;

    Scope()   { view.setSize (232, 330); }

    void pushMix (const Pairs& p)   { engine->mixScope.push (p.left.data(), p.right.data(), (int) p.left.size(), 1.0f, 1, mixCounter); }
    void pushRef (const Pairs& p)   { engine->referenceScope.push (p.left.data(), p.right.data(), (int) p.left.size(), 1.0f, 1, refCounter); }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            view.tick (frameSeconds);
    }

    juce::Image render()   { return renderComponent (view); }
};

struct StereoScopeTest : ::testing::Test
{
    std::shared_ptr<vl::FontHolder> fonts = vl::getFontHolder();
    Scope scope;

    /** The same panel with nothing to show and no hint: held, with no pairs. */
    juce::Image emptyDisc()
    {
        Scope held;
        held.view.setAnalysis (SnapshotBuilder().hold (true));
        held.view.tick (frameSeconds);
        return held.render();
    }

    static float distanceFromCentre (juce::Point<int> p)
    {
        return juce::Point<float> ((float) p.x + 0.5f, (float) p.y + 0.5f).getDistanceFrom ({ cx, cy });
    }

    /** The pixel whose square holds the point at an angle and radius around the disc's centre. */
    static juce::Point<int> pixelAt (float r, float angle)
    {
        const auto p = tn::pointAtAngle ({ cx, cy }, r, angle);
        return { (int) std::floor (p.x), (int) std::floor (p.y) };
    }
};

TEST_F (StereoScopeTest, DotsLieWhereTheChannelsSay)
{
    struct Case
    {
        const char* name;
        float left, right;
        std::function<float (float dx, float dy)> offLine;   // distance from the line the dots must lie on
    };

    const Case cases[] {
        { "L = R: the vertical diameter", 0.1f, 0.1f, [] (float dx, float) { return std::abs (dx); } },
        { "left only: up to the left", 0.1f, 0.0f, [] (float dx, float dy) { return std::abs (dx - dy) / std::sqrt (2.0f); } },
        { "right only: up to the right", 0.0f, 0.1f, [] (float dx, float dy) { return std::abs (dx + dy) / std::sqrt (2.0f); } },
    };

    const auto empty = emptyDisc();

    for (const auto& c : cases)
    {
        Scope s;
        s.pushMix (Pairs::sine (1360, c.left, c.right));
        s.view.tick (frameSeconds);
        const auto dots = pixelsThatDiffer (s.render(), empty, 20);

        ASSERT_GT (dots.size(), 30u) << c.name;
        int above = 0, below = 0;

        for (const auto& p : dots)
        {
            const auto dx = (float) p.x + 0.5f - cx, dy = (float) p.y + 0.5f - cy;
            EXPECT_LE (c.offLine (dx, dy), 1.8f) << c.name << " at " << p.toString();
            (dy < 0.0f ? above : below)++;
        }

        EXPECT_GT (above, 10) << c.name;
        EXPECT_GT (below, 10) << c.name;
    }
}

TEST_F (StereoScopeTest, DotsStayInsideTheDiscAndSilentPairsAreSkipped)
{
    const auto empty = emptyDisc();

    // Loud pairs: most land far outside the disc.
    scope.pushMix (Pairs::sine (1360, 1.0f, 0.7f));
    scope.view.tick (frameSeconds);
    const auto loud = pixelsThatDiffer (scope.render(), empty, 0);
    ASSERT_FALSE (loud.empty());

    for (const auto& p : loud)
        EXPECT_LE (distanceFromCentre (p), radius + 1.0f) << p.toString();

    // Pairs below 1e-6 draw nothing: the picture is the one of a scope that never had pairs,
    // with its hint.
    Scope silent, never;
    silent.pushMix (Pairs::constant (1360, 4.0e-7f));
    silent.view.tick (frameSeconds);
    never.view.tick (frameSeconds);
    EXPECT_EQ (silent.view.getMixCount(), 1360);
    EXPECT_EQ (maxImageDifference (silent.render(), never.render()), 0);

    // The hint is what differs from the held, empty disc, and it lies in the disc's middle.
    const auto hint = pixelsThatDiffer (never.render(), empty, 30);
    ASSERT_FALSE (hint.empty());
    const auto area = juce::Rectangle<float> (cx - 0.8f * radius, cy - 0.3f * radius, 1.6f * radius, 0.6f * radius).toNearestInt();

    for (const auto& p : hint)
        EXPECT_TRUE (area.contains (p)) << p.toString();
}

TEST_F (StereoScopeTest, PairsShownFollowTheEnginesRate)
{
    struct Case { double rate; int pairs; };

    for (const auto& c : { Case { 48000, 1360 }, Case { 44100, 1249 }, Case { 96000, 1360 }, Case { 8000, 680 } })
    {
        scope.engine->prepare (c.rate);
        scope.pushMix (Pairs::sine (20000, 0.1f, 0.1f));
        scope.pushRef (Pairs::sine (100, 0.1f, 0.1f));
        scope.view.tick (frameSeconds);
        EXPECT_EQ (scope.view.getMixCount(), c.pairs) << c.rate;
        EXPECT_EQ (scope.view.getRefCount(), 100) << c.rate;
    }
}

TEST_F (StereoScopeTest, DotsFadeAfterTheLastPairsAndRepaintsStop)
{
    auto& repaints = countRepaints (scope.view);
    const auto& skin = vl::getSkin();
    const auto empty = emptyDisc();

    // Every pair at one point, (116.5, 110.5): the middle of pixel (116, 110), which every square
    // covers whole. Their level of 0.12 keeps the dot gain at its start of 3, so only the fade
    // changes the dots.
    scope.pushMix ({ std::vector<float> (1360, 0.08341f), std::vector<float> (1360, 0.08628f) });
    scope.view.tick (frameSeconds);

    // The glow, then the five age buckets, each at 0.85 x fade x (20 % ... 100 %).
    const auto expected = [&] (float fade)
    {
        auto c = blend (empty.getPixelAt (116, 110), juce::Colour (skin.mix), 0.03f * fade);

        for (int bucket = 0; bucket < 5; ++bucket)
            c = blend (c, juce::Colour (skin.mix), 0.85f * fade * 0.2f * (float) (bucket + 1));

        return c;
    };

    scope.ticks (6);   // 0.1 s
    EXPECT_TRUE (pixelNear (scope.render(), 116, 110, expected (1.0f), 4));
    EXPECT_NEAR (scope.view.getDotGain(), 3.0f, 0.001f);
    const auto fresh = scope.render();

    scope.ticks (3);   // 0.15 s: still full
    EXPECT_EQ (maxImageDifference (scope.render(), fresh), 0);

    scope.ticks (12);  // 0.35 s: half
    EXPECT_TRUE (pixelNear (scope.render(), 116, 110, expected (0.5f), 4));

    scope.ticks (13);  // past 0.55 s: gone, the hint is back
    Scope never;
    never.view.tick (frameSeconds);
    EXPECT_EQ (maxImageDifference (scope.render(), never.render()), 0);

    // Repaints go on until 0.6 s, then stop.
    EXPECT_EQ (repaints.during (2, [&] { scope.view.tick (frameSeconds); }), 2);
    scope.ticks (2);
    EXPECT_EQ (repaints.during (60, [&] { scope.view.tick (frameSeconds); }), 0);
}

TEST_F (StereoScopeTest, GainBringsAFullScaleSineToNearlyTheRim)
{
    const auto empty = emptyDisc();

    for (int i = 0; i < 60; ++i)
    {
        scope.pushMix (Pairs::sine (1360, 1.0f, 1.0f, i));
        scope.view.tick (frameSeconds);
    }

    EXPECT_NEAR (scope.view.getDotGain(), 0.6f, 0.001f);

    // The peaks lie 2 x 0.6 x 0.707107 = 0.85 of the radius from the centre.
    const auto dots = pixelsThatDiffer (scope.render(), empty, 40);
    ASSERT_FALSE (dots.empty());
    int top = 10000, bottom = -1;

    for (const auto& p : dots)
    {
        top = std::min (top, p.y);
        bottom = std::max (bottom, p.y);
    }

    EXPECT_NEAR ((float) top, cy - 0.8485f * radius - 0.5f, 1.5f);
    EXPECT_NEAR ((float) bottom, cy + 0.8485f * radius - 0.5f, 1.5f);

    // Quieter again: up towards 100 with 0.9 s, exactly exponential whatever the frames.
    for (int i = 0; i < 54; ++i)
    {
        scope.pushMix (Pairs::sine (1360, 0.0036f, 0.0036f, i));
        scope.view.tick (frameSeconds);
    }

    EXPECT_NEAR (scope.view.getDotGain(), 100.0f - (100.0f - 0.6f) * std::exp (-1.0f), 0.2f);
}

TEST_F (StereoScopeTest, HoldFreezesTheDotsWhileTheArcsMove)
{
    scope.pushMix (Pairs::sine (1360, 0.1f, 0.05f));
    scope.view.tick (frameSeconds);
    scope.view.setAnalysis (SnapshotBuilder().hold (true));
    scope.view.tick (frameSeconds);
    const auto before = scope.render();

    // New pairs and a second of frames: the dots neither change nor fade.
    scope.pushMix (Pairs::sine (1360, 0.02f, 0.3f));
    scope.ticks (60);
    EXPECT_EQ (maxImageDifference (scope.render(), before), 0);

    // A reading arrives: the arcs and numbers change, the disc does not.
    tn::StereoReading r;
    r.valid = true;
    r.correlation = 0.8f;
    r.sideShare = 0.1f;
    r.sideToMidDb = -9.5f;
    scope.view.setAnalysis (SnapshotBuilder().hold (true).mixStereo (r));
    scope.ticks (60);
    const auto after = scope.render();
    const auto disc = juce::Rectangle<float> (2 * radius, 2 * radius).withCentre ({ cx, cy }).reduced (radius * 0.3f).toNearestInt();

    EXPECT_TRUE (pixelsThatDiffer (after, before, 0, disc).empty());
    EXPECT_FALSE (pixelsThatDiffer (after, before, 30, { 0, 30, 232, 220 }).empty());
    EXPECT_FALSE (pixelsThatDiffer (after, before, 30, { 0, 245, 232, 85 }).empty());
}

TEST_F (StereoScopeTest, ArcsAndTicksByAngle)
{
    const auto& skin = vl::getSkin();
    const auto empty = emptyDisc();

    // Averaged: balance 0.5 (pi/8 to the right), width 0.5 (pi/8 each side), correlation 0.5
    // (pi/8 towards the lower right). Short-term: balance -0.5, correlation -0.5.
    tn::StereoReading average, now;
    average.valid = now.valid = true;
    average.balance = 0.5f;
    average.sideShare = 0.125f;
    average.correlation = 0.5f;
    now.balance = -0.5f;
    now.correlation = -0.5f;

    auto snapshot = SnapshotBuilder().build();
    snapshot.mixStereoAverage = average;
    snapshot.mixStereoNow = now;

    // The reference: centred and narrow (the minimum half-width of 0.025), correlation 1.
    tn::StereoReading ref;
    ref.valid = true;
    ref.correlation = 1.0f;
    snapshot.referenceStereoAverage = ref;

    scope.view.setAnalysis (snapshot);
    scope.view.tick (frameSeconds);
    const auto image = scope.render();

    const auto arcColour = [&] (juce::Point<int> p, juce::uint32 colour)
    {
        return blend (empty.getPixelAt (p.x, p.y), juce::Colour (colour), (float) 0xe6 / 255.0f);
    };

    struct Probe { const char* name; float ring, angle; bool coloured; juce::uint32 colour; };

    const Probe probes[] {
        { "mix width arc at its centre", innerRing, pi / 8, true, skin.mix },
        { "mix width arc near its right end", innerRing, 0.22f * pi, true, skin.mix },
        { "left of the mix width arc", innerRing, -pi / 16, false, 0 },
        { "mix correlation arc", innerRing, 15 * pi / 16, true, skin.mix },
        { "lower left has no mix correlation", innerRing, 17 * pi / 16, false, 0 },
        { "reference width at the top", outerRing, 0.0f, true, skin.reference },
        { "beyond the reference's minimum width", outerRing, 0.06f, false, 0 },
        { "reference correlation arc", outerRing, 7 * pi / 8, true, skin.reference },
    };

    for (const auto& p : probes)
    {
        const auto px = pixelAt (p.ring, p.angle);

        if (p.coloured)
            EXPECT_TRUE (pixelNear (image, px.x, px.y, arcColour (px, p.colour), 3)) << p.name;
        else
            EXPECT_TRUE (pixelNear (image, px.x, px.y, empty.getPixelAt (px.x, px.y), 1)) << p.name;
    }

    // The short-term ticks stick out of the ring: balance at -pi/8, correlation at 9 pi / 8.
    for (auto angle : { -pi / 8, 9 * pi / 8 })
    {
        const auto px = pixelAt (innerRing + 2.6f, angle);
        EXPECT_GT (colourDistance (image.getPixelAt (px.x, px.y), empty.getPixelAt (px.x, px.y)), 60) << angle;
    }

    // The numbers of the rows, with the typographic minus.
    EXPECT_TRUE (tn::formatCorrelation (now).startsWith (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"))));
}

TEST_F (StereoScopeTest, LegendAndTitleClicksThroughTheWindow)
{
    const auto& skin = vl::getSkin();
    scope.pushMix (Pairs::sine (1360, 0.1f, 0.1f));
    scope.pushRef (Pairs::sine (1360, 0.1f, -0.1f));
    scope.view.tick (frameSeconds);

    TestWindow window (scope.view, 232, 330);
    const auto image = scope.render();
    const auto header = juce::Rectangle<int> (0, 0, 232, 30);
    const auto mixDot = boundsOfPixels (image, near (juce::Colour (skin.mix), 8), header);
    const auto refDot = boundsOfPixels (image, near (juce::Colour (skin.reference), 8), header);
    ASSERT_FALSE (mixDot.isEmpty());
    ASSERT_FALSE (refDot.isEmpty());
    EXPECT_LT (mixDot.getRight(), refDot.getX());   // the mix's entry is left of the reference's

    std::vector<std::pair<bool, bool>> changes;
    int closes = 0;
    scope.view.onDotsChanged = [&] (bool mix, bool ref) { changes.emplace_back (mix, ref); };

    DesktopPointer pointer (window);

    // Without onClose a click on the title changes nothing.
    pointer.click ({ 16, 18 });
    EXPECT_TRUE (changes.empty());

    pointer.click (mixDot.getCentre().toFloat());
    ASSERT_EQ (changes.size(), 1u);
    EXPECT_EQ (changes[0], std::make_pair (false, true));
    EXPECT_FALSE (scope.view.areMixDotsShown());

    // The mix's entry dims to 0.3 and its dots are gone; the reference's remain.
    const auto hidden = scope.render();
    const auto c = mixDot.getCentre();
    const auto ground = image.getPixelAt (mixDot.getX() - 4, c.y);
    EXPECT_TRUE (pixelNear (hidden, c.x, c.y, blend (ground, juce::Colour (skin.mix), 0.3f), 6));
    EXPECT_GT (countPixels (image, near (juce::Colour (skin.mix), 40), { 30, 50, 172, 180 }), 0);
    EXPECT_EQ (countPixels (hidden, near (juce::Colour (skin.mix), 40), { 30, 50, 172, 180 }), 0);
    EXPECT_GT (countPixels (hidden, near (juce::Colour (skin.reference), 60), { 30, 50, 172, 180 }), 0);

    DesktopPointer::pause (1000);
    pointer.click (refDot.getCentre().toFloat());
    ASSERT_EQ (changes.size(), 2u);
    EXPECT_EQ (changes[1], std::make_pair (false, false));

    scope.view.onClose = [&] { ++closes; };
    DesktopPointer::pause (1000);
    pointer.click ({ 16, 18 });
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (changes.size(), 2u);
}

TEST_F (StereoScopeTest, TitleHoverEndsWhenTheMouseLeaves)
{
    TestWindow window (scope.view, 232, 330);
    const auto header = juce::Rectangle<int> (0, 0, 232, 30);
    const auto before = scope.render();

    DesktopPointer pointer (window);
    const auto hovered = pointer.hover ({ 16, 18 }, [&] { return scope.render(); });
    EXPECT_FALSE (pixelsThatDiffer (hovered, before, 20, header).empty()) << "the title dims and shows its close mark";

    pointer.leave();
    flushRepaints (window);
    EXPECT_EQ (maxImageDifference (scope.render(), before), 0);
}

TEST_F (StereoScopeTest, TooltipRegions)
{
    scope.render();   // the regions come from a paint

    struct Case { juce::Point<float> at; const char* firstLine; };

    const Case cases[] {
        { { 16, 18 }, "Stereo Scope\nClick to close." },
        { { 200, 18 }, "Mix and Ref dots\n" },
        { { 116, 257 }, "Correlation\n" },
        { { 116, 273 }, "Width (S/M)\n" },
        { { 116, 289 }, "Balance\n" },
        { { cx, cy }, "Dots\n" },
        { { cx + 50, cy + 50 }, "Dots\n" },
        { { cx, cy - 90 }, "Width and balance\n" },
        { { cx - 70, cy - 70 }, "Width and balance\n" },
        { { cx, cy + 100 }, "Correlation\n" },
        { { cx, cy - 110 }, "Stereo Scope\nYour mix" },
        { { 4, 325 }, "Stereo Scope\nYour mix" },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (scope.view.getTooltipAt (c.at).startsWith (c.firstLine))
            << c.at.toString() << ": " << scope.view.getTooltipAt (c.at);
}

TEST_F (StereoScopeTest, IdleWhenNothingChanges)
{
    auto& repaints = countRepaints (scope.view);
    tn::StereoReading r;
    r.valid = true;
    r.correlation = 0.4f;
    r.balance = -0.2f;
    r.sideShare = 0.2f;
    scope.pushMix (Pairs::sine (1360, 0.2f, 0.1f));
    scope.view.setAnalysis (SnapshotBuilder().mixStereo (r).referenceStereo (r));

    // The readings glide and the dots fade: the scope paints.
    EXPECT_GT (repaints.during (120, [&] { scope.view.tick (frameSeconds); }), 30);

    // Settled, with no new snapshot and no new pairs: it does not.
    EXPECT_EQ (repaints.during (120, [&] { scope.view.tick (frameSeconds); }), 0);

    // A snapshot with the same readings changes nothing on screen; one with a new reading is
    // drawn (and glides).
    scope.view.setAnalysis (SnapshotBuilder().mixStereo (r).referenceStereo (r));
    EXPECT_EQ (repaints.during (10, [&] { scope.view.tick (frameSeconds); }), 0);
    r.correlation = 0.5f;
    scope.view.setAnalysis (SnapshotBuilder().mixStereo (r).referenceStereo (r));
    EXPECT_GE (repaints.during (10, [&] { scope.view.tick (frameSeconds); }), 1);

    // Silent pairs keep arriving, as a stopped transport feeds them: once the dots are gone
    // nothing changes on screen.
    scope.pushMix (Pairs::constant (1360, 0.0f));
    repaints.during (60, [&] { scope.view.tick (frameSeconds); });
    EXPECT_EQ (repaints.during (60, [&]
    {
        scope.pushMix (Pairs::constant (20, 0.0f));
        scope.view.tick (frameSeconds);
    }), 0);
}

TEST_F (StereoScopeTest, CachedLayerLooksLikeThePaintedOne)
{
    struct Case { int skin, textSize; float scale; int w, h; bool mixShown; };

    const Case cases[] { { 0, 3, 1.0f, 232, 330, true }, { 5, 6, 1.0f, 232, 330, false },
                         { 2, 1, 2.2f, 510, 726, true }, { 0, 3, 1.3f, 400, 900, true } };

    tn::StereoReading r;
    r.valid = true;
    r.correlation = 0.6f;
    r.sideShare = 0.3f;
    r.balance = 0.2f;

    for (const auto& c : cases)
    {
        vl::skinSetting().store (c.skin);
        vl::textSizeSetting().store (c.textSize);
        Scope s;
        s.view.scale = c.scale;
        s.view.setSize (c.w, c.h);
        s.view.setDotsShown (c.mixShown, true);
        s.pushMix (Pairs::sine (1360, 0.2f, 0.1f));
        s.pushRef (Pairs::sine (1360, 0.1f, 0.2f));
        s.view.setAnalysis (SnapshotBuilder().mixStereo (r).referenceStereo (r).solo (5).listen (2));
        s.view.tick (frameSeconds);

        s.view.getStaticLayer().enabled = false;
        const auto painted = s.render();
        s.view.getStaticLayer().enabled = true;
        s.render();
        EXPECT_LE (maxImageDifference (s.render(), painted), 1) << "skin " << c.skin << ", scale " << c.scale;
    }

    vl::skinSetting().store (0);
    vl::textSizeSetting().store (3);
}

TEST_F (StereoScopeTest, PaintAllocatesTheSameForManyPairsAndMore)
{
    // The same figure from many pairs and from four times as many: the dots are filled a band
    // of rows at a time, so what a paint allocates depends on the rows the figure reaches (the
    // same here), not on how many dots lie in them. No block the C library would map fresh from
    // the system (128 KiB or more) is taken: a list of squares once got a table with two
    // crossings a row for every square in it.
    const auto countsOfAPaint = [] (int pairs)
    {
        Scope s;
        s.pushMix (Pairs::sine (pairs, 0.3f, 0.2f));
        s.pushRef (Pairs::sine (pairs, 0.2f, 0.3f));
        s.view.tick (frameSeconds);
        juce::Image image (juce::Image::ARGB, 232, 330, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        s.view.paintEntireComponent (g, false);   // builds the cached layer and the glyph caches
        return watchAudioThread ([&] { s.view.paintEntireComponent (g, false); });
    };

    const auto many = countsOfAPaint (1360), moreStill = countsOfAPaint (5440);
    EXPECT_EQ (many.allocations, moreStill.allocations);

    if (countsCAllocations())
    {
        EXPECT_LT (moreStill.largestAllocation, 128 * 1024);
    }
}

TEST_F (StereoScopeTest, AnalysisThreadPushesWhileTheScopeTicks)
{
    // The analysis thread's work: blocks in, steps, snapshots and scope pairs out.
    std::atomic<bool> stop { false };
    std::thread analysis ([&]
    {
        std::vector<float> block (512);
        int64_t position = 0;

        while (! stop)
        {
            for (auto& x : block)
                x = 0.3f * std::sin ((float) (position++) * 0.05f);

            scope.engine->pushAudio (block.data(), block.data(), block.data(), nullptr, block.data(), block.data(), 512);
            scope.engine->processPending();
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    tn::AnalysisSnapshot snapshot;
    int lastSerial = 0;

    for (int i = 0; i < 60; ++i)
    {
        if (scope.engine->getSerial() != lastSerial)
        {
            scope.engine->getSnapshot (snapshot);
            lastSerial = snapshot.serial;
            scope.view.setAnalysis (snapshot);
        }

        scope.view.tick (frameSeconds);
        scope.render();
        std::this_thread::sleep_for (std::chrono::milliseconds (16));
    }

    stop = true;
    analysis.join();
    EXPECT_EQ (scope.view.getMixCount(), 1360);
    EXPECT_GT (scope.view.getRefCount(), 0);
}

TEST_F (StereoScopeTest, RateAndDecimationMayChangeWhileTheScopeReads)
{
    // A host may prepare again while the window is open; the scope reads the rate on the message
    // thread meanwhile.
    std::atomic<bool> stop { false };
    std::thread host ([&]
    {
        for (int i = 0; ! stop; ++i)
            scope.engine->prepare (i % 2 == 0 ? 44100.0 : 96000.0);
    });

    for (int i = 0; i < 200; ++i)
        scope.view.tick (frameSeconds);

    stop = true;
    host.join();

    scope.engine->prepare (44100.0);
    scope.pushMix (Pairs::sine (5000, 0.1f, 0.1f));
    scope.view.tick (frameSeconds);
    EXPECT_EQ (scope.view.getMixCount(), 1249);
}

TEST_F (StereoScopeTest, ReadingsStayWholeInsideTheirRowsAndApart)
{
    // At 232 x 330, scale 1, the content runs from x 10 to 222; labels take 0.42 of it (to 99).
    // Text size 3: the disc area is 12 taller than it needs, so the rows block (66 high) moves
    // up by 6: rows of 16 from y 249. Text size 6: rows of 24 from 223.
    struct Case
    {
        int textSize;
        float top, pitch;
    };

    const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));

    tn::StereoReading mix, reference;
    mix.valid = reference.valid = true;
    mix.correlation = 0.5f;
    mix.sideToMidDb = -12.34f;
    mix.balance = 0.13165f;          // R 2.3 dB
    reference.correlation = -0.25f;
    reference.sideToMidDb = -3.0f;
    reference.balance = -0.2f;       // L 3.5 dB

    const char* const labels[] { "Correlation", "Width (S/M)", "Balance" };
    const juce::String values[3][2] { { "+0.50", minus + "0.25" }, { minus + "12.3 dB", minus + "3.0 dB" }, { "R 2.3 dB", "L 3.5 dB" } };

    for (const auto& c : { Case { 3, 249.0f, 16.0f }, Case { 6, 223.0f, 24.0f } })
    {
        vl::textSizeSetting().store (c.textSize);
        Scope s;
        s.view.getStaticLayer().enabled = false;
        s.view.setAnalysis (SnapshotBuilder().mixStereo (mix).referenceStereo (reference));
        s.view.tick (frameSeconds);
        const auto texts = recordTexts (s.view);

        for (int i = 0; i < 3; ++i)
        {
            const juce::Rectangle<float> row (10.0f, c.top + (float) i * c.pitch, 212.0f, c.pitch);
            auto inRow = textsBetween (texts, row.getY(), row.getBottom());
            std::sort (inRow.begin(), inRow.end(), [] (const auto& a, const auto& b) { return a.bounds.getX() < b.bounds.getX(); });
            ASSERT_EQ (inRow.size(), 3u) << "text size " << c.textSize << ", row " << labels[i];

            // The label, then each value whole, or without its unit.
            EXPECT_EQ (inRow[0].text, juce::String (labels[i]).removeCharacters (" "));
            EXPECT_LE (inRow[0].bounds.getRight(), 10.0f + 0.42f * 212.0f);

            for (int j = 0; j < 2; ++j)
            {
                const auto& v = values[i][j];
                const auto& drawn = inRow[(size_t) j + 1].text;
                EXPECT_TRUE (drawn == v.removeCharacters (" ") || drawn == tn::splitUnit (v).number.removeCharacters (" "))
                    << "text size " << c.textSize << ": " << drawn << " for " << v;
            }

            // Both values lose their unit or neither does.
            EXPECT_EQ (inRow[1].text.endsWith ("dB"), inRow[2].text.endsWith ("dB")) << "text size " << c.textSize;

            for (size_t j = 0; j < inRow.size(); ++j)
            {
                EXPECT_TRUE (row.contains (inRow[j].bounds)) << "text size " << c.textSize << ": " << inRow[j].text << " at "
                                                             << inRow[j].bounds.toString() << " leaves " << row.toString();

                if (j > 0)
                {
                    EXPECT_GE (inRow[j].bounds.getX() - inRow[j - 1].bounds.getRight(), 2.0f)
                        << "text size " << c.textSize << ": " << inRow[j - 1].text << " touches " << inRow[j].text;
                }
            }
        }
    }

    vl::textSizeSetting().store (3);
}

} // namespace
