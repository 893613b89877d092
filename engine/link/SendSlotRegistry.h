#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace tn
{

class TonmirraProcessor;

/** The process-wide table of three send slots through which a Send instance hands its audio to
    the instances that compare against it. Claiming and releasing take the registry's mutex (message
    thread only); the audio threads read and write the slots' rings without any lock. */
class SendSlotRegistry
{
public:
    static constexpr int numSlots = 3;
    static constexpr int ringSize = 131072;
    static constexpr int64_t ringMask = ringSize - 1;

    /** The rings of one slot: a timeline position p lives in cell p & ringMask, with p as its stamp
        (-1 = never written). Every value is stored and loaded as one relaxed atomic. */
    struct Cells
    {
        Cells();

        std::array<std::atomic<float>, ringSize> left;
        std::array<std::atomic<float>, ringSize> right;
        std::array<std::atomic<int64_t>, ringSize> stamp;
    };

    /** Which positions of a slot hold audio of its sender's current unbroken run: the half-open
        range [end - length, end), packed with a tag into one atomic word so that readers always see
        a consistent range. The tag changes whenever the slot changes hands, so a write that began
        under the previous owner can never re-open the range. */
    struct Window
    {
        static constexpr int lengthBits = 17;
        static constexpr int tagBits = 5;
        static constexpr int64_t maxLength = (int64_t (1) << lengthBits) - 1;

        /** A run covers at most half the ring, so readers never get near the cells that the
            writer is overwriting. */
        static constexpr int64_t maxRunLength = ringSize / 2;
        static constexpr int64_t maxEnd = (int64_t (1) << (64 - lengthBits - tagBits)) - 1;

        static uint64_t pack (int64_t end, int64_t length, uint64_t tag) noexcept;
        static int64_t endOf (uint64_t window) noexcept;
        static int64_t lengthOf (uint64_t window) noexcept;
        static uint64_t tagOf (uint64_t window) noexcept;

        /** An empty range with the same tag. */
        static uint64_t emptied (uint64_t window) noexcept;
    };

    struct Slot
    {
        std::atomic<TonmirraProcessor*> owner { nullptr };
        std::atomic<Cells*> cells { nullptr };
        std::atomic<uint64_t> window { 0 };
        std::unique_ptr<Cells> storage;
    };

    /** The registry of this process, created on first use. */
    static SendSlotRegistry& get();

    /** Gives the slot to owner when it is free, already the owner's, or force is set; frees any
        other slot of that owner. Allocates the slot's rings on its first claim. False for an index
        outside 0..2, a null owner, a taken slot without force or a failed allocation. */
    bool claim (int slot, TonmirraProcessor* owner, bool force);

    /** Frees every slot that owner holds. */
    void release (TonmirraProcessor* owner);

    /** Lock-free reads: the holder of a slot (null when free or out of range), and the first slot
        that owner holds (-1 for none). */
    TonmirraProcessor* getOwner (int slot) const noexcept;
    int findSlotOwnedBy (const TonmirraProcessor* owner) const noexcept;

    /** A slot for the audio threads (null outside 0..2). */
    Slot* getSlot (int slot) noexcept;

private:
    SendSlotRegistry() = default;

    void freeSlot (Slot& slot);

    std::array<Slot, numSlots> slots;
    std::recursive_mutex mutex;
};

} // namespace tn
