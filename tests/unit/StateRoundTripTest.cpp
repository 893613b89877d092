// Every state and preset the plug-in accepts is saved in a form that loads again to the same
// bytes: the round trips of the state fuzzer (tools/fuzz-state) over the tests' states and
// presets, the layout keys read key by key, and states and "My Default" files just under the
// size a restore accepts.

#include "support/MessagePump.h"
#include "support/ReferenceFiles.h"
#include "support/StateChunks.h"
#include "support/StateSamples.h"
#include "tools/fuzz-state/FuzzStateInput.h"

#include <gtest/gtest.h>

namespace tn::test
{
namespace
{

constexpr auto vst3 = juce::AudioProcessor::wrapperType_VST3;

void expectHolds (const fuzz::RoundTrip& r)
{
    EXPECT_TRUE (r.firstLoads) << r.first.getSize() << " bytes";
    EXPECT_EQ (r.first, r.second) << chunkText (r.first).substring (0, 2000) << "\n---\n" << chunkText (r.second).substring (0, 2000);
}

TEST (StateRoundTrip, EveryStateAndPresetOfTheTestsSavesWhatLoadsToTheSameBytes)
{
    const auto folder = makeTempFolder ("round trips");
    auto instance = makeProcessorFor (vst3);
    int count = 0;

    for (const auto& sample : stateSamples (1000))
    {
        SCOPED_TRACE (sample.name);
        juce::MemoryOutputStream input;
        input.writeByte ((char) sample.kind);
        input.write (sample.bytes.data(), sample.bytes.size());

        for (const auto& r : fuzz::runStateInput (static_cast<const std::uint8_t*> (input.getData()), input.getDataSize(),
                                                  *instance, folder))
        {
            expectHolds (r);
            ++count;
        }
    }

    EXPECT_GT (count, 100);
}

TEST (StateRoundTrip, LayoutKeysAreReadAsTheWindowTakesThem)
{
    struct Row
    {
        const char* key;
        const char* saved;
        juce::var read;   // void: left out, the window reads its default
    };

    const Row rows[] {
        // A switch is 0 or 1, or the words.
        { "sidebar", "1", true }, { "sidebar", "0", false }, { "sidebar", "true", true }, { "showGraph", "False", false },
        { "sidebar", "junk", {} }, { "showStereo", "2", {} }, { "showStereo", "0.5", {} }, { "refStrip", "", {} },
        { "refStrip", "yes", {} },
        // Frequencies and levels: limited to what the graph shows; a float must hold them.
        { "fmin", "30.0", 30.0 }, { "fmin", "10", 20.0 }, { "fmin", "9000", 5000.0 }, { "fmin", "x", {} },
        { "fmin", "1e39", {} }, { "fmin", "12abc", {} }, { "fmin", "1,5", {} }, { "fmin", "0x20", {} },
        { "fmax", "16000", 16000.0 }, { "fmax", "50", 80.0 }, { "fmax", "1e30", 20000.0 }, { "fmax", "x", {} },
        { "zxlo", "62.5", 62.5 }, { "zxlo", "-3", 20.0 }, { "zxhi", "99999", 20000.0 },
        { "zytop", "12", 12.0 }, { "zytop", "100", 36.0 }, { "zytop", "-100", -66.0 },
        { "zybot", "-30", -30.0 }, { "zybot", "-100", -72.0 }, { "zybot", "100", 30.0 }, { "zybot", "nan", {} },
        // Window sizes: whole numbers up to the largest window.
        { "width", "1500", 1500 }, { "width", "1500.0", 1500 }, { "width", "99999", largestWindowWidth },
        { "width", "-5", 0 }, { "width", "1500.5", {} }, { "height", "700", 700 }, { "height", "1e300", largestWindowHeight },
        // The marker: 4, or what every other number means; the band strip: 3, or seven regions.
        { "layout", "4", 4 }, { "layout", "3", 3 }, { "layout", "0", 3 }, { "layout", "17", 3 }, { "layout", "4.5", {} },
        { "soloBands", "3", 3 }, { "soloBands", "7", 7 }, { "soloBands", "5", 7 }, { "soloBands", "zzz", {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.key) + " = " + row.saved);
        juce::ValueTree saved ("UI");
        saved.setProperty (row.key, row.saved, nullptr);
        saved.setProperty ("unknown", 1, nullptr);

        const auto layout = layoutAsSaved (saved);
        EXPECT_FALSE (layout.hasProperty ("unknown"));

        if (row.read.isVoid())
        {
            EXPECT_EQ (0, layout.getNumProperties());
            continue;
        }

        ASSERT_TRUE (layout.hasProperty (row.key));
        const auto& read = layout.getProperty (row.key);
        EXPECT_EQ (row.read, read);
        EXPECT_EQ (row.read.isBool(), read.isBool());
        EXPECT_EQ (row.read.isInt(), read.isInt());
        EXPECT_EQ (row.read.isDouble(), read.isDouble());
    }
}

TEST (StateRoundTrip, JunkInTheLayoutIsNotSavedAgain)
{
    // A number of 300,000 digits, one of 30 with as many zeros, and text as long.
    const auto zeros = juce::String::repeatedString ("0", 300000);
    auto p = makeProcessorFor (vst3);
    restoreState (*p, stateWith ("<PARAM id=\"tilt\" value=\"1\"/><UI layout=\"4\" fmin=\"1" + zeros + "\" fmax=\"x\" "
                                 "zxlo=\"30." + zeros + "\" soloBands=\"zzz\" sidebar=\"junk\" width=\"1400\" "
                                 "refStrip=\"" + juce::String::repeatedString ("x", 300000) + "\"/>"));

    EXPECT_EQ (1.0f, plainValue (*p, ParamIds::tilt));
    EXPECT_EQ (30.0, (double) p->uiState.getProperty ("zxlo"));
    EXPECT_EQ (juce::StringArray ({ "layout", "zxlo", "width" }), [&p]
    {
        juce::StringArray keys;

        for (int i = 0; i < p->uiState.getNumProperties(); ++i)
            keys.add (p->uiState.getPropertyName (i).toString());

        return keys;
    }());

    const auto saved = saveState (*p);
    EXPECT_TRUE (chunkText (saved).contains ("<UI layout=\"4\" zxlo=\"30.0\" width=\"1400\"/>")) << chunkText (saved);
    EXPECT_LT (saved.getSize(), 2000u);
}

TEST (StateRoundTrip, APresetSavedFromAnyLayoutLoadsToTheSameBytes)
{
    // A preset without a layout leaves the instance's own: one restored without the marker, or
    // one the window marked as its own size. Loading a preset sizes the window from its panels.
    const auto folder = makeTempFolder ("presets");
    const auto paramsOnly = folder.getChildFile ("params only.tnpreset");
    paramsOnly.replaceWithText ("<TonmirraPreset version=\"2\"><Params tilt=\"1\"/></TonmirraPreset>");

    for (const auto* layout : { "<UI width=\"900\"/>", "<UI layout=\"4\" width=\"1500\" height=\"700\"/>" })
    {
        SCOPED_TRACE (layout);
        auto p = makeProcessorFor (vst3);
        restoreState (*p, stateWith (layout));
        const auto r = fuzz::presetRoundTrip (*p, paramsOnly);
        expectHolds (r);
        EXPECT_TRUE (r.first.toString().contains ("<UI layout=\"3\" width=")) << r.first.toString();
    }
}

TEST (StateRoundTrip, TheLongestReferencePathSavesWhatLoadsToTheSameBytes)
{
    // The one saved value whose length the plug-in does not fix is the reference file's path, and
    // it names an existing file: the system limits it (4096 bytes here). A path near that limit,
    // of characters that are written back escaped at several bytes each.
    auto folder = makeTempFolder ("paths");
    const auto name = juce::String::repeatedString (juce::String::fromUTF8 ("\xe2\x82\xac&\""), 40);   // 200 bytes

    while (folder.getFullPathName().getNumBytesAsUTF8() + name.getNumBytesAsUTF8() + 1 + 9 < 4096)
        folder = folder.getChildFile (name);

    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("song.wav");
    ASSERT_TRUE (writeAudioFile (file, makeSine (2, 44100, 44100.0, 440.0, 0.5f), 44100.0, 16));
    ASSERT_GT (file.getFullPathName().getNumBytesAsUTF8(), 3800);

    auto p = makeProcessorFor (vst3);
    p->loadReference (file);
    ASSERT_TRUE (pumpUntil ([&p] { return p->hasReference() && ! p->isLoading(); }, 20000));

    const auto saved = saveState (*p);
    EXPECT_TRUE (chunkText (saved).contains ("&#8364;&amp;&quot;&#8364;"));
    EXPECT_LT (saved.getSize(), 20000u);

    auto q = makeProcessorFor (vst3);
    const auto r = fuzz::stateRoundTrip (*q, saved.getData(), saved.getSize());
    EXPECT_EQ (saved, r.first);
    expectHolds (r);
}

/** A state or preset document padded with junk in two layout keys to that many bytes of text; the
    junk is of characters that are written back escaped, several bytes for one. */
juce::String paddedTo (const juce::String& head, const juce::String& tail, int bytes)
{
    const auto wide = juce::String::fromUTF8 ("\xc3\xa9");   // two bytes, written back as "&#233;"
    const auto room = bytes - (int) head.getNumBytesAsUTF8() - (int) tail.getNumBytesAsUTF8() - (int) std::strlen ("\" refStrip=\"");
    const auto first = room / 2;
    const auto second = room - first;
    auto text = head + juce::String::repeatedString (wide, first / 2) + juce::String::repeatedString ("x", first % 2)
              + "\" refStrip=\"" + juce::String::repeatedString (wide, second / 2) + juce::String::repeatedString ("x", second % 2) + tail;
    EXPECT_EQ (bytes, (int) text.getNumBytesAsUTF8());
    return text;
}

TEST (StateRoundTrip, AStateJustUnderTheLimitIsSavedInAFormThatLoads)
{
    const auto text = paddedTo ("<TonmirraState><PARAM id=\"tilt\" value=\"1\"/><UI layout=\"4\" width=\"1400\" fmin=\"",
                                "\"/></TonmirraState>", TonmirraProcessor::maxStateTextBytes - 16);

    auto p = makeProcessorFor (vst3);
    const auto r = fuzz::stateRoundTrip (*p, chunkFromBytes (text.toStdString()).getData(), chunkFromBytes (text.toStdString()).getSize());
    EXPECT_EQ (1.0f, plainValue (*p, ParamIds::tilt)) << "the state was accepted";
    EXPECT_EQ (1400, (int) p->uiState.getProperty ("width"));
    expectHolds (r);
}

TEST (StateRoundTrip, AMyDefaultJustUnderTheLimitLeavesStatesAndPresetsThatLoad)
{
    const auto first = makeProcessorFor (vst3);   // names the product's folder
    const auto file = TonmirraProcessor::getDefaultPresetFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithText (paddedTo ("<TonmirraPreset version=\"2\"><Params tilt=\"1\"/><UI sidebar=\"1\" fmin=\"",
                                    "\"/></TonmirraPreset>", (int) TonmirraProcessor::maxPresetFileBytes - 16));
    ASSERT_EQ (TonmirraProcessor::maxPresetFileBytes - 16, file.getSize());

    auto p = makeProcessorFor (vst3);
    EXPECT_EQ (1.0f, plainValue (*p, ParamIds::tilt)) << "the default was applied";
    EXPECT_TRUE ((bool) p->uiState.getProperty ("sidebar"));

    // What that instance saves loads into a new one, which saves it the same.
    const auto state = saveState (*p);
    file.deleteFile();
    auto q = makeProcessorFor (vst3);
    const auto r = fuzz::stateRoundTrip (*q, state.getData(), state.getSize());
    EXPECT_EQ (state, r.first) << state.getSize() << " bytes saved";
    expectHolds (r);

    const auto presetFile = makeTempFolder ("presets").getChildFile ("from default.tnpreset");
    ASSERT_TRUE (p->savePresetFile (presetFile));
    EXPECT_TRUE (q->loadPresetFile (presetFile)) << presetFile.getSize() << " bytes saved";
    expectHolds (fuzz::presetRoundTrip (*q, presetFile));
}

} // namespace
} // namespace tn::test
