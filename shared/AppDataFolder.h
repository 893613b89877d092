#pragma once

#include <juce_core/juce_core.h>

namespace vl
{

/** The current user's application-data folder, as the system reports it (not created).
    On Linux this is the framework's user application-data directory (~/.config). */
juce::File getAppDataFolder();

} // namespace vl
