// Preset files: their exact text, saving, listing and loading, older files, the user's default
// that new instances apply, the factory default and files that must change nothing.

#include "shared/Settings.h"
#include "support/HostileXml.h"
#include "support/MessagePump.h"
#include "support/NamedPipe.h"
#include "support/StateChunks.h"

#include <gtest/gtest.h>

namespace tn::test
{
namespace
{

// The ten parameters a preset carries, in the order the saved file lists them; listen and hold are
// not among them, so loading or resetting presets leaves those two alone.
const char* const presetIds[] { "match", "speed", "smoothing", "tilt", "relative", "bandSolo",
                                "xoverLow", "xoverHigh", "mono", "side" };

// The presets folder is created first because several tests delete it. replaceWithText overwrites
// an earlier file of the same name, so a loop can reuse one name for every case.
juce::File writePreset (const juce::String& name, const juce::String& xmlText)
{
    auto file = TonmirraProcessor::getPresetsFolder().getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.replaceWithText (xmlText);
    return file;
}

// Writes raw bytes rather than text, so that hostile documents reach the loader byte for byte. It
// writes to whatever file it is given, including the user's default outside the presets folder.
juce::File writePresetBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

// Builds a minimal preset holding only a Params element. An empty version string leaves the root
// with no version attribute, which the migration cases expect to be read like version 1.
juce::String presetWithParams (const juce::String& params, const juce::String& version = "version=\"2\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TonmirraPreset " + version + "><Params " + params
           + "/></TonmirraPreset>\r\n";
}

// The comparison is byte for byte, so any change to attribute order, line wrapping, CRLF line
// endings or number formatting of the saved file makes this fail.
TEST (Presets, FileHoldsTheRootTheTenParametersInOrderAndTheLayout)
{
    auto p = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
    // Starts from no folder at all, so saving must create the presets folder itself.
    TonmirraProcessor::getPresetsFolder().deleteRecursively();
    const auto file = TonmirraProcessor::getPresetsFolder().getChildFile ("Exact.tnpreset");
    ASSERT_TRUE (p->savePresetFile (file));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));

    // Default values, including the digits of xoverHigh exactly as they are written, followed by
    // the default UI layout.
    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<TonmirraPreset version=\"2\">\r\n"
        "  <Params match=\"0.0\" speed=\"1.0\" smoothing=\"2.0\" tilt=\"3.0\" relative=\"1.0\"\r\n"
        "          bandSolo=\"0.0\" xoverLow=\"150.0\" xoverHigh=\"4999.99951171875\"\r\n"
        "          mono=\"0.0\" side=\"0.0\"/>\r\n"
        "  <UI layout=\"3\" fmin=\"30.0\" fmax=\"20000.0\" zxlo=\"30.0\" zxhi=\"20000.0\"\r\n"
        "      zytop=\"36.0\" zybot=\"-72.0\" showStereo=\"1\" showDynamics=\"1\" showBandStrip=\"1\"\r\n"
        "      showGraph=\"1\" soloBands=\"7\" sidebar=\"0\" openAnalysis=\"1\" openDisplay=\"1\"\r\n"
        "      openBands=\"1\" graphMix=\"1\" graphRef=\"1\" scopeMix=\"1\" scopeRef=\"1\"\r\n"
        "      width=\"1220\" height=\"540\"/>\r\n"
        "</TonmirraPreset>\r\n";

    EXPECT_EQ (expected, bytes.toString());
}

// Listen and the layout are changed along with preset parameters to show which of them a preset
// carries and which it does not.
TEST (Presets, SaveListAndLoad)
{
    auto source = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
    const auto folder = TonmirraProcessor::getPresetsFolder();
    folder.deleteRecursively();

    setPlainParameter (*source, ParamIds::smoothing, 5.0f);
    setPlainParameter (*source, ParamIds::xoverHigh, 9000.0f);
    setPlainParameter (*source, ParamIds::mono, 1.0f);
    setPlainParameter (*source, ParamIds::listen, 1.0f);
    source->uiState.setProperty ("layout", 4, nullptr);
    source->uiState.setProperty ("showStereo", false, nullptr);
    source->uiState.setProperty ("width", 999, nullptr);
    ASSERT_TRUE (source->savePresetFile (folder.getChildFile ("b.tnpreset")));
    ASSERT_TRUE (source->savePresetFile (folder.getChildFile ("Mastering.tnpreset")));
    ASSERT_TRUE (source->savePresetFile (folder.getChildFile ("a.tnpreset")));
    // Three entries that must not be listed: a file with another extension, a directory whose name
    // ends in .tnpreset, and a preset inside a subfolder.
    folder.getChildFile ("notes.txt").replaceWithText ("not a preset");
    folder.getChildFile ("folder.tnpreset").createDirectory();
    folder.getChildFile ("sub").getChildFile ("deep.tnpreset").create();

    juce::StringArray names;

    for (const auto& f : TonmirraProcessor::findPresetFiles())
        names.add (f.getFileNameWithoutExtension());

    // The order is alphabetical without regard to case. A case-sensitive order would put
    // "Mastering" before "a" and "b".
    EXPECT_EQ (juce::StringArray ({ "a", "b", "Mastering" }), names) << names.joinIntoString (",");

    auto target = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
    ASSERT_TRUE (target->loadPresetFile (folder.getChildFile ("b.tnpreset")));

    EXPECT_EQ (5.0f, plainValue (*target, ParamIds::smoothing));
    EXPECT_NEAR (9000.0f, plainValue (*target, ParamIds::xoverHigh), 0.01f);
    EXPECT_EQ (1.0f, plainValue (*target, ParamIds::mono));
    EXPECT_EQ (0.0f, plainValue (*target, ParamIds::listen)) << "listen is not part of a preset";
    EXPECT_FALSE ((bool) target->uiState.getProperty ("showStereo"));
    EXPECT_EQ (999, (int) target->uiState.getProperty ("width"));
    // Although the file saved layout 4, the loaded tree reads 3.
    EXPECT_EQ (3, (int) target->uiState.getProperty ("layout")) << "the window sizes itself from its panels";

    for (const auto* id : presetIds)
        EXPECT_EQ (plainValue (*source, id), plainValue (*target, id)) << id;
}

// Each case first sets bandSolo to 2 and side to 1, so a value the file does not set shows up
// unchanged. Version 1 files, and files without a version, have smoothing raised by one (2 becomes
// 3). msSolo 1 selects mono and 2 selects side, but an explicit mono wins over it. Of the old solo
// flags, low plus high gives 6, all three give 0, low=0 with mid gives 3, and mid alone leaves the
// earlier 2. An explicit bandSolo wins over the flags.
TEST (Presets, OlderFilesAreMigrated)
{
    struct Case
    {
        const char* version;
        const char* params;
        std::vector<std::pair<const char*, float>> expected;
    };

    const Case cases[] {
        { "version=\"1\"", "smoothing=\"2\"", { { "smoothing", 3 } } },
        { "", "smoothing=\"2\"", { { "smoothing", 3 } } },
        { "version=\"2\"", "smoothing=\"2\"", { { "smoothing", 2 } } },
        { "version=\"2\"", "msSolo=\"2\"", { { "mono", 0 }, { "side", 1 } } },
        { "version=\"2\"", "msSolo=\"1\"", { { "mono", 1 }, { "side", 0 } } },
        { "version=\"2\"", "msSolo=\"1\" mono=\"0\"", { { "mono", 0 }, { "side", 1 } } },
        { "version=\"2\"", "soloLow=\"1\" soloHigh=\"1\"", { { "bandSolo", 6 } } },
        { "version=\"2\"", "soloLow=\"1\" soloMid=\"1\" soloHigh=\"1\"", { { "bandSolo", 0 } } },
        { "version=\"2\"", "soloLow=\"0\" soloMid=\"1\"", { { "bandSolo", 3 } } },
        { "version=\"2\"", "soloMid=\"1\"", { { "bandSolo", 2 } } },
        { "version=\"2\"", "soloLow=\"1\" bandSolo=\"4\"", { { "bandSolo", 4 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.params);
        auto p = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
        setPlainParameter (*p, ParamIds::bandSolo, 2.0f);
        setPlainParameter (*p, ParamIds::side, 1.0f);
        // Lets the message thread finish switching side off after mono changes, so the load starts
        // from settled values.
        pumpMessages (10);

        ASSERT_TRUE (p->loadPresetFile (writePreset ("old.tnpreset", presetWithParams (c.params, c.version))));

        for (const auto& [id, value] : c.expected)
            EXPECT_EQ (value, plainValue (*p, id)) << id;
    }
}

// Traced: match 7 becomes 1, smoothing -3 becomes 0, bandSolo 42 becomes 7, xoverLow 5 becomes 30,
// xoverHigh 99999 becomes 16000, relative 0.2 becomes 0 and mono 2.6 becomes 1. Both nan and inf
// count as no number, so tilt keeps 1 and speed keeps 0 instead of being clamped.
TEST (Presets, OutOfRangeValuesAreLimitedAndNonNumbersIgnored)
{
    auto p = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
    setPlainParameter (*p, ParamIds::tilt, 1.0f);
    setPlainParameter (*p, ParamIds::speed, 0.0f);

    ASSERT_TRUE (p->loadPresetFile (writePreset ("range.tnpreset",
        presetWithParams ("match=\"7\" smoothing=\"-3\" bandSolo=\"42\" xoverLow=\"5\" xoverHigh=\"99999\" "
                          "relative=\"0.2\" tilt=\"nan\" speed=\"inf\" mono=\"2.6\""))));

    EXPECT_EQ (1.0f, plainValue (*p, ParamIds::match));
    EXPECT_EQ (0.0f, plainValue (*p, ParamIds::smoothing));
    EXPECT_EQ (7.0f, plainValue (*p, ParamIds::bandSolo));
    EXPECT_EQ (30.0f, plainValue (*p, ParamIds::xoverLow));
    EXPECT_EQ (16000.0f, plainValue (*p, ParamIds::xoverHigh));
    EXPECT_EQ (0.0f, plainValue (*p, ParamIds::relative));
    EXPECT_EQ (1.0f, plainValue (*p, ParamIds::mono));
    EXPECT_EQ (1.0f, plainValue (*p, ParamIds::tilt)) << "a value that is no number leaves the parameter as it was";
    EXPECT_EQ (0.0f, plainValue (*p, ParamIds::speed));
}

// valueTreeRedirected counts the times uiState is made to refer to a different tree, which tells
// replacing the tree apart from editing its properties.
TEST (Presets, LayoutOfAPresetReplacesTheWholeTree)
{
    struct Redirects : juce::ValueTree::Listener
    {
        void valueTreeRedirected (juce::ValueTree&) override { ++count; }
        int count = 0;
    };

    auto p = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
    Redirects redirects;
    p->uiState.addListener (&redirects);
    p->uiState.setProperty ("refStrip", false, nullptr);

    // Without a layout the window's layout stays.
    ASSERT_TRUE (p->loadPresetFile (writePreset ("params only.tnpreset", presetWithParams ("tilt=\"0\""))));
    EXPECT_FALSE ((bool) p->uiState.getProperty ("refStrip", true));
    // A preset with no UI element keeps the existing tree: refStrip stays false and no redirect
    // happens.
    EXPECT_EQ (0, redirects.count);

    ASSERT_TRUE (p->loadPresetFile (writePreset ("layout.tnpreset",
        "<TonmirraPreset version=\"2\"><Params/><UI layout=\"4\" width=\"1500\" fmin=\"nan\"/></TonmirraPreset>")));
    EXPECT_EQ (1, redirects.count);
    // Only width and layout survive. fmin="nan" is dropped, and refStrip, which the file does not
    // name, is gone because the whole tree was replaced.
    EXPECT_EQ (2, p->uiState.getNumProperties()) << p->uiState.toXmlString();
    EXPECT_EQ (1500, (int) p->uiState.getProperty ("width"));
    EXPECT_EQ (3, (int) p->uiState.getProperty ("layout"));
    p->uiState.removeListener (&redirects);
}

// The user's default lives beside the presets folder, not in it.
TEST (Presets, MyDefaultLiesInTheProductFolderAndEveryNewInstanceAppliesIt)
{
    auto first = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
    const auto file = TonmirraProcessor::getDefaultPresetFile();

    EXPECT_EQ (vl::getProductFolder().getChildFile ("My Default.tnpreset"), file);
    EXPECT_EQ (vl::getProductFolder().getChildFile ("Presets"), TonmirraProcessor::getPresetsFolder());
    EXPECT_TRUE (file.getFullPathName().endsWith ("/Valdoren Audio/Ton Mirra/My Default.tnpreset"));

    setPlainParameter (*first, ParamIds::tilt, 0.0f);
    setPlainParameter (*first, ParamIds::bandSolo, 4.0f);
    first->uiState.setProperty ("sidebar", true, nullptr);
    first->uiState.setProperty ("layout", 4, nullptr);
    ASSERT_TRUE (first->savePresetFile (file));
    // Because the default is outside the presets folder, it never appears in the preset list.
    EXPECT_FALSE (TonmirraProcessor::findPresetFiles().contains (file));

    // Two instances in a row check that applying the default does not consume or alter the file.
    // Layout 4 again comes back as 3.
    for (int instance = 0; instance < 2; ++instance)
    {
        auto next = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
        EXPECT_EQ (0.0f, plainValue (*next, ParamIds::tilt));
        EXPECT_EQ (4.0f, plainValue (*next, ParamIds::bandSolo));
        EXPECT_TRUE ((bool) next->uiState.getProperty ("sidebar"));
        EXPECT_EQ (3, (int) next->uiState.getProperty ("layout"));
    }

    // A folder of that name, or a file that is no preset, is passed over.
    for (const auto* content : { "folder", "garbage" })
    {
        SCOPED_TRACE (content);
        // deleteRecursively removes either a file or a directory at that path, so each case starts
        // from nothing.
        file.deleteRecursively();

        if (juce::String (content) == "folder")
            file.createDirectory();
        else
            file.replaceWithText ("<<< not xml");

        auto next = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
        // 3 is tilt's default, so neither a directory nor unparseable text is applied.
        EXPECT_EQ (3.0f, plainValue (*next, ParamIds::tilt));
        EXPECT_TRUE (next->uiState.isEquivalentTo (TonmirraProcessor::createDefaultLayout()));
    }
}

TEST (Presets, FactoryDefaultResetsThePresetParametersAndTheLayout)
{
    auto p = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);

    for (const auto* id : presetIds)
        setPlainParameter (*p, id, 1.0f);

    setPlainParameter (*p, ParamIds::listen, 1.0f);
    setPlainParameter (*p, ParamIds::hold, 1.0f);
    p->uiState.setProperty ("width", 1700, nullptr);
    p->uiState.setProperty ("refStrip", false, nullptr);

    // Only the preset parameters and the layout return to their defaults; listen and hold keep 1.
    p->resetToDefaults();

    for (const auto* id : presetIds)
    {
        auto* parameter = p->parameters.getParameter (id);
        // Compares normalised values, so the check holds for every parameter whatever its range.
        EXPECT_EQ (parameter->getDefaultValue(), parameter->getValue()) << id;
    }

    EXPECT_EQ (1.0f, plainValue (*p, ParamIds::listen));
    EXPECT_EQ (1.0f, plainValue (*p, ParamIds::hold));
    EXPECT_TRUE (p->uiState.isEquivalentTo (TonmirraProcessor::createDefaultLayout()));
}

// saveState before and after each attempt shows that a rejected file changes no parameter and no
// UI property.
TEST (Presets, FilesThatAreNoPresetChangeNothing)
{
    auto p = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
    setPlainParameter (*p, ParamIds::tilt, 0.0f);
    p->uiState.setProperty ("width", 1400, nullptr);
    const auto before = saveState (*p);

    const auto validBody = juce::String ("<Params tilt=\"4\"/><UI width=\"900\"/>");
    // Just over one mebibyte (1 << 20 spaces) inside a comment makes an otherwise valid preset too
    // large.
    const auto padding = juce::String::repeatedString (" ", 1 << 20);
    // 200000 nested elements, while the rest of the document stays well formed.
    const auto deep = juce::String::repeatedString ("<a>", 200000) + juce::String::repeatedString ("</a>", 200000);

    const std::pair<const char*, juce::String> files[] {
        { "foreign root", "<?xml version=\"1.0\"?><TonmirraState version=\"2\">" + validBody + "</TonmirraState>" },
        { "unparseable", "<TonmirraPreset version=\"2\">" + validBody },
        { "empty", "" },
        { "too large", "<TonmirraPreset version=\"2\">" + validBody + "<!--" + padding + "--></TonmirraPreset>" },
        { "nested too deep", "<TonmirraPreset version=\"2\">" + validBody + deep + "</TonmirraPreset>" },
    };

    for (const auto& [name, text] : files)
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (p->loadPresetFile (writePreset ("bad.tnpreset", text)));
        EXPECT_EQ (before, saveState (*p));
    }

    EXPECT_FALSE (p->loadPresetFile (TonmirraProcessor::getPresetsFolder().getChildFile ("missing.tnpreset")));
    EXPECT_EQ (before, saveState (*p));

    // The same body inside the right root loads, so each rejection above comes from what surrounds
    // the body.
    EXPECT_TRUE (p->loadPresetFile (writePreset ("good.tnpreset", "<TonmirraPreset version=\"2\">" + validBody + "</TonmirraPreset>")));
    EXPECT_EQ (4.0f, plainValue (*p, ParamIds::tilt));
}

TEST (Presets, CraftedFilesAndPipesChangeNothing)
{
    auto p = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
    setPlainParameter (*p, ParamIds::tilt, 0.0f);
    const auto before = saveState (*p);
    const auto file = TonmirraProcessor::getPresetsFolder().getChildFile ("crafted.tnpreset");

    // Every hostile document uses the preset's root name, so that name alone never gets it
    // accepted.
    for (const auto& document : hostileXmlDocuments ("TonmirraPreset", 60000))
    {
        SCOPED_TRACE (document.name);
        EXPECT_FALSE (p->loadPresetFile (writePresetBytes (file, document.bytes)));
        EXPECT_EQ (before, saveState (*p));
    }

    // A named pipe is not waited on, as a menu item or a file chosen elsewhere.
    NamedPipe pipe (file);
    ASSERT_TRUE (pipe.exists());
    // runFreeingReaders reports true only when a reader had to be freed. false here means loading
    // from the pipe returned without waiting for a writer.
    EXPECT_FALSE (pipe.runFreeingReaders ([&] { EXPECT_FALSE (p->loadPresetFile (file)); }));
    EXPECT_EQ (before, saveState (*p));
}

TEST (Presets, ACraftedMyDefaultOrAPipeInItsPlaceLeavesNewInstancesAtTheirDefaults)
{
    const auto first = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);   // names the product's folder
    const auto file = TonmirraProcessor::getDefaultPresetFile();
    ASSERT_TRUE (file.getFullPathName().endsWith ("/Ton Mirra/My Default.tnpreset"));

    for (const auto& document : hostileXmlDocuments ("TonmirraPreset", 60000))
    {
        SCOPED_TRACE (document.name);
        writePresetBytes (file, document.bytes);
        auto next = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
        // A new instance given any hostile default still starts at tilt 3 and the default layout.
        EXPECT_EQ (3.0f, plainValue (*next, ParamIds::tilt));
        EXPECT_TRUE (next->uiState.isEquivalentTo (TonmirraProcessor::createDefaultLayout()));
    }

    NamedPipe pipe (file);
    ASSERT_TRUE (pipe.exists());
    std::unique_ptr<TonmirraProcessor> next;
    EXPECT_FALSE (pipe.runFreeingReaders ([&next] { next = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3); }))
        << "the new instance waited for a writer of the pipe";
    EXPECT_EQ (3.0f, plainValue (*next, ParamIds::tilt));
}

TEST (Presets, SavingWhereNoFileCanBeWrittenFails)
{
    auto p = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
    // A plain file where a directory would be needed, so creating "Presets" beneath it and then
    // writing the preset cannot succeed.
    const auto blocker = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("a file");
    blocker.replaceWithText ("x");

    EXPECT_FALSE (p->savePresetFile (blocker.getChildFile ("Presets").getChildFile ("x.tnpreset")));
}

} // namespace
} // namespace tn::test
