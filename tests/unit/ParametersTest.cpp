#include "engine/TonmirraProcessor.h"

#include <gtest/gtest.h>

TEST (Parameters, BandSoloTable)
{
    const int expected[] = { 0, 1, 3, 2, 6, 4, 5, 0 };

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (tn::bandSoloBitsForValue ((float) i), expected[i]) << i;
}
