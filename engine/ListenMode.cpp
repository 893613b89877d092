/*
 * Downmixes a stereo block in place to mono or side for the listen modes.
 */
#include "ListenMode.h"

namespace tn
{

void applyListenMode (int mode, float* left, float* right, int n) noexcept
{
    if (mode == 0 || left == nullptr || right == nullptr)
        return;

    // For example, L = 1 and R = 0.5 give 0.75 in mode 1 and 0.25 in any other non-zero mode.
    const float sign = mode == 1 ? 1.0f : -1.0f;

    for (int i = 0; i < n; ++i)
    {
        const float v = (left[i] + sign * right[i]) * 0.5f;
        left[i] = v;
        right[i] = v;
    }
}

} // namespace tn
