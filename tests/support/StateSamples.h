/*
 * Builds one named list of every plug-in state text, raw host chunk and preset file that the state
 * tests restore or load. stateSamples fills the vector in a fixed order: hand-written states, then
 * hostileXmlDocuments output, then a generated state for each junkValues entry, then chunks with
 * damaged headers, then presets in the same pattern. Two local helpers do the pushing: state wraps
 * children in the state root, and preset stores its text unchanged. Each entry carries a Kind that
 * says what form its bytes have, and junkLength only sets the size of the long junk values.
 */
#pragma once

// The plug-in states and preset files the state tests restore and load, as one table: what this
// version writes, what older versions wrote, documents crafted against the parser, chunks with
// damaged headers, and junk in every layout key, every parameter and every other attribute a
// restore reads. The round-trip property runs over all of them, and the state fuzzer starts from
// them.

#include "engine/state/LayoutTree.h"
#include "support/HostileXml.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace tn::test
{

// One input and its name. The Kind decides whether bytes is bare XML text, a whole chunk with its
// header, or a preset file's contents.
struct StateSample
{
    enum Kind
    {
        stateText,      // the XML text of a state chunk
        chunk,          // a chunk as a host hands it over, header and all
        presetFile      // the bytes of a preset file
    };

    std::string name;
    Kind kind;
    // A std::string, so chunk samples can keep the zero bytes and the binary length of their
    // header intact.
    std::string bytes;
};

/** Values of every kind a key may be handed: text that is no number, numbers that are not
    finite or that no float holds, numbers beyond every range, fractions, whole numbers at the
    layout's choices, forms of numbers that are no decimal text, a word, and long ones of
    junkLength characters (text, digits, characters written back escaped). */
inline std::vector<juce::String> junkValues (int junkLength)
{
    // The last four entries grow with junkLength. For example, with junkLength 14 the non-ASCII
    // text is repeated 7 times (14 / 2) and the seven-character escape set twice (14 / 7). Integer
    // division means a junkLength below 7 makes the last entry empty, and below 2 makes the one
    // before it empty as well.
    return { "x", "", "nan", "-1e999", "1e300", "1e39", "-5", "0.5", "3", "4", "4.0", " 4 ", "0x10", "12abc", "true",
             "1e-320", "4999.99951171875", "0.1", "1234567890123456789",
             juce::String::repeatedString ("x", junkLength),
             "1" + juce::String::repeatedString ("0", junkLength),
             "0." + juce::String::repeatedString ("0", junkLength) + "1",
             juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9\xe2\x82\xac"), junkLength / 2),
             juce::String::repeatedString ("&<>\"'\t\n", junkLength / 7) };
}

/** The parameter ids of this version and of older ones. */
inline const juce::StringArray& savedParameterIds()
{
    // A function-local static, built once. msSolo and the three solo band flags are the ids that
    // the older-version samples below carry.
    static const juce::StringArray ids { "listen", "match", "bandSolo", "speed", "smoothing", "tilt", "relative",
                                         "hold", "xoverLow", "xoverHigh", "mono", "side", "msSolo", "soloLow",
                                         "soloMid", "soloHigh" };
    return ids;
}

// Single line and without an XML declaration, so the text can stand directly as a stateText sample
// or as a preset file's bytes.
inline std::string xmlText (const juce::XmlElement& e)
{
    return e.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
}

inline std::vector<StateSample> stateSamples (int junkLength)
{
    // Filled in the order of the sections below; nothing sorts or removes entries afterwards.
    std::vector<StateSample> samples;
    // Passing "" as rootAttributes still leaves a space after the root's name ("<TonmirraState
    // >"), which is well-formed XML with no attributes.
    const auto state = [&samples] (const std::string& name, const juce::String& children,
                                   const juce::String& rootAttributes = "smoothingVersion=\"2\"")
    {
        samples.push_back ({ name, StateSample::stateText,
                             ("<TonmirraState " + rootAttributes + ">" + children + "</TonmirraState>").toStdString() });
    };

    // Unlike state, adds no declaration or root, so presets can be cut short, empty or carry a
    // different root.
    const auto preset = [&samples] (const std::string& name, const juce::String& text)
    {
        samples.push_back ({ name, StateSample::presetFile, text.toStdString() });
    };

    // Shared by the "defaults" state and this version's preset, so both carry the same layout
    // values.
    const juce::String defaultLayout =
        "<UI layout=\"3\" fmin=\"30.0\" fmax=\"20000.0\" zxlo=\"30.0\" zxhi=\"20000.0\" zytop=\"36.0\" zybot=\"-72.0\" "
        "showStereo=\"1\" showDynamics=\"1\" showBandStrip=\"1\" showGraph=\"1\" soloBands=\"7\" sidebar=\"0\" "
        "openAnalysis=\"1\" openDisplay=\"1\" openBands=\"1\" graphMix=\"1\" graphRef=\"1\" scopeMix=\"1\" scopeRef=\"1\" "
        "width=\"1220\" height=\"540\"/>";

    // What this version writes.
    state ("defaults",
           "<PARAM id=\"bandSolo\" value=\"0.0\"/><PARAM id=\"hold\" value=\"0.0\"/><PARAM id=\"listen\" value=\"0.0\"/>"
           "<PARAM id=\"match\" value=\"0.0\"/><PARAM id=\"mono\" value=\"0.0\"/><PARAM id=\"relative\" value=\"1.0\"/>"
           "<PARAM id=\"side\" value=\"0.0\"/><PARAM id=\"smoothing\" value=\"2.0\"/><PARAM id=\"speed\" value=\"1.0\"/>"
           "<PARAM id=\"tilt\" value=\"3.0\"/><PARAM id=\"xoverHigh\" value=\"4999.99951171875\"/>"
           "<PARAM id=\"xoverLow\" value=\"150.0\"/>" + defaultLayout
           + "<RefFile path=\"\" start=\"0.0\" end=\"0.0\" mode=\"0\"/><Link send=\"0\" sendSlot=\"0\" refSlot=\"0\"/>");
    state ("a user's layout and settings",
           "<PARAM id=\"match\" value=\"1.0\"/><PARAM id=\"speed\" value=\"3.0\"/><PARAM id=\"smoothing\" value=\"4.0\"/>"
           "<PARAM id=\"bandSolo\" value=\"6.0\"/><PARAM id=\"xoverLow\" value=\"400.0\"/><PARAM id=\"xoverHigh\" value=\"8000.0\"/>"
           "<PARAM id=\"side\" value=\"1.0\"/><PARAM id=\"hold\" value=\"1.0\"/>"
           "<UI layout=\"4\" fmin=\"40.0\" fmax=\"16000.0\" zxlo=\"62.5\" zxhi=\"8000.0\" zytop=\"12.0\" zybot=\"-30.0\" "
           "showStereo=\"0\" soloBands=\"3\" sidebar=\"1\" openBands=\"0\" graphRef=\"0\" width=\"1500\" height=\"700\" refStrip=\"0\"/>"
           "<RefFile path=\"\" start=\"0.5\" end=\"2.0\" mode=\"1\"/><Link send=\"0\" sendSlot=\"0\" refSlot=\"1\"/>");

    // What older versions wrote.
    state ("no smoothing version", "<PARAM id=\"smoothing\" value=\"1\"/>", "");
    // Older root versions: "" gives no smoothingVersion at all, while "1" gives the first version.
    state ("smoothing version 1", "<PARAM id=\"smoothing\" value=\"0\"/>", "smoothingVersion=\"1\"");
    state ("mono and side in one", "<PARAM id=\"msSolo\" value=\"2\"/>", "");
    state ("mono and side in one and mono", "<PARAM id=\"msSolo\" value=\"2\"/><PARAM id=\"mono\" value=\"1\"/>", "");
    state ("mono and side in one and side", "<PARAM id=\"side\" value=\"-5\"/><PARAM id=\"msSolo\" value=\"2\"/>", "");
    state ("three band flags",
           "<PARAM id=\"soloLow\" value=\"1\"/><PARAM id=\"soloMid\" value=\"0\"/><PARAM id=\"soloHigh\" value=\"1\"/>", "");
    // The reference under the older child name Reference instead of RefFile, next to an ordinary
    // parameter.
    state ("older reference child", "<Reference path=\"/old/song.wav\" start=\"3\"/><PARAM id=\"tilt\" value=\"1\"/>");
    state ("layout without a marker", "<UI width=\"900\" height=\"600\"/>");

    // Reference files that are not there: their paths are saved back as they came.
    state ("a missing reference", "<RefFile path=\"/mnt/offline share/songs/reference.flac\" start=\"12.5\" end=\"40.25\" mode=\"1\"/>");
    state ("a missing reference of escaped characters",
           "<RefFile path=\"/media/&#8364; &amp; &quot;&lt;&gt;&apos;/caf&#233;/s&#246;ng.wav\" start=\"nan\" end=\"-1\" mode=\"7\"/>");
    // 4095 / 4 gives 1023 repetitions of an entity pair, each of which the parser turns into two
    // characters, after a leading slash.
    state ("a missing reference at the longest path",
           "<RefFile path=\"/" + juce::String::repeatedString ("&amp;&#8364;", 4095 / 4) + "\"/>");
    // A leading slash plus 4096 x's makes a 4097-character path.
    state ("a missing reference past the longest path", "<RefFile path=\"/" + juce::String::repeatedString ("x", 4096) + "\"/>");
    state ("a missing reference in the home folder", "<RefFile path=\"~/Music/gone.wav\"/>");

    // Hand-made, repeated and unknown parts.
    state ("values that are no numbers",
           "<PARAM id=\"smoothing\" value=\"nan\"/><PARAM id=\"xoverLow\" value=\"inf\"/><PARAM id=\"tilt\" value=\"-1e999\"/>"
           "<UI fmin=\"NaN\" zxlo=\"inf\" width=\"1500\"/><RefFile path=\"\" start=\"nan\" end=\"inf\" mode=\"1\"/>");
    // Every child kind appears twice with different values.
    state ("repeated children",
           "<PARAM id=\"tilt\" value=\"1\"/><PARAM id=\"tilt\" value=\"4\"/><UI width=\"800\"/><UI width=\"900\"/>"
           "<Link send=\"0\" refSlot=\"1\"/><Link send=\"0\" refSlot=\"2\"/><RefFile path=\"\" mode=\"1\"/><RefFile path=\"\" mode=\"0\"/>");
    state ("unknown elements and attributes",
           "<PARAM id=\"tilt\" value=\"1\" extra=\"x\"/><PARAM id=\"junk\" value=\"1\"/><Other a=\"1\"><Deep b=\"2\"/></Other>"
           "<UI layout=\"4\" width=\"1500\" zz=\"1\" height=\"700\"><Child c=\"3\"/></UI>"
           "<RefFile path=\"\" start=\"0\" end=\"0\" mode=\"1\" extra=\"e\"/><Link send=\"1\" sendSlot=\"7\" refSlot=\"-2\"><More/></Link>",
           "smoothingVersion=\"2\" zz=\"1\"");
    state ("elements and attributes of another case",
           "<PARAM id=\"tilt\" value=\"1\"/><PARaM id=\"smoothing\" value=\"5\"/><param id=\"tilt\" value=\"4\"/>"
           "<ui layout=\"4\" width=\"1500\"/><UI Width=\"900\"/><refFile mode=\"1\"/><LINK refSlot=\"2\"/>");
    // The helper pushes the entry, and the next line replaces its whole text, so the
    // rootAttributes given here are discarded.
    state ("root of another case", "", "smoothingVersion=\"2\"");
    samples.back().bytes = "<tonmirraState><PARAM id=\"tilt\" value=\"4\"/></tonmirraState>";
    state ("another root", "", "smoothingVersion=\"2\"");
    samples.back().bytes = "<OtherPluginState><PARAM id=\"tilt\" value=\"4\"/></OtherPluginState>";

    // The prefix keeps these names apart from the hand-written ones above.
    for (const auto& document : hostileXmlDocuments ("TonmirraState", 2000))
        samples.push_back ({ std::string ("crafted state: ") + document.name, StateSample::stateText, document.bytes });

    // Junk in every value a restore reads, one kind at a time: in the root's version, every
    // parameter, every layout key and the reference file's and the link's attributes.
    for (const auto& value : junkValues (junkLength))
    {
        // One document per junk value, with that same value in every field at once, so each sample
        // tests one kind of junk.
        juce::XmlElement root ("TonmirraState");
        root.setAttribute ("smoothingVersion", value);

        for (const auto& id : savedParameterIds())
        {
            auto* param = root.createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            param->setAttribute ("value", value);
        }

        auto* ui = root.createNewChildElement ("UI");

        // The layout keys come from LayoutTree, so a key added there is covered here without
        // further changes.
        for (const auto& key : getLayoutKeys())
            ui->setAttribute (key, value);

        auto* refFile = root.createNewChildElement ("RefFile");
        auto* link = root.createNewChildElement ("Link");

        for (const auto* name : { "path", "start", "end", "mode" })
            refFile->setAttribute (name, value);

        for (const auto* name : { "send", "sendSlot", "refSlot" })
            link->setAttribute (name, value);

        // The name holds only the first 20 characters of the value, because the long values would
        // otherwise make unreadable names.
        samples.push_back ({ "state junk = " + value.substring (0, 20).toStdString(), StateSample::stateText, xmlText (root) });
    }

    // Chunks as hosts hand them over, damaged.
    {
        const std::string text = "<TonmirraState smoothingVersion=\"2\"><PARAM id=\"tilt\" value=\"4\"/><UI width=\"900\"/></TonmirraState>";
        // Writes the 4-byte magic, a 32-bit length, the text and a terminating zero, then keeps
        // only the first keep bytes (at most the whole stream). Passing the length separately lets
        // it differ from the real text size.
        const auto withHeader = [&text] (const char* magic, juce::int64 length, size_t keep)
        {
            juce::MemoryOutputStream out;
            out.write (magic, 4);
            out.writeInt ((int) length);
            out.write (text.data(), text.size());
            out.writeByte (0);
            return std::string (static_cast<const char*> (out.getData()), juce::jmin (keep, out.getDataSize()));
        };

        // 4 magic bytes, 4 length bytes, the text and the one terminating zero.
        const auto all = text.size() + 9;
        samples.push_back ({ "chunk", StateSample::chunk, withHeader ("VC2!", (juce::int64) text.size(), all) });
        samples.push_back ({ "chunk cut short", StateSample::chunk, withHeader ("VC2!", (juce::int64) text.size(), all / 2) });
        // Dropping five bytes removes the terminator and the last four characters of the closing
        // tag.
        samples.push_back ({ "chunk cut in its closing tag", StateSample::chunk, withHeader ("VC2!", (juce::int64) text.size(), all - 5) });
        // Keeping 8 bytes leaves a well-formed header that announces text which never follows.
        samples.push_back ({ "chunk header only", StateSample::chunk, withHeader ("VC2!", (juce::int64) text.size(), 8) });
        samples.push_back ({ "chunk of another magic", StateSample::chunk, withHeader ("VC2?", (juce::int64) text.size(), all) });
        samples.push_back ({ "chunk of length 0", StateSample::chunk, withHeader ("VC2!", 0, all) });
        samples.push_back ({ "chunk of negative length", StateSample::chunk, withHeader ("VC2!", -5, all) });
        // The header claims 1 << 20 (1048576) bytes, far more than the text that follows.
        samples.push_back ({ "chunk shorter than it says", StateSample::chunk, withHeader ("VC2!", 1 << 20, all) });
        // No bytes at all, not even a header.
        samples.push_back ({ "empty chunk", StateSample::chunk, "" });
    }

    // Preset files: what this version writes, older ones, hand-made and crafted ones.
    const auto presetWith = [] (const juce::String& body, const juce::String& version = "version=\"2\"")
    {
        // Adds a declaration and CRLF line ends around the preset root. As with state, "" for
        // version still leaves a space after the root's name.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TonmirraPreset " + version + ">" + body + "</TonmirraPreset>\r\n";
    };

    // Presets store parameters as attributes of one Params element rather than as PARAM children.
    preset ("this version's preset",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<TonmirraPreset version=\"2\">\r\n"
            "  <Params match=\"0.0\" speed=\"1.0\" smoothing=\"2.0\" tilt=\"3.0\" relative=\"1.0\"\r\n"
            "          bandSolo=\"0.0\" xoverLow=\"150.0\" xoverHigh=\"4999.99951171875\"\r\n"
            "          mono=\"0.0\" side=\"0.0\"/>\r\n  " + defaultLayout + "\r\n</TonmirraPreset>\r\n");
    preset ("version 1 preset", presetWith ("<Params smoothing=\"2\"/>", "version=\"1\""));
    preset ("preset without a version", presetWith ("<Params smoothing=\"2\" msSolo=\"1\"/>", ""));
    preset ("preset with band flags", presetWith ("<Params soloLow=\"1\" soloHigh=\"1\"/>"));
    // Each value lies outside its parameter's usual range or is not finite.
    preset ("preset out of range",
            presetWith ("<Params match=\"7\" smoothing=\"-3\" bandSolo=\"42\" xoverLow=\"5\" xoverHigh=\"99999\" "
                        "relative=\"0.2\" tilt=\"nan\" speed=\"inf\" mono=\"2.6\"/>"));
    preset ("preset layout only", presetWith ("<Params/><UI layout=\"4\" width=\"1500\" fmin=\"nan\"/>"));
    // A preset whose root is the state root instead of the preset root.
    preset ("preset of another root", "<?xml version=\"1.0\"?><TonmirraState version=\"2\"><Params tilt=\"4\"/></TonmirraState>");
    preset ("preset of another case", "<tonmirraPreset version=\"2\"><Params tilt=\"4\"/></tonmirraPreset>");
    preset ("preset children of another case",
            presetWith ("<params tilt=\"4\"/><Params tilt=\"1\"/><ui width=\"900\"/><UI Width=\"800\" sidebar=\"1\"/>"));
    // No closing root tag, so the document never ends.
    preset ("preset cut short", "<TonmirraPreset version=\"2\"><Params tilt=\"4\"/><UI width=\"900\"/>");
    preset ("empty preset", "");

    for (const auto& document : hostileXmlDocuments ("TonmirraPreset", 2000))
        samples.push_back ({ std::string ("crafted preset: ") + document.name, StateSample::presetFile, document.bytes });

    // The same sweep of junk as for states, but in preset form: the value goes into each Params
    // attribute, each layout key and the root's version.
    for (const auto& value : junkValues (junkLength))
    {
        juce::XmlElement ui ("UI"), params ("Params");

        for (const auto& key : getLayoutKeys())
            ui.setAttribute (key, value);

        for (const auto& id : savedParameterIds())
            params.setAttribute (id, value);

        juce::XmlElement root ("TonmirraPreset");
        root.setAttribute ("version", value);
        // addChildElement takes ownership of a heap copy, so the stack elements params and ui are
        // only the templates being copied.
        root.addChildElement (new juce::XmlElement (params));
        root.addChildElement (new juce::XmlElement (ui));
        preset ("preset junk = " + value.substring (0, 20).toStdString(), xmlText (root));
    }

    return samples;
}

} // namespace tn::test
