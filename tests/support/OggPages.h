#pragma once

// The pages of an Ogg file, for tests that change what a page says: where each page lies, its
// granule position (the sample count it claims, which a writer can get wrong) and serial number,
// and the checksum that makes a changed page one a reader accepts.

#include <juce_core/juce_core.h>

#include <cstring>
#include <vector>

namespace tn::test
{

/** Where one page lies in the file. */
struct OggPage
{
    size_t at = 0, size = 0;
};

/** An Ogg page's checksum: CRC-32 (polynomial 0x04c11db7, not reflected) over the page with its
    checksum field taken as zeros. */
inline juce::uint32 oggChecksum (const juce::uint8* page, size_t size)
{
    juce::uint32 crc = 0;

    for (size_t i = 0; i < size; ++i)
    {
        crc ^= (juce::uint32) (i >= 22 && i < 26 ? 0 : page[i]) << 24;

        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }

    return crc;
}

/** Every whole page of the file, in order, up to the first bytes that are not one. */
inline std::vector<OggPage> oggPages (const juce::MemoryBlock& ogg)
{
    const auto* bytes = static_cast<const juce::uint8*> (ogg.getData());
    std::vector<OggPage> pages;

    for (size_t at = 0; at + 27 <= ogg.getSize() && std::memcmp (bytes + at, "OggS", 4) == 0;)
    {
        const size_t segments = bytes[at + 26];
        auto size = 27 + segments;

        for (size_t i = 0; i < segments && at + 27 + i < ogg.getSize(); ++i)
            size += bytes[at + 27 + i];

        if (at + size > ogg.getSize())
            break;

        pages.push_back ({ at, size });
        at += size;
    }

    return pages;
}

/** Writes the page's checksum for what it holds now. */
inline void sealOggPage (juce::MemoryBlock& ogg, const OggPage& page)
{
    auto* bytes = static_cast<juce::uint8*> (ogg.getData()) + page.at;
    const auto crc = oggChecksum (bytes, page.size);

    for (int i = 0; i < 4; ++i)
        bytes[22 + i] = (juce::uint8) (crc >> (8 * i));
}

/** The file with one page's granule position replaced (and its checksum made to match). */
inline juce::MemoryBlock withGranule (juce::MemoryBlock ogg, const OggPage& page, juce::int64 granule)
{
    auto* bytes = static_cast<juce::uint8*> (ogg.getData()) + page.at;

    for (int i = 0; i < 8; ++i)
        bytes[6 + i] = (juce::uint8) ((juce::uint64) granule >> (8 * i));

    sealOggPage (ogg, page);
    return ogg;
}

/** The page's granule position. */
inline juce::int64 granuleOf (const juce::MemoryBlock& ogg, const OggPage& page)
{
    return (juce::int64) juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (ogg.getData()) + page.at + 6);
}

} // namespace tn::test
