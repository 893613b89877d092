#include "OfflineOptions.h"

namespace tn::offline
{

namespace
{
    constexpr double lowestRate = 8000.0;
    constexpr double highestRate = 768000.0;
    constexpr int largestBlock = 65536;

    bool isNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.-+eE")
               && trimmed.containsAnyOf ("0123456789");
    }
}

juce::String getUsage()
{
    return "usage: tonmirra-offline --mix FILE [--sidechain FILE] [--reference FILE] [--rate HZ] [--block N] "
           "[--set ID=VALUE]... (--json | --phone [--panel PNG])\n"
           "  --mix FILE        the mix, played through the processor from start to end\n"
           "  --sidechain FILE  played on the side-chain bus, looped over the mix's length\n"
           "  --reference FILE  loaded and analysed as the reference file before the run, as a\n"
           "                    dropped file would be; the JSON gains referenceAnalysis and\n"
           "                    referenceMessage (a file that fails to load is not a failed run)\n"
           "  --rate HZ         sample rate of the run (files at other rates are resampled);\n"
           "                    default: the mix file's rate\n"
           "  --block N         block size in samples (default 512)\n"
           "  --set ID=VALUE    sets a parameter to a plain value before the run (repeatable)\n"
           "  --json            prints the last analysis snapshot as one JSON object\n"
           "  --phone           streams the mix, looped, through the processor in real time to\n"
           "                    phones on loopback: prints the stream's address as the first\n"
           "                    line and runs until standard input closes\n"
           "  --panel PNG       with --phone: paints the phone panel at scale 1 into PNG\n";
}

juce::String parseOptions (const juce::StringArray& args, OfflineOptions& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        if (arg == "--json" || arg == "--phone")
        {
            (arg == "--json" ? options.json : options.phone) = true;
            continue;
        }

        if (! juce::StringArray { "--mix", "--sidechain", "--reference", "--rate", "--block", "--set", "--panel" }.contains (arg))
            return "unknown argument \"" + arg + "\"";

        if (i + 1 >= args.size())
            return arg + " needs a value";

        const auto value = args[++i];

        if (arg == "--mix" || arg == "--sidechain" || arg == "--reference" || arg == "--panel")
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            (arg == "--mix" ? options.mix : arg == "--sidechain" ? options.sidechain
                                          : arg == "--reference" ? options.reference : options.panel) = file;
        }
        else if (arg == "--rate")
        {
            const auto rate = value.getDoubleValue();

            if (! isNumber (value) || rate < lowestRate || rate > highestRate)
                return "--rate must be a sample rate from 8000 to 768000 Hz, not \"" + value + "\"";

            options.rate = rate;
        }
        else if (arg == "--block")
        {
            const auto size = value.getIntValue();

            if (! value.trim().containsOnly ("0123456789") || value.trim().isEmpty() || size < 1 || size > largestBlock)
                return "--block must be a whole number from 1 to 65536, not \"" + value + "\"";

            options.blockSize = size;
        }
        else
        {
            const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto number = value.fromFirstOccurrenceOf ("=", false, false);

            if (id.isEmpty() || ! value.contains ("=") || ! isNumber (number))
                return "--set takes ID=VALUE with a number as the value, not \"" + value + "\"";

            options.settings.push_back ({ id, number.getDoubleValue() });
        }
    }

    if (options.mix == juce::File())
        return "--mix FILE is required";

    if (options.panel != juce::File() && ! options.phone)
        return "--panel needs --phone";

    if (options.json && options.phone)
        return "--json and --phone can't be used together";

    if (! options.json && ! options.phone)
        return "--json or --phone is required";

    return {};
}

} // namespace tn::offline
