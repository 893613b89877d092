/*
 * Picks how many scale lines apart shown labels must be, doubling the stride until they clear each
 * other.
 */
#include "ScaleLabels.h"

namespace tn
{

int labelStride (float spacing, float labelHeight, float gap)
{
    const auto needed = labelHeight + gap;

    // The negated test also catches a NaN spacing; when no room is needed either, every label
    // shows.
    if (! (spacing > 0.0f))
        return needed > 0.0f ? maxLabelStride : 1;

    int stride = 1;

    // Spacing 6 and 20 needed: stride 1 gives 6, 2 gives 12, 4 gives 24, so the stride is 4.
    while (stride < maxLabelStride && (float) stride * spacing < needed)
        stride *= 2;

    return stride;
}

} // namespace tn
