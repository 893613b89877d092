#include "Settings.h"

#include "AppDataFolder.h"
#include "ProductInfo.h"

namespace vl
{

namespace
{
    void writeMakerSetting (const juce::String& key, const juce::var& value)
    {
        if (auto file = openMakerSettings())
            writeSetting (*file, key, value);
    }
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

bool readShowTips()
{
    return openMakerSettings()->getBoolValue ("showTips", true);
}

std::atomic<bool>& showTipsSetting()
{
    static std::atomic<bool> cache { readShowTips() };
    return cache;
}

bool getShowTips()
{
    return showTipsSetting().load();
}

void setShowTips (bool show)
{
    showTipsSetting().exchange (show);
    writeMakerSetting ("showTips", show);
}

int readTextSize()
{
    return juce::jlimit (1, 6, openMakerSettings()->getIntValue ("textSize", 3));
}

std::atomic<int>& textSizeSetting()
{
    static std::atomic<int> cache { readTextSize() };
    return cache;
}

int getTextSize()
{
    return textSizeSetting().load();
}

void setTextSize (int size)
{
    size = juce::jlimit (1, 6, size);
    textSizeSetting().exchange (size);
    writeMakerSetting ("textSize", size);
}

int readSkin()
{
    return juce::jlimit (0, 5, openMakerSettings()->getIntValue ("skin", 0));
}

std::atomic<int>& skinSetting()
{
    static std::atomic<int> cache { readSkin() };
    return cache;
}

int getSkinIndex()
{
    return skinSetting().load();
}

void setSkin (int index)
{
    index = juce::jlimit (0, 5, index);
    skinSetting().exchange (index);
    writeMakerSetting ("skin", index);
}

} // namespace vl
