#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace tn
{

/** Numbers as saved states and preset files hold them: the text of the framework's number
    variants. What is read and what is written again agree, so that a state or preset saved
    after it was loaded loads to the same value and is written the same. */

/** A number variant, a switch (0 or 1), or text that is one decimal number and nothing else, read
    the same in every locale ("12abc", "0x1F", "1,5", "inf" and an empty text are none); none for
    anything else and for numbers that are not finite. */
std::optional<double> readSavedNumber (const juce::var& value);

/** The value as it is written: text of the framework's form that reads back as this same value.
    The framework writes doubles with at most 17 significant digits, which do not always read
    back as the value they came from; what is written from the value this returns reads back as
    it. */
double asWrittenNumber (double value);

/** A parameter's value (in its own units) as it is written: the legal value that the parameter
    holds once it is given this value, whichever value it held before, written asWrittenNumber.
    (Given a value, a parameter holds it converted to its 0..1 range and back; that is not always
    the value it was given, while the parameter state keeps the value it was given where the
    parameter held that one already.) */
double asWrittenParameterValue (const juce::RangedAudioParameter& parameter, double value);

} // namespace tn
