// What the editor's small components cost on the message thread: the match status's frame step
// (every display frame while the match is on) and its paint, the top bar's drawn buttons, opening
// the advanced panel, and the send panel's refresh (every 15 frames while sending). Painted with
// the software renderer at scale 1, with the typefaces held as a window holds them.

#include "editor/buttons/IconButton.h"
#include "editor/buttons/PhoneButton.h"
#include "editor/panels/AdvancedPanel.h"
#include "editor/panels/MatchStatus.h"
#include "editor/send/SendPanel.h"
#include "engine/TonmirraProcessor.h"
#include "shared/Fonts.h"
#include "shared/LookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{
    /** Paints the component into a reused image, as a repaint of its whole area does. */
    void paintRepeatedly (benchmark::State& state, juce::Component& component)
    {
        const auto fonts = vl::getFontHolder();
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());

        for (auto _ : state)
        {
            juce::Graphics g (image);
            component.paintEntireComponent (g, false);
            benchmark::ClobberMemory();
        }
    }

    void matchStatusFrame (benchmark::State& state)
    {
        tn::MatchStatus status;
        status.setSize (164, 24);
        status.setActive (true);
        float gain = -3.0f;

        for (auto _ : state)
        {
            gain += 0.01f;   // a slow drift: a new text every tenth frame
            status.update (gain, gain > 0.0f ? 1.5f : 0.0f, 1.0 / 60.0);
            benchmark::DoNotOptimize (status.getClipLight());
        }
    }

    void matchStatusPaint (benchmark::State& state)
    {
        tn::MatchStatus status;
        status.setSize (164, 24);
        status.setActive (state.range (0) != 0);
        status.update (-3.2f, 1.5f, 1.0 / 60.0);
        paintRepeatedly (state, status);
    }

    void iconButtonPaint (benchmark::State& state)
    {
        vl::LookAndFeel lookAndFeel;
        tn::IconButton button ("Icon", (int) state.range (0));
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (30, 22);
        paintRepeatedly (state, button);
        button.setLookAndFeel (nullptr);
    }

    void phoneButtonPaint (benchmark::State& state)
    {
        vl::LookAndFeel lookAndFeel;
        tn::PhoneButton button;
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (76, 22);
        paintRepeatedly (state, button);
        button.setLookAndFeel (nullptr);
    }

    void advancedPanelOpen (benchmark::State& state)
    {
        const auto fonts = vl::getFontHolder();

        for (auto _ : state)
        {
            tn::AdvancedPanel panel (30.0f, 20000.0f, 1.0f, {}, {}, true);
            benchmark::DoNotOptimize (panel.getHeight());
        }
    }

    void sendPanelRefresh (benchmark::State& state)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
        tn::TonmirraProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor.setSend (true, true);

        tn::SendPanel panel (processor);
        panel.setSize (900, 520);

        for (auto _ : state)
            panel.updateState();

        processor.setSend (false, false);
    }

    BENCHMARK (matchStatusFrame);
    BENCHMARK (matchStatusPaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
    BENCHMARK (iconButtonPaint)->DenseRange (0, 5)->Unit (benchmark::kMicrosecond);
    BENCHMARK (phoneButtonPaint)->Unit (benchmark::kMicrosecond);
    BENCHMARK (advancedPanelOpen)->Unit (benchmark::kMicrosecond);
    BENCHMARK (sendPanelRefresh)->Unit (benchmark::kMicrosecond);
}
