/*
 * Rewrites parameters saved by older versions, in place. Older smoothing values are raised by one
 * step. The combined msSolo value becomes separate mono and side values. The three solo flags
 * become one bandSolo choice. The state form works on "PARAM" children with "id" and "value", and
 * the preset form works on attributes of the "Params" element. A new value is written only where
 * its id is absent, so a state that already has mono or bandSolo keeps them.
 */
#include "StateMigration.h"

#include "../Parameters.h"

#include <cmath>

namespace tn
{

namespace
{
    const juce::Identifier idKey { "id" };
    const juce::Identifier valueKey { "value" };

    /** Rounds a stored choice; text that is not a finite number counts as 0. */
    int roundedChoice (const juce::var& value)
    {
        const auto v = (double) value;
        // The bound keeps lround within int range. For example, 2.4 gives 2, -0.6 gives -1, and
        // 1e9 gives 0.
        return std::isfinite (v) && std::abs (v) < 1.0e6 ? (int) std::lround (v) : 0;
    }

    juce::ValueTree makeParam (const char* id, int value)
    {
        juce::ValueTree param (paramType);
        param.setProperty (idKey, id, nullptr);
        param.setProperty (valueKey, value, nullptr);
        return param;
    }
}

bool getStateParamValue (const juce::ValueTree& state, const juce::String& id)
{
    const auto param = state.getChildWithProperty (idKey, id);
    // A missing child or one of another type gives false. A value of 1 gives true, and exactly 0.5
    // gives false.
    return param.hasType (paramType) && (double) param.getProperty (valueKey) > 0.5;
}

int bandSoloFromLegacyFlags (bool low, bool mid, bool high)
{
    const auto bits = (low ? lowBand : 0) | (mid ? midBand : 0) | (high ? highBand : 0);

    // No flags set and all three set both give 0.
    if (bits == 0 || bits == (lowBand | midBand | highBand))
        return 0;

    // Searches from choice 1 for the entry whose mask equals the flags exactly. A combination with
    // no entry also gives 0.
    for (int choice = 1; choice < (int) bandSoloBits.size(); ++choice)
        if (bandSoloBits[(size_t) choice] == bits)
            return choice;

    return 0;
}

void migrateStateParams (juce::ValueTree& state)
{
    // A state without smoothingVersion counts as version 1, so its stored smoothing value 2
    // becomes 3.
    if ((int) state.getProperty ("smoothingVersion", 1) < 2)
    {
        auto smoothing = state.getChildWithProperty (idKey, ParamIds::smoothing);

        if (smoothing.hasType (paramType) && smoothing.hasProperty (valueKey))
            smoothing.setProperty (valueKey, (double) smoothing.getProperty (valueKey) + 1.0, nullptr);
    }

    const auto msSolo = state.getChildWithProperty (idKey, LegacyIds::msSolo);

    if (msSolo.hasType (paramType) && ! state.getChildWithProperty (idKey, ParamIds::mono).isValid())
    {
        // A value of 1 gives mono 1 and side 0. A value of 2 gives mono 0 and side 1. Anything
        // else, including text that is not a number, gives 0 for both.
        const auto v = roundedChoice (msSolo.getProperty (valueKey));
        state.appendChild (makeParam (ParamIds::mono, v == 1 ? 1 : 0), nullptr);

        // As in a preset, the combined switch decides "side" too; a second "side" child would be
        // saved beside the first.
        if (auto side = state.getChildWithProperty (idKey, ParamIds::side); side.hasType (paramType))
            side.setProperty (valueKey, v == 2 ? 1 : 0, nullptr);
        else
            state.appendChild (makeParam (ParamIds::side, v == 2 ? 1 : 0), nullptr);
    }

    // bandSolo is added whenever it is absent, even with no legacy flags. Missing flags read as
    // false, so the choice is then 0.
    if (! state.getChildWithProperty (idKey, ParamIds::bandSolo).isValid())
        state.appendChild (makeParam (ParamIds::bandSolo,
                                      bandSoloFromLegacyFlags (getStateParamValue (state, LegacyIds::soloLow),
                                                               getStateParamValue (state, LegacyIds::soloMid),
                                                               getStateParamValue (state, LegacyIds::soloHigh))),
                           nullptr);
}

void migratePresetParams (juce::ValueTree& params, int version)
{
    // Unlike the state, the file version comes from the caller. Versions 0 and 1 are both raised.
    if (version <= 1 && params.hasProperty (ParamIds::smoothing))
        params.setProperty (ParamIds::smoothing, (double) params.getProperty (ParamIds::smoothing) + 1.0, nullptr);

    if (params.hasProperty (LegacyIds::msSolo) && ! params.hasProperty (ParamIds::mono))
    {
        const auto k = roundedChoice (params.getProperty (LegacyIds::msSolo));
        params.setProperty (ParamIds::mono, k == 1 ? 1.0 : 0.0, nullptr);
        // side is written unconditionally. Setting an attribute replaces any earlier one, so no
        // duplicate can arise.
        params.setProperty (ParamIds::side, k == 2 ? 1.0 : 0.0, nullptr);
    }

    // Only soloLow triggers the conversion: a preset holding only soloMid or soloHigh gets no
    // bandSolo.
    if (! params.hasProperty (ParamIds::bandSolo) && params.hasProperty (LegacyIds::soloLow))
    {
        // A missing flag reads as 0, so it counts as off.
        const auto flag = [&params] (const char* id) { return (double) params.getProperty (id, 0) > 0.5; };
        params.setProperty (ParamIds::bandSolo, bandSoloFromLegacyFlags (flag (LegacyIds::soloLow), flag (LegacyIds::soloMid), flag (LegacyIds::soloHigh)),
                            nullptr);
    }
}

} // namespace tn
