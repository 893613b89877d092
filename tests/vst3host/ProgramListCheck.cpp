/*
 * Finds the plug-in component's IUnitInfo interface through JUCE's extensions visitor, then checks
 * the program lists it reports. It expects exactly one list in which every program has a name,
 * with the first one named "Default". The unit interface is released at the end.
 */
#include "ProgramListCheck.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

namespace tn::vst3host
{

namespace
{
    juce::String text (const Steinberg::Vst::String128 chars)
    {
        juce::String result;

        // A String128 holds at most 128 16-bit units and ends at the first zero; each unit becomes
        // one character.
        for (int i = 0; i < 128 && chars[i] != 0; ++i)
            result += (juce::juce_wchar) chars[i];

        return result;
    }

    /** The component's unit interface (released by the caller), or null. */
    Steinberg::Vst::IUnitInfo* findUnitInfo (juce::AudioPluginInstance& instance)
    {
        struct Visitor : public juce::ExtensionsVisitor
        {
            // This is called only when the instance wraps a VST3 plug-in, so for any other format
            // component stays null.
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Steinberg::Vst::IComponent* component = nullptr;
        };

        Visitor visitor;
        instance.getExtensions (visitor);
        Steinberg::Vst::IUnitInfo* units = nullptr;

        // On success, queryInterface adds a reference, so the caller has to release it.
        if (visitor.component == nullptr
            || visitor.component->queryInterface (Steinberg::Vst::IUnitInfo_iid, (void**) &units) != Steinberg::kResultOk)
            return nullptr;

        return units;
    }
}

void checkProgramLists (juce::AudioPluginInstance& instance, Checker& checker)
{
    Checker::section ("program lists");
    auto* units = findUnitInfo (instance);

    if (! checker.expect (units != nullptr, "the component offers the unit interface"))
        return;

    const auto numLists = units->getProgramListCount();
    // A wrong count is reported, but the loop still checks every list the interface reports.
    checker.expect (numLists == 1, "one program list (got " + juce::String (numLists) + ")");

    for (Steinberg::int32 list = 0; list < numLists; ++list)
    {
        const auto where = "program list " + juce::String (list);
        Steinberg::Vst::ProgramListInfo info {};

        // continue moves on, so one failing list does not hide problems in the others.
        if (! checker.expect (units->getProgramListInfo (list, info) == Steinberg::kResultOk, where + ": info"))
            continue;

        checker.expect (info.programCount >= 1, where + ": lists at least one program");

        for (Steinberg::int32 program = 0; program < info.programCount; ++program)
        {
            Steinberg::Vst::String128 name {};
            // name starts zeroed, so a failed call gives an empty name and the check below fails.
            const auto found = units->getProgramName (info.id, program, name) == Steinberg::kResultOk;
            const auto programName = text (name);
            const auto what = where + ", program " + juce::String (program);

            Checker::note (what + ": \"" + programName + "\"");
            checker.expect (found && programName.trim().isNotEmpty(), what + ": has a name");
        }
    }

    Steinberg::Vst::String128 first {};
    Steinberg::Vst::ProgramListInfo info {};

    // The name is compared only when list 0 and its first program can be read; otherwise the
    // checks above have already reported the problem.
    if (numLists > 0 && units->getProgramListInfo (0, info) == Steinberg::kResultOk
        && units->getProgramName (info.id, 0, first) == Steinberg::kResultOk)
        checker.expectEqual (text (first), "Default", "the one program's name");

    // This matches the reference added by queryInterface in findUnitInfo.
    units->release();
}

} // namespace tn::vst3host
