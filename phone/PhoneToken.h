#pragma once

#include <juce_core/juce_core.h>

namespace tn
{

/** The token that starts every path the phone stream answers: eight characters of `tokenAlphabet`
    (no i, l, o, 0 or 1, so it reads back without doubt), drawn from the system's secure random
    source. Empty when that source fails. */
juce::String drawPhoneToken();

constexpr const char* tokenAlphabet = "abcdefghjkmnpqrstuvwxyz23456789";
constexpr int tokenLength = 8;

} // namespace tn
