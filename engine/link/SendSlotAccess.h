#pragma once

#include "SendSlotRegistry.h"

namespace tn
{

/** The audio-thread side of a Send instance: writes each block into its slot's rings, stamped
    with the block's timeline positions, and publishes the positions of its current unbroken run.
    A new run starts after a jump of the timeline, a stopped transport, a change of slot or a claim
    of the slot by someone else; a stopped transport writes nothing. Never locks, never allocates. */
class SendSlotWriter
{
public:
    /** slot may be null (the instance holds no slot): nothing is written and the run ends. */
    void write (SendSlotRegistry::Slot* slot, const float* left, const float* right, int numSamples,
                int64_t position, bool playing) noexcept;

private:
    void endRun() noexcept;

    SendSlotRegistry::Slot* runSlot = nullptr;
    int64_t runEnd = 0;
    int64_t runLength = 0;
    uint64_t published = 0;
};

/** The audio-thread side of a receiving instance: reads the reference `delay` samples behind the
    block's position. A cell counts only when it lies in the sender's current run and in this
    reader's own run (which begins with its first block, a jump, a stopped transport or a change of
    slot), carries the wanted stamp, and the sender has been seen writing since this reader's run
    began; everything else reads as silence. Never locks, never allocates. */
class SendSlotReader
{
public:
    /** Fills numSamples of outLeft and outRight. slot may be null (silence). */
    void read (SendSlotRegistry::Slot* slot, float* outLeft, float* outRight, int numSamples,
               int64_t position, int delay, bool playing) noexcept;

private:
    SendSlotRegistry::Slot* runSlot = nullptr;
    int64_t expectedPosition = -1;
    int64_t runStart = 0;
    uint64_t windowAtRunStart = 0;
    bool senderSeen = false;
};

} // namespace tn
