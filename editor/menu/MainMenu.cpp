/*
 * Builds the main popup menu from a snapshot of presets, skin and tips settings, shows it
 * asynchronously and dismisses it on demand. build wraps every action in guarded, which ties it to
 * this object's lifetime. show records the menu's modal window, and close or the destructor
 * dismisses it.
 */
#include "MainMenu.h"

#include "ImageMenuItem.h"
#include "PresetMenuNames.h"
#include "SkinSwatch.h"
#include "../../engine/TonmirraProcessor.h"
#include "../../shared/Palette.h"
#include "../../shared/Settings.h"

namespace tn
{

MainMenuState MainMenuState::current (float scale)
{
    MainMenuState state;
    state.presetFiles = TonmirraProcessor::findPresetFiles();
    state.myDefaultExists = TonmirraProcessor::getDefaultPresetFile().existsAsFile();
    state.skinIndex = vl::getSkinIndex();
    state.showTips = vl::getShowTips();
    state.scale = scale;
    return state;
}

MainMenu::~MainMenu()
{
    close();
}

std::function<void()> MainMenu::guarded (std::function<void()> action) const
{
    // The lambda holds only a weak pointer to alive, which expires when this object is destroyed,
    // so a late message runs nothing. An action the owner left empty is skipped too.
    return [owner = std::weak_ptr<const bool> (alive), action = std::move (action)]
    {
        if (! owner.expired() && action != nullptr)
            action();
    };
}

juce::PopupMenu MainMenu::build (const MainMenuState& state, const MainMenuActions& actions) const
{
    juce::PopupMenu presets;
    presets.addItem ("Factory Default", guarded (actions.factoryDefault));

    // The user's default lies beside the presets folder, not in it: it has an item of its own.
    if (state.myDefaultExists)
        presets.addItem (myDefaultName, guarded (actions.loadMyDefault));

    // With no preset files this separator is left out, so the loaders are split from the save
    // items only by the separator added after the list.
    if (! state.presetFiles.isEmpty())
        presets.addSeparator();

    for (const auto& file : state.presetFiles)
        presets.addItem (getPresetMenuCaption (file),
                         guarded ([load = actions.loadPreset, file] { if (load != nullptr) load (file); }));

    presets.addSeparator();
    presets.addItem ("Save Preset...", guarded (actions.savePreset));
    presets.addItem ("Save Current Setup as My Default", guarded (actions.saveMyDefault));
    // Enabled only while the user's default exists as a file; it is never ticked.
    presets.addItem ("Reset My Default to Factory", state.myDefaultExists, false, guarded (actions.resetMyDefault));
    presets.addItem ("Open Presets Folder", guarded (actions.openPresetsFolder));

    juce::PopupMenu skins;

    for (int index = 0; index < vl::numSkins; ++index)
    {
        const auto& skin = vl::getSkins()[index];
        auto swatch = std::make_unique<juce::DrawableImage>();
        swatch->setImage (makeSkinSwatch (skin, state.scale));

        juce::PopupMenu::Item item (skin.name);
        // A skin's id is firstSkinItemId plus its index, so skin 2 gets 102. The item matching the
        // cached index is ticked, and ImageMenuItem makes room for the swatch drawn at
        // state.scale.
        item.setID (firstSkinItemId + index)
            .setTicked (index == state.skinIndex)
            .setImage (std::move (swatch))
            .setCustomComponent (new ImageMenuItem())
            .setAction (guarded ([set = actions.setSkin, index] { if (set != nullptr) set (index); }));
        skins.addItem (std::move (item));
    }

    juce::PopupMenu menu;
    menu.addSubMenu ("Presets", presets);
    menu.addSubMenu ("Skins", skins);
    menu.addItem ("Advanced Controls...", guarded (actions.showAdvanced));
    menu.addItem ("Show Tips", true, state.showTips, guarded (actions.toggleTips));
    menu.addSeparator();
    menu.addItem ("Check for Updates", guarded (actions.checkForUpdates));
    menu.addItem ("About Tonmirra", guarded (actions.showAbout));
    return menu;
}

void MainMenu::show (juce::PopupMenu menu, juce::Component& target, juce::LookAndFeel& lookAndFeel,
                     juce::Component* parent)
{
    // Any menu still open is dismissed first, so this object tracks at most one window.
    close();

    menu.setLookAndFeel (&lookAndFeel);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target)
                                                  .withMinimumWidth (200)
                                                  .withParentComponent (parent));

    // The framework made the menu's window modal before returning; keep it to close it later.
    auto* modal = juce::Component::getCurrentlyModalComponent();
    // The window is kept only when it is named "menu" and uses this look-and-feel; otherwise the
    // pointer stays null, so close cannot dismiss an unrelated modal component.
    window = modal != nullptr && modal->getName() == "menu" && &modal->getLookAndFeel() == &lookAndFeel ? modal : nullptr;
}

void MainMenu::close()
{
    if (window == nullptr)
        return;

    // Escape is the framework's own way to dismiss a menu with its sub-menus and no result; the
    // window itself goes with the framework's next message and no longer uses the look-and-feel.
    auto* menuWindow = window.getComponent();
    // The pointer is cleared before the key press, so any close reached again during dismissal
    // returns at once.
    window = nullptr;
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    menuWindow->setLookAndFeel (nullptr);
}

juce::Component* MainMenu::getWindow() const
{
    return window.getComponent();
}

} // namespace tn
