#pragma once

// Crafted analysis snapshots for the views: flat curves, a spike, runs of differences and
// readings, on the engine's own 320-point grid.

#include "engine/analysis/AnalysisSnapshot.h"
#include "engine/analysis/SpectrumGrid.h"

#include <cmath>

namespace tn::test
{

/** Builds a snapshot step by step; every curve starts absent. Frequencies are the engine's grid. */
class SnapshotBuilder
{
public:
    SnapshotBuilder()
    {
        SpectrumGrid grid;
        grid.prepare (48000.0);
        s.frequencyHz = grid.getFrequencies();
        s.serial = 1;
    }

    /** The grid index whose frequency lies closest to hz (on the log axis). */
    static int indexOf (float hz)
    {
        return juce::jlimit (0, SpectrumGrid::numPoints - 1,
                             (int) std::lround (std::log (hz / 20.0) / std::log (1000.0) * (SpectrumGrid::numPoints - 1)));
    }

    /** A flat mix spectrum (coarse and fine) at the level. */
    SnapshotBuilder& mix (float db)
    {
        s.mixDb.fill (db);
        s.mixFineDb.fill (db);
        s.hasMix = true;
        return updateDifference();
    }

    /** A flat reference spectrum (coarse and fine) at the level. */
    SnapshotBuilder& reference (float db)
    {
        s.referenceDb.fill (db);
        s.referenceFineDb.fill (db);
        s.hasReference = true;
        return updateDifference();
    }

    /** One grid point of the mix (coarse and fine) set to a level. */
    SnapshotBuilder& mixPoint (int index, float db)
    {
        s.mixDb[(size_t) index] = s.mixFineDb[(size_t) index] = db;
        return updateDifference();
    }

    /** One grid point of the reference (coarse and fine) set to a level. */
    SnapshotBuilder& referencePoint (int index, float db)
    {
        s.referenceDb[(size_t) index] = s.referenceFineDb[(size_t) index] = db;
        return updateDifference();
    }

    /** The difference (reference minus mix) set to a value over the grid points from fromHz up to
        and including toHz, leaving the curves alone: a crafted difference, as the engine would
        publish it. Turns the engine's own difference off for the rest of the build. */
    SnapshotBuilder& differenceRun (float fromHz, float toHz, float db)
    {
        ensureCraftedDifference();

        for (int i = 0; i < SpectrumGrid::numPoints; ++i)
            if (s.frequencyHz[(size_t) i] >= fromHz && s.frequencyHz[(size_t) i] <= toHz)
                s.differenceDb[(size_t) i] = db;

        return *this;
    }

    /** The difference of one grid point (crafted, as differenceRun). */
    SnapshotBuilder& differencePoint (int index, float db)
    {
        ensureCraftedDifference();
        s.differenceDb[(size_t) index] = db;
        return *this;
    }

    SnapshotBuilder& mixReading (const LoudnessReading& r)        { s.mixReading = r; return *this; }
    SnapshotBuilder& referenceReading (const LoudnessReading& r)  { s.referenceReading = r; return *this; }
    SnapshotBuilder& mixStereo (const StereoReading& r)           { s.mixStereoNow = s.mixStereoAverage = r; return *this; }
    SnapshotBuilder& referenceStereo (const StereoReading& r)     { s.referenceStereoNow = s.referenceStereoAverage = r; return *this; }

    SnapshotBuilder& integrated (float mix, float reference, float output)
    {
        s.mixIntegrated = mix;
        s.referenceIntegrated = reference;
        s.outputIntegrated = output;
        return *this;
    }

    SnapshotBuilder& match (bool on, float gainDb)   { s.matchOn = on; s.matchGainDb = gainDb; return *this; }
    SnapshotBuilder& hold (bool on)                  { s.holdOn = on; return *this; }
    SnapshotBuilder& solo (int bits, int region = -1) { s.soloBits = bits; s.focusRegion = region; return *this; }
    SnapshotBuilder& listen (int mode)               { s.listenMode = mode; return *this; }
    SnapshotBuilder& status (const juce::String& text) { s.status = text; return *this; }
    SnapshotBuilder& serial (int n)                  { s.serial = n; return *this; }

    AnalysisSnapshot build() const   { return s; }
    operator AnalysisSnapshot() const { return s; }

private:
    /** While nothing was crafted, the difference follows the curves as the engine's does:
        reference minus mix wherever both exist. */
    SnapshotBuilder& updateDifference()
    {
        if (craftedDifference)
            return *this;

        s.hasDifference = s.hasMix && s.hasReference;

        for (size_t i = 0; i < s.differenceDb.size(); ++i)
            s.differenceDb[i] = s.hasDifference ? juce::jlimit (-24.0f, 24.0f, s.referenceDb[i] - s.mixDb[i]) : 0.0f;

        return *this;
    }

    void ensureCraftedDifference()
    {
        if (! craftedDifference)
            s.differenceDb.fill (0.0f);

        craftedDifference = true;
        s.hasDifference = true;
    }

    AnalysisSnapshot s;
    bool craftedDifference = false;
};

} // namespace tn::test
