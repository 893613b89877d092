#pragma once

#include "SettingsFile.h"

#include <atomic>
#include <memory>
#include <type_traits>

namespace vl
{

/** The maker's folder name and the name of the maker-wide settings file. */
inline constexpr const char* makerName = "Valdoren Audio";

/** Opens (and loads) the settings file of that application name in the maker's folder:
    application data / maker's folder / application name + ".settings". */
std::unique_ptr<SettingsFile> openSettings (const juce::String& applicationName);
std::unique_ptr<SettingsFile> openMakerSettings();
std::unique_ptr<SettingsFile> openProductSettings();

/** The product record's display name, or its name when that is empty. */
juce::String getProductSettingsName();

/** application data / maker folder / product settings name (not created). */
juce::File getProductFolder();

/** Sets one key of an open settings file and saves at once. A file that exists but could not be
    read is left as it is (SettingsFile), so its other keys are never replaced by a one-key file. */
bool writeSetting (SettingsFile& file, const juce::String& key, const juce::var& value);

/** One key of the maker-wide settings file: its default and, for integers, its legal range. */
template <typename T>
struct MakerSettingKey
{
    const char* name;
    T fallback, lowest, highest;

    T limit (T v) const                { return juce::jlimit (lowest, highest, v); }

    /** The value in the file now (the default when the key is missing), within the range. */
    T read() const
    {
        auto file = openMakerSettings();

        if constexpr (std::is_same_v<T, bool>)
            return file->getBoolValue (name, fallback);
        else
            return limit (file->getIntValue (name, fallback));
    }
};

/** One maker-wide setting as the process keeps it: read from the file when first used, then kept
    in a cache that every window reads; a change goes to the cache and to the file. */
template <typename T>
struct CachedMakerSetting
{
    explicit CachedMakerSetting (MakerSettingKey<T> keyToUse) : key (keyToUse), value (key.read()) {}

    void set (T v)
    {
        v = key.limit (v);
        value.exchange (v);

        if (auto file = openMakerSettings())
            writeSetting (*file, key.name, v);
    }

    const MakerSettingKey<T> key;
    std::atomic<T> value;
};

bool readShowTips();
std::atomic<bool>& showTipsSetting();
bool getShowTips();
void setShowTips (bool show);

int readTextSize();
std::atomic<int>& textSizeSetting();
int getTextSize();
void setTextSize (int size);

int readSkin();
std::atomic<int>& skinSetting();
int getSkinIndex();
void setSkin (int index);

} // namespace vl
