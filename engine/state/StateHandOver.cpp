/*
 * Keeps a copy, guarded by one mutex, of the layout, reference-file and link children so that
 * threads other than the message thread can save them and queue restores. captureNow refreshes the
 * copy on the message thread. Restores are merged into a waiting set by addWaiting. startApplying
 * moves the waiting set to the applying set, and finishApplying takes a fresh copy and clears the
 * applying set. getForSaving returns the copy with both sets laid over it. start must be called
 * once before the timer and the layout listener drive refreshes.
 */
#include "StateHandOver.h"

namespace tn
{

namespace
{
    // Each child is deep-copied, so nothing handed across threads shares data with what is held
    // under the lock.
    StateChildren copyOf (const StateChildren& c)
    {
        return { c.ui.createCopy(), c.refFile.createCopy(), c.link.createCopy() };
    }

    /** Applies over to base as a restore applies it: the layout takes over's properties in place
        (so they keep the order the processor's tree will have), the other children are replaced. */
    void layOver (StateChildren& base, const StateChildren& over)
    {
        if (over.ui.isValid())
        {
            if (base.ui.isValid())
                base.ui.copyPropertiesFrom (over.ui, nullptr);
            else
                base.ui = over.ui.createCopy();
        }

        for (auto [target, source] : { std::pair { &base.refFile, &over.refFile }, std::pair { &base.link, &over.link } })
            if (source->isValid())
                *target = source->createCopy();
    }
}

StateHandOver::StateHandOver (juce::ValueTree& layoutToFollow, std::function<StateChildren()> captureFunction)
    : layout (layoutToFollow), capture (std::move (captureFunction))
{
}

StateHandOver::~StateHandOver()
{
    // The timer and any pending update are stopped before the listener is removed, so no
    // captureNow can run while the object is being destroyed.
    stopTimer();
    cancelPendingUpdate();
    layout.removeListener (this);
}

void StateHandOver::start()
{
    // The first copy is taken before the listener and timer are attached, so getForSaving has a
    // copy from the start.
    captureNow();
    layout.addListener (this);
    startTimer (100);
}

StateChildren StateHandOver::captureNow()
{
    // capture and the copy run outside the lock; only the move happens under it, so a saving
    // thread never waits for a capture.
    auto now = capture();
    auto copy = copyOf (now);

    const std::lock_guard<std::mutex> scoped (lock);
    current = std::move (copy);
    return now;
}

StateChildren StateHandOver::getForSaving() const
{
    const std::lock_guard<std::mutex> scoped (lock);
    auto result = copyOf (current);

    // The applying set is laid first and the waiting set second, so a newer restore wins. If
    // applying has RefFile A and waiting has RefFile B, the save holds B.
    if (applying)
        layOver (result, *applying);

    if (waiting)
        layOver (result, *waiting);

    return result;
}

void StateHandOver::addWaiting (const StateChildren& restored)
{
    const std::lock_guard<std::mutex> scoped (lock);

    // The first restore since the last startApplying starts from empty children. Later ones are
    // laid over it.
    if (! waiting)
        waiting = StateChildren {};

    layOver (*waiting, restored);
}

std::optional<StateChildren> StateHandOver::startApplying()
{
    const std::lock_guard<std::mutex> scoped (lock);

    if (! waiting)
        return std::nullopt;

    applying = std::move (waiting);
    // A moved-from optional stays engaged, so the reset is what lets the next addWaiting start
    // fresh.
    waiting.reset();
    return copyOf (*applying);
}

void StateHandOver::finishApplying()
{
    // The capture is taken after the apply. Clearing applying in the same locked step means a save
    // never sees neither the applied children nor the pending ones.
    auto now = copyOf (capture());

    const std::lock_guard<std::mutex> scoped (lock);
    current = std::move (now);
    applying.reset();
}

void StateHandOver::timerCallback()
{
    captureNow();
}

void StateHandOver::handleAsyncUpdate()
{
    captureNow();
}

void StateHandOver::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    triggerAsyncUpdate();
}

void StateHandOver::valueTreeRedirected (juce::ValueTree&)
{
    triggerAsyncUpdate();
}

} // namespace tn
