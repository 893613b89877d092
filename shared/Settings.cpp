/*
 * Opens settings files in the maker's folder under the application data folder and keeps three
 * maker-wide settings in process-wide caches. Each cache is a function-local static that reads the
 * maker file when first used. The read functions go to the file on each call, the get functions
 * load the cached atomic, and the set functions clamp, store in the cache and write through to the
 * file.
 */
#include "Settings.h"

#include "AppDataFolder.h"
#include "ProductInfo.h"

namespace vl
{

namespace
{
    // For a bool, set still clamps between false and true.
    constexpr MakerSettingKey<bool> showTipsKey { "showTips", true, false, true };
    // Text size steps 1..6, with 3 as the default.
    constexpr MakerSettingKey<int> textSizeKey { "textSize", 3, 1, 6 };
    // Skin index 0..5 covers the six skin rows, so a stored 9 reads as 5.
    constexpr MakerSettingKey<int> skinKey { "skin", 0, 0, 5 };

    CachedMakerSetting<bool>& showTips()   { static CachedMakerSetting<bool> s { showTipsKey }; return s; }
    CachedMakerSetting<int>& textSize()    { static CachedMakerSetting<int> s { textSizeKey }; return s; }
    CachedMakerSetting<int>& skin()        { static CachedMakerSetting<int> s { skinKey }; return s; }
}

std::unique_ptr<SettingsFile> openSettings (const juce::String& applicationName)
{
    return std::make_unique<SettingsFile> (getAppDataFolder().getChildFile (makerName)
                                                             .getChildFile (applicationName + ".settings"));
}

std::unique_ptr<SettingsFile> openMakerSettings()
{
    return openSettings (makerName);
}

std::unique_ptr<SettingsFile> openProductSettings()
{
    return openSettings (getProductSettingsName());
}

juce::String getProductSettingsName()
{
    const auto info = getProductInfo();
    // An empty display name falls back to the name, so a product that sets none still gets its own
    // file.
    return info.displayName.isNotEmpty() ? info.displayName : info.name;
}

juce::File getProductFolder()
{
    return getAppDataFolder().getChildFile (makerName).getChildFile (getProductSettingsName());
}

bool writeSetting (SettingsFile& file, const juce::String& key, const juce::var& value)
{
    if (! file.isValidFile())
        return false;

    file.setValue (key, value);
    // The save's result is returned, so a failed write reports false.
    return file.saveIfNeeded();
}

bool readShowTips()                        { return showTipsKey.read(); }
std::atomic<bool>& showTipsSetting()       { return showTips().value; }
bool getShowTips()                         { return showTips().value.load(); }
void setShowTips (bool show)               { showTips().set (show); }

int readTextSize()                         { return textSizeKey.read(); }
std::atomic<int>& textSizeSetting()        { return textSize().value; }
int getTextSize()                          { return textSize().value.load(); }
void setTextSize (int size)                { textSize().set (size); }

int readSkin()                             { return skinKey.read(); }
std::atomic<int>& skinSetting()            { return skin().value; }
int getSkinIndex()                         { return skin().value.load(); }
void setSkin (int index)                   { skin().set (index); }

} // namespace vl
