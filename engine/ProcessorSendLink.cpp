// The processor's side of the send link: Send on and off, slot claims, the receiving instance's
// latency, the multiple-references option and the audio-thread hand-over through a send slot.

#include "TonmirraProcessor.h"

#include "../shared/Settings.h"

namespace tn
{

namespace
{
    constexpr vl::MakerSettingKey<bool> multiRefsKey { "tonmirraMultiRefs", false, false, true };

    vl::CachedMakerSetting<bool>& multiRefs()
    {
        // A function-local static: created on first use and shared by every instance in the
        // process.
        static vl::CachedMakerSetting<bool> setting { multiRefsKey };
        return setting;
    }
}

bool TonmirraProcessor::readMultiRefsSetting()   { return multiRefsKey.read(); }
bool TonmirraProcessor::getMultiRefs()           { return multiRefs().value.load(); }
void TonmirraProcessor::setMultiRefs (bool on)   { multiRefs().set (on); }

void TonmirraProcessor::setSend (bool on, bool pickFree)
{
    auto& registry = SendSlotRegistry::get();

    // Turning Send off, or having no link available, releases any slot this instance holds.
    if (! on || ! isLinkAvailable())
    {
        registry.release (this);
        sending = false;
        updateLinkLatency();
        return;
    }

    const auto multipleReferences = getMultiRefs();

    if (pickFree)
    {
        const auto owned = registry.findSlotOwnedBy (this);

        // Claims a slot only when the instance is not yet sending, holds no slot, or holds a slot
        // other than 0 while multiple references are off.
        if (! sending.load() || owned < 0 || (owned != 0 && ! multipleReferences))
        {
            int target = 0;

            // With multiple references this takes the first free slot, falling back to slot 0 when
            // none is free; without them it always takes slot 0.
            if (multipleReferences)
                for (int slot = 0; slot < SendSlotRegistry::numSlots; ++slot)
                    if (registry.getOwner (slot) == nullptr)
                    {
                        target = slot;
                        break;
                    }

            registry.claim (target, this, true);
        }
    }
    else
    {
        // A restored Send instance does not take a slot away from one that is already sending.
        registry.claim (multipleReferences ? sendSlot : 0, this, false);
    }

    sending = true;
    updateLinkLatency();
}

void TonmirraProcessor::claimSendSlot (int slot)
{
    if (isLinkAvailable() && SendSlotRegistry::get().claim (slot, this, true))
        sending = true;

    updateLinkLatency();
}

void TonmirraProcessor::setRefSlot (int slot)
{
    // Clamped to the valid slots, so −1 becomes 0.
    const auto previous = refSlot.exchange (juce::jlimit (0, SendSlotRegistry::numSlots - 1, slot));

    // A source change is reported only when a link reference is in use, that is, when the latency
    // is above 0.
    if (previous != refSlot.load() && linkLatency.load() > 0)
        referenceSourceChanged();

    updateLinkLatency();
}

bool TonmirraProcessor::isSending() const
{
    const auto owned = SendSlotRegistry::get().findSlotOwnedBy (this);
    // A slot other than 0 counts as sending only while multiple references are on.
    return sending.load() && owned >= 0 && (owned == 0 || getMultiRefs());
}

void TonmirraProcessor::updateLinkLatency()
{
    int delay = 0;

    // Only a receiving instance without a reference file, whose slot has a sender, gets the link
    // delay; every other case gives 0.
    if (isLinkAvailable() && ! sending.load() && ! hasReferenceFile.load())
    {
        const auto slot = getMultiRefs() ? refSlot.load() : 0;

        if (SendSlotRegistry::get().getOwner (slot) != nullptr)
            delay = linkDelayLength.load();
    }

    if (delay == linkLatency.load())
        return;

    linkLatency = delay;
    referenceSourceChanged();

    // The host is told only when its reported latency differs.
    if (delay != getLatencySamples())
        setLatencySamples (delay);
}

void TonmirraProcessor::writeSendBlock (const float* left, const float* right, int numSamples,
                                        const HostPosition& host)
{
    // Uses the same position source as receiving blocks: host time, else this instance's counter.
    const auto position = getTimelinePosition (host, numSamples);
    auto& registry = SendSlotRegistry::get();
    sendWriter.write (registry.getSlot (registry.findSlotOwnedBy (this)), left, right, numSamples, position,
                      isHostPlaying (host));
}

void TonmirraProcessor::readLinkReference (int64_t position, bool playing, int delay, int numSamples)
{
    // A link delay above 0 was set by updateLinkLatency, which filled the option's cache and
    // created the registry first: neither reads a file nor allocates here.
    auto& registry = SendSlotRegistry::get();
    const auto index = getMultiRefs() ? refSlot.load() : 0;
    // A slot without an owner is passed to the reader as null.
    auto* slot = registry.getOwner (index) != nullptr ? registry.getSlot (index) : nullptr;
    linkReader.read (slot, scratch.getWritePointer (4), scratch.getWritePointer (5), numSamples,
                     position, delay, playing);
}

} // namespace tn
