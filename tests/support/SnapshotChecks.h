#pragma once

// Checks of what a published snapshot shows, shared by the engine, processor and link tests.

#include "engine/analysis/AnalysisSnapshot.h"

#include <gtest/gtest.h>

namespace tn::test
{

/** A snapshot with no reference at all: no curve, no difference, no reading to show, no match
    gain, and the status that asks for a reference signal. */
inline void expectNoReference (const AnalysisSnapshot& s)
{
    EXPECT_FALSE (s.referenceIsFile);
    EXPECT_FALSE (s.hasReference);
    EXPECT_FALSE (s.hasDifference);
    EXPECT_TRUE (s.status.startsWith ("No reference signal.")) << s.status;
    EXPECT_EQ (s.referenceIntegrated, -999.0f);
    EXPECT_EQ (s.matchGainDb, 0.0f);

    const auto& r = s.referenceReading;
    EXPECT_FALSE (r.valid);
    EXPECT_EQ (r.integrated, -999.0f);
    EXPECT_LE (r.shortTerm, -69.0f);   // silence: nothing to show
    EXPECT_LE (r.momentary, -69.0f);
    EXPECT_EQ (r.range, -1.0f);
    EXPECT_EQ (r.truePeakDb, -999.0f);
    EXPECT_EQ (r.samplePeakDb, -999.0f);
    EXPECT_EQ (r.maxRmsDb, -999.0f);
    EXPECT_FALSE (s.referenceStereoNow.valid);
    EXPECT_FALSE (s.referenceStereoAverage.valid);
}

} // namespace tn::test
