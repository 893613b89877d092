#pragma once

// A stand-in for the plug-in window around the main menu's units, wired as the window wires them:
// a Menu button that opens the menu, the preset actions on a processor, the save dialog, the
// about call-out, the update notice and the tooltip window, each owned by the window and closed
// by its destructor before its look-and-feel goes.

#include "editor/menu/MainMenu.h"
#include "editor/menu/OwnedCallOut.h"
#include "editor/menu/PresetActions.h"
#include "editor/menu/SavePresetDialog.h"
#include "editor/menu/TipsWindow.h"
#include "editor/update/AboutCallOut.h"
#include "editor/update/UpdateNotice.h"
#include "engine/TonmirraProcessor.h"
#include "shared/LookAndFeel.h"
#include "shared/MenuButton.h"

#include "SyntheticMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tn::test
{

class MenuHost : public juce::Component
{
public:
    explicit MenuHost (TonmirraProcessor& p, float windowScale = 1.0f)
        : processor (p), scale (windowScale)
    {
        setLookAndFeel (&lookAndFeel);
        lookAndFeel.scale = scale;

        menuButton.scale = scale;
        menuButton.onClick = [this] { showMenu(); };
        addAndMakeVisible (menuButton);

        updateButton.onClick = [this] { opened.push_back (UpdateNotice::openUpdatePage (updateInfo)); };
        addChildComponent (updateButton);

        tips.update();
        setSize (juce::roundToInt (1220.0f * scale), juce::roundToInt (540.0f * scale));
    }

    ~MenuHost() override
    {
        mainMenu.close();
        saveDialog.close();
        about.close();
        updates.closeResult();
        setLookAndFeel (nullptr);
    }

    void resized() override
    {
        const auto r = [this] (float x) { return juce::roundToInt (x * scale); };
        menuButton.setBounds (getWidth() - r (40.0f), r (9.0f), r (30.0f), r (22.0f));
        updateButton.setBounds (menuButton.getX() - r (110.0f), r (9.0f), r (100.0f), r (22.0f));
    }

    void showMenu()
    {
        mainMenu.show (mainMenu.build (MainMenuState::current (lookAndFeel.scale), makeActions()), menuButton, lookAndFeel);
    }

    MainMenuActions makeActions()
    {
        MainMenuActions a;
        a.factoryDefault = [this] { presets.loadFactoryDefault(); };
        a.loadMyDefault = [this] { presets.loadPreset (TonmirraProcessor::getDefaultPresetFile()); };
        a.loadPreset = [this] (const juce::File& file) { presets.loadPreset (file); };
        a.savePreset = [this]
        {
            saveDialog.open (*this, lookAndFeel, lookAndFeel.scale, [this] (const juce::String& name) { presets.savePreset (name); });
        };
        a.saveMyDefault = [this] { presets.saveMyDefault(); };
        a.resetMyDefault = [this] { presets.resetMyDefault(); };
        a.openPresetsFolder = [this] { presets.openPresetsFolder(); };
        a.setSkin = [this] (int index) { skinsChosen.push_back (index); };
        a.showAdvanced = [this] { ++advancedShown; };
        a.toggleTips = [this] { TipsWindow::toggleTips(); tips.update(); };
        a.checkForUpdates = [this] { updates.checkNow ([this] (const vl::UpdateInfo& info, bool answered) { showUpdateCheckResult (info, answered); }); };
        a.showAbout = [this] { showAboutCallOut (about, *this, menuButton.getBounds(), scale); };
        return a;
    }

    void showUpdateNotice (const vl::UpdateInfo& info)
    {
        updateInfo = info;
        UpdateNotice::showOnButton (updateButton, info);
        resized();
    }

    void showUpdateCheckResult (const vl::UpdateInfo& info, bool answered)
    {
        showUpdateNotice (info);
        updates.showResult (info, answered, *this, lookAndFeel, lookAndFeel.scale);
    }

    /** What the window's frame update does for tips. */
    void frame()
    {
        if (tips.isBehindSetting())
            tips.update();
    }

    TonmirraProcessor& processor;
    const float scale;
    vl::LookAndFeel lookAndFeel;
    vl::MenuButton menuButton;
    juce::TextButton updateButton { "Update" };
    vl::UpdateInfo updateInfo;

    int layoutsRestored = 0;
    int advancedShown = 0;
    std::vector<int> skinsChosen;
    std::vector<bool> opened;

    TipsWindow tips { *this };
    PresetActions presets { processor, [this] { ++layoutsRestored; } };
    MainMenu mainMenu;
    SavePresetDialog saveDialog;
    OwnedCallOut about;
    UpdateNotice updates;
};

/** Clicks the host's Menu button through its window's peer; returns the menu's window. */
inline juce::Component* clickMenuButton (DesktopPointer& pointer, MenuHost& host)
{
    DesktopPointer::pause (1000);
    pointer.click (pointer.of (host.menuButton, host.menuButton.getLocalBounds().getCentre().toFloat()));
    return host.mainMenu.getWindow();
}

/** The menu window's item of that caption (items carry their caption as their title). */
inline juce::Component* findMenuItem (juce::Component& menuWindow, const juce::String& caption)
{
    for (auto* child : menuWindow.getChildren())
        if (auto* handler = child->getAccessibilityHandler())
            if (handler->getTitle() == caption)
                return child;

    return nullptr;
}

} // namespace tn::test
