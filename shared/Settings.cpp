#include "Settings.h"

#include "AppDataFolder.h"
#include "ProductInfo.h"

namespace vl
{

namespace
{
    constexpr MakerSettingKey<bool> showTipsKey { "showTips", true, false, true };
    constexpr MakerSettingKey<int> textSizeKey { "textSize", 3, 1, 6 };
    constexpr MakerSettingKey<int> skinKey { "skin", 0, 0, 5 };

    CachedMakerSetting<bool>& showTips()   { static CachedMakerSetting<bool> s { showTipsKey }; return s; }
    CachedMakerSetting<int>& textSize()    { static CachedMakerSetting<int> s { textSizeKey }; return s; }
    CachedMakerSetting<int>& skin()        { static CachedMakerSetting<int> s { skinKey }; return s; }
}

std::unique_ptr<juce::PropertiesFile> openSettings (const juce::String& applicationName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = ".settings";
    options.folderName = makerName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    const auto file = getAppDataFolder().getChildFile (makerName)
                                        .getChildFile (applicationName + options.filenameSuffix);
    return std::make_unique<juce::PropertiesFile> (file, options);
}

std::unique_ptr<juce::PropertiesFile> openMakerSettings()
{
    return openSettings (makerName);
}

std::unique_ptr<juce::PropertiesFile> openProductSettings()
{
    return openSettings (getProductSettingsName());
}

juce::String getProductSettingsName()
{
    const auto info = getProductInfo();
    return info.displayName.isNotEmpty() ? info.displayName : info.name;
}

juce::File getProductFolder()
{
    return getAppDataFolder().getChildFile (makerName).getChildFile (getProductSettingsName());
}

bool writeSetting (juce::PropertiesFile& file, const juce::String& key, const juce::var& value)
{
    // An empty file holds nothing that could be lost; anything else that failed to load is kept.
    if (! file.isValidFile() && file.getFile().getSize() > 0)
        return false;

    file.setValue (key, value);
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
