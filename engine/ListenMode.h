#pragma once

namespace tn
{

/** Turns a stereo block in place into what the listen mode plays: 0 leaves it, 1 writes the mono
    sum (L + R) / 2 into both channels, any other mode the side signal (L - R) / 2. */
void applyListenMode (int mode, float* left, float* right, int n) noexcept;

} // namespace tn
