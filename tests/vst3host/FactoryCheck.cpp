/*
 * Loads the plug-in's shared library from the bundle, calls its exported entry point, and reads
 * the VST3 factory directly through the SDK interfaces. The factory information and each class's
 * information are compared with fixed expectations, and any mismatch is reported through the
 * Checker. The order is fixed: ModuleEntry runs before GetPluginFactory is called, both factory
 * references are released before ModuleExit, and the library is closed last. An early failure
 * returns at once, because the later steps depend on the earlier ones.
 */
#include "FactoryCheck.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <sys/utsname.h>

#include <array>

namespace tn::vst3host
{

namespace
{
    using ClassId = std::array<unsigned char, 16>;

    // The class ids are four 32-bit words: two fixed ones, then the maker's code 'Vldr' and the
    // plug-in's code 'Tnmr'. Windows stores the first three fields of such an id in COM order
    // (little-endian words); every other platform stores all four words big-endian.
   #if COM_COMPATIBLE
    constexpr ClassId componentId { 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA, 'V', 'l', 'd', 'r', 'T', 'n', 'm', 'r' };
    constexpr ClassId controllerId { 0x01, 0xEF, 0xCD, 0xAB, 0xCD, 0xAB, 0x34, 0x12, 'V', 'l', 'd', 'r', 'T', 'n', 'm', 'r' };
   #else
    constexpr ClassId componentId { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB, 'V', 'l', 'd', 'r', 'T', 'n', 'm', 'r' };
    constexpr ClassId controllerId { 0xAB, 0xCD, 0xEF, 0x01, 0x12, 0x34, 0xAB, 0xCD, 'V', 'l', 'd', 'r', 'T', 'n', 'm', 'r' };
   #endif

    // checkClass looks up the expectation by the class's position, so the factory must list the
    // component first and the controller second.
    struct ExpectedClass
    {
        const char* category;
        ClassId id;
    };

    const ExpectedClass expectedClasses[] {
        { "Audio Module Class", componentId },
        { "Component Controller Class", controllerId },
    };

    // The SDK's fixed-size char arrays need not end in a zero. strnlen stops at the array's size,
    // so a name that fills all its bytes is read whole and never past the array.
    juce::String text (const Steinberg::char8* chars, size_t size)
    {
        return juce::String::fromUTF8 (chars, (int) strnlen (chars, size));
    }

    juce::String hex (const Steinberg::TUID id)
    {
        // Group size 1 puts a space after every byte, giving 16 spaced uppercase pairs.
        return juce::String::toHexString (id, 16, 1).toUpperCase();
    }

    void checkClass (Steinberg::IPluginFactory2& factory, int index, Checker& checker)
    {
        Steinberg::PClassInfo2 info {};

        // If this call fails, info stays zeroed, and every later comparison would only report
        // empty texts.
        if (! checker.expect (factory.getClassInfo2 (index, &info) == Steinberg::kResultOk,
                              "getClassInfo2 of class " + juce::String (index)))
            return;

        // The index is below 2 because checkFactory caps its loop at the size of expectedClasses.
        const auto& expected = expectedClasses[index];
        const auto where = "class " + juce::String (index) + " ";
        // TUID is a raw char array, so == on it would not compare the bytes. Copying into
        // std::array makes the check at the end compare all 16 bytes.
        const ClassId id = [&info] { ClassId bytes {}; std::memcpy (bytes.data(), info.cid, 16); return bytes; }();

        checker.note (where + "\"" + text (info.name, sizeof (info.name)) + "\", \"" + text (info.category, sizeof (info.category))
                      + "\", id " + hex (info.cid));
        checker.expectEqual (text (info.category, sizeof (info.category)), expected.category, where + "category");
        checker.expectEqual (text (info.name, sizeof (info.name)), "Valdoren Audio Tonmirra", where + "name");
        checker.expectEqual (text (info.vendor, sizeof (info.vendor)), "Valdoren Audio", where + "vendor");
        checker.expectEqual (text (info.version, sizeof (info.version)), "1.3.1", where + "version");
        checker.expectEqual (text (info.sdkVersion, sizeof (info.sdkVersion)), "VST 3.8.0", where + "SDK version");
        checker.expectEqual (text (info.subCategories, sizeof (info.subCategories)), "Fx|Analyzer", where + "subcategories");
        checker.expect (info.classFlags == 0, where + "class flags are " + juce::String (info.classFlags) + ", expected 0");
        checker.expect (info.cardinality == Steinberg::PClassInfo::kManyInstances, where + "cardinality is many instances");
        checker.expect (id == expected.id, where + "class id " + hex (info.cid) + ", expected "
                                               + juce::String::toHexString (expected.id.data(), 16, 1).toUpperCase());
    }
}

juce::File getModuleFile (const juce::File& bundle)
{
    // On a 64-bit Intel machine, uname's machine field is "x86_64", so this gives
    // Contents/x86_64-linux/<bundle name>.so.
    utsname machine {};
    uname (&machine);
    return bundle.getChildFile ("Contents")
                 .getChildFile (juce::String (machine.machine) + "-linux")
                 .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}

void checkFactory (const juce::File& bundle, Checker& checker)
{
    Checker::section ("factory");
    const auto moduleFile = getModuleFile (bundle);
    juce::DynamicLibrary library;

    if (! checker.expect (library.open (moduleFile.getFullPathName()), "open the module " + moduleFile.getFullPathName()))
        return;

    using EntryFn = bool (*) (void*);
    using ExitFn = bool (*)();
    using FactoryFn = Steinberg::IPluginFactory* (*)();

    const auto entry = (EntryFn) library.getFunction ("ModuleEntry");
    const auto exit = (ExitFn) library.getFunction ("ModuleExit");
    const auto getFactory = (FactoryFn) library.getFunction ("GetPluginFactory");

    // The && short-circuits, so only the first missing export is reported.
    if (! (checker.expect (entry != nullptr, "the module exports ModuleEntry")
           && checker.expect (exit != nullptr, "the module exports ModuleExit")
           && checker.expect (getFactory != nullptr, "the module exports GetPluginFactory")))
        return;

    // ModuleEntry is given the library's native handle. If it fails, ModuleExit is not called, and
    // the DynamicLibrary destructor closes the library.
    if (! checker.expect (entry (library.getNativeHandle()), "ModuleEntry returns true"))
        return;

    if (auto* factory = getFactory(); checker.expect (factory != nullptr, "GetPluginFactory returns a factory"))
    {
        Steinberg::PFactoryInfo info {};
        // The fields are compared even when this call fails; the zeroed info then makes each
        // comparison report its mismatch.
        checker.expect (factory->getFactoryInfo (&info) == Steinberg::kResultOk, "getFactoryInfo");
        checker.expectEqual (text (info.vendor, sizeof (info.vendor)), "Valdoren Audio", "factory vendor");
        checker.expectEqual (text (info.url, sizeof (info.url)), TONMIRRA_EXPECTED_VENDOR_URL, "factory vendor address");
        checker.expectEqual (text (info.email, sizeof (info.email)), "", "factory e-mail address");
        // This flag tells hosts that the factory's class texts are also available as Unicode.
        checker.expect ((info.flags & Steinberg::PFactoryInfo::kUnicode) != 0, "factory has the Unicode flag");
        checker.expect (factory->countClasses() == 2,
                        "the factory lists " + juce::String (factory->countClasses()) + " classes, expected 2");

        Steinberg::IPluginFactory2* factory2 = nullptr;

        // A successful queryInterface adds a reference, which is released below.
        if (checker.expect (factory->queryInterface (Steinberg::IPluginFactory2_iid, (void**) &factory2) == Steinberg::kResultOk
                                && factory2 != nullptr,
                            "the factory offers IPluginFactory2"))
        {
            // jmin keeps the index inside expectedClasses even when the factory lists more than
            // two classes.
            for (int i = 0; i < juce::jmin (2, (int) factory->countClasses()); ++i)
                checkClass (*factory2, i, checker);

            factory2->release();
        }

        // Both references are released before ModuleExit, so the module does not shut down while
        // it still has objects in use.
        factory->release();
    }

    checker.expect (exit(), "ModuleExit returns true");
    library.close();
}

} // namespace tn::vst3host
