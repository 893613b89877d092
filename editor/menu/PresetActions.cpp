#include "PresetActions.h"

#include "PresetMenuNames.h"
#include "PresetName.h"
#include "../../engine/TonmirraProcessor.h"
#include "../../shared/OpenUrl.h"

namespace tn
{

PresetActions::PresetActions (TonmirraProcessor& p, std::function<void()> onLayoutReplaced)
    : processor (p), layoutReplaced (std::move (onLayoutReplaced))
{
}

void PresetActions::loadFactoryDefault()
{
    processor.resetToDefaults();

    if (layoutReplaced != nullptr)
        layoutReplaced();
}

bool PresetActions::loadPreset (const juce::File& file)
{
    if (! processor.loadPresetFile (file))
        return false;

    if (layoutReplaced != nullptr)
        layoutReplaced();

    return true;
}

juce::File PresetActions::getPresetFileFor (const juce::String& typedName)
{
    const auto name = cleanPresetName (typedName);

    if (name.isEmpty())
        return {};

    // The user's default's name is the user's default, as its own item is: two items of that
    // name would load different files.
    if (isMyDefaultName (name))
        return TonmirraProcessor::getDefaultPresetFile();

    // Joined by hand: getChildFile would read a name beginning with "~" as a home folder.
    const auto folder = TonmirraProcessor::getPresetsFolder();
    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + name + TonmirraProcessor::presetExtension);
    return file.getParentDirectory() == folder ? file : juce::File();
}

bool PresetActions::savePreset (const juce::String& typedName)
{
    const auto file = getPresetFileFor (typedName);
    return file != juce::File() && processor.savePresetFile (file);
}

bool PresetActions::saveMyDefault()
{
    return processor.savePresetFile (TonmirraProcessor::getDefaultPresetFile());
}

bool PresetActions::resetMyDefault()
{
    const auto file = TonmirraProcessor::getDefaultPresetFile();
    return file.existsAsFile() && file.deleteFile();
}

bool PresetActions::openPresetsFolder()
{
    const auto folder = TonmirraProcessor::getPresetsFolder();
    return folder.createDirectory() && vl::openFolder (folder);
}

} // namespace tn
