/*
 * Turns the parameters into the solo band and listen mode that the audio path reads, and keeps the
 * controls consistent when they change. A focus region overrides the band-solo parameter, choosing
 * a band solo clears the region, and mono and side are made exclusive. Writes that the host should
 * record go through change gestures. Mono/side exclusivity is applied later on the message thread,
 * guarded by the alive flag.
 */
#include "TonmirraProcessor.h"

#include <cmath>
#include <utility>

namespace tn
{

int TonmirraProcessor::getBandSoloMode() const
{
    return bandSoloBitsForValue (bandSoloParam.load());
}

SoloBand TonmirraProcessor::getSoloBand() const
{
    const auto region = focusRegion.load();

    // A negative region means none: the band-solo parameter with the two crossover parameters
    // applies.
    if (region < 0)
        return { getBandSoloMode(), xoverLowParam.load(), xoverHighParam.load() };

    return soloBandForRegion (region);
}

int TonmirraProcessor::getListenMode() const
{
    // When both are on, side wins over mono.
    if (sideParam.load() > 0.5f)
        return listenSide;

    return monoParam.load() > 0.5f ? listenMono : listenStereo;
}

void TonmirraProcessor::setParameterWithGesture (const char* id, float normalisedValue)
{
    auto* parameter = parameters.getParameter (id);
    // The gesture brackets the change so the host records it as one edit.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalisedValue);
    parameter->endChangeGesture();
}

void TonmirraProcessor::setListenMode (int mode)
{
    const std::pair<const char*, bool> wanted[] = { { ParamIds::mono, mode == listenMono },
                                                     { ParamIds::side, mode == listenSide } };

    for (const auto& [id, on] : wanted)
    {
        const auto value = on ? 1.0f : 0.0f;

        // Only values that differ are written, so unchanged parameters send no gesture or host
        // notification.
        if (parameters.getParameter (id)->getValue() != value)
            setParameterWithGesture (id, value);
    }
}

void TonmirraProcessor::setFocusRegion (int index)
{
    // Any out-of-range index, including −1, clears the focus.
    if (index < 0 || index >= (int) frequencyRegions.size())
    {
        focusRegion = -1;
        return;
    }

    // Band solo is cleared before the region is stored, so a reset of focusRegion triggered by
    // that change cannot undo the new region.
    if (getBandSoloMode() != 0)
        setParameterWithGesture (ParamIds::bandSolo, 0.0f);

    focusRegion = index;
}

void TonmirraProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == ParamIds::match)
        engine.matchOn = newValue > 0.5f;
    else if (parameterID == ParamIds::speed)
        engine.speedIndex = std::isfinite (newValue) ? juce::jlimit (0, 3, (int) std::lround (newValue)) : 1;
    else if (parameterID == ParamIds::hold)
        engine.holdOn = newValue > 0.5f;
    else if (parameterID == ParamIds::bandSolo)
    {
        // Only a non-zero band solo clears the focus region; turning band solo off leaves the
        // region in place.
        if (bandSoloBitsForValue (newValue) != 0)
            focusRegion = -1;
    }
    else if ((parameterID == ParamIds::mono || parameterID == ParamIds::side) && newValue > 0.5f)
    {
        const juce::String changedId = parameterID;
        const juce::String otherId = parameterID == ParamIds::mono ? ParamIds::side : ParamIds::mono;

        // Deferred to the message thread; the captured alive flag skips the call once the
        // processor is gone.
        juce::MessageManager::callAsync ([flag = alive, this, changedId, otherId]
        {
            if (flag->load())
                enforceMonoSideExclusive (*this, changedId, otherId);
        });
    }
}

void TonmirraProcessor::enforceMonoSideExclusive (TonmirraProcessor& processor, const juce::String& changedId,
                                                  const juce::String& otherId)
{
    // Checked again when it runs: if the changed parameter was turned off in the meantime, the
    // other one is left alone.
    if (processor.parameters.getRawParameterValue (changedId)->load() <= 0.5f)
        return;

    auto* other = processor.parameters.getParameter (otherId);

    if (other->getValue() > 0.5f)
        other->setValueNotifyingHost (0.0f);
}

} // namespace tn
