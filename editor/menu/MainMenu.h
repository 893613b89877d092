#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tn
{

/** What the main menu lists and ticks, read afresh for every menu. */
struct MainMenuState
{
    juce::Array<juce::File> presetFiles;   // the presets folder's preset files, in menu order
    bool myDefaultExists = false;          // the user's default preset exists as a file
    int skinIndex = 0;                     // the cached skin
    bool showTips = true;                  // the cached "showTips" setting
    float scale = 1.0f;                    // the menu's scale (window scale times text scale), for the swatches

    /** The state on disk and in the cached settings now. */
    static MainMenuState current (float scale);
};

/** What the menu's items do; the owner fills in each one. */
struct MainMenuActions
{
    std::function<void()> factoryDefault;
    std::function<void()> loadMyDefault;
    std::function<void (const juce::File&)> loadPreset;
    std::function<void()> savePreset;
    std::function<void()> saveMyDefault;
    std::function<void()> resetMyDefault;
    std::function<void()> openPresetsFolder;
    std::function<void (int index)> setSkin;
    std::function<void()> showAdvanced;
    std::function<void()> toggleTips;
    std::function<void()> checkForUpdates;
    std::function<void()> showAbout;
};

/** The window's main menu: Presets, Skins, "Advanced Controls...", "Show Tips", "Check for
    Updates" and "About Tonmirra". Built anew for every opening; each item carries its own action.

    The framework runs a chosen item's action from a posted message, which may arrive after the
    window has closed: every action the menu hands out does nothing once this object is gone. The
    owner closes an open menu with close(), and the destructor does so too. */
class MainMenu
{
public:
    /** The ids of the six skin items: firstSkinItemId + the skin's index. */
    static constexpr int firstSkinItemId = 100;

    MainMenu() = default;
    ~MainMenu();

    /** The menu for that state; its items call the actions while this object exists. */
    juce::PopupMenu build (const MainMenuState& state, const MainMenuActions& actions) const;

    /** Shows the menu at the target (the Menu button) with the look-and-feel, at least 200 pixels
        wide, and returns at once. A parent puts the menu inside that component instead of in a
        window of its own (the picture tool does). */
    void show (juce::PopupMenu menu, juce::Component& target, juce::LookAndFeel& lookAndFeel,
               juce::Component* parent = nullptr);

    /** Dismisses the menu now if it is open, without running any item. */
    void close();

    /** The menu's window while it is shown. */
    juce::Component* getWindow() const;

private:
    std::function<void()> guarded (std::function<void()> action) const;

    std::shared_ptr<const bool> alive = std::make_shared<const bool> (true);   // what the actions check
    juce::Component::SafePointer<juce::Component> window;

    JUCE_DECLARE_NON_COPYABLE (MainMenu)
};

} // namespace tn
