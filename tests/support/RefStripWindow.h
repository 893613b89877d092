#pragma once

// A reference strip on a real processor, shown in a window on the desktop and driven through the
// window's peer: the fixture of the strip's interaction and painting tests.

#include "MessagePump.h"
#include "RefStripAccess.h"
#include "ReferenceFiles.h"
#include "ReferenceSlots.h"
#include "SyntheticMouse.h"
#include "ViewRendering.h"

#include <gtest/gtest.h>

#include <memory>

namespace tn::test
{

class RefStripWindow : public ::testing::Test
{
public:
    /** Shows the strip in a window of the size (scale 1 unless asked otherwise). */
    void open (int width = 1000, int height = 124, float scale = 1.0f)
    {
        strip.scale = scale;
        window = std::make_unique<TestWindow> (strip, width, height);
        pointer = std::make_unique<DesktopPointer> (*window);
    }

    /** Installs audio as the reference, as a completed load does, and lets the strip see it. */
    void install (juce::AudioBuffer<float> audio, double rate, const juce::String& path = "/music/Crafted Reference.wav")
    {
        processor.applyLoadedReference (makeReferenceSlot (std::move (audio), rate, path));
        strip.tick();
    }

    /** Waits for the loader's section analysis to finish, then lets the strip see it. */
    bool settle()
    {
        const auto done = pumpUntil ([this] { return ! processor.isLoading(); }, 60000);
        strip.tick();
        return done;
    }

    /** How many loads, sections and clears the processor was asked for. */
    juce::uint64 requests() const   { return ReferenceTestAccess::loaderGeneration (processor); }

    juce::Rectangle<int> waveArea() const   { return RefStripTestAccess::layout (strip).waveArea; }
    juce::Point<float> at (double seconds) const   { return { strip.timeToX (seconds), (float) waveArea().getCentreY() }; }
    TimeSpan selection() const   { return RefStripTestAccess::selection (strip); }
    TimeSpan view() const   { return RefStripTestAccess::view (strip); }

    /** The processor's section as the strip shows it: the end of the file for an end of 0. */
    TimeSpan installedSection() const
    {
        const auto end = processor.getSectionEnd();
        return { processor.getSectionStart(), end > 0.0 ? end : processor.getReferenceAudio()->getNumSamples() / processor.getReferenceRate() };
    }

    void TearDown() override
    {
        pointer.reset();
        window.reset();
        EXPECT_TRUE (pumpUntil ([this] { return ! processor.isLoading(); }, 60000)) << "the loader never finished";
    }

    TonmirraProcessor processor;
    RefStrip strip { processor };
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<DesktopPointer> pointer;
};

} // namespace tn::test
