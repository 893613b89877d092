#include "PhoneStream.h"

#include <cmath>

namespace tn
{

void PhoneStream::setSampleRate (double rate)
{
    if (! std::isfinite (rate) || rate <= 0.0 || rate == hostSampleRate.load())
        return;

    hostSampleRate = rate;
}

void PhoneStream::push (const float*, const float*, int)
{
    // Nothing listens until the stream is started.
}

} // namespace tn
