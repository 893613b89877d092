// The plug-in state: the chunk's layout, round trips, older states, chunks that must change
// nothing, repeated children, values that are not numbers and the reference file of a restore.

#include "engine/state/StateMigration.h"
#include "support/HostileXml.h"
#include "support/MessagePump.h"
#include "support/ReferenceFiles.h"
#include "support/StateChunks.h"
#include "tools/fuzz-state/FuzzStateInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace tn::test
{
namespace
{

// Processors are built as AAX or as VST3 plug-ins; the tests below show send and its slot restored
// only under AAX.
constexpr auto aax = juce::AudioProcessor::wrapperType_AAX;
constexpr auto vst3 = juce::AudioProcessor::wrapperType_VST3;

// The UI child exactly as a default instance writes it, with its attributes in this order, so
// whole chunk texts can be compared.
const char* const defaultLayoutXml =
    "<UI layout=\"3\" fmin=\"30.0\" fmax=\"20000.0\" zxlo=\"30.0\" zxhi=\"20000.0\" zytop=\"36.0\" zybot=\"-72.0\" "
    "showStereo=\"1\" showDynamics=\"1\" showBandStrip=\"1\" showGraph=\"1\" soloBands=\"7\" sidebar=\"0\" "
    "openAnalysis=\"1\" openDisplay=\"1\" openBands=\"1\" graphMix=\"1\" graphRef=\"1\" scopeMix=\"1\" scopeRef=\"1\" "
    "width=\"1220\" height=\"540\"/>";

/** A three-second stereo tone written as a real WAV file. */
juce::File writeReferenceFile (const juce::String& name)
{
    // Three seconds at 44.1 kHz is 132300 frames of a 440 Hz stereo sine at 0.5, written as 16-bit
    // WAV into the temp folder refs. That folder name appears in a load message further down.
    const auto file = makeTempFolder ("refs").getChildFile (name);
    EXPECT_TRUE (writeAudioFile (file, makeSine (2, 3 * 44100, 44100.0, 440.0, 0.5f), 44100.0, 16));
    return file;
}

// Pumps messages until the processor stops loading, with 20000 as the limit; returns false if
// loading never ends.
bool waitUntilSettled (TonmirraProcessor& p)
{
    return pumpUntil ([&p] { return ! p.isLoading(); }, 20000);
}

// Checks the chunk layout: the 4 bytes "VC2!", a little-endian 32-bit length at bytes 4–7, the XML
// text, and a final zero byte. The length excludes the 8 header bytes and the zero, so a 300-byte
// block stores 291.
TEST (PluginState, ChunkIsTheFrameworksBinaryXmlWithEveryChildInOrder)
{
    auto p = makeProcessorFor (vst3);
    const auto block = saveState (*p);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());

    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (0, std::memcmp (bytes, "VC2!", 4));
    EXPECT_EQ (block.getSize() - 9, juce::ByteOrder::littleEndianInt (bytes + 4));
    EXPECT_EQ (0, bytes[block.getSize() - 1]);

    // Parameters appear sorted by id, followed by UI, RefFile and Link, each once. The whole text
    // is compared, so any extra, missing or reordered attribute fails the test.
    const juce::String expected = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <TonmirraState smoothingVersion=\"2\">"
        "<PARAM id=\"bandSolo\" value=\"0.0\"/><PARAM id=\"hold\" value=\"0.0\"/><PARAM id=\"listen\" value=\"0.0\"/>"
        "<PARAM id=\"match\" value=\"0.0\"/><PARAM id=\"mono\" value=\"0.0\"/><PARAM id=\"relative\" value=\"1.0\"/>"
        "<PARAM id=\"side\" value=\"0.0\"/><PARAM id=\"smoothing\" value=\"2.0\"/><PARAM id=\"speed\" value=\"1.0\"/>"
        "<PARAM id=\"tilt\" value=\"3.0\"/><PARAM id=\"xoverHigh\" value=\"4999.99951171875\"/>"
        "<PARAM id=\"xoverLow\" value=\"150.0\"/>")
        + defaultLayoutXml
        + "<RefFile path=\"\" start=\"0.0\" end=\"0.0\" mode=\"0\"/><Link send=\"0\" sendSlot=\"0\" refSlot=\"0\"/></TonmirraState>";

    EXPECT_EQ (expected, chunkText (block));
}

// Each key is checked for its name, position and kind of value. For example, sidebar must be a
// bool false and not an int 0, and width an int and not a double.
TEST (PluginState, DefaultLayoutHasEveryKeyInOrderWithItsType)
{
    struct Key
    {
        const char* name;
        juce::var value;
    };

    const Key keys[] { { "layout", 3 }, { "fmin", 30.0 }, { "fmax", 20000.0 }, { "zxlo", 30.0 }, { "zxhi", 20000.0 },
                       { "zytop", 36.0 }, { "zybot", -72.0 }, { "showStereo", true }, { "showDynamics", true },
                       { "showBandStrip", true }, { "showGraph", true }, { "soloBands", 7 }, { "sidebar", false },
                       { "openAnalysis", true }, { "openDisplay", true }, { "openBands", true }, { "graphMix", true },
                       { "graphRef", true }, { "scopeMix", true }, { "scopeRef", true }, { "width", 1220 },
                       { "height", 540 } };

    const auto layout = TonmirraProcessor::createDefaultLayout();
    EXPECT_TRUE (layout.hasType ("UI"));
    EXPECT_EQ (0, layout.getNumChildren());
    ASSERT_EQ ((int) std::size (keys), layout.getNumProperties());

    for (int i = 0; i < layout.getNumProperties(); ++i)
    {
        const auto& value = layout.getProperty (layout.getPropertyName (i));
        SCOPED_TRACE (keys[i].name);
        EXPECT_EQ (juce::String (keys[i].name), layout.getPropertyName (i).toString());
        EXPECT_EQ (keys[i].value.isInt(), value.isInt());
        EXPECT_EQ (keys[i].value.isDouble(), value.isDouble());
        EXPECT_EQ (keys[i].value.isBool(), value.isBool());
        EXPECT_EQ (keys[i].value, value);
    }

    EXPECT_FALSE (layout.hasProperty ("refStrip"));

    auto p = makeProcessorFor (vst3);
    // A new processor starts with exactly this layout, and it has no refStrip.
    EXPECT_TRUE (p->uiState.isEquivalentTo (layout));
}

TEST (PluginState, FullRoundTripUnderAaxGivesTheSameChunk)
{
    const auto file = writeReferenceFile ("round trip.wav");
    TonmirraProcessor::setMultiRefs (true);

    // a exists only inside the braces, so it is gone before b restores the chunk, and b is then
    // expected to own send slot 2.
    juce::MemoryBlock saved;
    {
        auto a = makeProcessorFor (aax);
        setPlainParameter (*a, ParamIds::match, 1.0f);
        setPlainParameter (*a, ParamIds::speed, 3.0f);
        setPlainParameter (*a, ParamIds::smoothing, 4.0f);
        setPlainParameter (*a, ParamIds::bandSolo, 6.0f);
        setPlainParameter (*a, ParamIds::xoverLow, 400.0f);
        setPlainParameter (*a, ParamIds::xoverHigh, 8000.0f);
        setPlainParameter (*a, ParamIds::side, 1.0f);
        setPlainParameter (*a, ParamIds::hold, 1.0f);
        a->uiState.setProperty ("layout", 4, nullptr);
        a->uiState.setProperty ("width", 1500, nullptr);
        a->uiState.setProperty ("height", 700, nullptr);
        a->uiState.setProperty ("sidebar", true, nullptr);
        a->uiState.setProperty ("zxlo", 62.5, nullptr);

        a->loadReference (file);
        // Each step waits for loading to end, so the saved chunk holds the installed file and its
        // section rather than a pending request.
        ASSERT_TRUE (waitUntilSettled (*a));
        a->setSection (0.5, 2.0);
        ASSERT_TRUE (waitUntilSettled (*a));
        a->setPlayMode (1);
        a->setRefSlot (1);
        a->claimSendSlot (2);
        ASSERT_TRUE (a->isSending());

        saved = saveState (*a);
    }

    const auto text = chunkText (saved);
    EXPECT_TRUE (text.contains ("<RefFile path=\"" + file.getFullPathName() + "\" start=\"0.5\" end=\"2.0\" mode=\"1\"/>")) << text;
    EXPECT_TRUE (text.contains ("<Link send=\"1\" sendSlot=\"2\" refSlot=\"1\"/></TonmirraState>")) << text;
    // refStrip is never set by the test; installing the reference put it into the layout.
    EXPECT_TRUE (text.contains ("refStrip=\"1\"")) << text;

    auto b = makeProcessorFor (aax);
    restoreState (*b, saved);
    ASSERT_TRUE (pumpUntil ([&b] { return b->hasReference() && ! b->isLoading(); }, 20000));

    EXPECT_EQ (3.0f, plainValue (*b, ParamIds::speed));
    EXPECT_EQ (6.0f, plainValue (*b, ParamIds::bandSolo));
    EXPECT_NEAR (400.0f, plainValue (*b, ParamIds::xoverLow), 0.01f);
    EXPECT_EQ (1.0f, plainValue (*b, ParamIds::hold));
    EXPECT_EQ (1500, (int) b->uiState.getProperty ("width"));
    EXPECT_EQ (file.getFullPathName(), b->getReferencePath());
    EXPECT_DOUBLE_EQ (0.5, b->getSectionStart());
    EXPECT_DOUBLE_EQ (2.0, b->getSectionEnd());
    EXPECT_EQ (1, b->getPlayMode());
    EXPECT_EQ (1, b->getRefSlot());
    EXPECT_TRUE (b->isSending());
    EXPECT_EQ (b.get(), SendSlotRegistry::get().getOwner (2));

    // Saving the restored b gives back the same bytes, so every value survives the full cycle.
    EXPECT_EQ (saved, saveState (*b)) << chunkText (saveState (*b));
}

TEST (PluginState, LinkWritesTheOwnedSlotAndARestoreDoesNotTakeAHeldOne)
{
    TonmirraProcessor::setMultiRefs (true);
    auto holder = makeProcessorFor (aax);
    auto idle = makeProcessorFor (aax);

    EXPECT_TRUE (chunkText (saveState (*idle)).contains ("<Link send=\"0\" sendSlot=\"0\" refSlot=\"0\"/>"));

    holder->claimSendSlot (2);
    EXPECT_TRUE (chunkText (saveState (*holder)).contains ("<Link send=\"1\" sendSlot=\"2\" refSlot=\"0\"/>"));

    // The saved slot is held by another instance: the restored one sends without a slot.
    restoreState (*idle, saveState (*holder));
    // Slot 2 stays with holder. idle still saves send="1", but with sendSlot 0 because it holds no
    // slot.
    EXPECT_EQ (holder.get(), SendSlotRegistry::get().getOwner (2));
    EXPECT_FALSE (idle->isSending());
    EXPECT_TRUE (chunkText (saveState (*idle)).contains ("<Link send=\"1\" sendSlot=\"0\" refSlot=\"0\"/>"));

    // Out-of-range slots are limited to 0..2.
    restoreState (*idle, stateWith ("<Link send=\"0\" sendSlot=\"-4\" refSlot=\"9\"/>"));
    // refSlot 9 is clamped to 2.
    EXPECT_EQ (2, idle->getRefSlot());
}

TEST (PluginState, SendIsNeverRestoredUnderVst3)
{
    // Under VST3, send is dropped on restore and slot 0 gets no owner, while refSlot 2 is still
    // applied.
    auto p = makeProcessorFor (vst3);
    restoreState (*p, stateWith ("<Link send=\"1\" sendSlot=\"1\" refSlot=\"2\"/>"));

    EXPECT_FALSE (p->isSending());
    EXPECT_EQ (nullptr, SendSlotRegistry::get().getOwner (0));
    EXPECT_TRUE (chunkText (saveState (*p)).contains ("<Link send=\"0\" sendSlot=\"0\" refSlot=\"2\"/>"));
}

TEST (PluginState, LegacyFlagsMapToBandSoloChoices)
{
    struct Row
    {
        bool low, mid, high;
        int choice;
    };

    // The rows give this mapping: a single band gives 1, 3 or 5 for low, mid or high. Low plus mid
    // gives 2, mid plus high gives 4, and low plus high gives 6. No band and all three bands both
    // give 0.
    const Row rows[] { { false, false, false, 0 }, { true, false, false, 1 }, { true, true, false, 2 },
                       { false, true, false, 3 }, { false, true, true, 4 }, { false, false, true, 5 },
                       { true, false, true, 6 }, { true, true, true, 0 } };

    for (const auto& r : rows)
        EXPECT_EQ (r.choice, bandSoloFromLegacyFlags (r.low, r.mid, r.high)) << r.low << r.mid << r.high;
}

TEST (PluginState, OlderStatesAreMigrated)
{
    struct Expectation
    {
        const char* id;
        float value;
    };

    struct Case
    {
        const char* rootAttributes;
        const char* children;
        std::vector<Expectation> expected;
    };

    // Smoothing: with no version, the value 1 becomes 2; version 1 maps 0 to 1; version 2 keeps
    // the value. msSolo 2 sets side and 0.8 sets mono, but an explicit mono or side child wins
    // wherever it stands. A legacy solo flag counts as on at 0.6, and an explicit bandSolo wins
    // over the flags.
    const Case cases[] {
        { "", "<PARAM id=\"smoothing\" value=\"1\"/>", { { "smoothing", 2 } } },
        { "smoothingVersion=\"1\"", "<PARAM id=\"smoothing\" value=\"0\"/>", { { "smoothing", 1 } } },
        { "smoothingVersion=\"2\"", "<PARAM id=\"smoothing\" value=\"1\"/>", { { "smoothing", 1 } } },
        { "", "<PARAM id=\"msSolo\" value=\"2\"/>", { { "mono", 0 }, { "side", 1 } } },
        { "", "<PARAM id=\"msSolo\" value=\"0.8\"/>", { { "mono", 1 }, { "side", 0 } } },
        { "", "<PARAM id=\"msSolo\" value=\"0\"/>", { { "mono", 0 }, { "side", 0 } } },
        { "", "<PARAM id=\"msSolo\" value=\"2\"/><PARAM id=\"mono\" value=\"1\"/>", { { "mono", 1 }, { "side", 0 } } },
        { "", "<PARAM id=\"side\" value=\"0\"/><PARAM id=\"msSolo\" value=\"2\"/>", { { "mono", 0 }, { "side", 1 } } },
        { "", "<PARAM id=\"soloLow\" value=\"1\"/><PARAM id=\"soloMid\" value=\"0\"/><PARAM id=\"soloHigh\" value=\"1\"/>",
          { { "bandSolo", 6 } } },
        { "", "<PARAM id=\"soloLow\" value=\"1\"/><PARAM id=\"soloMid\" value=\"1\"/><PARAM id=\"soloHigh\" value=\"1\"/>",
          { { "bandSolo", 0 } } },
        { "", "<PARAM id=\"soloMid\" value=\"0.6\"/><PARAM id=\"soloHigh\" value=\"1\"/>", { { "bandSolo", 4 } } },
        { "", "<PARAM id=\"soloLow\" value=\"1\"/><PARAM id=\"bandSolo\" value=\"3\"/>", { { "bandSolo", 3 } } },
        { "", "", { { "bandSolo", 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.children);
        auto p = makeProcessorFor (vst3);
        // side 1 and bandSolo 5 are set first so that a case which leaves them alone fails. The
        // empty case shows that a state without any solo values resets bandSolo to 0.
        setPlainParameter (*p, ParamIds::side, 1.0f);
        setPlainParameter (*p, ParamIds::bandSolo, 5.0f);
        pumpMessages (10);

        restoreState (*p, stateWith (c.children, c.rootAttributes));

        for (const auto& e : c.expected)
            EXPECT_EQ (e.value, plainValue (*p, e.id)) << e.id;
    }
}

TEST (PluginState, LegacyReferenceChildIsIgnoredAndDropped)
{
    auto p = makeProcessorFor (vst3);
    // The old Reference child starts no load and is not written back, while the tilt beside it is
    // applied.
    restoreState (*p, stateWith ("<Reference path=\"/old/song.wav\" start=\"3\"/><PARAM id=\"tilt\" value=\"1\"/>"));

    EXPECT_EQ (1.0f, plainValue (*p, ParamIds::tilt));
    EXPECT_FALSE (p->isLoading());
    EXPECT_FALSE (chunkText (saveState (*p)).contains ("Reference"));
}

TEST (PluginState, UnreadableChunksChangeNothing)
{
    auto p = makeProcessorFor (vst3);
    setPlainParameter (*p, ParamIds::tilt, 0.0f);
    setPlainParameter (*p, ParamIds::xoverLow, 700.0f);
    p->uiState.setProperty ("width", 1400, nullptr);
    int callbacks = 0;
    p->onReferenceChanged = [&callbacks] { ++callbacks; };

    const auto before = saveState (*p);
    const auto valid = stateWith ("<PARAM id=\"tilt\" value=\"4\"/><UI width=\"900\"/>");
    const auto validText = chunkText (valid);

    // Builds a chunk from a chosen header word and length, followed by the text and a zero byte,
    // so headers that disagree with their content can be fed in.
    auto withHeader = [] (juce::uint32 magic, juce::int32 length, const juce::String& text)
    {
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        out.writeInt (length);
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
        return out.getMemoryBlock();
    };

    // Cuts the valid chunk down to its first size bytes.
    const auto truncated = [&valid] (size_t size) { return juce::MemoryBlock (valid.getData(), size); };

    // A fixed seed makes the garbage bytes the same on every run.
    juce::Random random (7);
    juce::MemoryBlock garbage (4096);

    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) random.nextInt (256);

    // 200000 nested elements inside the correct root.
    const auto deep = juce::String ("<TonmirraState>") + juce::String::repeatedString ("<a>", 200000)
                      + juce::String::repeatedString ("</a>", 200000) + "</TonmirraState>";

    // Each chunk must leave the saved state byte-identical. The cases are short or cut data, a bad
    // magic or length, text that is not XML, a root with another name or case, the right root
    // nested inside another, and nesting that is too deep.
    const std::pair<const char*, juce::MemoryBlock> chunks[] {
        { "empty", juce::MemoryBlock() },
        { "header only", truncated (8) },
        { "first bytes", truncated (20) },
        { "half", truncated (valid.getSize() / 2) },
        { "closing tag cut", truncated (valid.getSize() - 4) },
        { "garbage", garbage },
        { "wrong magic", withHeader (0x21324357, validText.getNumBytesAsUTF8(), validText) },
        { "zero length", withHeader (0x21324356, 0, validText) },
        { "negative length", withHeader (0x21324356, -5, validText) },
        { "not XML", withHeader (0x21324356, 40, "this is not an XML document at all, no.") },
        { "foreign root", chunkFromXml ("<OtherPluginState><PARAM id=\"tilt\" value=\"4\"/></OtherPluginState>") },
        { "root of another case", chunkFromXml ("<tonmirraState><PARAM id=\"tilt\" value=\"4\"/></tonmirraState>") },
        { "ours nested in another", chunkFromXml ("<Wrapper>" + validText.fromFirstOccurrenceOf ("?>", false, false) + "</Wrapper>") },
        { "nested too deep", withHeader (0x21324356, deep.getNumBytesAsUTF8(), deep) },
    };

    for (const auto& [name, chunk] : chunks)
    {
        SCOPED_TRACE (name);
        p->setStateInformation (chunk.getData(), (int) chunk.getSize());
        // Messages are pumped so that any work handed to the message thread would show up in the
        // next save.
        pumpMessages (5);
        EXPECT_EQ (before, saveState (*p));
    }

    // A null pointer with a non-zero size is refused as well.
    p->setStateInformation (nullptr, 100);
    EXPECT_EQ (before, saveState (*p));
    EXPECT_EQ (0, callbacks);

    // The same document, complete, does change it.
    restoreState (*p, valid);
    // The complete chunk does change tilt and calls onReferenceChanged once, which shows the
    // counter would have caught a change in the loop above.
    EXPECT_EQ (4.0f, plainValue (*p, ParamIds::tilt));
    EXPECT_EQ (1, callbacks);
}

TEST (PluginState, CraftedDocumentsChangeNothingOnAHostThread)
{
    // Hosts restore on threads of their own, some with a stack of 512 KB.
    auto p = makeProcessorFor (vst3);
    setPlainParameter (*p, ParamIds::tilt, 0.0f);
    p->uiState.setProperty ("width", 1400, nullptr);
    int callbacks = 0;
    p->onReferenceChanged = [&callbacks] { ++callbacks; };
    const auto before = saveState (*p);

    // Each crafted document carries the plug-in's root name and goes through setStateInformation
    // on a host thread; none may change the saved chunk or call onReferenceChanged.
    for (const auto& document : hostileXmlDocuments ("TonmirraState", 2000))
    {
        SCOPED_TRACE (document.name);
        const auto chunk = chunkFromBytes (document.bytes);
        runOnHostThread ([&p, &chunk] { p->setStateInformation (chunk.getData(), (int) chunk.getSize()); });
        pumpMessages (5);
        EXPECT_EQ (before, saveState (*p));
    }

    EXPECT_EQ (0, callbacks);
}

TEST (PluginState, StatesLongerThanAnyThePluginWritesAreRefused)
{
    // The same document, padded with a comment to the given length of text.
    const auto padded = [] (int textBytes)
    {
        // The text is head, then spaces, then tail, adding up to exactly textBytes. All of it is
        // ASCII, so its length equals its byte count.
        const juce::String head ("<TonmirraState smoothingVersion=\"2\"><PARAM id=\"tilt\" value=\"1\"/><!--");
        const juce::String tail ("--></TonmirraState>");
        return chunkFromBytes ((head + juce::String::repeatedString (" ", textBytes - head.length() - tail.length()) + tail).toStdString());
    };

    auto p = makeProcessorFor (vst3);
    const auto before = saveState (*p);
    // One byte over maxStateTextBytes is refused as a whole, while a text of exactly the limit is
    // read and sets tilt to 1.
    restoreState (*p, padded (TonmirraProcessor::maxStateTextBytes + 1));
    EXPECT_EQ (before, saveState (*p));

    restoreState (*p, padded (TonmirraProcessor::maxStateTextBytes));
    EXPECT_EQ (1.0f, plainValue (*p, ParamIds::tilt));
}

TEST (PluginState, OnlyWhatThePluginReadsIsKept)
{
    // A state as this version and older ones write it, and the same with elements and attributes
    // that no version writes, repeated parameters among them: the restored instances save the same.
    const juce::String known = "<PARAM id=\"tilt\" value=\"1\"/><PARAM id=\"msSolo\" value=\"2\"/>"
                               "<UI layout=\"4\" width=\"1500\" height=\"700\" refStrip=\"0\"/>"
                               "<RefFile path=\"\" start=\"0\" end=\"0\" mode=\"1\"/><Link send=\"0\" sendSlot=\"0\" refSlot=\"2\"/>";
    juce::String junkParams, junkAttributes;

    // Each of the 300 rounds adds an unknown parameter plus a repeated tilt=4, and one attribute
    // from zz0 to zz299.
    for (int i = 0; i < 300; ++i)
    {
        junkParams << "<PARAM id=\"junk" << i << "\" value=\"1\"/><PARAM id=\"tilt\" value=\"4\"/>";
        junkAttributes << " zz" << i << "=\"" << i << "\"";
    }

    // The mis-cased PARaM and ui are not read as the plug-in's children. That makes the first real
    // tilt 1, and every later tilt=4 repeat loses.
    const juce::String withJunk = "<PARaM id=\"tilt\" value=\"4\"/><ui width=\"900\"/><PARAM id=\"tilt\" value=\"1\" extra=\"x\"/><PARAM id=\"msSolo\" value=\"2\" base64:blob=\"AAAA\"/>"
                                  + junkParams + "<Other a=\"1\"><Deep b=\"2\"/></Other><Reference path=\"/old/song.wav\"/>"
                                  "<UI layout=\"4\" width=\"1500\"" + junkAttributes + " height=\"700\" refStrip=\"0\"><Child c=\"3\"/></UI>"
                                  "<RefFile path=\"\" start=\"0\" end=\"0\" mode=\"1\" extra=\"e\"/>"
                                  "<Link send=\"0\" sendSlot=\"0\" refSlot=\"2\" extra=\"e\"><More/></Link>";

    auto clean = makeProcessorFor (vst3);
    restoreState (*clean, stateWith (known));
    auto junk = makeProcessorFor (vst3);
    restoreState (*junk, stateWith (withJunk, "smoothingVersion=\"2\"" + junkAttributes));

    const auto expected = chunkText (saveState (*clean));
    // Both processors save the same text, so unknown elements, attributes, children and repeats
    // leave no trace.
    EXPECT_EQ (expected, chunkText (saveState (*junk)));

    // What older versions wrote is read, then not kept.
    EXPECT_EQ (1.0f, plainValue (*junk, ParamIds::side));
    // side 1 comes from the old msSolo, which is then not written back.
    EXPECT_EQ (1.0f, plainValue (*junk, ParamIds::tilt));
    EXPECT_FALSE (expected.contains ("msSolo"));
    // layout, width, height and refStrip are the only UI properties left.
    EXPECT_EQ (4, junk->uiState.getNumProperties());
}

TEST (PluginState, ValuesThatAreNotNumbersKeepTheDefault)
{
    auto p = makeProcessorFor (vst3);
    setPlainParameter (*p, ParamIds::smoothing, 5.0f);
    setPlainParameter (*p, ParamIds::xoverLow, 900.0f);
    setPlainParameter (*p, ParamIds::tilt, 0.0f);

    // nan, inf and -1e999, which is beyond the double range, are not numbers the parameters take.
    restoreState (*p, stateWith ("<PARAM id=\"smoothing\" value=\"nan\"/><PARAM id=\"xoverLow\" value=\"inf\"/>"
                                 "<PARAM id=\"tilt\" value=\"-1e999\"/><PARAM id=\"speed\" value=\"2\"/>"
                                 "<UI fmin=\"NaN\" zxlo=\"inf\" width=\"1500\"/>"
                                 "<RefFile path=\"\" start=\"nan\" end=\"inf\" mode=\"1\"/>"));

    // Parameters whose values fail keep their defaults: smoothing 2, xoverLow 150 and tilt 3.
    // speed gets a valid number and is applied.
    EXPECT_EQ (2.0f, plainValue (*p, ParamIds::smoothing));
    EXPECT_EQ (150.0f, plainValue (*p, ParamIds::xoverLow));
    EXPECT_EQ (3.0f, plainValue (*p, ParamIds::tilt));
    EXPECT_EQ (2.0f, plainValue (*p, ParamIds::speed));
    // A UI attribute that is not a number is dropped rather than kept or defaulted, while width is
    // kept.
    EXPECT_FALSE (p->uiState.hasProperty ("fmin"));
    EXPECT_FALSE (p->uiState.hasProperty ("zxlo"));
    EXPECT_EQ (1500, (int) p->uiState.getProperty ("width"));

    // The text is lower-cased so that NaN and Inf spellings are caught too.
    const auto text = chunkText (saveState (*p)).toLowerCase();
    EXPECT_FALSE (text.contains ("nan"));
    EXPECT_FALSE (text.contains ("inf"));
}

TEST (PluginState, RepeatedChildrenDoNotShadowLaterChanges)
{
    auto p = makeProcessorFor (vst3);
    // Of repeated children, the first one is the one read.
    restoreState (*p, stateWith ("<PARAM id=\"tilt\" value=\"1\"/><PARAM id=\"tilt\" value=\"4\"/>"
                                 "<UI width=\"800\"/><UI width=\"900\"/><UI width=\"1000\"/>"
                                 "<Link send=\"0\" refSlot=\"1\"/><Link send=\"0\" refSlot=\"2\"/><Link send=\"0\" refSlot=\"0\"/>"
                                 "<RefFile path=\"\" mode=\"1\"/><RefFile path=\"\" mode=\"0\"/><RefFile path=\"\" mode=\"0\"/>"));

    EXPECT_EQ (1.0f, plainValue (*p, ParamIds::tilt));
    EXPECT_EQ (800, (int) p->uiState.getProperty ("width"));
    EXPECT_EQ (1, p->getRefSlot());
    EXPECT_EQ (1, p->getPlayMode());

    setPlainParameter (*p, ParamIds::tilt, 2.0f);
    p->uiState.setProperty ("width", 1234, nullptr);
    p->setRefSlot (2);
    p->setPlayMode (0);

    const auto saved = saveState (*p);
    const auto text = chunkText (saved);

    // Counts occurrences by replacing the marker with \x01 and splitting on it. One occurrence in
    // mid-text gives two pieces, so the count is pieces minus one: "a<UI b" gives 2 − 1 = 1.
    for (const auto* child : { "<UI ", "<Link ", "<RefFile ", "id=\"tilt\"" })
        EXPECT_EQ (1, juce::StringArray::fromTokens (text.replace (child, "\x01"), "\x01", "").size() - 1) << child;

    auto fresh = makeProcessorFor (vst3);
    restoreState (*fresh, saved);
    // The changed values come back, so the dropped repeats cannot override them on the next
    // restore.
    EXPECT_EQ (2.0f, plainValue (*fresh, ParamIds::tilt));
    EXPECT_EQ (1234, (int) fresh->uiState.getProperty ("width"));
    EXPECT_EQ (2, fresh->getRefSlot());
    EXPECT_EQ (0, fresh->getPlayMode());
}

TEST (PluginState, LayoutIsRestoredInPlace)
{
    // Counts property changes on the layout tree.
    struct Counter : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
        int changes = 0;
    };

    auto p = makeProcessorFor (vst3);
    Counter counter;
    // A second handle to the same tree, so the listener hears changes made through p->uiState.
    auto sameTree = p->uiState;
    sameTree.addListener (&counter);

    restoreState (*p, stateWith ("<UI layout=\"4\" width=\"1500\" height=\"700\"><Extra a=\"1\"/></UI>"));

    // The handle is still equal to p->uiState, so the restore wrote into the same tree rather than
    // putting a new one in its place.
    EXPECT_EQ (sameTree, p->uiState);
    EXPECT_GT (counter.changes, 0);
    // Only the three restored properties remain; the default keys are removed rather than merged,
    // and the Extra child is dropped.
    EXPECT_EQ (3, p->uiState.getNumProperties());
    EXPECT_EQ (700, (int) p->uiState.getProperty ("height"));
    EXPECT_EQ (0, p->uiState.getNumChildren());
    sameTree.removeListener (&counter);

    // Without a "UI" child the layout stays as it is.
    restoreState (*p, stateWith ("<PARAM id=\"tilt\" value=\"1\"/>"));
    // Without a UI child, the earlier width of 1500 stays.
    EXPECT_EQ (1500, (int) p->uiState.getProperty ("width"));
}

TEST (PluginState, SavingWhileARestoredReferenceLoadsKeepsTheRequest)
{
    const auto file = writeReferenceFile ("requested.wav");
    const auto refFile = "<RefFile path=\"" + file.getFullPathName() + "\" start=\"1.0\" end=\"2.5\" mode=\"1\"/>";

    auto p = makeProcessorFor (vst3);
    restoreState (*p, stateWith (refFile));
    // Right after the restore the file is still loading.
    ASSERT_TRUE (p->isLoading());

    const auto whileLoading = saveState (*p);
    // A save during loading writes the requested path, section and mode rather than an empty
    // reference.
    EXPECT_TRUE (chunkText (whileLoading).contains (refFile)) << chunkText (whileLoading);

    // The request travels on: a copy restored from the chunk saved meanwhile loads the same.
    auto copy = makeProcessorFor (vst3);
    // The copy is restored from the chunk saved while p was still loading.
    restoreState (*copy, whileLoading);

    ASSERT_TRUE (pumpUntil ([&] { return p->hasReference() && ! p->isLoading() && copy->hasReference() && ! copy->isLoading(); },
                            20000));
    EXPECT_TRUE (chunkText (saveState (*p)).contains (refFile));
    EXPECT_DOUBLE_EQ (1.0, copy->getSectionStart());
    EXPECT_DOUBLE_EQ (2.5, copy->getSectionEnd());
    // Once both have loaded, their chunks match byte for byte.
    EXPECT_EQ (saveState (*p), saveState (*copy));

    // A load the user starts afterwards is not the restore's: the installed file is saved.
    const auto other = writeReferenceFile ("other.wav");
    p->loadReference (other);
    // While other.wav loads, the save still names the installed file with its section.
    EXPECT_TRUE (chunkText (saveState (*p)).contains ("path=\"" + file.getFullPathName() + "\" start=\"1.0\" end=\"2.5\""));
    // Waits for the load to end so it does not run past the end of the test.
    ASSERT_TRUE (waitUntilSettled (*p));
}

TEST (PluginState, SavesFromAHostThreadKeepTheRestoredReferenceWhileItIsInstalled)
{
    const auto file = writeReferenceFile ("installed meanwhile.wav");
    const auto refFile = "<RefFile path=\"" + file.getFullPathName() + "\" start=\"0.5\" end=\"2.0\" mode=\"0\"/>";

    // The layout lacks "refStrip", so installing the file changes the layout before it applies
    // the section: a save in between must not catch the file without its section.
    auto p = makeProcessorFor (vst3);
    // The UI child has no refStrip, which is the situation the comment above describes.
    restoreState (*p, stateWith ("<UI layout=\"4\" width=\"1300\"/>" + refFile));

    std::atomic<bool> stop { false };
    std::atomic<int> saves { 0 };
    std::atomic<int> withoutRequest { 0 };

    // Saves as fast as it can on its own thread while the message thread installs the file; each
    // of these saves must contain the full RefFile.
    std::thread host ([&]
    {
        while (! stop.load())
        {
            if (! chunkText (saveState (*p)).contains (refFile))
                ++withoutRequest;

            ++saves;
        }
    });

    const auto installed = pumpUntil ([&p] { return p->hasReference() && ! p->isLoading(); }, 20000);
    // Another 250 rounds of messages after the install let any later step run while the saves go
    // on.
    pumpMessages (250);
    stop = true;
    host.join();

    ASSERT_TRUE (installed);
    EXPECT_GT (saves.load(), 0);
    EXPECT_EQ (0, withoutRequest.load()) << "of " << saves.load() << " saves";
    // Installing the file added refStrip to the layout.
    EXPECT_TRUE ((bool) p->uiState.getProperty ("refStrip"));
    EXPECT_TRUE (chunkText (saveState (*p)).contains (refFile));
}

// A state naming no file clears the installed reference, and so does one naming a file that is
// not there; that one is told where load errors show and its path, section and play mode are
// kept (a path that cannot name a file is not).
TEST (PluginState, RestoreWithoutAUsableFileClearsTheReference)
{
    const auto file = writeReferenceFile ("installed.wav");
    const auto gone = writeReferenceFile ("gone.wav");
    gone.deleteFile();

    struct Row
    {
        juce::String path;
        const char* message;   // nullptr: the path is not kept
    };

    // An empty path and a relative path are not kept. A missing file and a directory are kept,
    // each with "wasn't found." after its last path element, for example the temp folder refs.
    const Row rows[] { { "", nullptr }, { "relative/song.wav", nullptr }, { gone.getFullPathName(), "gone.wav wasn't found." },
                       { file.getParentDirectory().getFullPathName(), "refs wasn't found." } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.path);
        auto p = makeProcessorFor (vst3);
        // Each row starts with a file installed, so that the restore can be seen clearing it.
        p->loadReference (file);
        ASSERT_TRUE (waitUntilSettled (*p));
        ASSERT_TRUE (p->hasReference());

        const auto refFile = "<RefFile path=\"" + row.path + "\" start=\"1.5\" end=\"2.5\" mode=\"1\"/>";
        restoreState (*p, stateWith (refFile));
        pumpMessages (20);
        EXPECT_FALSE (p->hasReference());
        EXPECT_FALSE (p->isLoading());
        EXPECT_EQ (p->getReferenceMessage(), juce::String (row.message));
        // A kept path is saved as the RefFile was given. Otherwise the save has an empty path and
        // a zero section, but still the restored mode 1.
        EXPECT_TRUE (chunkText (saveState (*p)).contains (row.message != nullptr ? refFile : "<RefFile path=\"\" start=\"0.0\" end=\"0.0\" mode=\"1\"/>"))
            << chunkText (saveState (*p));
    }

    // A load still running when such a state arrives does not install its file afterwards.
    auto p = makeProcessorFor (vst3);
    // The restore arrives while this load is still running. The 300 pump rounds give the load time
    // to finish, and it must still not install its file.
    p->loadReference (file);
    restoreState (*p, stateWith ("<RefFile path=\"\"/>"));
    pumpMessages (300);
    EXPECT_FALSE (p->hasReference());
    EXPECT_FALSE (p->isLoading());
}

// A reference that is missing when a session opens (a drive not mounted, a share offline) or that
// cannot be read is saved back as the state named it, to the same bytes, until the user loads or
// removes a reference; once the file is back, the next restore loads it with its section.
TEST (PluginState, RestoreWithoutAUsableFileKeepsItsPathUntilTheUserChooses)
{
    const auto file = writeReferenceFile ("away.wav");
    // The file is moved away, so the state names a path that is not on disk.
    const auto elsewhere = file.getSiblingFile ("away.moved");
    ASSERT_TRUE (file.moveFileTo (elsewhere));
    const auto refFile = "<RefFile path=\"" + file.getFullPathName() + "\" start=\"1.0\" end=\"2.5\" mode=\"1\"/>";

    auto p = makeProcessorFor (vst3);
    restoreState (*p, stateWith (refFile));
    EXPECT_FALSE (p->isLoading());
    EXPECT_EQ (p->getReferenceMessage(), "away.wav wasn't found.");
    EXPECT_EQ (1, p->getPlayMode());

    const auto saved = saveState (*p);
    EXPECT_TRUE (chunkText (saved).contains (refFile)) << chunkText (saved);
    auto copy = makeProcessorFor (vst3);
    // stateRoundTrip restores into copy and saves again; the result must match saved byte for
    // byte, and r.holds() must be true.
    const auto r = fuzz::stateRoundTrip (*copy, saved.getData(), saved.getSize());
    EXPECT_EQ (saved, r.first);
    EXPECT_TRUE (r.holds());
    EXPECT_EQ (copy->getReferenceMessage(), "away.wav wasn't found.");

    // The file is back: the next restore loads it, with its section.
    ASSERT_TRUE (elsewhere.moveFileTo (file));
    // The file is back at its path, so the same chunk now loads it with its section.
    restoreState (*copy, saved);
    ASSERT_TRUE (pumpUntil ([&] { return copy->hasReference() && ! copy->isLoading(); }, 20000));
    EXPECT_TRUE (copy->getReferenceMessage().isEmpty());
    EXPECT_DOUBLE_EQ (1.0, copy->getSectionStart());
    EXPECT_DOUBLE_EQ (2.5, copy->getSectionEnd());
    EXPECT_TRUE (chunkText (saveState (*copy)).contains (refFile));

    // A file that is there but cannot be read is kept as well, with the loader's text.
    const auto broken = makeTempFolder ("refs").getChildFile ("broken.wav");
    // A file with text content exists but is not audio the loader can read.
    broken.replaceWithText ("not a sound");
    // An end of 0.0 before a start of 0.5 is written back unchanged.
    const auto brokenRefFile = "<RefFile path=\"" + broken.getFullPathName() + "\" start=\"0.5\" end=\"0.0\" mode=\"0\"/>";
    restoreState (*p, stateWith (brokenRefFile));
    ASSERT_TRUE (waitUntilSettled (*p));
    EXPECT_EQ (p->getReferenceMessage(), "Couldn't read broken.wav. Try WAV, AIFF, FLAC or MP3.");
    EXPECT_TRUE (chunkText (saveState (*p)).contains (brokenRefFile)) << chunkText (saveState (*p));

    // The user's choice ends it: a removed reference saves none, a loaded one itself.
    restoreState (*p, saved);
    // The file was moved back earlier, so this restore installs it.
    ASSERT_TRUE (waitUntilSettled (*p));
    ASSERT_TRUE (p->hasReference());
    ASSERT_TRUE (file.moveFileTo (elsewhere));
    restoreState (*p, saved);
    // With the file moved away again, the restore leaves no reference.
    ASSERT_FALSE (p->hasReference());
    // clearReference is the user's choice: the message goes and the path with it, while mode 1
    // from the state stays.
    p->clearReference();
    EXPECT_TRUE (p->getReferenceMessage().isEmpty());
    EXPECT_TRUE (chunkText (saveState (*p)).contains ("<RefFile path=\"\" start=\"0.0\" end=\"0.0\" mode=\"1\"/>"))
        << chunkText (saveState (*p));

    const auto other = writeReferenceFile ("other.wav");
    restoreState (*p, saved);
    // Loading another file replaces the kept path with other.wav and a zero section.
    p->loadReference (other);
    ASSERT_TRUE (waitUntilSettled (*p));
    EXPECT_TRUE (chunkText (saveState (*p)).contains ("<RefFile path=\"" + other.getFullPathName() + "\" start=\"0.0\" end=\"0.0\""))
        << chunkText (saveState (*p));
}

TEST (PluginState, RestoreFromAnotherThreadIsHandedToTheMessageThread)
{
    auto p = makeProcessorFor (vst3);
    const auto chunk = stateWith ("<PARAM id=\"tilt\" value=\"1\"/><UI width=\"1300\" sidebar=\"1\"/>"
                                  "<RefFile path=\"\" mode=\"1\"/><Link send=\"0\" refSlot=\"2\"/>");
    juce::MemoryBlock savedMeanwhile;

    std::thread host ([&]
    {
        // The restore and the save run on a thread other than the message thread.
        restoreState (*p, chunk);
        savedMeanwhile = saveState (*p);
    });
    host.join();

    // The parameters are in at once; the layout and the rest wait for the message thread, while
    // a save from the host's thread already reports them.
    EXPECT_EQ (1.0f, plainValue (*p, ParamIds::tilt));
    // tilt is applied at once, but width is still the default 1220 until messages are pumped. The
    // save made on the host thread already carried width 1300, sidebar, mode 1 and refSlot 2.
    EXPECT_EQ (1220, (int) p->uiState.getProperty ("width"));
    const auto text = chunkText (savedMeanwhile);
    EXPECT_TRUE (text.contains ("<UI sidebar=\"1\" width=\"1300\"/>")) << text;
    EXPECT_TRUE (text.contains ("<RefFile path=\"\" start=\"0.0\" end=\"0.0\" mode=\"1\"/>")) << text;
    EXPECT_TRUE (text.contains ("refSlot=\"2\"")) << text;

    pumpMessages (20);
    EXPECT_EQ (1300, (int) p->uiState.getProperty ("width"));
    EXPECT_EQ (1, p->getPlayMode());
    EXPECT_EQ (2, p->getRefSlot());
    // After pumping, a save gives the same text as the one made on the host thread.
    EXPECT_EQ (text, chunkText (saveState (*p)));

    // A restore that is still waiting when the processor goes does nothing afterwards.
    std::thread late ([&] { restoreState (*p, chunk); });
    // The restore is left pending, the processor is destroyed, and then messages are pumped;
    // nothing still pending may act on the destroyed processor.
    late.join();
    p.reset();
    pumpMessages (20);
}

} // namespace
} // namespace tn::test
