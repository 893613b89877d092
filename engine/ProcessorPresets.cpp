// Preset files: ten of the parameters and the layout as an XML file, the user's presets folder,
// the user's own default that every new instance applies, and the factory default.

#include "TonmirraProcessor.h"

#include "state/LayoutTree.h"
#include "state/SavedNumbers.h"
#include "state/SavedTrees.h"
#include "state/StateMigration.h"
#include "../shared/GuardedXml.h"
#include "../shared/Settings.h"

#include <cmath>

namespace tn
{

namespace
{
    /** The parameters a preset holds, in the order they are written and applied ("listen" and
        "hold" stay out). */
    constexpr const char* presetParameterIds[] { ParamIds::match, ParamIds::speed, ParamIds::smoothing,
                                                 ParamIds::tilt, ParamIds::relative, ParamIds::bandSolo,
                                                 ParamIds::xoverLow, ParamIds::xoverHigh, ParamIds::mono,
                                                 ParamIds::side };

    /** A layout as a preset holds it and as loading the preset leaves it: its keys as states and
        presets keep them, with the marker that sizes the window from its panels (a preset's
        window size is never applied, whatever marker its file has). */
    juce::ValueTree presetLayout (const juce::ValueTree& layout)
    {
        auto withMarker = layout.createCopy();
        withMarker.setProperty ("layout", 3, nullptr);
        return layoutAsSaved (withMarker);
    }
}

juce::File TonmirraProcessor::getPresetsFolder()
{
    return vl::getProductFolder().getChildFile ("Presets");
}

juce::File TonmirraProcessor::getDefaultPresetFile()
{
    return vl::getProductFolder().getChildFile (juce::String ("My Default") + presetExtension);
}

juce::Array<juce::File> TonmirraProcessor::findPresetFiles()
{
    auto files = getPresetsFolder().findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetExtension);

    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().toUpperCase() < b.getFullPathName().toUpperCase();
    });

    return files;
}

juce::ValueTree TonmirraProcessor::createPresetTree()
{
    juce::ValueTree preset (presetType);
    preset.setProperty ("version", 2, nullptr);

    juce::ValueTree params (presetParamsType);

    for (const auto* id : presetParameterIds)
        params.setProperty (id, asWrittenParameterValue (*parameters.getParameter (id), parameters.getRawParameterValue (id)->load()),
                            nullptr);

    preset.appendChild (params, nullptr);

    if (uiState.isValid())
        preset.appendChild (presetLayout (uiState), nullptr);

    return preset;
}

bool TonmirraProcessor::savePresetFile (const juce::File& file)
{
    file.getParentDirectory().createDirectory();

    const auto xml = createPresetTree().createXml();
    return xml != nullptr && xml->writeTo (file);
}

bool TonmirraProcessor::loadPresetFile (const juce::File& file)
{
    const auto xml = vl::readGuardedXmlFile (file, maxPresetFileBytes);

    if (xml == nullptr)
        return false;

    const auto preset = readSavedPreset (*xml, juce::StringArray (presetParameterIds, (int) std::size (presetParameterIds)));

    if (! preset.hasType (presetType))
        return false;

    applyPreset (preset);
    return true;
}

void TonmirraProcessor::applyPreset (const juce::ValueTree& preset)
{
    if (! preset.hasType (presetType))
        return;

    auto params = preset.getChildWithName (presetParamsType).createCopy();
    migratePresetParams (params, (int) preset.getProperty ("version", 0));

    for (const auto* id : presetParameterIds)
    {
        auto* parameter = parameters.getParameter (id);

        if (! params.hasProperty (id) || parameter == nullptr)
            continue;

        // A value that is not a number says nothing; the parameter keeps its value.
        const auto number = readSavedNumber (params.getProperty (id));
        const auto value = (float) number.value_or (0.0);

        if (! number || ! std::isfinite (value))
            continue;

        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) asWrittenParameterValue (*parameter, value)));
    }

    const auto savedLayout = preset.getChildWithName (layoutType);

    if (savedLayout.isValid())
    {
        uiState = createDefaultLayout();
        uiState.copyPropertiesFrom (presetLayout (savedLayout), nullptr);
    }
}

void TonmirraProcessor::resetToDefaults()
{
    for (const auto* id : presetParameterIds)
        if (auto* parameter = parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

    uiState = createDefaultLayout();
}

} // namespace tn
