#pragma once

#include "engine/analysis/AnalysisEngine.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace tn::test
{

/** One sine component of a test signal. */
struct Sine
{
    double hz = 1000.0;
    float amplitude = 0.0f;
};

/** The six engine inputs (mix L/R, reference L/R, output L/R), each a sum of sines. */
struct Scene
{
    std::array<std::vector<Sine>, 6> channels;

    /** The same tone in mix and output (both channels), another level of it in the reference. */
    static Scene tone (float mix, float reference, double hz = 1000.0)
    {
        Scene s;

        for (int ch = 0; ch < 6; ++ch)
            s.channels[(size_t) ch] = { { hz, ch == 2 || ch == 3 ? reference : mix } };

        return s;
    }
};

/** Drives an engine on the test's own thread with a clock the test sets. */
class EngineDriver
{
public:
    EngineDriver()
    {
        engine.setClock ([this] { return now; });
    }

    /** Pushes frames of the scene in blocks, running one analysis step after each block. */
    void feed (const Scene& scene, int frames, int blockSize)
    {
        std::array<std::vector<float>, 6> block;

        for (auto& b : block)
            b.resize ((size_t) blockSize);

        for (int done = 0; done < frames; done += blockSize)
        {
            const auto n = std::min (blockSize, frames - done);
            render (scene, block, n);
            engine.pushAudio (block[0].data(), block[1].data(), block[2].data(), block[3].data(),
                              block[4].data(), block[5].data(), n);
            engine.processPending();
        }
    }

    /** Pushes whole hops of the scene, one step (and so one spectrum frame) per hop. */
    void feedHops (const Scene& scene, int hops)
    {
        feed (scene, hops * engine.getHopSize(), engine.getHopSize());
    }

    void feedSeconds (const Scene& scene, double seconds)
    {
        feed (scene, (int) std::lround (seconds * engine.getSampleRate()), engine.getHopSize());
    }

    /** With hold on, fills the mono rings with the scene only, then makes one spectrum frame of
        it, so the frame holds nothing of what played before. */
    void feedPureFrame (const Scene& scene)
    {
        const auto wasHolding = engine.holdOn.load();
        engine.holdOn = true;
        feedHops (scene, 4);
        engine.holdOn = wasHolding;
        feedHops (scene, 1);
    }

    /** One step without audio, late enough for the heartbeat to publish. */
    AnalysisSnapshot publishNow()
    {
        now += AnalysisEngine::heartbeatMs + 1;
        engine.processPending();
        return snapshot();
    }

    AnalysisSnapshot snapshot() const
    {
        AnalysisSnapshot s;
        engine.getSnapshot (s);
        return s;
    }

    juce::uint32 now = 100000;
    std::unique_ptr<AnalysisEngine> owner = std::make_unique<AnalysisEngine>();
    AnalysisEngine& engine = *owner;

private:
    void render (const Scene& scene, std::array<std::vector<float>, 6>& block, int n)
    {
        const auto rate = engine.getSampleRate();

        for (size_t ch = 0; ch < 6; ++ch)
        {
            for (int i = 0; i < n; ++i)
            {
                double x = 0.0;

                for (const auto& sine : scene.channels[ch])
                    x += sine.amplitude * std::sin (juce::MathConstants<double>::twoPi * sine.hz * (double) (position + i) / rate);

                block[ch][(size_t) i] = (float) x;
            }
        }

        position += n;
    }

    int64_t position = 0;
};

} // namespace tn::test
