#pragma once

// A processor playing the benchmarks' real song, as a host plays it: the mix (the song low-passed
// at 13 kHz) on the main input and the reference (the song with its bass raised) on the side-chain
// or loaded as a reference file, or silence as a stopped transport feeds it. The analysis runs on
// this thread after every 1/60 s of audio, so each display frame finds a fresh snapshot and the
// untimed analysis does not compete with the timed work.

#include "engine/TonmirraProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <stdexcept>

namespace tn::bench
{

/** Where the reference comes from. */
enum class ReferenceSource { sidechain, file };

inline juce::File songFile (const char* name)
{
    return juce::File (TONMIRRA_BENCH_SONGS).getChildFile (name);
}

/** The whole WAV file, as the processor plays it. */
inline juce::AudioBuffer<float> readSong (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        throw std::runtime_error ("cannot read " + file.getFullPathName().toStdString() + " (built by the bench_songs target)");

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

class SongPlayer
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 400;   // two blocks per display frame

    explicit SongPlayer (ReferenceSource source)
        : mix (readSong (songFile ("mix.wav"))),
          reference (source == ReferenceSource::sidechain ? readSong (songFile ("reference.wav")) : juce::AudioBuffer<float>())
    {
        processor.runAnalysisOnCaller();
        processor.engine.setClock ([this] { return (juce::uint32) (samplesPlayed * 1000 / (juce::int64) sampleRate); });
        processor.prepareToPlay (sampleRate, blockSize);
        buffer.setSize (4, blockSize);

        if (source == ReferenceSource::file)
        {
            processor.loadReference (songFile ("reference.wav"));

            while (processor.isLoading())
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        // Into the song: the spectra and the meters have their full history.
        for (int i = 0; i < 600; ++i)
            playFrame();
    }

    ~SongPlayer() { processor.releaseResources(); }

    /** 1/60 s of the song (or of silence), then the analysis step that publishes a snapshot. */
    void playFrame()
    {
        for (int b = 0; b < 2; ++b)
        {
            buffer.clear();

            if (! silent)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto at = (int) ((position + i) % mix.getNumSamples());

                    for (int ch = 0; ch < 2; ++ch)
                    {
                        buffer.setSample (ch, i, mix.getSample (ch, at));

                        if (reference.getNumSamples() > 0)
                            buffer.setSample (2 + ch, i, reference.getSample (ch, at % reference.getNumSamples()));
                    }
                }

                position += blockSize;
            }

            processor.processBlock (buffer, midi);
            samplesPlayed += blockSize;
        }

        processor.engine.processPending();
    }

    /** From now on the transport stands: silent blocks keep arriving. */
    void stop() { silent = true; }

    /** The newest snapshot. */
    AnalysisSnapshot snapshot()
    {
        AnalysisSnapshot s;
        processor.engine.getSnapshot (s);
        return s;
    }

    /** The window opens at this scale: the saved window size is the default one times it. */
    void setWindowScale (float scale)
    {
        processor.uiState.setProperty ("layout", 4, nullptr);
        processor.uiState.setProperty ("width", juce::roundToInt (1220.0f * scale), nullptr);
        processor.uiState.setProperty ("height", juce::roundToInt (540.0f * scale), nullptr);
    }

    TonmirraProcessor processor;

private:
    juce::AudioBuffer<float> mix, reference;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::int64 position = 0, samplesPlayed = 0;
    bool silent = false;
};

} // namespace tn::bench
