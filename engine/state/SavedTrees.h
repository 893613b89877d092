#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tn
{

/** What the plug-in reads of a saved plug-in state or preset file, taken from the parsed XML as
    value trees. Only what this version reads, and what older versions wrote that the migrations
    read, is taken, each from the first element of its kind: anything else in the file is neither
    applied nor saved again. Each element is visited once and each of its attributes looked for a
    fixed number of times, so the time taken follows the file's size. Element names are compared
    as they are written (the framework's comparison ignores case). Values stay text, as the
    framework reads them. */

/** The children of a plug-in state besides the parameters and the layout ("UI", LayoutTree.h). */
inline const juce::Identifier refFileType { "RefFile" };
inline const juce::Identifier linkType { "Link" };

/** A preset's root and the child holding its parameters. */
inline const juce::Identifier presetType { "TonmirraPreset" };
inline const juce::Identifier presetParamsType { "Params" };

/** A plug-in state: the root's "smoothingVersion"; one "PARAM" per id of parameterIds and of the
    legacy ids, with "id" and "value"; the "UI" child with the layout keys; the "RefFile" child with
    "path", "start", "end", "mode"; the "Link" child with "send", "sendSlot", "refSlot". */
juce::ValueTree readSavedState (const juce::XmlElement& root, const juce::StringArray& parameterIds);

/** Whether the document is a plug-in state: its root is of the type (names compared as written). */
bool isSavedState (const juce::XmlElement& root, const juce::Identifier& stateType);

/** A preset ("TonmirraPreset", else an invalid tree): its "version"; the "Params" child with the
    attributes of presetIds and the legacy ids; the "UI" child with the layout keys. */
juce::ValueTree readSavedPreset (const juce::XmlElement& root, const juce::StringArray& presetIds);

} // namespace tn
