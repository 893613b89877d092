// The per-user settings files: where they lie, the defaults and clamps when reading, the setters
// with their process-wide caches, and files that must be left alone.

#include "engine/TonmirraProcessor.h"
#include "shared/AppDataFolder.h"
#include "shared/ProductInfo.h"
#include "shared/Settings.h"
#include "support/HostileXml.h"
#include "support/NamedPipe.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{

// Every path comes from HOME, so the test process's HOME decides where settings are created and
// deleted; SetUp checks that it names an existing directory before deleting anything under it.
juce::File home() { return juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {})); }
// The maker and product settings files both sit in this folder, and the fixture deletes it before
// and after each test, so each test starts with no files.
juce::File makerFolder() { return home().getChildFile (".config/Valdoren Audio"); }
juce::File makerFile() { return makerFolder().getChildFile ("Valdoren Audio.settings"); }

/** Writes a settings file by hand, in the framework's XML property format. */
void writeStoredValues (const juce::File& file, const juce::StringPairArray& values)
{
    // Same shape that storedValue reads back: a PROPERTIES root with one VALUE child per key,
    // carrying the key in "name" and the text in "val".
    juce::XmlElement root ("PROPERTIES");

    for (auto& key : values.getAllKeys())
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", values[key]);
    }

    // A failed ASSERT in this void helper returns only from the helper, so the calling test goes
    // on to its own checks.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (root.writeTo (file));
}

/** Reads one stored value straight from the file's XML; "<missing>" when absent. */
juce::String storedValue (const juce::File& file, const juce::String& key)
{
    // The two markers stay apart: "<unreadable>" when the file fails to parse or has another root
    // tag, "<missing>" when the key is absent; neither equals a stored number.
    const auto xml = juce::parseXML (file);

    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return "<unreadable>";

    // The first VALUE with a matching name wins, so a duplicate key further down is never seen.
    for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
        if (e->getStringAttribute ("name") == key)
            return e->getStringAttribute ("val");

    return "<missing>";
}

// Raw bytes let tests tell a rewritten file from an untouched one even when the values are the
// same; a missing file leaves the block empty.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

class Settings : public testing::Test
{
protected:
    void SetUp() override
    {
        // Checked before the recursive delete, so an unset or wrong HOME stops the test instead of
        // deleting elsewhere.
        ASSERT_TRUE (home().isDirectory());
        makerFolder().deleteRecursively();
    }

    void TearDown() override { makerFolder().deleteRecursively(); }
};

//==============================================================================
TEST_F (Settings, DefaultsWithNoFiles)
{
    // First use of the caches in this process (CTest runs each test in its own): they read the
    // missing file.
    EXPECT_TRUE (vl::getShowTips());
    // The defaults are text size 3, skin 0 and tips shown; the cached getters and the file readers
    // must agree on them.
    EXPECT_EQ (vl::getTextSize(), 3);
    EXPECT_EQ (vl::getSkinIndex(), 0);

    EXPECT_TRUE (vl::readShowTips());
    EXPECT_EQ (vl::readTextSize(), 3);
    EXPECT_EQ (vl::readSkin(), 0);

    // Neither the getters nor the readers may create the folder or the file.
    EXPECT_FALSE (makerFolder().exists()) << "reading creates nothing";
}

// Each case replaces the whole file with one key, so the other keys are absent and the readers
// fall back to their defaults for them.
TEST_F (Settings, StoredValuesAreClampedWhenRead)
{
    struct Case
    {
        const char* key;
        const char* stored;
        int expected;
        std::function<int()> read;
    };

    // Wrapping the readers in std::function lets one Case type hold all three; tips maps true and
    // false to 1 and 0.
    const std::function<int()> textSize = [] { return vl::readTextSize(); };
    const std::function<int()> skin = [] { return vl::readSkin(); };
    const std::function<int()> tips = [] { return vl::readShowTips() ? 1 : 0; };

    // Text size is clamped to 1..6 and skin to 0..5; text that is not a number reads as the low
    // end (1 or 0), not as the default, e.g. "abc" gives 1 for textSize rather than 3.
    const Case cases[] = {
        { "textSize", "9", 6, textSize },  { "textSize", "0", 1, textSize },   { "textSize", "-4", 1, textSize },
        { "textSize", "abc", 1, textSize }, { "textSize", "6", 6, textSize },  { "textSize", "1", 1, textSize },
        { "textSize", "4", 4, textSize },   { "skin", "7", 5, skin },          { "skin", "-1", 0, skin },
        { "skin", "abc", 0, skin },         { "skin", "3", 3, skin },          { "skin", "5", 5, skin },
        { "showTips", "0", 0, tips },       { "showTips", "1", 1, tips },
    };

    for (const auto& c : cases)
    {
        juce::StringPairArray values;
        values.set (c.key, c.stored);
        writeStoredValues (makerFile(), values);
        // The readers must go to the file every time, since it changes between cases within one
        // process.
        EXPECT_EQ (c.read(), c.expected) << c.key << " stored as " << c.stored;
    }
}

TEST_F (Settings, KeysAreCaseSensitive)
{
    juce::StringPairArray values;
    values.set ("TEXTSIZE", "5");
    values.set ("Skin", "4");
    writeStoredValues (makerFile(), values);

    // Only the exact key spellings count, so the upper-case variants are ignored and the defaults
    // 3 and 0 come back.
    EXPECT_EQ (vl::readTextSize(), 3);
    EXPECT_EQ (vl::readSkin(), 0);
}

// Setters clamp with the same ranges as the readers, update the process-wide cache and write the
// clamped value to the maker file.
TEST_F (Settings, SettersClampCacheAndWriteTheMakerFile)
{
    struct Case
    {
        const char* key;
        std::function<void()> set;
        std::function<int()> cached;
        int expected;
    };

    const std::function<int()> textSize = [] { return vl::getTextSize(); };
    const std::function<int()> skin = [] { return vl::getSkinIndex(); };
    const std::function<int()> tips = [] { return vl::getShowTips() ? 1 : 0; };

    // The cases run in order on one file, so after the loop textSize holds 4, skin 2 and showTips
    // true, which the checks below the loop rely on.
    const Case cases[] = {
        { "textSize", [] { vl::setTextSize (0); }, textSize, 1 },
        { "textSize", [] { vl::setTextSize (9); }, textSize, 6 },
        { "textSize", [] { vl::setTextSize (4); }, textSize, 4 },
        { "skin", [] { vl::setSkin (12); }, skin, 5 },
        { "skin", [] { vl::setSkin (-3); }, skin, 0 },
        { "skin", [] { vl::setSkin (2); }, skin, 2 },
        { "showTips", [] { vl::setShowTips (false); }, tips, 0 },
        { "showTips", [] { vl::setShowTips (true); }, tips, 1 },
    };

    for (const auto& c : cases)
    {
        c.set();
        EXPECT_EQ (c.cached(), c.expected) << c.key;
        // The file has to hold the clamped value, e.g. 1 after setTextSize (0), not the value
        // passed in.
        EXPECT_EQ (storedValue (makerFile(), c.key).getIntValue(), c.expected) << c.key;
    }

    // Each setter changed its own key and kept the others.
    EXPECT_EQ (storedValue (makerFile(), "textSize"), "4");
    EXPECT_EQ (storedValue (makerFile(), "skin"), "2");
    EXPECT_EQ (vl::readTextSize(), 4);
    EXPECT_EQ (vl::readSkin(), 2);
    EXPECT_TRUE (vl::readShowTips());
}

TEST_F (Settings, CacheIsSharedAcrossThreads)
{
    vl::setSkin (2);
    int seen = -1;
    // The thread is joined before seen is read; the value must come from a cache shared by every
    // thread, not one per thread.
    std::thread reader ([&seen] { seen = vl::getSkinIndex(); });
    reader.join();
    EXPECT_EQ (seen, 2);
}

//==============================================================================
TEST_F (Settings, FilesLieInTheMakersFolderUnderTheUsersConfig)
{
    // The application data folder is HOME/.config, the parent of the maker folder.
    EXPECT_EQ (vl::getAppDataFolder(), home().getChildFile (".config"));
    EXPECT_EQ (vl::openMakerSettings()->getFile(), makerFile());

    vl::setSkin (1);
    EXPECT_TRUE (makerFile().existsAsFile());
    EXPECT_EQ (storedValue (makerFile(), "skin"), "1");

    // Constructing the processor sets the product record, which names the product file and folder
    // in the maker folder next to the maker file.
    tn::TonmirraProcessor processor; // installs the product record
    const auto productFile = makerFolder().getChildFile ("Ton Mirra.settings");
    EXPECT_EQ (vl::getProductSettingsName(), "Ton Mirra");
    EXPECT_EQ (vl::openProductSettings()->getFile(), productFile);
    EXPECT_EQ (vl::getProductFolder(), makerFolder().getChildFile ("Ton Mirra"));
    // getProductFolder only works out the path; nothing creates the directory.
    EXPECT_FALSE (vl::getProductFolder().exists()) << "the product folder is not created";

    auto settings = vl::openProductSettings();
    EXPECT_TRUE (vl::writeSetting (*settings, "latestVersion", "1.4.0"));
    // The file is checked only after the settings object is released.
    settings.reset();
    EXPECT_EQ (storedValue (productFile, "latestVersion"), "1.4.0");
}

TEST_F (Settings, ProductFileIsNamedAfterTheNameWithoutADisplayName)
{
    vl::ProductInfo info;
    info.name = "Gadget";
    // With an empty display name the product file and folder take the plain name, "Gadget".
    info.displayName = "";
    vl::setProductInfo (info);

    EXPECT_EQ (vl::getProductSettingsName(), "Gadget");
    EXPECT_EQ (vl::openProductSettings()->getFile(), makerFolder().getChildFile ("Gadget.settings"));
    EXPECT_EQ (vl::getProductFolder(), makerFolder().getChildFile ("Gadget"));

    auto settings = vl::openProductSettings();
    EXPECT_TRUE (vl::writeSetting (*settings, "latestUrl", "https://example.org/x"));
    settings.reset();
    EXPECT_EQ (storedValue (makerFolder().getChildFile ("Gadget.settings"), "latestUrl"), "https://example.org/x");
}

TEST_F (Settings, ChangingOneFileLeavesTheOtherUntouched)
{
    tn::TonmirraProcessor processor;
    const auto productFile = makerFolder().getChildFile ("Ton Mirra.settings");

    // Each setting lands in a different file: the text size in the maker file, updateCheckedAt in
    // the product file.
    vl::setTextSize (5);
    {
        // The braces release the settings object before the bytes of either file are taken.
        auto settings = vl::openProductSettings();
        ASSERT_TRUE (vl::writeSetting (*settings, "updateCheckedAt", "1700000000000"));
    }

    const auto makerBytes = bytesOf (makerFile());
    const auto productBytes = bytesOf (productFile);

    vl::setSkin (4);
    // Changing a maker setting must leave the product file byte for byte as it was.
    EXPECT_EQ (bytesOf (productFile), productBytes);
    EXPECT_EQ (storedValue (makerFile(), "skin"), "4");

    const auto makerAfterSkin = bytesOf (makerFile());
    {
        auto settings = vl::openProductSettings();
        ASSERT_TRUE (vl::writeSetting (*settings, "latestVersion", "2.0.0"));
    }
    EXPECT_EQ (bytesOf (makerFile()), makerAfterSkin);
    // The maker file really changed with setSkin (4), so the equality before it is not trivially
    // true.
    EXPECT_NE (makerAfterSkin, makerBytes);
    EXPECT_EQ (storedValue (productFile, "updateCheckedAt"), "1700000000000");
    EXPECT_EQ (storedValue (productFile, "latestVersion"), "2.0.0");
    EXPECT_EQ (storedValue (makerFile(), "textSize"), "5");
}

//==============================================================================
TEST_F (Settings, AnUnreadableFileIsKeptUntilASettingChanges)
{
    // Built with an explicit length below so that the bytes after the embedded null byte are kept;
    // sizeof - 1 drops only the literal's terminating null.
    static const char garbage[] = "\x01\xff\x7fgarbage\x00\x13 not a settings file";

    struct Case { const char* what; std::string bytes; };
    std::vector<Case> cases = {
        { "garbage bytes", std::string (garbage, sizeof (garbage) - 1) },
        { "truncated XML", "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"skin\" val=\"2\"" },
        { "another XML document", "<?xml version=\"1.0\"?>\n<SOMETHING name=\"skin\" val=\"2\"/>\n" },
    };

    // Documents that the framework's parser cannot survive or takes minutes over.
    for (const auto& document : tn::test::hostileXmlDocuments ("PROPERTIES", 60000))
        cases.push_back ({ document.name, document.bytes });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The folder stays when the file is deleted at the end of each case; the file is then
        // rewritten with that case's bytes.
        ASSERT_TRUE (makerFolder().createDirectory());
        ASSERT_TRUE (makerFile().replaceWithData (c.bytes.data(), c.bytes.size()));
        const auto before = bytesOf (makerFile());

        // An unreadable file reads as the defaults, skin 0 and text size 3.
        EXPECT_EQ (vl::readSkin(), 0);
        EXPECT_EQ (vl::readTextSize(), 3);
        // Opening and releasing the maker settings object must not rewrite the file either.
        vl::openMakerSettings().reset();
        EXPECT_EQ (bytesOf (makerFile()), before) << "reading alone leaves the file as it is";

        vl::setSkin (3);
        vl::setTextSize (5);
        vl::setShowTips (false);

        EXPECT_EQ (vl::getSkinIndex(), 3);
        EXPECT_EQ (vl::getTextSize(), 5);
        EXPECT_FALSE (vl::getShowTips());
        // The file readers, not only the cache, return the new values, so the first setter
        // replaced the unreadable file with one that parses.
        EXPECT_EQ (vl::readSkin(), 3) << "a changed setting replaces the file";
        EXPECT_EQ (vl::readTextSize(), 5);
        EXPECT_FALSE (vl::readShowTips());

        auto settings = vl::openMakerSettings();
        // After the replacement, a direct writeSetting on the maker file works like on any other
        // file.
        EXPECT_TRUE (vl::writeSetting (*settings, "skin", 1));
        settings.reset();
        EXPECT_EQ (storedValue (makerFile(), "skin"), "1");
        // Deleting the file lets the next case start from its own bytes.
        ASSERT_TRUE (makerFile().deleteFile());
    }
}

TEST_F (Settings, APipeInPlaceOfTheFileIsNotWaitedOn)
{
    // Opening a FIFO for reading blocks until a writer appears, so code that opened the path as a
    // plain file would hang here.
    tn::test::NamedPipe pipe (makerFile());
    ASSERT_TRUE (pipe.exists());

    // Per the failure message, runFreeingReaders reports true when the body waited on the pipe and
    // readers had to be freed.
    EXPECT_FALSE (pipe.runFreeingReaders ([]
    {
        EXPECT_EQ (vl::readSkin(), 0);
        vl::setSkin (2);
    })) << "reading or writing the settings waited for a writer of the pipe";

    // The cache still takes the new skin although the file at the path is a pipe.
    EXPECT_EQ (vl::getSkinIndex(), 2);
    struct stat info {};
    ASSERT_EQ (::stat (makerFile().getFullPathName().toRawUTF8(), &info), 0);
    // The path is still a FIFO after the setter, not replaced by a regular file.
    EXPECT_TRUE (S_ISFIFO (info.st_mode)) << "left as it is";
}

TEST_F (Settings, ValuesHoldingCraftedDocumentsAreKeptAsText)
{
    // Another product's keys whose values read as crafted documents: writing the file again
    // turns each value that is XML into an element, which must not parse what the guard refuses.
    juce::StringPairArray values;
    values.set ("skin", "1");

    // Each hostile document becomes the value of an "other ..." key; fromUTF8 with an explicit
    // length keeps every byte of it.
    for (const auto& document : tn::test::hostileXmlDocuments ("a", 2000))
        values.set (juce::String ("other ") + document.name, juce::String::fromUTF8 (document.bytes.data(), (int) document.bytes.size()));

    writeStoredValues (makerFile(), values);
    // Reading must still find skin among those values.
    EXPECT_EQ (vl::readSkin(), 1);

    // Writing rewrites the whole file, including every foreign value.
    vl::setSkin (2);
    EXPECT_EQ (storedValue (makerFile(), "skin"), "2");

    for (const auto& key : values.getAllKeys())
        if (key != "skin")
        {
            // Each foreign value must come back as the same text after the rewrite.
            EXPECT_EQ (storedValue (makerFile(), key), values[key]) << key;
        }
}

TEST_F (Settings, AnEmptyFileIsWritten)
{
    ASSERT_TRUE (makerFolder().createDirectory());
    // The file exists but is empty, which is neither missing nor XML.
    ASSERT_TRUE (makerFile().create());

    vl::setSkin (4);
    EXPECT_EQ (storedValue (makerFile(), "skin"), "4");
    EXPECT_EQ (vl::readSkin(), 4);
}

} // namespace
