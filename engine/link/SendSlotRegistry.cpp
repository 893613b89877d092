/*
 * Keeps one process-wide table of three send slots. claim and release run under a recursive mutex,
 * change a slot's owner and reset its window. getSlot, getOwner and findSlotOwnedBy read the
 * atomics with no lock. Each change of owner bumps the tag packed into the window word, so a range
 * of the new owner can be told from one left by the previous owner.
 */
#include "SendSlotRegistry.h"

#include <new>

namespace tn
{

static_assert (std::atomic<float>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free
                   && std::atomic<uint64_t>::is_always_lock_free,
               "the audio threads exchange the rings without locks");

SendSlotRegistry::Cells::Cells()
{
    for (int i = 0; i < ringSize; ++i)
    {
        left[(size_t) i].store (0.0f, std::memory_order_relaxed);
        right[(size_t) i].store (0.0f, std::memory_order_relaxed);
        // Stamps start at -1 so that no cell matches a timeline position before it is written,
        // position 0 included.
        stamp[(size_t) i].store (-1, std::memory_order_relaxed);
    }
}

uint64_t SendSlotRegistry::Window::pack (int64_t end, int64_t length, uint64_t tag) noexcept
{
    // Bit layout from high to low: end in the top 42 bits, tag in the next 5, length in the low
    // 17. The tag is masked but the length is not, so callers must keep length within maxLength.
    return ((uint64_t) end << (lengthBits + tagBits))
         | ((tag & ((uint64_t (1) << tagBits) - 1)) << lengthBits)
         | (uint64_t) length;
}

int64_t SendSlotRegistry::Window::endOf (uint64_t window) noexcept
{
    return (int64_t) (window >> (lengthBits + tagBits));
}

int64_t SendSlotRegistry::Window::lengthOf (uint64_t window) noexcept
{
    return (int64_t) (window & (uint64_t) maxLength);
}

uint64_t SendSlotRegistry::Window::tagOf (uint64_t window) noexcept
{
    return (window >> lengthBits) & ((uint64_t (1) << tagBits) - 1);
}

uint64_t SendSlotRegistry::Window::emptied (uint64_t window) noexcept
{
    return pack (0, 0, tagOf (window));
}

SendSlotRegistry& SendSlotRegistry::get()
{
    // A function-local static, built on the first call; C++ guarantees a single initialisation
    // even if threads race to it.
    static SendSlotRegistry registry;
    return registry;
}

bool SendSlotRegistry::claim (int index, TonmirraProcessor* owner, bool force)
{
    if (index < 0 || index >= numSlots || owner == nullptr)
        return false;

    const std::lock_guard<std::recursive_mutex> lock (mutex);
    auto& slot = slots[(size_t) index];
    auto* const current = slot.owner.load();

    if (current != nullptr && current != owner && ! force)
        return false;

    if (slot.storage == nullptr)
    {
        // A failed allocation returns false before the owner changes. Storage is only allocated
        // while it is null, so later claims reuse the same rings.
        slot.storage.reset (new (std::nothrow) Cells());

        if (slot.storage == nullptr)
            return false;

        slot.cells.store (slot.storage.get());
    }

    // Keeps each owner on at most one slot.
    for (int other = 0; other < numSlots; ++other)
        if (other != index && slots[(size_t) other].owner.load() == owner)
            freeSlot (slots[(size_t) other]);

    if (current != owner)
    {
        // What the previous owner wrote must not pass for the new owner's audio.
        const auto window = slot.window.load();
        // A tag of 31 plus 1 becomes 0 through pack's mask, which still differs from the previous
        // tag.
        slot.window.store (Window::pack (0, 0, Window::tagOf (window) + 1));
        slot.owner.store (owner);
    }

    return true;
}

void SendSlotRegistry::release (TonmirraProcessor* owner)
{
    if (owner == nullptr)
        return;

    const std::lock_guard<std::recursive_mutex> lock (mutex);

    for (auto& slot : slots)
        if (slot.owner.load() == owner)
            freeSlot (slot);
}

void SendSlotRegistry::freeSlot (Slot& slot)
{
    auto* expected = slot.owner.load();

    // The exchange bumps the tag only if an owner was still set, so freeing a free slot leaves its
    // window alone.
    if (expected != nullptr && slot.owner.compare_exchange_strong (expected, nullptr))
    {
        const auto window = slot.window.load();
        slot.window.store (Window::pack (0, 0, Window::tagOf (window) + 1));
    }
}

TonmirraProcessor* SendSlotRegistry::getOwner (int index) const noexcept
{
    if (index < 0 || index >= numSlots)
        return nullptr;

    return slots[(size_t) index].owner.load();
}

int SendSlotRegistry::findSlotOwnedBy (const TonmirraProcessor* owner) const noexcept
{
    if (owner == nullptr)
        return -1;

    for (int index = 0; index < numSlots; ++index)
        if (slots[(size_t) index].owner.load() == owner)
            return index;

    return -1;
}

SendSlotRegistry::Slot* SendSlotRegistry::getSlot (int index) noexcept
{
    if (index < 0 || index >= numSlots)
        return nullptr;

    return &slots[(size_t) index];
}

} // namespace tn
