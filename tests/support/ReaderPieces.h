#pragma once

// Reads of a file's reader from anywhere give what reading it from the start gives there: each
// piece asked for (across its end too, where a reader gives silence) is compared with the whole.

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <initializer_list>

namespace tn::test
{

struct ReaderPiece
{
    int start, count;
};

inline void expectPiecesAsFromTheStart (juce::AudioFormatReader& reader, std::initializer_list<ReaderPiece> pieces)
{
    const auto length = (int) reader.lengthInSamples;
    juce::AudioBuffer<float> whole (2, length);
    ASSERT_TRUE (reader.read (&whole, 0, length, 0, true, true));

    for (const auto [start, count] : pieces)
    {
        juce::AudioBuffer<float> piece (2, count);
        ASSERT_TRUE (reader.read (&piece, 0, count, start, true, true)) << start;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < count; ++i)
                ASSERT_EQ (piece.getSample (ch, i), start + i < length ? whole.getSample (ch, start + i) : 0.0f)
                    << "from " << start << ", sample " << i;
    }
}

} // namespace tn::test
