// The menu's preset actions on a real processor and its files: the factory default, a preset item,
// a file that is not a preset, the user's default saved and reset, the presets folder opened with
// its path as one argument, the names a preset may be saved under, and the save dialog driven by
// keys and clicks through its window.

#include "editor/menu/PresetActions.h"
#include "editor/menu/PresetMenuNames.h"
#include "editor/menu/PresetName.h"
#include "shared/OpenUrl.h"
#include "shared/Settings.h"

#include "support/MenuHost.h"
#include "support/MessagePump.h"
#include "support/StateChunks.h"
#include "support/SyntheticKeys.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{

using tn::PresetActions;
using tn::TonmirraProcessor;
using namespace tn::test;

// The ten parameters the factory default must return to their defaults; "listen" and "hold" are
// left out because the factory-default test sets them and expects them kept.
const char* const presetIds[] { "match", "speed", "smoothing", "tilt", "relative", "bandSolo",
                                "xoverLow", "xoverHigh", "mono", "side" };

/** Every file under the maker's folder, as paths below it. */
juce::StringArray filesUnderMakerFolder()
{
    // Paths are taken relative to the folder above the product folder, so each one begins with the
    // product folder's own name (as in "Ton Mirra/Presets/x.tnpreset"), and a file written beside
    // the product folder would be listed too.
    const auto maker = vl::getProductFolder().getParentDirectory();
    juce::StringArray paths;

    // Files ending in ".settings" are skipped, so only presets and the user's default are counted,
    // never the settings the product stores there.
    for (const auto& f : maker.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        if (! f.getFileName().endsWith (".settings"))
            paths.add (f.getRelativePathFrom (maker));

    // Sorted, so that a comparison with an expected array does not depend on the order the file
    // system lists entries in.
    paths.sort (false);
    return paths;
}

// Turns the parameter's normalised 0 to 1 value back into its own range, e.g. 9000 for
// "xoverHigh"; the id must name a parameter of the processor's tree.
float plainValue (TonmirraProcessor& p, const char* id)
{
    auto* parameter = p.parameters.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

struct PresetActionsFixture : ::testing::Test
{
    // The body runs after the members are built, so the processor is made first and the folder is
    // cleared afterwards; each test then starts with no presets folder and no user's default on
    // disk.
    PresetActionsFixture()
    {
        vl::getProductFolder().deleteRecursively();
    }

    ~PresetActionsFixture() override
    {
        // Puts back the default folder opener, so that no later test calls the recording lambda of
        // the folder test, whose captured list no longer exists.
        vl::setFolderOpener ({});
    }

    float plain (const char* id) const   { return plainValue (*processor, id); }

    // Declared before the actions, which keep a reference to it and must be built after it.
    std::unique_ptr<TonmirraProcessor> processor = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
    // Counts the calls of the callback given to the actions; each load that replaces the layout
    // should add exactly one.
    int layoutsReplaced = 0;
    PresetActions actions { *processor, [this] { ++layoutsReplaced; } };
};

TEST_F (PresetActionsFixture, FactoryDefaultSetsTheTenPresetParametersAndKeepsListenAndHold)
{
    setPlainParameter (*processor, "match", 1.0f);
    setPlainParameter (*processor, "speed", 3.0f);
    setPlainParameter (*processor, "smoothing", 5.0f);
    setPlainParameter (*processor, "tilt", 0.0f);
    setPlainParameter (*processor, "relative", 0.0f);
    setPlainParameter (*processor, "bandSolo", 4.0f);
    setPlainParameter (*processor, "xoverLow", 300.0f);
    setPlainParameter (*processor, "xoverHigh", 9000.0f);
    setPlainParameter (*processor, "mono", 1.0f);
    setPlainParameter (*processor, "listen", 1.0f);
    setPlainParameter (*processor, "hold", 1.0f);
    // A width no layout uses, so the checks below can see that the whole layout was replaced.
    processor->uiState.setProperty ("width", 999, nullptr);
    processor->uiState.setProperty ("showStereo", false, nullptr);

    actions.loadFactoryDefault();

    for (const auto* id : presetIds)
    {
        auto* parameter = processor->parameters.getParameter (id);
        // Compared on the normalised value, which is what the factory default restores, so no
        // range conversion can blur the check.
        EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << id;
    }

    EXPECT_EQ (plain ("listen"), 1.0f);
    EXPECT_EQ (plain ("hold"), 1.0f);

    // The default layout, with the default panels' size, re-applied by the window.
    EXPECT_TRUE (processor->uiState.isEquivalentTo (TonmirraProcessor::createDefaultLayout()));
    // The default panels' size comes from the default layout, not from the 999 set above.
    EXPECT_EQ ((int) processor->uiState.getProperty ("width"), 1220);
    EXPECT_EQ ((int) processor->uiState.getProperty ("height"), 540);
    // One call: the factory default replaced the layout once and asked the window to re-apply it.
    EXPECT_EQ (layoutsReplaced, 1);
}

TEST_F (PresetActionsFixture, APresetItemLoadsAndReappliesTheLayoutAndAnythingElseChangesNothing)
{
    const auto folder = TonmirraProcessor::getPresetsFolder();
    setPlainParameter (*processor, "smoothing", 5.0f);
    setPlainParameter (*processor, "xoverHigh", 9000.0f);
    processor->uiState.setProperty ("showStereo", false, nullptr);
    // The file holds smoothing 5, the upper crossover at 9000 and the stereo view hidden, so
    // loading it after the factory default shows as a change.
    ASSERT_TRUE (processor->savePresetFile (folder.getChildFile ("Mastering.tnpreset")));

    // Back to defaults first, so the values read after loading can only come from the file; the
    // counter is cleared because this load also counted.
    actions.loadFactoryDefault();
    layoutsReplaced = 0;

    EXPECT_TRUE (actions.loadPreset (folder.getChildFile ("Mastering.tnpreset")));
    EXPECT_EQ (plain ("smoothing"), 5.0f);
    // Near rather than equal: 9000 goes through the normalised value on save and load and may come
    // back off by a fraction of a hertz.
    EXPECT_NEAR (plain ("xoverHigh"), 9000.0f, 0.5f);
    EXPECT_FALSE ((bool) processor->uiState.getProperty ("showStereo"));
    EXPECT_EQ ((int) processor->uiState.getProperty ("layout"), 3);
    EXPECT_EQ (layoutsReplaced, 1);

    // Files that are not presets: nothing changes and the layout is not re-applied.
    folder.getChildFile ("notes.tnpreset").replaceWithText ("not a preset");
    // Well-formed XML under a root other than a preset's, next to plain text and a file that does
    // not exist: three ways a load must fail.
    folder.getChildFile ("Other.tnpreset").replaceWithText ("<?xml version=\"1.0\"?>\n<OtherRoot version=\"2\"/>\n");
    // A copy, so the comparison below tests the state before these loads and not a reference that
    // would change with it.
    const auto before = processor->uiState.createCopy();

    for (const auto* name : { "notes.tnpreset", "Other.tnpreset", "missing.tnpreset" })
    {
        EXPECT_FALSE (actions.loadPreset (folder.getChildFile (name))) << name;
        EXPECT_EQ (plain ("smoothing"), 5.0f) << name;
        EXPECT_TRUE (processor->uiState.isEquivalentTo (before)) << name;
    }

    // A folder is not a preset either, and the counter still shows only the one successful load.
    EXPECT_FALSE (actions.loadPreset (folder));
    EXPECT_EQ (layoutsReplaced, 1);
}

TEST_F (PresetActionsFixture, SavingMyDefaultListsItAndEnablesResetWhichDeletesOnlyTheFile)
{
    const auto myDefault = TonmirraProcessor::getDefaultPresetFile();
    EXPECT_FALSE (tn::MainMenuState::current (1.0f).myDefaultExists);

    setPlainParameter (*processor, "tilt", 1.0f);
    ASSERT_TRUE (actions.saveMyDefault());
    EXPECT_TRUE (myDefault.existsAsFile());
    // The user's default lies in the product folder itself, one level above the presets folder.
    EXPECT_EQ (myDefault.getParentDirectory(), vl::getProductFolder());   // beside "Presets", not in it

    // The menu now lists "My Default" and enables the reset.
    const auto state = tn::MainMenuState::current (1.0f);
    EXPECT_TRUE (state.myDefaultExists);
    // The user's default has its own menu item and does not show up in the list of preset files.
    EXPECT_TRUE (state.presetFiles.isEmpty());

    // A new instance applies it.
    EXPECT_EQ (plainValue (*makeProcessorFor (juce::AudioProcessor::wrapperType_VST3), "tilt"), 1.0f);

    // Reset deletes the file; the current setting stays; a second reset is harmless.
    EXPECT_TRUE (actions.resetMyDefault());
    EXPECT_FALSE (myDefault.exists());
    EXPECT_EQ (plain ("tilt"), 1.0f);
    // The file is already gone, so the second reset reports false and changes nothing.
    EXPECT_FALSE (actions.resetMyDefault());
    EXPECT_FALSE (tn::MainMenuState::current (1.0f).myDefaultExists);
}

TEST (PresetName, CleanedThenTrimmedAndDeviceNamesOrControlCharactersRefused)
{
    // Each pair is the typed name and the cleaned result; the cleaned name is empty when nothing
    // may be saved.
    const std::pair<juce::String, juce::String> cases[] {
        { " Mix: Take 2? ", "Mix Take 2" },
        { "Mix Take 2", "Mix Take 2" },
        { "Take ?", "Take" },                 // trimmed after cleaning: no trailing blank
        { "? Take", "Take" },
        { "My \"best\" mix", "My best mix" },
        { "a/b\\c", "abc" },
        { "../../escape", "....escape" },
        { "~home", "~home" },
        { "Vocal @ -3 dB, #2; <x> *|^", "Vocal  -3 dB 2 x" },
        { juce::String::fromUTF8 ("R\xc3\xb6hre \xe2\x80\x93 warm"), juce::String::fromUTF8 ("R\xc3\xb6hre \xe2\x80\x93 warm") },
        { juce::String::repeatedString ("a", 200), juce::String::repeatedString ("a", 128) },
        // A file name holds 255 bytes of UTF-8; the extension ".tnpreset" takes 9 of them and the
        // temporary file written first adds up to 13 ("_temp" and 8 hexadecimal digits): 233 for
        // the name, in whole characters of 3 bytes (77), 4 bytes (58), or 1 and 2 bytes (1 + 116).
        { juce::String::repeatedString (juce::String::fromUTF8 ("\xe9\x9f\xb3"), 200),
          juce::String::repeatedString (juce::String::fromUTF8 ("\xe9\x9f\xb3"), 77) },
        { juce::String::repeatedString (juce::String::fromUTF8 ("\xf0\x9f\x8e\xb8"), 100),
          juce::String::repeatedString (juce::String::fromUTF8 ("\xf0\x9f\x8e\xb8"), 58) },
        { "a" + juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 127),
          "a" + juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 116) },
        { juce::String::repeatedString (juce::String::fromUTF8 ("\xe9\x9f\xb3"), 77) + " " + juce::String::repeatedString (juce::String::fromUTF8 ("\xe9\x9f\xb3"), 2),
          juce::String::repeatedString (juce::String::fromUTF8 ("\xe9\x9f\xb3"), 77) },   // cut after the blank, which goes
        { "COM10", "COM10" },
        { "CONSOLE", "CONSOLE" },
        { "LPT0", "LPT0" },
        // Nothing is saved for these.
        { "", "" },
        { "   ", "" },
        { "?:*", "" },
        { "CON", "" },
        { "con", "" },
        { "Prn", "" },
        { "aux.mix", "" },
        { "NUL ", "" },
        { "nul .x", "" },
        { "COM1", "" },
        { "com9", "" },
        { "LPT5.preset", "" },
        { "Tab\tName", "" },
        { "Line\nBreak", "" },
        { "Bell\x07", "" },
        { juce::String::fromUTF8 ("C1 \xc2\x85"), "" },
    };

    // Structured bindings give each typed name and its expected result; the typed text is quoted
    // in the message so blanks and control characters show.
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ (tn::cleanPresetName (typed), expected) << typed.quoted();
}

TEST (PresetMenuNames, CaptionsOnOneLineAndApartFromTheUsersDefault)
{
    // The folder need not exist; the caption is made from the file name alone.
    const auto folder = juce::File ("/presets");
    // Line breaks, a tab and other line separators become blanks ("\r\n" gives two). A name that
    // is empty after trimming shows "(no name)". A preset named like the user's default, in any
    // case, gets " (preset)", so it is not mistaken for the user's default's own item.
    const std::pair<juce::String, juce::String> cases[] {
        { "Mix Take 2.tnpreset", "Mix Take 2" },
        { "Line\nBreak.tnpreset", "Line Break" },
        { "Two\r\nLines\tand a tab.tnpreset", "Two  Lines and a tab" },
        { juce::String::fromUTF8 ("Next\xc2\x85Line\xe2\x80\xa8" "Separator.tnpreset"), "Next Line Separator" },
        { "\n.tnpreset", "(no name)" },
        { "My Default.tnpreset", "My Default (preset)" },
        { "my default.tnpreset", "my default (preset)" },
        { "My Default 2.tnpreset", "My Default 2" },
    };

    for (const auto& [fileName, caption] : cases)
        EXPECT_EQ (tn::getPresetMenuCaption (folder.getChildFile (fileName)), caption) << fileName.quoted();

    // The match ignores case but must be the whole name: "My Defaults" does not count.
    EXPECT_TRUE (tn::isMyDefaultName ("My Default"));
    EXPECT_TRUE (tn::isMyDefaultName ("MY DEFAULT"));
    EXPECT_FALSE (tn::isMyDefaultName ("My Defaults"));
}

TEST_F (PresetActionsFixture, ATypedNameSavesExactlyOneFileInThePresetsFolderOrNothing)
{
    // A name of 200 three-byte characters keeps the 77 that fit a file name (see above).
    const auto note = juce::String::fromUTF8 ("\xe9\x9f\xb3");

    // The saved path is relative to the maker's folder; an empty one means that no file may appear
    // and the save must report false.
    const std::pair<juce::String, juce::String> cases[] {   // typed, saved (empty: nothing)
        { " Mix: Take 2? ", "Ton Mirra/Presets/Mix Take 2.tnpreset" },
        { juce::String::repeatedString (note, 200), "Ton Mirra/Presets/" + juce::String::repeatedString (note, 77) + ".tnpreset" },
        { "~home", "Ton Mirra/Presets/~home.tnpreset" },
        { "../../escape", "Ton Mirra/Presets/....escape.tnpreset" },
        { "", {} },
        { "  ?  ", {} },
        { "CON", {} },
        { "lpt1", {} },
        // The user's default's name saves the user's default, beside the presets folder.
        { "My Default", "Ton Mirra/My Default.tnpreset" },
        { " my default? ", "Ton Mirra/My Default.tnpreset" },
        { "My Default 2", "Ton Mirra/Presets/My Default 2.tnpreset" },
        { "Tab\tName", {} },
    };

    for (const auto& [typed, saved] : cases)
    {
        // Cleared for each case, so the listing below shows only what that one save wrote.
        vl::getProductFolder().deleteRecursively();
        EXPECT_EQ (actions.savePreset (typed), saved.isNotEmpty()) << typed.quoted();
        // The whole listing is compared, so a second file, or one in the wrong folder, fails the
        // case as well as a missing one.
        EXPECT_EQ (filesUnderMakerFolder(), saved.isNotEmpty() ? juce::StringArray (saved) : juce::StringArray()) << typed.quoted();
    }

    // Saving again under the same name replaces the file.
    setPlainParameter (*processor, "tilt", 1.0f);
    // " ~home " cleans to the same name, so the second save overwrites the first file and still
    // exactly one file remains.
    ASSERT_TRUE (actions.savePreset ("~home"));
    EXPECT_TRUE (actions.savePreset (" ~home "));
    EXPECT_EQ (filesUnderMakerFolder(), juce::StringArray ("Ton Mirra/Presets/~home.tnpreset"));
}

TEST_F (PresetActionsFixture, OpenPresetsFolderCreatesItAndHandsItsPathAsOneArgument)
{
    // A home whose path holds blanks, quotes and "$".
    const auto oldHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    // Blanks, quotes, "$" and single quotes in one path: a path split at blanks or passed through
    // a shell would not arrive whole.
    const auto home = juce::File (oldHome).getChildFile ("a \"quoted\" $HOME 'home'");
    ASSERT_TRUE (home.createDirectory());
    // The presets folder follows HOME, as the check below confirms, so it now lies under the
    // awkward path.
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    juce::StringArray opened;
    // Records each path it is given and reports success instead of opening a file browser.
    vl::setFolderOpener ([&opened] (const juce::String& path) { opened.add (path); return true; });

    const auto folder = TonmirraProcessor::getPresetsFolder();
    ASSERT_TRUE (folder.getFullPathName().startsWith (home.getFullPathName()));
    EXPECT_FALSE (folder.exists());

    EXPECT_TRUE (actions.openPresetsFolder());
    EXPECT_TRUE (folder.isDirectory());
    // Exactly one path, equal to the folder's full path: it was handed over as a single argument.
    EXPECT_EQ (opened, juce::StringArray (folder.getFullPathName()));

    // A presets folder that cannot be made is not opened.
    folder.deleteRecursively();
    // A file takes the folder's place, so the folder cannot be created and the opener must not be
    // called.
    folder.replaceWithText ("a file where the folder belongs");
    opened.clear();
    EXPECT_FALSE (actions.openPresetsFolder());
    EXPECT_TRUE (opened.isEmpty());

    setenv ("HOME", oldHome.toRawUTF8(), 1);
}

/** The host window on the desktop with the save dialog opened from its menu action, typed into
    and clicked through the window's peer. */
struct SaveDialogOnDesktop : ::testing::Test
{
    // The product folder is cleared after the processor is made and before the window opens. Keys
    // wait for the window to have focus, because keys typed before that would not reach it.
    SaveDialogOnDesktop()
    {
        processor = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
        vl::getProductFolder().deleteRecursively();
        host = std::make_unique<MenuHost> (*processor);
        window = std::make_unique<TestWindow> (*host, host->getWidth(), host->getHeight());
        pointer = std::make_unique<DesktopPointer> (*window);
        keys = std::make_unique<DesktopKeyboard> (*window);
        EXPECT_TRUE (keys->waitForWindowFocus());
    }

    // Torn down in reverse order of dependence: keyboard and pointer before the window they drive,
    // the window before the host it shows, and the processor, a member, last of all.
    ~SaveDialogOnDesktop() override
    {
        keys.reset();
        pointer.reset();
        window.reset();
        host.reset();
    }

    // Calls the save action without a name, which opens the dialog on the host; the check is not
    // fatal because a function that returns a reference cannot use ASSERT.
    juce::AlertWindow& openDialog()
    {
        host->makeActions().savePreset();
        auto* dialog = host->saveDialog.getDialog();
        EXPECT_NE (dialog, nullptr);
        return *dialog;
    }

    // Pauses a second, then clicks at the centre of the component, mapped by the pointer into the
    // desktop's coordinates.
    void click (juce::Component& c)
    {
        DesktopPointer::pause (1000);
        pointer->click (pointer->of (c, c.getLocalBounds().getCentre().toFloat()));
    }

    // Looks only at the dialog's direct children and returns the first button whose text matches,
    // or null.
    static juce::Button* findButton (juce::Component& dialog, const juce::String& text)
    {
        for (auto* child : dialog.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                if (button->getButtonText() == text)
                    return button;

        return nullptr;
    }

    // Pumps messages until the host no longer holds a dialog, since the dialog closes through the
    // message loop.
    bool closed() const   { return pumpUntil ([this] { return host->saveDialog.getDialog() == nullptr; }); }

    const FocusTurn focusTurn { true };
    std::unique_ptr<TonmirraProcessor> processor;
    std::unique_ptr<MenuHost> host;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<DesktopPointer> pointer;
    std::unique_ptr<DesktopKeyboard> keys;
};

TEST_F (SaveDialogOnDesktop, TheDialogOfTheWindow)
{
    auto& dialog = openDialog();

    EXPECT_EQ (dialog.getName(), "Save Preset");
    EXPECT_EQ (dialog.getParentComponent(), host.get());
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (dialog.isCurrentlyModal());
    // Centred on the host window.
    EXPECT_EQ (dialog.getBoundsInParent().getCentre(), host->getLocalBounds().getCentre());
    EXPECT_EQ (&dialog.getLookAndFeel(), &host->lookAndFeel);

    auto* field = dialog.getTextEditor ("name");
    ASSERT_NE (field, nullptr);
    EXPECT_TRUE (field->isEmpty());
    // No password character: the typed name shows as plain text.
    EXPECT_EQ (field->getPasswordCharacter(), 0u);
    // The field gets focus through the message loop, so it is awaited instead of checked at once.
    EXPECT_TRUE (pumpUntil ([field] { return field->hasKeyboardFocus (false); }));

    auto* save = findButton (dialog, "Save");
    auto* cancel = findButton (dialog, "Cancel");
    ASSERT_NE (save, nullptr);
    ASSERT_NE (cancel, nullptr);
    // Return is the shortcut of Save and Escape that of Cancel, which the keyed cases below rely
    // on.
    EXPECT_TRUE (save->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (cancel->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));

    // The message, as the dialog reads it out: its title, then the text.
    EXPECT_EQ (dialog.getDescription(), "Save Preset. Saves your settings and layout. It will appear in the Presets menu.");
}

TEST_F (SaveDialogOnDesktop, KeysAndClicksSaveExactlyWhatTheNameSaysOrNothing)
{
    // The four ways to end the dialog: two keys and two buttons.
    enum class End { returnKey, escapeKey, saveButton, cancelButton };

    const struct
    {
        const char* typed;
        End end;
        const char* saved;   // below the maker's folder, or nothing
    } cases[] {
        { " Mix: Take 2? ", End::returnKey, "Ton Mirra/Presets/Mix Take 2.tnpreset" },
        { "Vocals up", End::saveButton, "Ton Mirra/Presets/Vocals up.tnpreset" },
        { "Keep", End::escapeKey, nullptr },
        { "Keep", End::cancelButton, nullptr },
        { "", End::returnKey, nullptr },
        { " ?: ", End::saveButton, nullptr },
        { "con", End::returnKey, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typed).quoted());
        vl::getProductFolder().deleteRecursively();

        auto& dialog = openDialog();
        // The field must hold the focus before typing, or the first keys would go elsewhere.
        ASSERT_TRUE (pumpUntil ([&dialog] { return dialog.getTextEditor ("name")->hasKeyboardFocus (false); }));
        keys->type (c.typed);
        // The field shows exactly what was typed; the name is cleaned only when it is saved.
        EXPECT_EQ (dialog.getTextEditor ("name")->getText(), juce::String (c.typed));

        switch (c.end)
        {
            case End::returnKey:     keys->press (juce::KeyPress::returnKey); break;
            case End::escapeKey:     keys->press (juce::KeyPress::escapeKey); break;
            case End::saveButton:    click (*findButton (dialog, "Save")); break;
            case End::cancelButton:  click (*findButton (dialog, "Cancel")); break;
        }

        // The dialog closes in every case, including names that save nothing.
        EXPECT_TRUE (closed());
        EXPECT_EQ (filesUnderMakerFolder(), c.saved != nullptr ? juce::StringArray (c.saved) : juce::StringArray());
    }
}

} // namespace
