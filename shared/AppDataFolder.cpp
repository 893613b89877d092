/*
 * Asks the framework for the per-user application-data folder without creating it.
 */
#include "AppDataFolder.h"

namespace vl
{

juce::File getAppDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

} // namespace vl
