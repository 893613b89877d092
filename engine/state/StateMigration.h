#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tn
{

/** Turning the parameters of older plug-in states and preset files into the present ones: the
    smoothing scale that gained a step, the combined mono/side switch and the three band-solo flags. */

/** The type of a plug-in state's parameter children. */
inline const juce::Identifier paramType { "PARAM" };

/** The parameter ids that older versions wrote and the migrations read. */
namespace LegacyIds
{
    inline constexpr const char* msSolo = "msSolo";      // 1 mono, 2 side
    inline constexpr const char* soloLow = "soloLow";    // the three band-solo flags
    inline constexpr const char* soloMid = "soloMid";
    inline constexpr const char* soloHigh = "soloHigh";

    inline constexpr const char* all[] { msSolo, soloLow, soloMid, soloHigh };
}

/** True when the state has a "PARAM" child with that id whose "value" is above 0.5. */
bool getStateParamValue (const juce::ValueTree& state, const juce::String& id);

/** The "bandSolo" choice for three legacy solo flags; no band or all three give 0 ("Off"). */
int bandSoloFromLegacyFlags (bool low, bool mid, bool high);

/** Brings the "PARAM" children of a plug-in state of any version up to date, in place. */
void migrateStateParams (juce::ValueTree& state);

/** Brings the attributes of a preset's "Params" element of the given file version up to date. */
void migratePresetParams (juce::ValueTree& params, int version);

} // namespace tn
