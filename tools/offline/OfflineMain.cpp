// tonmirra-offline: plays audio files through the real processor and prints the analysis that
// the window would show as one JSON object. Exit codes: 0 done, 1 the run failed (unreadable
// input, unknown parameter), 2 the command line was not understood.

#include "OfflineOptions.h"
#include "OfflineRender.h"
#include "SnapshotJson.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    tn::offline::OfflineOptions options;

    if (const auto problem = tn::offline::parseOptions (args, options); problem.isNotEmpty())
    {
        std::cerr << "tonmirra-offline: " << problem << "\n" << tn::offline::getUsage();
        return 2;
    }

    tn::AnalysisSnapshot snapshot;

    if (const auto problem = tn::offline::renderOffline (options, snapshot); problem.isNotEmpty())
    {
        std::cerr << "tonmirra-offline: " << problem << "\n";
        return 1;
    }

    std::cout << juce::JSON::toString (tn::offline::snapshotToJson (snapshot), true) << std::endl;
    return 0;
}
