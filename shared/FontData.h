#pragma once

#include <cstddef>

/** The embedded font files (Inter, SIL Open Font License 1.1), generated at build time:
    Regular and SemiBold as shipped, and a tabular-figure variant of each for numbers. */
namespace vl::fontdata
{
    extern const unsigned char interRegular[];
    extern const std::size_t interRegularSize;
    extern const unsigned char interSemiBold[];
    extern const std::size_t interSemiBoldSize;
    extern const unsigned char interRegularTabular[];
    extern const std::size_t interRegularTabularSize;
    extern const unsigned char interSemiBoldTabular[];
    extern const std::size_t interSemiBoldTabularSize;
}
