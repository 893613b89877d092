#include "BandSoloFilterState.h"

namespace tn
{

void BandSoloFilterState::prepare (double sampleRate)
{
    rate = sampleRate;
}

void BandSoloFilterState::process (float*, float*, int, bool, bool, bool, float, float)
{
    // The crossover bands are applied here; until then every band sounds.
}

} // namespace tn
