// Ogg Vorbis reference files are read link by link to the end that decoding gives, in both roles
// a file plays: chained files (streams one after another, as joined files and stream recordings
// are, each with its own channels and rate), and files whose pages claim wrong sample counts
// (granule positions, which the framework's reader took the length from). Lengths are compared
// with what ffmpeg decodes, and the audio with what the reader decodes from each link alone.
// Files of more than two channels are read as their front pair, told by a tone in each channel.
// A chain with a link in another format (Opus, FLAC) is refused with a text that names it, and
// damaged pages are not taken for one.

#include "engine/files/AudioFormats.h"
#include "engine/files/GuardedAudioFile.h"
#include "support/FfmpegDecode.h"
#include "support/FileRoles.h"
#include "support/ReaderPieces.h"
#include "support/OggPages.h"
#include "support/ReferenceFiles.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tn::test
{
namespace
{

/** One stream of a chain: a second and a half or so of programme from one of ffmpeg's encoders
    (libvorbis unless asked otherwise), on a few pages, with how many frames ffmpeg decodes from
    it. (A stream on one page of audio is no oracle: ffmpeg leaves its end untrimmed.) */
struct OggLink
{
    juce::File file;
    juce::MemoryBlock bytes;
    int frames = -1;
};

OggLink renderOggLink (const juce::File& folder, int channels, double rate, int index, double sceneSeconds = 0.2,
                       const juce::String& encoder = "-c:a libvorbis")
{
    // Scenes of another length in every link, so that no two links hold the same audio.
    auto audio = makeProgramme (rate, sceneSeconds + 0.01 * index);

    if (channels == 1)
        audio.setSize (1, audio.getNumSamples(), true);

    OggLink link;
    link.file = folder.getChildFile ("link " + juce::String (index) + ".ogg");

    if (writeConverted (link.file, audio, rate, "ffmpeg -nostdin -loglevel error -y -i {in} " + encoder + " {out}"))
    {
        link.file.loadFileAsData (link.bytes);
        link.frames = ffmpegFrameCount (link.file);
    }

    return link;
}

/** True when a's samples from aFrom are b's from bFrom, count of them, bit for bit, in both
    channels. */
bool sameRun (const juce::AudioBuffer<float>& a, int aFrom, const juce::AudioBuffer<float>& b, int bFrom, int count)
{
    if (aFrom + count > a.getNumSamples() || bFrom + count > b.getNumSamples())
        return false;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < count; ++i)
            if (a.getSample (ch, aFrom + i) != b.getSample (ch, bFrom + i))
                return false;

    return true;
}

/** True when the audio holds part's first count samples from the position. */
bool holdsAt (const juce::AudioBuffer<float>& audio, int position, const juce::AudioBuffer<float>& part, int count)
{
    return sameRun (audio, position, part, 0, count);
}

/** True when the audio is the true audio but for one packet at most (maxPacket samples): left out
    in one place, with all that follows there, and added or left out at the end. */
bool isTrueButForAPacket (const juce::AudioBuffer<float>& audio, const juce::AudioBuffer<float>& truth, int maxPacket)
{
    const auto length = audio.getNumSamples(), trueLength = truth.getNumSamples();
    int place = 0;

    while (place < juce::jmin (length, trueLength) && sameRun (audio, place, truth, place, 1))
        ++place;

    for (int leftOut = 0; leftOut <= maxPacket; ++leftOut)
        if (std::abs (length - (trueLength - leftOut)) <= maxPacket
            && sameRun (audio, place, truth, place + leftOut, juce::jmax (0, juce::jmin (length - place, trueLength - place - leftOut))))
            return true;

    return false;
}

struct ChainCase
{
    const char* name;
    std::vector<std::pair<int, double>> links;  // channels and rate of each
    bool lastCutInItsHeaders;                   // the last link keeps only its first page
    const char* refusal;                        // "{}" the file's name; nullptr when it loads
};

// Every link is read with its own channels (a mono link in both, as a mono file), to the length
// ffmpeg decodes from the links one by one, holding what each link decodes to alone. A link at
// another rate is refused, naming both rates, rather than played at the first link's rate; a
// link that ends inside its headers adds nothing.
TEST (ReferenceOggChains, EveryLinkIsReadWithItsOwnChannels)
{
    const ChainCase cases[] {
        { "stereo then mono.ogg", { { 2, 44100.0 }, { 1, 44100.0 } }, false, nullptr },
        { "mono then stereo.ogg", { { 1, 44100.0 }, { 2, 44100.0 } }, false, nullptr },
        { "three links.ogg", { { 2, 48000.0 }, { 1, 48000.0 }, { 2, 48000.0 } }, false, nullptr },
        { "a link at another rate.ogg", { { 2, 44100.0 }, { 1, 22050.0 } }, false,
          "{} changes its sample rate partway (44100 Hz, then 22050 Hz)." },
        { "a link at another rate after a mono one.ogg", { { 1, 48000.0 }, { 2, 44100.0 } }, false,
          "{} changes its sample rate partway (48000 Hz, then 44100 Hz)." },
        { "a link that ends inside its headers.ogg", { { 2, 44100.0 }, { 1, 44100.0 } }, true, nullptr },
    };

    const auto folder = makeTempFolder ("ogg chains");
    juce::AudioFormatManager formats;
    registerAudioFormats (formats);
    int index = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock chain;
        std::vector<OggLink> links;

        for (const auto& [channels, rate] : c.links)
        {
            links.push_back (renderOggLink (folder, channels, rate, index++));
            ASSERT_GT (links.back().frames, 0);
        }

        if (c.lastCutInItsHeaders)
        {
            const auto first = oggPages (links.back().bytes).front();
            links.back().bytes.setSize (first.size);
        }

        for (const auto& link : links)
            chain.append (link.bytes.getData(), link.bytes.getSize());

        const auto file = writeBytes (folder, c.name, chain);
        const auto read = readInBothRoles (file, formats, c.name);

        if (c.refusal != nullptr)
        {
            EXPECT_TRUE (read.refusedForItsRate (file, c.refusal)) << read.reference.error << " / " << read.mix.error;
            continue;
        }

        ASSERT_TRUE (read.loadedAlike()) << read.reference.error << " / " << read.mix.error;
        const auto& audio = *read.reference.audio;
        int position = 0;

        for (size_t i = 0; i < links.size() - (c.lastCutInItsHeaders ? 1 : 0); ++i)
        {
            const auto alone = decodeAudioFile (openAudioFile (links[i].file, formats), nullptr).audio;
            ASSERT_NE (alone, nullptr) << "link " << i;
            ASSERT_EQ (alone->getNumSamples(), links[i].frames) << "link " << i;
            EXPECT_TRUE (holdsAt (audio, position, *alone, links[i].frames)) << "link " << i;
            position += links[i].frames;
        }

        EXPECT_EQ (audio.getNumSamples(), position);
        EXPECT_EQ (read.reference.sampleRate, c.links.front().second);
    }
}

// A reader asked for samples anywhere (across a link's end too) gives what reading the chain
// from its start gives there.
TEST (ReferenceOggChains, ReadsAtAnyPositionAsFromTheStart)
{
    const auto folder = makeTempFolder ("ogg positions");
    const auto stereo = renderOggLink (folder, 2, 44100.0, 0), mono = renderOggLink (folder, 1, 44100.0, 1);
    auto bytes = stereo.bytes;
    bytes.append (mono.bytes.getData(), mono.bytes.getSize());
    const auto file = writeBytes (folder, "chain.ogg", bytes);

    juce::AudioFormatManager formats;
    registerAudioFormats (formats);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ASSERT_NE (reader, nullptr);
    const auto length = (int) reader->lengthInSamples;
    ASSERT_EQ (length, stereo.frames + mono.frames);
    EXPECT_EQ (reader->numChannels, 2u);

    expectPiecesAsFromTheStart (*reader, { { stereo.frames - 3000, 6000 }, { 17, 5000 }, { length - 100, 400 }, { 0, 10 },
                                           { stereo.frames + 1, 1 } });
}

struct GranuleCase
{
    const char* name;
    int page;             // counted from the end: 1 the last, 2 the one before it; 0 the first of audio
    juce::int64 granule;
};

// The samples a page claims decide no length: a song of three seconds is read whole whatever its
// pages say (the framework's reader took the last page's claim, in 32 bits: 50,000 frames of a
// file claiming 2^32 + 50,000, 1,000 of one claiming 1,000, "has no audio." or "is longer than
// 20 minutes." for huge and negative claims). Each file reads as ffmpeg decodes it, the samples
// of the true file in order, give or take one packet where libvorbis itself reads a false claim
// otherwise: a last page's claim below its last packet is an end trim that libvorbis clamps to
// that packet (ffmpeg ignores it); a middle page's huge claim makes the last page's true claim
// such a trim; a claim above what is decoded (or a negative one on a middle page) leaves the true
// file's trim of its padding undone, as in ffmpeg; a first page's negative claim drops samples of
// that page, libvorbis's trim of a stream's start.
TEST (ReferenceOggGranules, TheLengthIsWhatDecodingGives)
{
    constexpr int lastPacket = 1024;   // the samples of one long block at these settings

    const GranuleCase cases[] {
        { "last page at 2^32 + 50000.ogg", 1, (juce::int64 (1) << 32) + 50000 },
        { "last page at 1000.ogg", 1, 1000 },
        { "last page at 2^62.ogg", 1, juce::int64 (1) << 62 },
        { "last page at -5.ogg", 1, -5 },
        { "middle page at 2^62.ogg", 2, juce::int64 (1) << 62 },
        { "middle page at -1000.ogg", 2, -1000 },
        { "first page of audio at -1000.ogg", 0, -1000 },
    };

    const auto folder = makeTempFolder ("ogg granules");
    juce::AudioFormatManager formats;
    registerAudioFormats (formats);

    const auto clean = renderOggLink (folder, 2, 44100.0, 0, 0.375);
    const auto pages = oggPages (clean.bytes);
    ASSERT_GE (pages.size(), 5u);   // two of headers (ffmpeg's), three or more of audio
    const auto truth = readInBothRoles (clean.file, formats, "clean.ogg");
    ASSERT_TRUE (truth.loadedAlike()) << truth.reference.error << " / " << truth.mix.error;
    ASSERT_EQ (truth.reference.audio->getNumSamples(), clean.frames);
    ASSERT_EQ (granuleOf (clean.bytes, pages.back()), clean.frames);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& page = c.page == 0 ? pages[2] : pages[pages.size() - (size_t) c.page];
        const auto file = writeBytes (folder, c.name, withGranule (clean.bytes, page, c.granule));
        const auto read = readInBothRoles (file, formats, c.name);
        ASSERT_TRUE (read.loadedAlike()) << read.reference.error << " / " << read.mix.error;

        const auto length = read.reference.audio->getNumSamples();
        const auto ffmpeg = ffmpegFrameCount (file);
        EXPECT_NEAR (length, ffmpeg, lastPacket);
        EXPECT_NEAR (length, clean.frames, lastPacket);

        EXPECT_TRUE (isTrueButForAPacket (*read.reference.audio, *truth.reference.audio, lastPacket));
    }
}


/** The amplitude of the tone at hz in the channel's samples, over half a second from a quarter
    second in (whole cycles of every tone used here). */
double toneAmplitude (const float* samples, int stride, double hz, double rate)
{
    const auto from = (int) (0.25 * rate), count = (int) (0.5 * rate);
    std::complex<double> sum;

    for (int i = from; i < from + count; ++i)
        sum += (double) samples[(size_t) i * (size_t) stride] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * hz * i / rate);

    return 2.0 * std::abs (sum) / count;
}

struct LayoutCase
{
    const char* layout;  // ffmpeg's name of the channel layout
    int channels;
};

// A file of three or more channels is read as its front pair, left and right, whatever order
// its format keeps them in: Vorbis keeps the centre between them (front left, centre, front right
// for 3, 5, 6, 7 and 8 channels), where WAV keeps it after them. Each channel holds a tone of its
// own; ffmpeg's decode (in WAV's order) shows where the file holds each, and the left channel
// read must hold the front left's tone alone, the right the front right's (a mono file's one in
// both). Mono, stereo and quad files keep their order.
TEST (ReferenceOggChannels, TheFrontPairIsLeftAndRight)
{
    constexpr double rate = 48000.0;
    constexpr float amplitude = 0.25f;
    // By channel in WAV's order: front left, front right, centre, LFE, back and side pairs.
    constexpr double tones[] { 440.0, 1000.0, 1500.0, 100.0, 1800.0, 2200.0, 2600.0, 3000.0 };

    const LayoutCase cases[] {
        { "mono", 1 }, { "stereo", 2 }, { "3.0", 3 }, { "quad", 4 }, { "5.1", 6 }, { "7.1", 8 },
    };

    const auto folder = makeTempFolder ("ogg layouts");
    juce::AudioFormatManager formats;
    registerAudioFormats (formats);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.layout);
        juce::AudioBuffer<float> audio (c.channels, (int) (1.5 * rate));

        for (int ch = 0; ch < c.channels; ++ch)
            audio.copyFrom (ch, 0, makeSine (1, audio.getNumSamples(), rate, tones[ch], amplitude), 0, 0, audio.getNumSamples());

        const auto file = folder.getChildFile (juce::String (c.layout) + ".ogg");
        ASSERT_TRUE (writeConverted (file, audio, rate, "ffmpeg -nostdin -loglevel error -y -i {in} -af channelmap=channel_layout="
                                                            + juce::String (c.layout) + " -c:a libvorbis {out}"));

        const auto ffmpeg = decodeWithFfmpeg (file);
        ASSERT_GE (ffmpeg.size(), (size_t) (c.channels * rate));

        for (int ch = 0; ch < c.channels; ++ch)
            ASSERT_GT (toneAmplitude (ffmpeg.data() + ch, c.channels, tones[ch], rate), 0.8 * amplitude) << "ffmpeg's channel " << ch;

        const auto read = readInBothRoles (file, formats, file.getFileName());
        ASSERT_TRUE (read.loadedAlike()) << read.reference.error << " / " << read.mix.error;

        for (int side = 0; side < 2; ++side)
        {
            const auto held = juce::jmin (side, c.channels - 1);

            for (int ch = 0; ch < c.channels; ++ch)
                EXPECT_NEAR (toneAmplitude (read.reference.audio->getReadPointer (side), 1, tones[ch], rate), ch == held ? amplitude : 0.0f,
                             ch == held ? 0.02 : 0.002)
                    << (side == 0 ? "left" : "right") << ", the tone of channel " << ch;
        }
    }
}

/** The Ogg streams the chains below are made of, each rendered once a test process (at 48 kHz,
    the rate every encoder here takes); their bytes, that is: each test starts in an empty HOME. */
const OggLink& codecLink (const juce::String& kind)
{
    static std::map<juce::String, OggLink> links;
    const auto folder = makeTempFolder ("ogg codecs");

    if (const auto found = links.find (kind); found != links.end())
        return found->second;

    // Each kind of its own programme, whichever test asks first.
    const auto index = juce::StringArray { "Vorbis", "mono Vorbis", "Opus", "Opus of many pages", "FLAC", "unknown" }.indexOf (kind);
    auto& link = links[kind];

    if (kind == "Vorbis")
        link = renderOggLink (folder, 2, 48000.0, index);
    else if (kind == "mono Vorbis")
        link = renderOggLink (folder, 1, 48000.0, index);
    else if (kind == "Opus")
        link = renderOggLink (folder, 2, 48000.0, index, 0.2, "-c:a libopus");
    else if (kind == "Opus of many pages")
        link = renderOggLink (folder, 2, 48000.0, index, 0.2, "-c:a libopus -page_duration 20000");
    else if (kind == "FLAC")
        link = renderOggLink (folder, 2, 48000.0, index, 0.2, "-c:a flac -f ogg");
    else if (kind == "Opus beside Vorbis")
    {
        // One link of two streams side by side, the Vorbis one's packets those of the Vorbis link.
        link.file = folder.getChildFile ("muxed.ogg");
        const auto command = "ffmpeg -nostdin -loglevel error -y -i '" + writeBytes (folder, "vorbis.ogg", codecLink ("Vorbis").bytes).getFullPathName()
                             + "' -i '" + writeBytes (folder, "opus.ogg", codecLink ("Opus").bytes).getFullPathName() + "' -map 0 -map 1 -c copy '"
                             + link.file.getFullPathName() + "'";

        if (std::system (command.toRawUTF8()) == 0)
        {
            link.file.loadFileAsData (link.bytes);
            link.frames = codecLink ("Vorbis").frames;
        }
    }
    else if (kind == "unknown")
    {
        // A Vorbis link whose first page (its checksum made to match) holds no Vorbis header.
        link = renderOggLink (folder, 2, 48000.0, index);
        const auto first = oggPages (link.bytes).front();
        link.bytes[(int) first.at + 28] = 'X';
        sealOggPage (link.bytes, first);
    }

    return link;
}

struct CodecCase
{
    const char* name;
    std::vector<const char*> links;  // kinds of codecLink, in order
    const char* reference;           // the reference's text ("{}" the file's name); nullptr when it loads
    const char* mix;                 // the mix's reason
};

// A chain is read only where every link is Ogg Vorbis: a link in another format (Opus, FLAC), or
// one that says it is not Vorbis, ends the loading with a text that names the file and the format
// wherever the link lies and however long it is (libvorbisfile skips such a link without a word:
// the file read short, or as damaged where the link was long). A file that does not start as Ogg
// Vorbis is one no format reads. Another stream beside a Vorbis one in the same link (as a video's
// or a second language's is) is not another link: the Vorbis stream is read.
TEST (ReferenceOggCodecs, ALinkInAnotherFormatIsNamed)
{
    const CodecCase cases[] {
        { "Opus last.ogg", { "Vorbis", "Opus" }, "{} changes from Ogg Vorbis to Opus partway.", "its format changes partway, from Ogg Vorbis to Opus" },
        { "Opus in the middle.ogg", { "Vorbis", "Opus", "Vorbis" }, "{} changes from Ogg Vorbis to Opus partway.",
          "its format changes partway, from Ogg Vorbis to Opus" },
        { "Opus of many pages last.ogg", { "Vorbis", "Opus of many pages" }, "{} changes from Ogg Vorbis to Opus partway.",
          "its format changes partway, from Ogg Vorbis to Opus" },
        { "FLAC last.ogg", { "Vorbis", "FLAC" }, "{} changes from Ogg Vorbis to FLAC partway.", "its format changes partway, from Ogg Vorbis to FLAC" },
        { "FLAC in the middle.ogg", { "Vorbis", "FLAC", "Vorbis" }, "{} changes from Ogg Vorbis to FLAC partway.",
          "its format changes partway, from Ogg Vorbis to FLAC" },
        { "unknown in the middle.ogg", { "Vorbis", "unknown", "Vorbis" }, "{} changes from Ogg Vorbis to another format partway.",
          "its format changes partway, from Ogg Vorbis to another format" },
        { "Opus first.ogg", { "Opus", "Vorbis" }, "Couldn't read {}. Try WAV, AIFF, FLAC or MP3.", "not an audio file this program can decode" },
        { "FLAC first.ogg", { "FLAC", "Vorbis" }, "Couldn't read {}. Try WAV, AIFF, FLAC or MP3.", "not an audio file this program can decode" },
        { "Opus alone.ogg", { "Opus" }, "Couldn't read {}. Try WAV, AIFF, FLAC or MP3.", "not an audio file this program can decode" },
        { "Opus beside Vorbis.ogg", { "Opus beside Vorbis" }, nullptr, nullptr },
        { "Vorbis then Opus beside Vorbis.ogg", { "Vorbis", "Opus beside Vorbis" }, nullptr, nullptr },
    };

    const auto folder = makeTempFolder ("ogg codec chains");
    juce::AudioFormatManager formats;
    registerAudioFormats (formats);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock chain;
        int frames = 0;

        for (const auto* kind : c.links)
        {
            const auto& link = codecLink (kind);
            ASSERT_GT (link.frames, 0) << kind;
            chain.append (link.bytes.getData(), link.bytes.getSize());
            frames += link.frames;
        }

        const auto file = writeBytes (folder, c.name, chain);
        const auto read = readInBothRoles (file, formats, c.name);

        if (c.reference != nullptr)
        {
            EXPECT_TRUE (read.refused (file, c.reference, c.mix)) << read.reference.error << " / " << read.mix.error;
            continue;
        }

        ASSERT_TRUE (read.loadedAlike()) << read.reference.error << " / " << read.mix.error;
        EXPECT_EQ (read.reference.audio->getNumSamples(), frames);
    }
}

struct DamageCase
{
    const char* name;
    int link;    // of the chain below
    int page;    // of the link, from its first (ffmpeg writes the headers on two pages)
    bool lost;   // left out; else its checksum broken
};

// A page lost or broken is damage, not a link in another format, whatever page it is: the chain
// of a Vorbis link and a mono one still loads, read as libvorbisfile reads past what is gone: an
// audio page's samples are missing, and a link whose headers are incomplete is left out (as it
// was before links in other formats were looked for).
TEST (ReferenceOggCodecs, DamagedPagesAreNoOtherFormat)
{
    const DamageCase cases[] {
        { "an audio page lost.ogg", 0, 2, true },
        { "an audio page broken.ogg", 0, 2, false },
        { "the second link's first page lost.ogg", 1, 0, true },
        { "the second link's first page broken.ogg", 1, 0, false },
        { "the second link's second page lost.ogg", 1, 1, true },
    };

    const auto folder = makeTempFolder ("ogg damaged chains");
    juce::AudioFormatManager formats;
    registerAudioFormats (formats);
    const OggLink* links[] { &codecLink ("Vorbis"), &codecLink ("mono Vorbis") };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock chain;
        auto frames = links[0]->frames + links[1]->frames;

        for (int i = 0; i < 2; ++i)
        {
            auto bytes = links[i]->bytes;
            const auto pages = oggPages (bytes);
            ASSERT_GE (pages.size(), 4u);
            const auto page = pages[(size_t) c.page];

            if (i == c.link)
                frames -= c.page < 2 ? links[i]->frames : (int) (granuleOf (bytes, page) - granuleOf (bytes, pages[(size_t) c.page - 1]));

            if (i == c.link && c.lost)
                bytes.removeSection (page.at, page.size);
            else if (i == c.link)
                bytes[(int) page.at + 22] ^= 1;

            chain.append (bytes.getData(), bytes.getSize());
        }

        const auto file = writeBytes (folder, c.name, chain);
        const auto read = readInBothRoles (file, formats, c.name);
        ASSERT_TRUE (read.loadedAlike()) << read.reference.error << " / " << read.mix.error;
        // Less the half packet after a hole, which has nothing to overlap with.
        EXPECT_NEAR (read.reference.audio->getNumSamples(), frames, 1024);
    }
}

} // namespace
} // namespace tn::test
