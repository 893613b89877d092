// The main menu: its items as one table, the preset files it lists, the user's default, the skins
// with their swatches, the ticks, the actions its items carry, and the menu opened by a real click
// on the Menu button, drawn by the toolkit's look, chosen from and closed with its window.

#include "editor/menu/MainMenu.h"
#include "editor/menu/SkinSwatch.h"
#include "editor/menu/TipsWindow.h"
#include "shared/Fonts.h"
#include "shared/Palette.h"
#include "shared/Settings.h"

#include "support/MenuHost.h"
#include "support/MessagePump.h"
#include "support/StateChunks.h"
#include "support/SyntheticMouse.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{

using tn::MainMenu;
using tn::MainMenuActions;
using tn::MainMenuState;
using tn::TonmirraProcessor;
using namespace tn::test;

/** The menu as lines: caption, then "[sub]", "[off]" (disabled), "[ticked]", "#id" for skins and
    the image's size; separators as "---"; a sub-menu's items indented below it. */
juce::StringArray describe (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
        {
            lines.add (indent + "---");
            continue;
        }

        auto line = indent + item.text;

        if (item.subMenu != nullptr)    line << " [sub]";
        if (! item.isEnabled)           line << " [off]";
        if (item.isTicked)              line << " [ticked]";
        if (item.itemID >= 100)         line << " #" << item.itemID;

        if (auto* image = dynamic_cast<const juce::DrawableImage*> (item.image.get()))
            line << " " << image->getImage().getWidth() << "x" << image->getImage().getHeight();

        lines.add (line);

        if (item.subMenu != nullptr)
            lines.addArray (describe (*item.subMenu, indent + "  "));
    }

    return lines;
}

/** Every item of the menu and its sub-menus by caption. */
std::map<juce::String, const juce::PopupMenu::Item*> itemsByCaption (const juce::PopupMenu& menu)
{
    std::map<juce::String, const juce::PopupMenu::Item*> items;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (! it.getItem().isSeparator)
            items[it.getItem().text] = &it.getItem();

    return items;
}

/** Actions that note what ran, one letter or word each. */
MainMenuActions recordingActions (juce::StringArray& ran)
{
    MainMenuActions a;
    a.factoryDefault = [&ran] { ran.add ("factory"); };
    a.loadMyDefault = [&ran] { ran.add ("myDefault"); };
    a.loadPreset = [&ran] (const juce::File& f) { ran.add ("load " + f.getFileName()); };
    a.savePreset = [&ran] { ran.add ("save"); };
    a.saveMyDefault = [&ran] { ran.add ("saveMyDefault"); };
    a.resetMyDefault = [&ran] { ran.add ("resetMyDefault"); };
    a.openPresetsFolder = [&ran] { ran.add ("folder"); };
    a.setSkin = [&ran] (int i) { ran.add ("skin " + juce::String (i)); };
    a.showAdvanced = [&ran] { ran.add ("advanced"); };
    a.toggleTips = [&ran] { ran.add ("tips"); };
    a.checkForUpdates = [&ran] { ran.add ("updates"); };
    a.showAbout = [&ran] { ran.add ("about"); };
    return a;
}

struct PresetFolder : ::testing::Test
{
    PresetFolder()
    {
        processor = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
        TonmirraProcessor::getPresetsFolder().deleteRecursively();
        TonmirraProcessor::getDefaultPresetFile().deleteFile();
    }

    static juce::File writePreset (const juce::String& fileName, TonmirraProcessor& p)
    {
        const auto file = TonmirraProcessor::getPresetsFolder().getChildFile (fileName);
        EXPECT_TRUE (p.savePresetFile (file));
        return file;
    }

    std::unique_ptr<TonmirraProcessor> processor;
};

TEST_F (PresetFolder, MenuStructureTable)
{
    const auto folder = TonmirraProcessor::getPresetsFolder();
    writePreset ("b.tnpreset", *processor);
    writePreset ("A.tnpreset", *processor);
    writePreset ("Mix Take 2.TNPRESET", *processor);
    writePreset ("Line\nBreak.tnpreset", *processor);      // listed on one line
    writePreset ("My Default.tnpreset", *processor);         // an earlier preset of the default's name
    folder.getChildFile ("c.txt").replaceWithText ("not listed");
    folder.getChildFile ("d.tnpreset.bak").replaceWithText ("not listed");
    folder.getChildFile ("folder.tnpreset").createDirectory();
    folder.getChildFile ("sub/deep.tnpreset").create();
    ASSERT_TRUE (processor->savePresetFile (TonmirraProcessor::getDefaultPresetFile()));

    vl::setSkin (2);
    vl::setShowTips (true);

    juce::StringArray ran;
    const MainMenu menu;
    const auto lines = describe (menu.build (MainMenuState::current (1.0f), recordingActions (ran)));

    const juce::StringArray expected {
        "Presets [sub]",
        "  Factory Default",
        "  My Default",
        "  ---",
        "  A",
        "  b",
        "  Line Break",
        "  Mix Take 2",
        "  My Default (preset)",
        "  ---",
        "  Save Preset...",
        "  Save Current Setup as My Default",
        "  Reset My Default to Factory",
        "  Open Presets Folder",
        "Skins [sub]",
        "  Valdoren #100 64x16",
        "  Ocean #101 64x16",
        "  Neon [ticked] #102 64x16",
        "  Forest #103 64x16",
        "  Lavender #104 64x16",
        "  Colorblind #105 64x16",
        "Advanced Controls...",
        "Show Tips [ticked]",
        "---",
        "Check for Updates",
        "About Tonmirra",
    };

    EXPECT_EQ (lines.joinIntoString ("\n"), expected.joinIntoString ("\n"));
    EXPECT_TRUE (ran.isEmpty());
}

TEST_F (PresetFolder, WithoutPresetsOrMyDefaultNothingIsListedAndResetIsOff)
{
    vl::setSkin (0);
    vl::setShowTips (false);

    // "My Default" as a folder is not the user's default.
    TonmirraProcessor::getDefaultPresetFile().createDirectory();

    juce::StringArray ran;
    const MainMenu menu;
    const auto lines = describe (menu.build (MainMenuState::current (1.0f), recordingActions (ran)));

    const juce::StringArray expected {
        "Presets [sub]",
        "  Factory Default",
        "  ---",
        "  Save Preset...",
        "  Save Current Setup as My Default",
        "  Reset My Default to Factory [off]",
        "  Open Presets Folder",
        "Skins [sub]",
        "  Valdoren [ticked] #100 64x16",
        "  Ocean #101 64x16",
        "  Neon #102 64x16",
        "  Forest #103 64x16",
        "  Lavender #104 64x16",
        "  Colorblind #105 64x16",
        "Advanced Controls...",
        "Show Tips",
        "---",
        "Check for Updates",
        "About Tonmirra",
    };

    EXPECT_EQ (lines.joinIntoString ("\n"), expected.joinIntoString ("\n"));
    TonmirraProcessor::getDefaultPresetFile().deleteRecursively();
}

TEST (MainMenu, EachItemCarriesItsOwnAction)
{
    MainMenuState state;
    state.presetFiles.add (juce::File ("/presets/Mastering.tnpreset"));
    state.myDefaultExists = true;

    juce::StringArray ran;
    const MainMenu menu;
    const auto built = menu.build (state, recordingActions (ran));
    const auto items = itemsByCaption (built);

    const std::pair<const char*, const char*> table[] {
        { "Factory Default", "factory" },
        { "My Default", "myDefault" },
        { "Mastering", "load Mastering.tnpreset" },
        { "Save Preset...", "save" },
        { "Save Current Setup as My Default", "saveMyDefault" },
        { "Reset My Default to Factory", "resetMyDefault" },
        { "Open Presets Folder", "folder" },
        { "Valdoren", "skin 0" },
        { "Colorblind", "skin 5" },
        { "Lavender", "skin 4" },
        { "Advanced Controls...", "advanced" },
        { "Show Tips", "tips" },
        { "Check for Updates", "updates" },
        { "About Tonmirra", "about" },
    };

    for (const auto& [caption, action] : table)
    {
        ran.clear();
        ASSERT_EQ (items.count (caption), 1u) << caption;
        ASSERT_NE (items.at (caption)->action, nullptr) << caption;
        items.at (caption)->action();
        EXPECT_EQ (ran, juce::StringArray (action)) << caption;
    }

    // An action of a menu whose owner is gone does nothing: the framework posts it, and it may
    // arrive after the window closed.
    auto owner = std::make_unique<MainMenu>();
    const auto late = owner->build (state, recordingActions (ran));
    owner.reset();
    ran.clear();

    for (juce::PopupMenu::MenuItemIterator it (late, true); it.next();)
        if (it.getItem().action != nullptr)
            it.getItem().action();

    EXPECT_TRUE (ran.isEmpty());
}

TEST (SkinSwatch, FourCirclesInTheSkinsColours)
{
    const auto transparent = juce::Colour (0x00000000u);

    for (int index = 0; index < vl::numSkins; ++index)
    {
        const auto& skin = vl::getSkins()[index];
        const auto swatch = tn::makeSkinSwatch (skin);
        SCOPED_TRACE (skin.name);

        ASSERT_EQ (swatch.getWidth(), 64);
        ASSERT_EQ (swatch.getHeight(), 16);
        EXPECT_EQ (swatch.getFormat(), juce::Image::ARGB);

        const juce::uint32 fills[] { skin.mix, skin.reference, skin.referenceMore, skin.mixMore };

        for (int i = 0; i < 4; ++i)
        {
            const auto left = 2 + 16 * i;

            // Each circle fills its 12-pixel box: its centre and the middles of its four edges
            // in its colour, its box's corners and the gaps between circles clear.
            EXPECT_TRUE (pixelNear (swatch, left + 6, 8, juce::Colour (fills[i]))) << i;
            EXPECT_TRUE (pixelNear (swatch, left + 6, 2, juce::Colour (fills[i]), 40)) << i;
            EXPECT_TRUE (pixelNear (swatch, left + 6, 13, juce::Colour (fills[i]), 40)) << i;
            EXPECT_TRUE (pixelNear (swatch, left, 8, juce::Colour (fills[i]), 40)) << i;
            EXPECT_TRUE (pixelNear (swatch, left + 11, 8, juce::Colour (fills[i]), 40)) << i;
            EXPECT_TRUE (pixelNear (swatch, left, 2, transparent, 10)) << i;
            EXPECT_TRUE (pixelNear (swatch, left + 11, 13, transparent, 10)) << i;
            EXPECT_TRUE (pixelNear (swatch, left - 1, 8, transparent, 10)) << i;
            EXPECT_TRUE (pixelNear (swatch, left + 12, 8, transparent, 10)) << i;

            const auto circle = boundsOfPixels (swatch, [] (juce::Colour c) { return c.getAlpha() > 0; },
                                                { left - 1, 0, 14, 16 });
            EXPECT_EQ (circle, juce::Rectangle<int> (left, 2, 12, 12)) << i;
        }

        EXPECT_EQ (countPixels (swatch, [] (juce::Colour c) { return c.getAlpha() > 0; }, { 0, 0, 64, 2 }), 0);
        EXPECT_EQ (countPixels (swatch, [] (juce::Colour c) { return c.getAlpha() > 0; }, { 0, 14, 64, 2 }), 0);
    }

    // At a menu scale of 2 the swatch is drawn at that size, sharp.
    const auto big = tn::makeSkinSwatch (vl::getSkins()[5], 2.0f);
    EXPECT_EQ (big.getBounds(), juce::Rectangle<int> (0, 0, 128, 32));
    EXPECT_TRUE (pixelNear (big, 2 * (50 + 6), 16, juce::Colour (vl::getSkins()[5].mixMore)));
}

TEST (TipsWindow, ShowTipsFlipsTheSettingAndEveryWindowFollows)
{
    vl::setShowTips (true);
    juce::Component first, second;
    tn::TipsWindow firstTips (first), secondTips (second);
    firstTips.update();
    secondTips.update();
    ASSERT_NE (firstTips.getWindow(), nullptr);
    EXPECT_EQ (firstTips.getWindow()->getParentComponent(), &first);

    // "Show Tips" in the first window: the setting (cache and file) and its own tooltips at once.
    tn::TipsWindow::toggleTips();
    firstTips.update();
    EXPECT_FALSE (vl::getShowTips());
    EXPECT_FALSE (vl::openMakerSettings()->getBoolValue ("showTips", true));
    EXPECT_EQ (firstTips.getWindow(), nullptr);
    EXPECT_FALSE (firstTips.isShown());

    // The second window follows on its next frame.
    EXPECT_TRUE (secondTips.isBehindSetting());
    EXPECT_NE (secondTips.getWindow(), nullptr);
    secondTips.update();
    EXPECT_EQ (secondTips.getWindow(), nullptr);
    EXPECT_FALSE (secondTips.isBehindSetting());

    tn::TipsWindow::toggleTips();
    EXPECT_TRUE (vl::openMakerSettings()->getBoolValue ("showTips", false));
    firstTips.update();
    secondTips.update();
    EXPECT_NE (firstTips.getWindow(), nullptr);
    EXPECT_NE (secondTips.getWindow(), nullptr);
}

/** The host window on the desktop, its Menu button clicked through the window's peer. */
struct MenuOnDesktop : ::testing::Test
{
    MenuOnDesktop()
    {
        processor = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
        TonmirraProcessor::getPresetsFolder().deleteRecursively();
        TonmirraProcessor::getDefaultPresetFile().deleteFile();
    }

    ~MenuOnDesktop() override
    {
        pointer.reset();
        window.reset();
        host.reset();
        pumpMessages (20);
    }

    void open (float scale = 1.0f)
    {
        host = std::make_unique<MenuHost> (*processor, scale);
        window = std::make_unique<TestWindow> (*host, host->getWidth(), host->getHeight());
        pointer = std::make_unique<DesktopPointer> (*window);
    }

    /** Clicks an item of a menu window, once the window is old enough to take a click (a menu
        ignores releases in its first 250 ms, against accidental choices). */
    static void choose (juce::Component& menuWindow, juce::Component& item)
    {
        const juce::Component::SafePointer<juce::Component> stillOpen (&menuWindow);
        pumpMessages (300);

        // A menu closes when its process loses the display's focus.
        if (stillOpen == nullptr)
        {
            ADD_FAILURE() << "the menu closed before its item could be chosen";
            return;
        }

        DesktopPointer itemPointer (menuWindow);
        itemPointer.click (itemPointer.of (item, item.getLocalBounds().getCentre().toFloat()));
    }

    /** The Skins sub-menu as the toolkit's look draws it, the skin in use ticked. */
    void checkSkinsWindow (juce::Component& skinsWindow, int skinInUse)
    {
        // In each 18-pixel item: a pixel's border and a 5-pixel margin, the tick's column of
        // round(16 / 1.3) = 12, then the 64 x 16 swatch at its own size, one pixel down: the
        // circles' centres lie at x = 2 (the item's border) + 6 + 12 + 2 + 6 + 16 i = 28 + 16 i,
        // y = 1 + 2 + 6 = 9; the name starts half a tick column (6) after the swatch.
        const auto image = renderComponent (skinsWindow);
        EXPECT_EQ (&skinsWindow.getLookAndFeel(), &host->lookAndFeel);
        const auto textInk = [] (juce::Colour c) { return c.getBrightness() > 0.6f; };

        for (int index = 0; index < vl::numSkins; ++index)
        {
            const auto& skin = vl::getSkins()[index];
            auto* item = findMenuItem (skinsWindow, skin.name);
            ASSERT_NE (item, nullptr) << skin.name;
            EXPECT_EQ (item->getHeight(), 18);
            const auto origin = item->getPosition();
            const juce::uint32 fills[] { skin.mix, skin.reference, skin.referenceMore, skin.mixMore };

            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE (pixelNear (image, origin.x + 28 + 16 * i, origin.y + 9, juce::Colour (fills[i]))) << skin.name << " " << i;

            // The tick stands in its column only for the skin in use; the name follows the swatch.
            const juce::Rectangle<int> tickColumn (origin.x + 8, origin.y + 1, 12, 16);
            const juce::Rectangle<int> gap (origin.x + 20 + 64, origin.y + 1, 6, 16);
            const juce::Rectangle<int> name (gap.getRight(), origin.y + 1, item->getRight() - 2 - gap.getRight(), 16);
            EXPECT_EQ (countPixels (image, textInk, tickColumn) > 10, index == skinInUse) << skin.name;
            EXPECT_EQ (countPixels (image, textInk, gap), 0) << skin.name;

            // The menu is wide enough for the swatch and the whole name at its natural width (in the
            // menu's font, limited to the row's height / 1.3 as in every item).
            const auto nameInk = boundsOfPixels (image, textInk, name);
            EXPECT_NEAR (nameInk.getWidth(), vl::makeFont (16.0f / 1.3f).getStringWidthFloat (skin.name), 3.0f) << skin.name;
            EXPECT_LE (nameInk.getRight(), item->getRight() - 2 - 5 - 3) << skin.name;
        }
    }

    const FocusTurn focusTurn { true };   // the menu closes when its process loses the display's focus
    std::unique_ptr<TonmirraProcessor> processor;
    std::unique_ptr<MenuHost> host;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<DesktopPointer> pointer;
};

TEST_F (MenuOnDesktop, ARealClickOnMenuOpensItsWindowAtTheButton)
{
    vl::setShowTips (true);
    open();
    host->tips.update();
    ASSERT_NE (host->tips.getWindow(), nullptr);

    auto* menuWindow = clickMenuButton (*pointer, *host);
    ASSERT_NE (menuWindow, nullptr);
    EXPECT_TRUE (menuWindow->isOnDesktop());
    EXPECT_NE (menuWindow->getPeer(), nullptr);
    EXPECT_NE (menuWindow->getPeer(), window->getPeer());
    EXPECT_TRUE (menuWindow->isCurrentlyModal());

    // At the button: below it, at least 200 pixels wide, in the toolkit's look.
    const auto button = host->menuButton.getScreenBounds();
    const auto menuArea = menuWindow->getScreenBounds();
    EXPECT_GE (menuArea.getY(), button.getBottom() - 1);
    EXPECT_LE (menuArea.getY(), button.getBottom() + 4);
    EXPECT_GE (menuArea.getWidth(), 200);
    EXPECT_TRUE (menuArea.getHorizontalRange().intersects (button.getHorizontalRange()));
    EXPECT_EQ (&menuWindow->getLookAndFeel(), &host->lookAndFeel);

    // Choosing "Show Tips" turns them off: the setting, and the tooltip window goes.
    auto* tipsItem = findMenuItem (*menuWindow, "Show Tips");
    ASSERT_NE (tipsItem, nullptr);
    choose (*menuWindow, *tipsItem);
    EXPECT_TRUE (pumpUntil ([] { return ! vl::getShowTips(); }));
    EXPECT_EQ (host->tips.getWindow(), nullptr);
    EXPECT_TRUE (pumpUntil ([this] { return host->mainMenu.getWindow() == nullptr; }));
}

TEST_F (MenuOnDesktop, TheSkinsSubMenuShowsEachSwatchBesideItsTick)
{
    for (const auto skin : { 0, 5 })
    {
        vl::setSkin (skin);
        open();
        host->lookAndFeel.applySkin();

        auto* menuWindow = clickMenuButton (*pointer, *host);
        ASSERT_NE (menuWindow, nullptr);

        // Resting the mouse on "Skins" opens its sub-menu in a window of its own, modal over the
        // menu. The mouse stays there (the display's pointer held) until the skin is chosen.
        auto* skinsItem = findMenuItem (*menuWindow, "Skins");
        ASSERT_NE (skinsItem, nullptr);
        DesktopPointer menuPointer (*menuWindow);

        menuPointer.hover (menuPointer.of (*skinsItem, skinsItem->getLocalBounds().getCentre().toFloat()), [&]
        {
            ASSERT_TRUE (pumpUntil ([menuWindow] { return juce::Component::getCurrentlyModalComponent() != menuWindow; }));
            auto* skinsWindow = juce::Component::getCurrentlyModalComponent();
            ASSERT_NE (skinsWindow, nullptr);
            ASSERT_EQ (skinsWindow->getName(), "menu");
            ASSERT_EQ (skinsWindow->getNumChildComponents(), vl::numSkins);
            checkSkinsWindow (*skinsWindow, skin);

            // Choosing "Forest" from the sub-menu sets skin 3.
            choose (*skinsWindow, *findMenuItem (*skinsWindow, "Forest"));
            EXPECT_TRUE (pumpUntil ([this] { return ! host->skinsChosen.empty(); }));
        });

        EXPECT_EQ (host->skinsChosen, std::vector<int> { 3 });
        EXPECT_TRUE (pumpUntil ([this] { return host->mainMenu.getWindow() == nullptr; }));

        pointer.reset();
        window.reset();
        host.reset();
    }
}

} // namespace
