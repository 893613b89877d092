/*
 * Hands back the findings a FindingsReader kept, found by a dynamic cast.
 */
#include "ReaderFindings.h"

namespace tn
{

ReaderFindings getReaderFindings (const juce::AudioFormatReader& reader)
{
    if (auto* ours = dynamic_cast<const FindingsReader*> (&reader))
        return ours->findings;

    // Other readers get the defaults: not damaged, end -1, no later rate or format.
    return {};
}

} // namespace tn
