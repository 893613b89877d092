#include "SendSlotAccess.h"

#include <algorithm>

namespace tn
{

using Window = SendSlotRegistry::Window;

void SendSlotWriter::write (SendSlotRegistry::Slot* slot, const float* left, const float* right,
                            int numSamples, int64_t position, bool playing) noexcept
{
    auto* const cells = slot != nullptr ? slot->cells.load (std::memory_order_acquire) : nullptr;

    if (cells == nullptr || left == nullptr || right == nullptr || ! playing || numSamples <= 0
        || position < 0 || position > Window::maxEnd - numSamples)
    {
        endRun();
        return;
    }

    if (slot != runSlot || position != runEnd)
    {
        endRun();

        // Readers must not take what an earlier run left in the rings for this run's audio, so the
        // published range is emptied before anything of the new run is written.
        auto current = slot->window.load();
        const auto empty = Window::emptied (current);

        if (! slot->window.compare_exchange_strong (current, empty))
            return; // the slot changed hands just now; start again with the next block

        runSlot = slot;
        runLength = 0;
        published = empty;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto p = position + i;
        const auto k = (size_t) (p & SendSlotRegistry::ringMask);
        cells->left[k].store (left[i], std::memory_order_relaxed);
        cells->right[k].store (right[i], std::memory_order_relaxed);
        cells->stamp[k].store (p, std::memory_order_relaxed);
    }

    runLength = std::min (runLength + numSamples, Window::maxRunLength);
    runEnd = position + numSamples;

    auto expected = published;
    const auto next = Window::pack (runEnd, runLength, Window::tagOf (published));

    if (slot->window.compare_exchange_strong (expected, next, std::memory_order_release, std::memory_order_relaxed))
        published = next;
    else
        runSlot = nullptr; // someone claimed or released the slot meanwhile: this run is over
}

void SendSlotWriter::endRun() noexcept
{
    if (runSlot != nullptr)
    {
        auto expected = published;
        runSlot->window.compare_exchange_strong (expected, Window::emptied (published));
        runSlot = nullptr;
    }
}

void SendSlotReader::read (SendSlotRegistry::Slot* slot, float* outLeft, float* outRight, int numSamples,
                           int64_t position, int delay, bool playing) noexcept
{
    if (numSamples <= 0)
        return;

    auto* const cells = slot != nullptr ? slot->cells.load (std::memory_order_acquire) : nullptr;
    const bool continuing = slot == runSlot && position == expectedPosition;
    expectedPosition = position + numSamples;

    const auto silence = [&]
    {
        std::fill (outLeft, outLeft + numSamples, 0.0f);
        std::fill (outRight, outRight + numSamples, 0.0f);
    };

    // While the transport stands still the host keeps asking for the same positions; reading them
    // would repeat one stale block over and over.
    if (cells == nullptr || ! playing)
    {
        runSlot = nullptr;
        silence();
        return;
    }

    const auto window = slot->window.load (std::memory_order_acquire);

    if (! continuing)
    {
        runSlot = slot;
        runStart = position;
        windowAtRunStart = window;
        senderSeen = false;
    }
    else if (! senderSeen && window != windowAtRunStart)
    {
        senderSeen = true;
    }

    // Until the range changes, the sender may be one that stopped processing long ago, and the
    // range may still describe audio of an earlier pass over the same positions.
    if (! senderSeen)
    {
        silence();
        return;
    }

    // Positions before this reader's own run began belong to an earlier pass as far as this
    // instance is concerned, even where the sender ran on without a break.
    const auto end = Window::endOf (window);
    const auto start = std::max (end - Window::lengthOf (window), runStart);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto wanted = position + i - delay;
        float l = 0.0f, r = 0.0f;

        if (wanted >= start && wanted < end)
        {
            const auto k = (size_t) (wanted & SendSlotRegistry::ringMask);

            if (cells->stamp[k].load (std::memory_order_relaxed) == wanted)
            {
                l = cells->left[k].load (std::memory_order_relaxed);
                r = cells->right[k].load (std::memory_order_relaxed);
            }
        }

        outLeft[i] = l;
        outRight[i] = r;
    }
}

} // namespace tn
