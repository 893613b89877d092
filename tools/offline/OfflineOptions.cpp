/*
 * Reads the tonmirra-offline command line into OfflineOptions and returns the first problem as a
 * message, or an empty string when the line is accepted. The loop handles the switches that take
 * no value, then the editor options, then --render-view with its two values, then every other
 * option with one value. The picture options go through parsePictureOption. Each number passes
 * parseNumber, which takes only a finite decimal. After the loop, the checks require --mix, make
 * sure each option comes with the mode that uses it, and require exactly one of the four modes.
 */
#include "OfflineOptions.h"

#include "engine/files/GuardedAudioFile.h"

#include <cmath>
#include <cstdlib>

namespace tn::offline
{

namespace
{
    // Largest --block value accepted; the same number appears in the --block error message.
    constexpr int largestBlock = 65536;

    /** A finite decimal number and nothing else ("3-", "..3", "1e" and "inf" are not). */
    bool parseNumber (const juce::String& text, double& value)
    {
        // Leading and trailing spaces are allowed around the number.
        const auto trimmed = text.trim();

        // The character filter rejects words such as "inf" and "nan" and hex forms before strtod
        // can read them.
        if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE"))
            return false;

        const auto utf8 = trimmed.toStdString();
        char* end = nullptr;
        // strtod must use up the whole text: for "1e" it stops at the "e", so end falls short and
        // the text is refused. "1e999" parses, but to infinity, which isfinite refuses.
        value = std::strtod (utf8.c_str(), &end);
        return end == utf8.c_str() + utf8.size() && std::isfinite (value);
    }

    /** Numbers separated by the separator, exactly count of them. */
    bool parseNumbers (const juce::String& text, const char* separator, int count, std::vector<double>& values)
    {
        // No quote characters, so every separator splits the text.
        const auto parts = juce::StringArray::fromTokens (text, separator, "");
        // Sized to the token count before the count check, so a caller may read values only when
        // this returns true; the callers' || conditions keep to that.
        values.assign ((size_t) parts.size(), 0.0);

        if (parts.size() != count)
            return false;

        for (int i = 0; i < count; ++i)
            if (! parseNumber (parts[i], values[(size_t) i]))
                return false;

        return true;
    }

    juce::String parsePictureOption (const juce::String& arg, const juce::String& value, PictureRequest& picture)
    {
        std::vector<double> n;

        if (arg == "--size")
        {
            // "1920x1080" passes; "1920.5x1080", "0x1080" and "9000x100" are refused.
            if (! parseNumbers (value, "x", 2, n) || n[0] < 1 || n[1] < 1 || n[0] > 8192 || n[1] > 8192
                || n[0] != std::floor (n[0]) || n[1] != std::floor (n[1]))
                return "--size takes WxH in whole pixels from 1 to 8192, not \"" + value + "\"";

            picture.size = { (int) n[0], (int) n[1] };
        }
        else if (arg == "--scale")
        {
            // One number only: "1,2" gives two tokens and is refused.
            if (! parseNumbers (value, ",", 1, n) || n[0] < 0.5 || n[0] > 4.0)
                return "--scale takes a number from 0.5 to 4, not \"" + value + "\"";

            picture.scale = (float) n[0];
        }
        else if (arg == "--skin" || arg == "--text-size")
        {
            // Skin runs from 0 to 5 and text size from 1 to 6, both inclusive and whole.
            const auto low = arg == "--skin" ? 0 : 1, high = arg == "--skin" ? 5 : 6;

            if (! parseNumbers (value, ",", 1, n) || n[0] != std::floor (n[0]) || n[0] < low || n[0] > high)
                return arg + " takes a whole number from " + juce::String (low) + " to " + juce::String (high)
                       + ", not \"" + value + "\"";

            (arg == "--skin" ? picture.skin : picture.textSize) = (int) n[0];
        }
        else if (arg == "--hover")
        {
            // The hover point has no range check; only its two finite numbers are required.
            if (! parseNumbers (value, ",", 2, n))
                return "--hover takes X,Y, not \"" + value + "\"";

            picture.hover = juce::Point<float> ((float) n[0], (float) n[1]);
        }
        else if (arg == "--time-view")
        {
            // END must be strictly after START: "2,2" is refused.
            if (! parseNumbers (value, ",", 2, n) || n[0] < 0.0 || n[1] <= n[0])
                return "--time-view takes START,END in seconds with START at least 0 and END after it, not \"" + value + "\"";

            picture.timeView = std::array<double, 2> { n[0], n[1] };
        }
        else
        {
            // Only --zoom reaches here, because the caller passes only the seven picture options
            // and the six others are handled above. The four values are not range-checked.
            if (! parseNumbers (value, ",", 4, n))
                return "--zoom takes LO,HI,TOP,BOTTOM (Hz, Hz, dB, dB), not \"" + value + "\"";

            picture.zoom = std::array<float, 4> { (float) n[0], (float) n[1], (float) n[2], (float) n[3] };
        }

        // An empty string means the option was accepted.
        return {};
    }
}

juce::String getUsage()
{
    return "usage: tonmirra-offline --mix FILE [--sidechain FILE] [--reference FILE] [--rate HZ] [--block N] "
           "[--set ID=VALUE]... (--json | --phone [--panel PNG] | --render-view NAME OUT.png [picture options]\n"
           "                    | --editor OUT.png [editor options] [picture options])\n"
           "  --mix FILE        the mix, played through the processor from start to end\n"
           "  --sidechain FILE  played on the side-chain bus, looped over the mix's length\n"
           "  --reference FILE  loaded and analysed as the reference file before the run, as a\n"
           "                    dropped file would be; the JSON gains referenceAnalysis and\n"
           "                    referenceMessage (a file that fails to load is not a failed run)\n"
           "  --section S,E     with --reference: the section (seconds) selected once it is loaded,\n"
           "                    as a restored state selects it (E 0: to the end)\n"
           "  --rate HZ         sample rate of the run (files at other rates are resampled);\n"
           "                    default: the mix file's rate\n"
           "  --block N         block size in samples (default 512)\n"
           "  --set ID=VALUE    sets a parameter to a plain value before the run (repeatable)\n"
           "  --json            prints the last analysis snapshot as one JSON object\n"
           "  --phone           streams the mix, looped, through the processor in real time to\n"
           "                    phones on loopback: prints the stream's address as the first\n"
           "                    line and runs until standard input closes\n"
           "  --panel PNG       with --phone: paints the phone panel at scale 1 into PNG\n"
           "  --render-view NAME OUT.png\n"
           "                    drives the view as the window would during the run (one frame\n"
           "                    every 1/60 s of audio) and paints it into OUT.png; NAME \"all\"\n"
           "                    paints every view into the folder OUT; one JSON line per picture\n"
           "  picture options:  --size WxH  --scale S  --skin 0..5  --text-size 1..6\n"
           "                    --hover X,Y  --zoom LO,HI,TOP,BOTTOM\n"
           "                    --time-view START,END (seconds of the reference the strip shows)\n"
           "                    --loading (painted while the reference loads or is analysed again)\n"
           "                    (skin and text size change this run only, never your settings)\n"
           "  --editor OUT.png  builds the plug-in's window on the processor after the run, drives\n"
           "                    90 display frames at 60 Hz and paints it into OUT.png (with the\n"
           "                    menus and panels it opened); one JSON line. --scale S sizes the\n"
           "                    window to its design size times S, --size WxH to that size,\n"
           "                    within the window's size rules as a host's resize gives it\n"
           "  editor options:   --state FILE (a plug-in state, binary or XML, restored before the run)\n"
           "                    --wrapper vst3|aax (the plug-in format the processor believes it runs in)\n"
           "                    --layout-json OUT.json (every visible child's name and bounds)\n"
           "                    --open menu|skins|advanced|about (opened before the picture)\n"
           "                    --display-scale D (painted at D display pixels per window pixel, as\n"
           "                    a host or a system at D x 100 % shows it; default 1)\n";
}

juce::String parseOptions (const juce::StringArray& args, OfflineOptions& options)
{
    // Options that take values advance i past them, so a value is never read again as an option.
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Switches that take no value; giving one twice changes nothing.
        if (arg == "--json" || arg == "--phone")
        {
            (arg == "--json" ? options.json : options.phone) = true;
            continue;
        }

        if (arg == "--loading")
        {
            options.picture.loading = true;
            continue;
        }

        if (arg == "--editor" || arg == "--layout-json" || arg == "--state" || arg == "--wrapper" || arg == "--open"
            || arg == "--display-scale")
        {
            // Checked before reading, so a trailing "--state" with nothing after it is reported
            // rather than read past the end.
            if (i + 1 >= args.size())
                return arg + " needs a value";

            const auto value = args[++i];
            // Worked out for every option in this group, but used only by the three that name
            // files; relative paths are taken from the working directory.
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            auto& editor = options.editor;

            if (arg == "--editor")
                editor.out = file;
            else if (arg == "--layout-json")
                editor.layoutJson = file;
            else if (arg == "--state")
                editor.state = file;
            else if (arg == "--display-scale")
            {
                std::vector<double> n;

                // The window's display scale runs from 1 to 4, while the picture's --scale allows
                // 0.5 to 4.
                if (! parseNumbers (value, ",", 1, n) || n[0] < 1.0 || n[0] > 4.0)
                    return "--display-scale takes a number from 1 to 4, not \"" + value + "\"";

                editor.displayScale = (float) n[0];
            }
            else if (arg == "--wrapper")
            {
                if (value != "vst3" && value != "aax")
                    return "--wrapper takes vst3 or aax, not \"" + value + "\"";

                editor.wrapper = value == "aax" ? EditorRequest::Wrapper::aax : EditorRequest::Wrapper::vst3;
            }
            else
            {
                if (! juce::StringArray { "menu", "skins", "advanced", "about" }.contains (value))
                    return "--open takes menu, skins, advanced or about, not \"" + value + "\"";

                editor.open = value;
            }

            continue;
        }

        if (arg == "--render-view")
        {
            // Two values must follow: "--render-view all" as the last two arguments gives i + 2
            // equal to the size and is refused.
            if (i + 2 >= args.size())
                return "--render-view needs a view name and a file";

            options.picture.view = args[++i];
            options.picture.out = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
            continue;
        }

        static const juce::StringArray pictureOptions { "--size", "--scale", "--skin", "--text-size", "--hover", "--zoom",
                                                        "--time-view" };

        // An option that is not known fails here, before the check that a value follows it.
        if (! juce::StringArray { "--mix", "--sidechain", "--reference", "--section", "--rate", "--block", "--set",
                                  "--panel" }.contains (arg)
            && ! pictureOptions.contains (arg))
            return "unknown argument \"" + arg + "\"";

        if (i + 1 >= args.size())
            return arg + " needs a value";

        const auto value = args[++i];

        if (pictureOptions.contains (arg))
        {
            if (auto problem = parsePictureOption (arg, value, options.picture); problem.isNotEmpty())
                return problem;

            continue;
        }

        if (arg == "--mix" || arg == "--sidechain" || arg == "--reference" || arg == "--panel")
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            (arg == "--mix" ? options.mix : arg == "--sidechain" ? options.sidechain
                                          : arg == "--reference" ? options.reference : options.panel) = file;
        }
        else if (arg == "--section")
        {
            std::vector<double> n;

            // Only the signs are checked; an END of 0 means "to the end", as the usage text says.
            if (! parseNumbers (value, ",", 2, n) || n[0] < 0.0 || n[1] < 0.0)
                return "--section takes START,END in seconds, neither below 0, not \"" + value + "\"";

            options.sectionStart = n[0];
            options.sectionEnd = n[1];
        }
        else if (arg == "--rate")
        {
            double rate = 0.0;

            // The range comes from the same limits the audio file checks use, so a run rate is one
            // a file could have.
            if (! parseNumber (value, rate) || rate < audioFileLimits::minSampleRate || rate > audioFileLimits::maxSampleRate)
                return "--rate must be a sample rate from 8000 to 768000 Hz, not \"" + value + "\"";

            options.rate = rate;
        }
        else if (arg == "--block")
        {
            const auto size = value.getIntValue();

            // The digits-only check refuses "-5", "1.5" and "512k", which getIntValue alone would
            // partly accept; "0" passes that check and is refused by size < 1.
            if (! value.trim().containsOnly ("0123456789") || value.trim().isEmpty() || size < 1 || size > largestBlock)
                return "--block must be a whole number from 1 to 65536, not \"" + value + "\"";

            options.blockSize = size;
        }
        else
        {
            // Splits at the first "=": "gain=-3" gives id "gain" and value -3; "a=1=2" leaves
            // "1=2", which parseNumber refuses.
            const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto number = value.fromFirstOccurrenceOf ("=", false, false);

            double plain = 0.0;

            if (id.isEmpty() || ! value.contains ("=") || ! parseNumber (number, plain))
                return "--set takes ID=VALUE with a number as the value, not \"" + value + "\"";

            // Repeated --set options are kept in the order given.
            options.settings.push_back ({ id, plain });
        }
    }

    // These checks run in order and return the first that fails, so only one problem is reported.
    if (options.mix == juce::File())
        return "--mix FILE is required";

    if (options.panel != juce::File() && ! options.phone)
        return "--panel needs --phone";

    const auto& p = options.picture;
    const auto& e = options.editor;

    // These fields count as given when they differ from their unset values: size width 0, scale 0,
    // skin below 0, text size 0.
    if (! p.isSet() && ! e.isSet() && (p.size.x > 0 || p.scale > 0.0f || p.skin >= 0 || p.textSize > 0))
        return "--size, --scale, --skin and --text-size need --render-view or --editor";

    // Unlike size and scale, hover and zoom are not accepted with --editor.
    if (! p.isSet() && (p.hover || p.zoom))
        return "--hover and --zoom need --render-view";

    if (! e.isSet() && (e.layoutJson != juce::File() || e.state != juce::File() || e.open.isNotEmpty()
                        || e.wrapper != EditorRequest::Wrapper::undefined || e.displayScale != 1.0f))
        return "--layout-json, --state, --wrapper, --open and --display-scale need --editor";

    // Together with the next check, --time-view and --loading are accepted only with
    // --render-view, never with --editor or on their own.
    if (e.isSet() && (p.timeView || p.loading))
        return "--time-view and --loading need --render-view";

    if (! p.isSet() && (p.timeView || p.loading))
        return "--time-view and --loading need --render-view";

    // A section of 0,0 counts as not given, so it does not need --reference.
    if ((options.sectionStart > 0.0 || options.sectionEnd > 0.0) && options.reference == juce::File())
        return "--section needs --reference";

    // Each chosen mode counts as 1; more than one is refused here, and none at all by the next
    // check.
    if ((int) options.json + (int) options.phone + (int) options.picture.isSet() + (int) e.isSet() > 1)
        return "--json, --phone, --render-view and --editor can't be used together";

    if (! options.json && ! options.phone && ! options.picture.isSet() && ! e.isSet())
        return "--json, --phone, --render-view or --editor is required";

    // Empty: every option was read and every combination is allowed.
    return {};
}

} // namespace tn::offline
