// The plug-in state that hosts keep in their projects: the parameters with the layout, the
// reference file and the send link, in the framework's binary XML form; older states are
// brought up to date when read. Hosts may save and restore on any thread: the parameters are
// copied and replaced under their own lock at once, the message-thread part goes through the
// state hand-over.

#include "TonmirraProcessor.h"

#include "state/LayoutTree.h"
#include "state/SavedNumbers.h"
#include "state/SavedTrees.h"
#include "state/StateMigration.h"
#include "../shared/GuardedXml.h"

namespace tn
{

namespace
{
    const juce::Identifier legacyReferenceType { "Reference" };

    /** The framework's binary XML chunk: "VC2!", the text's length, the text. A chunk that holds
        less text than its length says was cut short and is refused (the parser would accept a
        document cut inside its last closing tag); so is text longer than any state we write, and
        text the XML guard refuses. */
    std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
            return {};

        const auto storedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (storedLength <= 0 || storedLength > sizeInBytes - 8 || storedLength > TonmirraProcessor::maxStateTextBytes)
            return {};

        return vl::parseGuardedXml (juce::String::fromUTF8 (static_cast<const char*> (data) + 8, storedLength));
    }

    /** Removes every child of that type; returns the first of them (invalid when there was none).
        A malformed state may repeat a child, and a copy left behind would come back in the next
        save ahead of the current one. */
    juce::ValueTree takeChildren (juce::ValueTree& state, const juce::Identifier& type)
    {
        auto first = state.getChildWithName (type);

        for (int i = state.getNumChildren(); --i >= 0;)
            if (state.getChild (i).hasType (type))
                state.removeChild (i, nullptr);

        return first;
    }

    /** A saved number as it will be written again, or 0 when the value is none. */
    double numberOrZero (const juce::var& value)
    {
        return asWrittenNumber (readSavedNumber (value).value_or (0.0));
    }

    juce::StringArray parameterIdsOf (const juce::Array<juce::AudioProcessorParameter*>& parameters)
    {
        juce::StringArray ids;

        for (const auto* parameter : parameters)
            if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
                ids.add (ranged->paramID);

        return ids;
    }

    /** One "PARAM" child with a value for every parameter, and none for the ids older versions
        wrote, which the migration has read: a parameter that the state lacks, or whose value is
        not a number (readSavedNumber), takes its default. (Left without a value, it would keep its
        current value now and be saved without one.) Each value is the one the parameter will
        hold, as it is written (asWrittenParameterValue): the parameter state keeps the value it
        is given where the parameter held that one already, and would save it again as it came. */
    void completeParams (juce::ValueTree& state, const juce::Array<juce::AudioProcessorParameter*>& parameters)
    {
        const auto ids = parameterIdsOf (parameters);

        for (int i = state.getNumChildren(); --i >= 0;)
            if (state.getChild (i).hasType (paramType) && ! ids.contains (state.getChild (i).getProperty ("id").toString()))
                state.removeChild (i, nullptr);

        for (auto* parameter : parameters)
        {
            const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);

            if (ranged == nullptr)
                continue;

            auto param = state.getChildWithProperty ("id", ranged->paramID);

            if (! param.hasType (paramType))
            {
                param = juce::ValueTree (paramType);
                param.setProperty ("id", ranged->paramID, nullptr);
                state.appendChild (param, nullptr);
            }

            const auto value = readSavedNumber (param.getProperty ("value"))
                                   .value_or ((double) ranged->convertFrom0to1 (ranged->getDefaultValue()));
            param.setProperty ("value", asWrittenParameterValue (*ranged, value), nullptr);
        }
    }

    /** The parameters' values in a state about to be saved, each as it is written: what a restore
        of the saved state leaves in the parameters, whatever they held before. */
    void writeParamsAsRestored (juce::ValueTree& state, const juce::Array<juce::AudioProcessorParameter*>& parameters)
    {
        for (const auto* parameter : parameters)
            if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
                if (auto param = state.getChildWithProperty ("id", ranged->paramID); param.hasType (paramType))
                    param.setProperty ("value", asWrittenParameterValue (*ranged, (double) param.getProperty ("value")), nullptr);
    }

    juce::ValueTree makeRefFile (const juce::String& path, double start, double end, int mode)
    {
        juce::ValueTree refFile (refFileType);
        refFile.setProperty ("path", path, nullptr);
        refFile.setProperty ("start", start, nullptr);
        refFile.setProperty ("end", end, nullptr);
        refFile.setProperty ("mode", mode, nullptr);
        return refFile;
    }

    juce::ValueTree makeLink (bool send, int sendSlot, int refSlot)
    {
        juce::ValueTree link (linkType);
        link.setProperty ("send", send, nullptr);
        link.setProperty ("sendSlot", sendSlot, nullptr);
        link.setProperty ("refSlot", refSlot, nullptr);
        return link;
    }

    /** A saved reference path as it is kept: one that can name a file (an absolute path no longer
        than the system takes, without control characters), else empty. Whether the file is
        there is not asked: one that is not there now (a drive not mounted, a share offline) may
        be there at the next restore. */
    juce::String keptFilePath (const juce::String& path)
    {
        constexpr int maxPathBytes = 4096;

        if (! juce::File::isAbsolutePath (path) || path.getNumBytesAsUTF8() > maxPathBytes)
            return {};

        for (const auto c : path)
            if (c < 0x20 || c == 0x7f)
                return {};

        return path;
    }

    int slotIndex (const juce::var& value)
    {
        return juce::jlimit (0, SendSlotRegistry::numSlots - 1, (int) value);
    }

    /** Takes the message-thread children out of a restored state, in the form the processor
        will save them once they are applied. */
    StateChildren takeStateChildren (juce::ValueTree& state, bool linkAvailable)
    {
        StateChildren children;

        if (const auto ui = takeChildren (state, layoutType); ui.isValid())
            children.ui = layoutAsSaved (ui);

        if (const auto link = takeChildren (state, linkType); link.isValid())
            children.link = makeLink (linkAvailable && (bool) link.getProperty ("send", false),
                                      slotIndex (link.getProperty ("sendSlot", 0)),
                                      slotIndex (link.getProperty ("refSlot", 0)));

        if (const auto refFile = takeChildren (state, refFileType); refFile.isValid())
            children.refFile = makeRefFile (keptFilePath (refFile.getProperty ("path").toString()),
                                            numberOrZero (refFile.getProperty ("start", 0.0)),
                                            numberOrZero (refFile.getProperty ("end", 0.0)),
                                            (int) refFile.getProperty ("mode", 0) == 1 ? 1 : 0);

        return children;
    }
}

void TonmirraProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    StateChildren children;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        applyWaitingState();
        children = stateHandOver.captureNow();
    }
    else
    {
        children = stateHandOver.getForSaving();
    }

    auto state = parameters.copyState();
    state.setProperty ("smoothingVersion", 2, nullptr);
    writeParamsAsRestored (state, getParameters());

    for (const auto* type : { &layoutType, &legacyReferenceType, &refFileType, &linkType })
        takeChildren (state, *type);

    // The layout in the order and form a restore reads it: a layout that was restored in place
    // keeps the order of the keys it had, and the window adds keys where they were missing.
    if (children.ui.isValid())
        state.appendChild (layoutAsSaved (children.ui), nullptr);

    for (const auto& child : { children.refFile, children.link })
        if (child.isValid())
            state.appendChild (child, nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TonmirraProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateXml (data, sizeInBytes);

    if (xml == nullptr || ! isSavedState (*xml, parameters.state.getType()))
        return;

    auto state = readSavedState (*xml, parameterIdsOf (getParameters()));
    const auto children = takeStateChildren (state, isLinkAvailable());
    migrateStateParams (state);
    completeParams (state, getParameters());
    parameters.replaceState (state);

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        applyWaitingState();
        applyStateChildren (children);
        stateHandOver.captureNow();
        return;
    }

    stateHandOver.addWaiting (children);

    juce::MessageManager::callAsync ([this, flag = alive]
    {
        if (flag->load())
            applyWaitingState();
    });
}

void TonmirraProcessor::applyWaitingState()
{
    if (const auto children = stateHandOver.startApplying())
    {
        applyStateChildren (*children);
        stateHandOver.finishApplying();
    }
}

void TonmirraProcessor::applyStateChildren (const StateChildren& children)
{
    if (children.ui.isValid() && uiState.isValid() && uiState != children.ui)
        uiState.copyPropertiesFrom (children.ui, nullptr);

    if (children.link.isValid())
    {
        refSlot = (int) children.link.getProperty ("refSlot");
        sendSlot = (int) children.link.getProperty ("sendSlot");
        setSend ((bool) children.link.getProperty ("send"), false);
    }

    if (children.refFile.isValid())
    {
        setPlayMode (children.refFile.getProperty ("mode"));
        const auto path = children.refFile.getProperty ("path").toString();
        const double start = children.refFile.getProperty ("start"), end = children.refFile.getProperty ("end");

        if (path.isNotEmpty() && juce::File (path).existsAsFile())
        {
            loadReference (juce::File (path), start, end);
            restoredReference = { path, start, end, loaderGeneration, false };
        }
        else
        {
            // A load that is still running would otherwise install a file the state does not have.
            if (hasReference() || isLoading())
                clearReference();

            restoredReference = {};

            // A file that is not there now may be again: the state keeps naming it, and the user
            // is told where load errors show.
            if (path.isNotEmpty())
            {
                restoredReference = { path, start, end, loaderGeneration, true };
                referenceMessage = juce::File (path).getFileName() + " wasn't found.";
            }
        }
    }

    if (onReferenceChanged)
        onReferenceChanged();
}

StateChildren TonmirraProcessor::captureStateChildren()
{
    // While a restored reference file is still loading, or for good once it could not be found
    // or read, the installed file (if any) is not the one this instance stands for: the file and
    // section that the restore asked for are.
    const auto restoring = restoredReference.path.isNotEmpty()
                           && (restoredReference.standing || (isLoading() && restoredReference.generation == loaderGeneration));

    return { uiState.isValid() ? uiState.createCopy() : juce::ValueTree(),
             restoring ? makeRefFile (restoredReference.path, restoredReference.start, restoredReference.end, getPlayMode())
                       : makeRefFile (referencePath, getSectionStart(), getSectionEnd(), getPlayMode()),
             makeLink (sending.load(), juce::jmax (0, SendSlotRegistry::get().findSlotOwnedBy (this)), refSlot.load()) };
}

} // namespace tn
