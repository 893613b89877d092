#pragma once

#include "pictures/EditorRequest.h"
#include "pictures/PictureRequest.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace tn::offline
{

/** What tonmirra-offline was asked to do. */
struct OfflineOptions
{
    struct Setting
    {
        juce::String id;
        double value = 0.0;  // plain (denormalised) parameter value
    };

    juce::File mix;
    juce::File sidechain;      // none when it is the default File
    juce::File reference;      // loaded as the reference file, as a drop would; none when the default File
    double sectionStart = 0.0; // the reference's section once loaded, as a restored state names it
    double sectionEnd = 0.0;   // (0 and 0: the whole file)
    double rate = 0.0;         // 0: the mix file's own rate
    int blockSize = 512;
    std::vector<Setting> settings;
    bool json = false;
    bool phone = false;        // stream the looped mix to phones until standard input closes
    juce::File panel;          // with phone: where to paint the phone panel; none when the default File
    PictureRequest picture;    // --render-view: pictures of views instead of the JSON
    EditorRequest editor;      // --editor: a picture of the whole window instead of the JSON
};

/** Reads the command-line arguments (without the program name). Returns an error text for the
    user, empty when the arguments were understood. */
juce::String parseOptions (const juce::StringArray& args, OfflineOptions& options);

/** One line per option, for error messages. */
juce::String getUsage();

} // namespace tn::offline
