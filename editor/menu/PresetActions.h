#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tn
{

class TonmirraProcessor;

/** What the menu's preset items do to the processor and its preset files. The owner re-applies
    the layout (and so the window's size) whenever a preset replaced it. */
class PresetActions
{
public:
    PresetActions (TonmirraProcessor& processor, std::function<void()> layoutReplaced);

    /** The ten preset parameters to their defaults and the default layout; "listen" and "hold"
        stay as they are. */
    void loadFactoryDefault();

    /** Applies a preset file; false, and nothing changed, when it is not a preset. */
    bool loadPreset (const juce::File& file);

    /** Saves the current setup under the name typed into the save dialog, cleaned
        (cleanPresetName), in the presets folder; false, and nothing written, when the name is
        refused or the file could not be written. "My Default" (in any case) saves the user's
        default instead, as saveMyDefault does. */
    bool savePreset (const juce::String& typedName);

    /** The preset file a typed name saves to (the user's default's file for its name); a file
        that does not exist when the name is refused. */
    static juce::File getPresetFileFor (const juce::String& typedName);

    /** Saves the current setup as the user's default, which every new instance applies. */
    bool saveMyDefault();

    /** Deletes the user's default; the current setup does not change. */
    bool resetMyDefault();

    /** Creates the presets folder when missing and shows it in the system's file browser
        through the toolkit's folder opener; false when it could not be created or opened. */
    bool openPresetsFolder();

private:
    TonmirraProcessor& processor;
    std::function<void()> layoutReplaced;
};

} // namespace tn
