// The XML guard: what the plug-in writes passes, and every way found to make the framework's parser
// expand entities, recurse deeper than the guard counts or read past what the guard sees is
// refused; and reading only regular files of a bounded size.

#include "shared/GuardedXml.h"
#include "shared/RegularFile.h"
#include "support/HostileXml.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tn::test
{
namespace
{

// The byte count is passed explicitly, so the whole std::string is converted from UTF-8 without
// searching for a terminator.
juce::String bytes (const std::string& s)
{
    return juce::String::fromUTF8 (s.data(), (int) s.size());
}

TEST (GuardedXml, PassesPlainXmlAndRefusesEverythingElse)
{
    // CRLF line ends, a blank line and an attribute list broken across lines, in the form of a
    // saved preset, must all pass.
    const auto preset = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<TonmirraPreset version=\"2\">\r\n"
                                      "  <Params match=\"0.0\" speed=\"1.0\"\r\n          side=\"0.0\"/>\r\n"
                                      "  <UI layout=\"3\" width=\"1220\" height=\"540\"/>\r\n</TonmirraPreset>\r\n");

    // Each case pairs a text with whether it must pass. With a limit of 8, the second attribute
    // case fails on nine distinct names, p to x. The third passes because its names p, q, r, s and
    // t count as only five.
    const std::pair<std::string, bool> cases[] {
        { preset.toStdString(), true },
        { "<a/>", true },
        { "<!-- before --><?pi x?>\n<a x='1' y=\"2\"z=\"3\">text<b\n/> <!-- <c><d> --><?pi <c>?></a>", true },
        { "<a><![CDATA[<b><c><d>]]></a>", true },
        { "<a x=\"<b><c><d>\" y='>'><b/></a>", true },
        { "<a x=\"&amp;&lt;&gt;&quot;&apos;&#10;&#x1F600;&AMP;\">&#65;&#x41;&Lt;</a >", true },
        { "<a><b></b><b></b><b><c></c></b></a>", true },
        { "<a><b><c/></b></a>", true },
        { "<a/>what follows the root is not read: <<< &", true },
        { "<a>\xc3\xa9\xe2\x80\x93\xf0\x9f\x98\x80</a>", true },
        // Too deep or too many attribute names (limits 3 and 8 here); a name that comes again
        // does not count again.
        { "<a><b><c><d></d></c></b></a>", false },
        { "<a p=\"1\" q=\"2\" r=\"3\"><b s=\"4\" t=\"5\" u=\"6\" v=\"7\" w=\"8\" x=\"9\"/></a>", false },
        { "<a p=\"1\" q=\"2\" r=\"3\"><b p=\"4\" q=\"5\" r=\"6\" s=\"7\" t=\"8\"/><b p=\"1\"/></a>", true },
        // Declarations.
        { "<!DOCTYPE a><a/>", false },
        { "<?xml version=\"1.0\"?><!DOCTYPE a [<!ELEMENT a ANY>]><a/>", false },
        { "<a><!ENTITY b \"c\"></a>", false },
        { "<a><!foo></a>", false },
        // Not the form the framework writes.
        { "", false },
        { "x<a/>", false },
        { "< a/>", false },
        { "<a '>'/>", false },
        { "<a x=1/>", false },
        { "<a x/>", false },
        { "<a <!-- c --> x=\"1\"/>", false },
        { "<a>1 < 2</a>", false },
        { "<a></a x=\"1\"></a>", false },
        { "<a/ >", false },
        // Unterminated.
        { "<a><b><c><d", false },
        { "<a>", false },
        { "<a x=\"1>", false },
        { "<a><!-- x</a>", false },
        { "<a><![CDATA[x</a>", false },
        // References the parser reads otherwise.
        { "<a>AT&T</a>", false },
        { "<a x=\"&\"/>", false },
        { "<a>&nbsp;</a>", false },
        { "<a>&#0;</a>", false },
        { "<a>&#;</a>", false },
        { "<a>&#x110000;</a>", false },
        { "<a>&#xD800;</a>", false },
        { "<a>&#0000000000065;</a>", false },
        { "<a>&#x000000041;</a>", false },
        { "<a x=\"&x\"></a>;\"/>", false },
    };

    // The depth limit is 3 and the limit on distinct attribute names is 8.
    for (const auto& [text, plain] : cases)
        EXPECT_EQ (vl::isPlainXml (bytes (text), 3, 8), plain) << text;
}

TEST (GuardedXml, RefusesEveryCraftedDocument)
{
    // Both the check with its default limits and the guarded parse must refuse each document;
    // SCOPED_TRACE names the document that fails.
    for (const auto& document : hostileXmlDocuments ("a", 100))
    {
        SCOPED_TRACE (document.name);
        EXPECT_FALSE (vl::isPlainXml (bytes (document.bytes)));
        EXPECT_EQ (vl::parseGuardedXml (bytes (document.bytes)), nullptr);
    }

    // Nesting within the limit passes and parses.
    const auto nested = juce::String::repeatedString ("<a>", vl::maxXmlDepth) + juce::String::repeatedString ("</a>", vl::maxXmlDepth);
    // Exactly maxXmlDepth levels still parse; one more level around them is refused, so the limit
    // counts inclusively.
    EXPECT_NE (vl::parseGuardedXml (nested), nullptr);
    EXPECT_EQ (vl::parseGuardedXml ("<b>" + nested + "</b>"), nullptr);
}

TEST (GuardedXml, ReadsOnlyRegularFilesOfBoundedSize)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("regular files");
    // Deleting the folder first means the test starts from an empty folder whatever an earlier run
    // left behind.
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());

    const auto small = folder.getChildFile ("small.xml");
    ASSERT_TRUE (small.replaceWithText ("<a x=\"1\"/>"));
    const auto fifo = folder.getChildFile ("fifo.xml");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = folder.getChildFile ("link.xml");
    ASSERT_TRUE (small.createSymbolicLink (link, true));

    // The text is 10 bytes, so a limit of 10 reads it and 9 refuses it. The link is followed to
    // its regular target.
    EXPECT_EQ (vl::readRegularFile (small, 10)->toString(), "<a x=\"1\"/>");
    EXPECT_EQ (vl::readRegularFile (link, 10)->toString(), "<a x=\"1\"/>");
    EXPECT_FALSE (vl::readRegularFile (small, 9).has_value()) << "one byte too many";
    EXPECT_FALSE (vl::readRegularFile (fifo, 100).has_value()) << "a pipe is not opened, so nothing waits for a writer";
    // A directory, a device file and a path that does not exist are all refused.
    EXPECT_FALSE (vl::readRegularFile (folder, 100).has_value());
    EXPECT_FALSE (vl::readRegularFile (juce::File ("/dev/zero"), 100).has_value());
    EXPECT_FALSE (vl::readRegularFile (folder.getChildFile ("missing"), 100).has_value());

    ASSERT_TRUE (folder.getChildFile ("empty.xml").create());
    // An empty regular file reads as a value of size zero, not as no value.
    EXPECT_EQ (vl::readRegularFile (folder.getChildFile ("empty.xml"), 100)->getSize(), 0u);

    // readGuardedXmlFile reads the file with these size rules and then applies the guard, so the
    // pipe gives nullptr without being opened.
    ASSERT_NE (vl::readGuardedXmlFile (small, 100), nullptr);
    EXPECT_TRUE (vl::readGuardedXmlFile (small, 100)->hasTagName ("a"));
    EXPECT_EQ (vl::readGuardedXmlFile (fifo, 100), nullptr);
    folder.deleteRecursively();
}

} // namespace
} // namespace tn::test
