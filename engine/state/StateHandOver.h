#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <mutex>
#include <optional>

namespace tn
{

/** The children of the plug-in state that belong to the message thread: the layout ("UI"), the
    reference file ("RefFile") and the send link ("Link"). An invalid tree: not part of this state. */
struct StateChildren
{
    juce::ValueTree ui, refFile, link;
};

/** Hands the message-thread part of the plug-in state to and from hosts that save and restore on
    other threads. It keeps a copy of what the processor would save, refreshed on the message
    thread after every restore, after each message that changed the layout and every 100 ms for the
    reference file and the send link, and it holds the children of restores that wait for the
    message thread. The copy is only ever taken between messages, never halfway through one (a
    loaded reference file changes the layout before its section is applied). Every tree goes in
    and out as a deep copy, under one mutex. */
class StateHandOver : private juce::Timer,
                      private juce::AsyncUpdater,
                      private juce::ValueTree::Listener
{
public:
    /** capture (message thread) returns the children the processor has now; layout is the tree
        whose changes refresh the copy at once. */
    StateHandOver (juce::ValueTree& layout, std::function<StateChildren()> capture);
    ~StateHandOver() override;

    /** Takes the first copy and starts following the processor. */
    void start();

    /** Message thread: the children the processor has now; the copy follows them. */
    StateChildren captureNow();

    /** Any thread: the children to save: the latest copy, with restores that are still waiting or
        being applied laid over it. */
    StateChildren getForSaving() const;

    /** Any thread: a restore's children, to be applied on the message thread. Children of later
        restores replace those of earlier ones that have not been applied yet. */
    void addWaiting (const StateChildren& restored);

    /** Message thread: the waiting children (none when nothing waits); they count as being applied
        until finishApplying. */
    std::optional<StateChildren> startApplying();
    void finishApplying();

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeRedirected (juce::ValueTree&) override;

    juce::ValueTree& layout;
    std::function<StateChildren()> capture;

    mutable std::mutex lock;
    StateChildren current;
    std::optional<StateChildren> waiting;
    std::optional<StateChildren> applying;
};

} // namespace tn
