// tonmirra-offline: plays audio files through the real processor and prints the analysis that
// the window would show as one JSON object, paints views or the whole window as the user would
// see them, or streams the processor's output to phones. Exit codes: 0 done, 1 the run failed (unreadable
// input, unknown parameter), 2 the command line was not understood.

#include "OfflineOptions.h"
#include "OfflinePhone.h"
#include "OfflineRender.h"
#include "SnapshotJson.h"
#include "pictures/EditorPicture.h"
#include "pictures/PictureChannel.h"

#include "shared/UpdateCheck.h"

#include <juce_events/juce_events.h>

#include <iostream>

#include "tests/support/BareXServer.h"   // last: the system's headers define plain names

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;

    // The window it opens would ask the maker's service for updates once a day and note the time
    // in the user's settings: a tool run reaches neither on its own.
    vl::setAutomaticUpdateChecks (false);

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    tn::offline::OfflineOptions options;

    if (const auto problem = tn::offline::parseOptions (args, options); problem.isNotEmpty())
    {
        std::cerr << "tonmirra-offline: " << problem << "\n" << tn::offline::getUsage();
        return 2;
    }

    if (options.phone)
    {
        if (const auto problem = tn::offline::streamToPhones (options, std::cin, std::cout); problem.isNotEmpty())
        {
            std::cerr << "tonmirra-offline: " << problem << "\n";
            return 1;
        }

        return 0;
    }

    if (options.picture.isSet())
    {
        // Dialogs open windows of their own, which need the atoms a desktop session has.
        tn::test::prepareBareXServer();

        if (const auto problem = tn::offline::renderPictures (options, std::cout); problem.isNotEmpty())
        {
            std::cerr << "tonmirra-offline: " << problem << "\n";
            return 1;
        }

        return 0;
    }

    if (options.editor.isSet())
    {
        // The window's menus and call-outs open windows of their own.
        tn::test::prepareBareXServer();

        if (const auto problem = tn::offline::renderEditor (options, std::cout); problem.isNotEmpty())
        {
            std::cerr << "tonmirra-offline: " << problem << "\n";
            return 1;
        }

        return 0;
    }

    tn::AnalysisSnapshot snapshot;
    tn::offline::ReferenceOutcome reference;

    if (const auto problem = tn::offline::renderOffline (options, snapshot, reference); problem.isNotEmpty())
    {
        std::cerr << "tonmirra-offline: " << problem << "\n";
        return 1;
    }

    auto json = tn::offline::snapshotToJson (snapshot);

    // A reference that failed to load is the processor's answer, not a failed run.
    if (options.reference != juce::File())
    {
        json.getDynamicObject()->setProperty ("referenceAnalysis", tn::offline::curveDataToJson (reference.analysis));
        json.getDynamicObject()->setProperty ("referenceMessage", reference.message);
    }

    std::cout << juce::JSON::toString (json, true) << std::endl;
    return 0;
}
