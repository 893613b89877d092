/*
 * Builds juce::var trees that a JSON writer can print from an analysis snapshot and from a
 * reference analysis. Each becomes a DynamicObject whose properties carry the members' own names.
 * Float readings pass through number, so a NaN or infinity becomes a void var, which JSON has no
 * number for. Curves become arrays of such numbers, and stereo and loudness readings become nested
 * objects from the two helpers shared by both converters.
 */
#include "SnapshotJson.h"

#include <cmath>

namespace tn::offline
{

namespace
{
    juce::var number (float x)
    {
        // The float is widened to double, so -3.5f gives -3.5 while NaN or ±infinity gives the
        // void var that prints as null.
        return std::isfinite (x) ? juce::var ((double) x) : juce::var();
    }

    juce::var curve (const AnalysisSnapshot::Curve& c)
    {
        juce::Array<juce::var> values;
        // One entry per point, null ones included, so the array's length and indices match the
        // curve's, and reserving first avoids regrowth.
        values.ensureStorageAllocated ((int) c.size());

        for (const auto x : c)
            values.add (number (x));

        return values;
    }

    juce::var stereo (const StereoReading& r)
    {
        // Returning the raw pointer wraps it in a reference-counted var, which then owns the
        // object, so nothing here deletes it.
        auto* o = new juce::DynamicObject();
        o->setProperty ("valid", r.valid);
        o->setProperty ("correlation", number (r.correlation));
        o->setProperty ("sideToMidDb", number (r.sideToMidDb));
        o->setProperty ("sideShare", number (r.sideShare));
        o->setProperty ("balance", number (r.balance));
        return o;
    }

    juce::var loudness (const LoudnessReading& r)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("valid", r.valid);
        o->setProperty ("momentary", number (r.momentary));
        o->setProperty ("shortTerm", number (r.shortTerm));
        o->setProperty ("integrated", number (r.integrated));
        o->setProperty ("range", number (r.range));
        o->setProperty ("truePeakDb", number (r.truePeakDb));
        o->setProperty ("samplePeakDb", number (r.samplePeakDb));
        o->setProperty ("maxRmsDb", number (r.maxRmsDb));
        return o;
    }
}

juce::var snapshotToJson (const AnalysisSnapshot& s)
{
    // Properties keep the order they are set in, so this order is the key order of the written
    // JSON.
    auto* o = new juce::DynamicObject();
    o->setProperty ("frequencyHz", curve (s.frequencyHz));
    o->setProperty ("mixDb", curve (s.mixDb));
    o->setProperty ("referenceDb", curve (s.referenceDb));
    o->setProperty ("differenceDb", curve (s.differenceDb));
    o->setProperty ("mixFineDb", curve (s.mixFineDb));
    o->setProperty ("referenceFineDb", curve (s.referenceFineDb));
    o->setProperty ("hasMix", s.hasMix);
    o->setProperty ("hasReference", s.hasReference);
    o->setProperty ("hasDifference", s.hasDifference);
    o->setProperty ("referenceIntegrated", number (s.referenceIntegrated));
    o->setProperty ("mixIntegrated", number (s.mixIntegrated));
    o->setProperty ("outputIntegrated", number (s.outputIntegrated));
    o->setProperty ("matchGainDb", number (s.matchGainDb));
    o->setProperty ("matchOn", s.matchOn);
    o->setProperty ("holdOn", s.holdOn);
    o->setProperty ("referenceIsFile", s.referenceIsFile);
    o->setProperty ("mixStereoNow", stereo (s.mixStereoNow));
    o->setProperty ("mixStereoAverage", stereo (s.mixStereoAverage));
    o->setProperty ("referenceStereoNow", stereo (s.referenceStereoNow));
    o->setProperty ("referenceStereoAverage", stereo (s.referenceStereoAverage));
    o->setProperty ("soloBits", s.soloBits);
    o->setProperty ("listenMode", s.listenMode);
    o->setProperty ("focusRegion", s.focusRegion);
    o->setProperty ("mixReading", loudness (s.mixReading));
    o->setProperty ("referenceReading", loudness (s.referenceReading));
    o->setProperty ("status", s.status);
    o->setProperty ("serial", s.serial);
    return o;
}

juce::var curveDataToJson (const CurveData& c)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("valid", c.valid);
    o->setProperty ("name", c.name);
    // Unlike the float readings, these members and the section bounds skip number and go in as
    // they are, with no null for non-finite values.
    o->setProperty ("sampleRate", c.sampleRate);
    o->setProperty ("lengthSeconds", c.lengthSeconds);
    o->setProperty ("integrated", number (c.integrated));
    o->setProperty ("curve12", curve (c.curve12));
    o->setProperty ("curve6", curve (c.curve6));
    o->setProperty ("curve24", curve (c.curve24));
    o->setProperty ("stereo", stereo (c.stereo));
    o->setProperty ("range", number (c.range));
    o->setProperty ("truePeakDb", number (c.truePeakDb));
    o->setProperty ("sectionStart", c.sectionStart);
    o->setProperty ("sectionEnd", c.sectionEnd);
    return o;
}

} // namespace tn::offline
