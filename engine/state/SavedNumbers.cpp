#include "SavedNumbers.h"

#include <charconv>
#include <cmath>

namespace tn
{

namespace
{
    std::optional<double> parseDecimal (const juce::String& text)
    {
        const auto trimmed = text.trim();
        const auto* start = trimmed.toRawUTF8();
        const auto* end = start + trimmed.getNumBytesAsUTF8();
        double value = 0.0;
        const auto [last, error] = std::from_chars (start, end, value, std::chars_format::general);

        if (error != std::errc() || last != end || start == end || ! std::isfinite (value))
            return std::nullopt;

        return value;
    }
}

std::optional<double> readSavedNumber (const juce::var& value)
{
    if (value.isString())
        return parseDecimal (value.toString());

    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        const auto number = (double) value;
        return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
    }

    return std::nullopt;
}

double asWrittenNumber (double value)
{
    // Text and value settle within a step or two: from then on each gives the other.
    for (int step = 0; step < 8; ++step)
    {
        const auto read = parseDecimal (juce::var (value).toString());

        if (! read || *read == value)
            break;

        value = *read;
    }

    return value;
}

double asWrittenParameterValue (const juce::RangedAudioParameter& parameter, double value)
{
    const auto& range = parameter.getNormalisableRange();
    auto held = (float) juce::jlimit ((double) range.start, (double) range.end, value);

    // The conversion there and back settles on a value that it keeps within a step or two.
    for (int step = 0; step < 8; ++step)
    {
        const auto next = parameter.convertFrom0to1 (parameter.convertTo0to1 (held));

        if (next == held)
            break;

        held = next;
    }

    return asWrittenNumber ((double) held);
}

} // namespace tn
